// The system menu as a user meets it: opened from the keyboard, from the
// caption's icon and from the caption's right button; an application's own
// entry delivered as WM_SYSCOMMAND; Move and Close doing what they say.
#include "frame_fixture.h"

#include <platform/afx_menu.h>

namespace {

using test::FramedWindow;
using test::InputScript;
using test::recorded;

// Drives a framed window's system menu with headless keys and mouse clicks, then checks the menu's
// entries, the WM_SYSCOMMAND codes the window recorded and where the window ended up. Where a test
// answers an open menu, it creates the InputScript first, then sends the input that opens the
// menu, then calls PnRunUntilIdle and checks last. The recorded commands outlive a single case, so
// the loops that read them clear them for each pass.
constexpr UINT kAboutCommand = 16;

class SystemMenu : public FramedWindow {
protected:
    // Adds two entries, a separator and a string, to the window's own copy of the menu. The ASSERT
    // macros return from this helper alone: after a failure here the calling test still goes on.
    void append_about() {
        CMenu* menu = CMenu::FromHandle(GetSystemMenu(m_window, FALSE));
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->AppendMenu(MF_SEPARATOR));
        // Windows uses the low four bits of a WM_SYSCOMMAND code itself, so an application's own
        // code has to leave them clear; 16 is 0x10 and does.
        ASSERT_TRUE(menu->AppendMenu(MF_STRING, kAboutCommand, "&About Pennora..."));
    }
};

TEST_F(SystemMenu, ModalFrameWindowsGetMoveAndCloseAndKeepTheirOwnCopy) {
    open();
    test::shoot(m_window, "framed-window.png");
    HMENU menu = GetSystemMenu(m_window, FALSE);
    ASSERT_TRUE(IsMenu(menu));
    // GetMenuItemID gives 0 for a separator, hence the 0 in the middle.
    const UINT expected[] = {SC_MOVE, 0, SC_CLOSE};
    ASSERT_EQ(GetMenuItemCount(menu), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GetMenuItemID(menu, i), expected[i]) << i;
    EXPECT_EQ(GetSystemMenu(m_window, FALSE), menu) << "the same copy every time";

    append_about();
    EXPECT_EQ(GetMenuItemCount(menu), 5);
    // Passing TRUE destroys the window's copy, so the old handle is dead from here on and the menu
    // has to be fetched again; the count falls from 5 back to 3.
    EXPECT_EQ(GetSystemMenu(m_window, TRUE), nullptr) << "revert hands back nothing";
    EXPECT_FALSE(IsMenu(menu));
    EXPECT_EQ(GetMenuItemCount(GetSystemMenu(m_window, FALSE)), 3) << "a fresh standard copy";

    HWND plain = CreateWindowExA(0, test::kWindowClass, "", WS_POPUP | WS_CAPTION, 0, 0, 50, 50, nullptr,
                                 nullptr, nullptr, nullptr);
    EXPECT_EQ(GetSystemMenu(plain, FALSE), nullptr) << "no WS_SYSMENU, no system menu";
    DestroyWindow(plain);
    EXPECT_EQ(GetSystemMenu(nullptr, FALSE), nullptr);
}

TEST_F(SystemMenu, OverlappedWindowsGetTheFullMenu) {
    open(WS_OVERLAPPEDWINDOW, 0);
    HMENU menu = GetSystemMenu(m_window, FALSE);
    const UINT expected[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE};
    ASSERT_EQ(GetMenuItemCount(menu), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(GetMenuItemID(menu, i), expected[i]) << i;
}

// How the user opens the menu and how the user picks the appended entry.
enum class Opening { AltSpace, IconClick, CaptionRightClick };
enum class Picking { UnderlinedLetter, ArrowsAndEnter, MouseClick };

struct OpenAndPick {
    const char* name;
    Opening opening;
    Picking picking;
};

TEST_F(SystemMenu, AppendedEntryArrivesAsItsSystemCommandEveryWay) {
    const OpenAndPick cases[] = {
        {"Alt+Space, then A", Opening::AltSpace, Picking::UnderlinedLetter},
        {"icon click, then Up and Enter", Opening::IconClick, Picking::ArrowsAndEnter},
        {"right click on the caption, then a click on the entry", Opening::CaptionRightClick,
         Picking::MouseClick},
    };
    // One window serves the three cases, so the entry is appended once, before the loop; appending
    // per case would pile up duplicates.
    open();
    append_about();
    for (const OpenAndPick& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a case whose command never came could pass on the code left by the case
        // before.
        recorded().commands.clear();
        bool menu_was_open = false;
        // The step runs while the menu is open and reports through menu_was_open, since the popup
        // is gone again when the checks are reached. If it finds no popup it returns early, and
        // the check on menu_was_open fails.
        InputScript script({[&] {
            HWND popup = test::open_menu_window();
            menu_was_open = popup != nullptr;
            if (popup == nullptr)
                return;
            if (c.opening == Opening::AltSpace) {
                RECT window = window_rect(), menu{};
                GetWindowRect(popup, &menu);
                test::shoot_screen_area(RECT{window.left - 8, window.top - 8,
                                             std::max(window.right, menu.right) + 8,
                                             std::max(window.bottom, menu.bottom) + 8},
                                        "system-menu.png");
            }
            switch (c.picking) {
            case Picking::UnderlinedLetter:
                PnHeadlessText("a");
                break;
            case Picking::ArrowsAndEnter:
                PnHeadlessKeyPress(VK_UP); // from no selection up wraps to the last entry
                PnHeadlessKeyPress(VK_RETURN);
                break;
            case Picking::MouseClick: {
                RECT rect{};
                GetWindowRect(popup, &rect);
                // The appended entry is the last one, so the point is measured up from the popup's
                // bottom edge.
                PnHeadlessMouseMove(rect.left + 20, rect.bottom - 12);
                PnHeadlessMouseClick(rect.left + 20, rect.bottom - 12);
                break;
            }
            }
        }});
        switch (c.opening) {
        case Opening::AltSpace:
            test::press_with_alt(VK_SPACE);
            break;
        case Opening::IconClick:
            PnHeadlessMouseClick(icon_point().x, icon_point().y);
            break;
        case Opening::CaptionRightClick:
            PnHeadlessMouseClick(caption_point().x, caption_point().y, PnButtonRight);
            break;
        }
        PnRunUntilIdle();
        EXPECT_TRUE(menu_was_open);
        EXPECT_EQ(test::open_menu_window(), nullptr) << "the menu closes after the choice";
        // Calling back() on an empty vector is undefined, so this has to stop the test first.
        ASSERT_FALSE(recorded().commands.empty());
        EXPECT_EQ(recorded().commands.back(), kAboutCommand);
    }
}

TEST_F(SystemMenu, EscapeAndAClickElsewhereChooseNothing) {
    open();
    append_about();
    InputScript script({[] { PnHeadlessKeyPress(VK_ESCAPE); }, [] { PnHeadlessMouseClick(5, 5); }});
    test::press_with_alt(VK_SPACE);
    PnRunUntilIdle();
    PnHeadlessMouseClick(icon_point().x, icon_point().y);
    PnRunUntilIdle();
    // Both steps must have been used, one per menu; had a menu never opened, the loop below could
    // pass without proving anything.
    EXPECT_EQ(script.remaining(), 0u);
    for (UINT command : recorded().commands)
        EXPECT_NE(command, kAboutCommand);
    EXPECT_EQ(test::open_menu_window(), nullptr);
}

TEST_F(SystemMenu, MoveByKeyboardStepsTheWindowAndEscapePutsItBack) {
    open();
    struct Case {
        const char* name;
        std::vector<UINT> keys;
        POINT expected_offset;
    };
    // An arrow moves the window by 8 pixels, so two to the right and one down give (16, 8); Esc
    // gives up the steps already made.
    const Case cases[] = {
        {"two right, one down, Enter", {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN}, {16, 8}},
        {"left, up, Esc", {VK_LEFT, VK_UP, VK_ESCAPE}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, because the first one leaves the window 16 pixels right and 8
        // down from where it opened.
        const RECT before = window_rect();
        InputScript script(test::letter_then_keys("m", c.keys));
        test::press_with_alt(VK_SPACE);
        PnRunUntilIdle();
        const RECT after = window_rect();
        EXPECT_EQ(after.left - before.left, c.expected_offset.x);
        EXPECT_EQ(after.top - before.top, c.expected_offset.y);
        EXPECT_EQ(after.right - after.left, kWidth) << "moving keeps the size";
    }
}

// Where the desktop alone places windows and moves one only from a drag of its
// caption, Move is greyed, and asked for all the same it runs no loop of its
// own that would hold the keys while the window stays where it is.
TEST_F(SystemMenu, WhereOnlyTheDesktopPlacesWindowsMoveIsGreyedAndMovesNothing) {
    open();
    struct Case {
        const char* name;
        BOOL desktop_places;
        bool greyed;
        LONG moved; // by Right then Enter after Move was asked for
    };
    const Case cases[] = {
        {"the desktop places windows", TRUE, true, 0},
        {"the window system places them", FALSE, false, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PnHeadlessDesktopPlacesWindows(c.desktop_places));
        // The destructor turns the desktop's placing off again at the end of each pass, also when
        // a later ASSERT leaves the test early, so that the setting doesn't carry over into other
        // tests.
        struct Back {
            ~Back() { PnHeadlessDesktopPlacesWindows(FALSE); }
        } back;
        // The window's own copy, which the menu shows once it is made.
        const HMENU menu = GetSystemMenu(m_window, FALSE);
        // Zero reads as not greyed, so it is the check on script.remaining() that shows the state
        // was really read.
        UINT state = 0;
        InputScript script({[&] {
            state = GetMenuState(menu, SC_MOVE, MF_BYCOMMAND);
            PnHeadlessKeyPress(VK_ESCAPE);
        }});
        PnHeadlessKey(VK_MENU, TRUE);
        PnHeadlessKeyPress(VK_SPACE);
        PnHeadlessKey(VK_MENU, FALSE);
        PnRunUntilIdle();
        EXPECT_EQ(script.remaining(), 0u);
        EXPECT_EQ((state & MF_GRAYED) != 0, c.greyed);

        const RECT before = window_rect();
        // The keys are queued before SC_MOVE is sent, because the move loop runs within
        // SendMessageA and takes them from there: Right moves the window 8 pixels and Return ends
        // the loop. Where the desktop places windows no loop starts, and the offset stays 0.
        PnHeadlessKeyPress(VK_RIGHT);
        PnHeadlessKeyPress(VK_RETURN);
        SendMessageA(m_window, WM_SYSCOMMAND, SC_MOVE, 0);
        PnRunUntilIdle();
        EXPECT_EQ(window_rect().left - before.left, c.moved);
        EXPECT_EQ(window_rect().top, before.top);
    }
}

TEST_F(SystemMenu, DraggingTheCaptionMovesTheWindow) {
    open();
    const POINT grab = caption_point();
    PnHeadlessMouseDown(grab.x, grab.y);
    PnHeadlessMouseMove(grab.x + 20, grab.y + 10);
    // The offset counts from the grab point, not from the previous move: 20 and then 50 end at 50,
    // not 70.
    PnHeadlessMouseMove(grab.x + 50, grab.y + 30);
    PnHeadlessMouseUp(grab.x + 50, grab.y + 30);
    PnRunUntilIdle();
    const RECT after = window_rect();
    EXPECT_EQ(after.left, kLeft + 50);
    EXPECT_EQ(after.top, kTop + 30);
    ASSERT_FALSE(recorded().commands.empty());
    EXPECT_EQ(recorded().commands.front(), static_cast<UINT>(SC_MOVE));
}

TEST_F(SystemMenu, CloseFromTheMenuTheButtonAndAltF4) {
    enum class Way { MenuLetter, CloseButton, AltF4 };
    // A pass ends with its window destroyed, so the next has to open a new one.
    for (Way way : {Way::MenuLetter, Way::CloseButton, Way::AltF4}) {
        SCOPED_TRACE(static_cast<int>(way));
        open();
        recorded().commands.clear();
        InputScript script({[] { PnHeadlessText("c"); }});
        switch (way) {
        case Way::MenuLetter:
            test::press_with_alt(VK_SPACE);
            break;
        case Way::CloseButton:
            PnHeadlessMouseClick(close_point().x, close_point().y);
            break;
        case Way::AltF4:
            test::press_with_alt(VK_F4);
            break;
        }
        PnRunUntilIdle();
        EXPECT_FALSE(IsWindow(m_window)) << "SC_CLOSE became WM_CLOSE and the default destroyed the window";
        ASSERT_FALSE(recorded().commands.empty());
        EXPECT_EQ(recorded().commands.back(), static_cast<UINT>(SC_CLOSE));
    }
}

// With no step to answer it, the menu has to end its own wait, or PnRunUntilIdle would not return.
// Dismissing the menu must not close the window.
TEST_F(SystemMenu, AMenuLeftOpenWhenInputRunsOutIsDismissed) {
    open();
    test::press_with_alt(VK_SPACE);
    PnRunUntilIdle(); // no script: the menu's wait learns that no input will come
    EXPECT_EQ(test::open_menu_window(), nullptr);
    EXPECT_TRUE(IsWindow(m_window));
}

} // namespace
