// TrackPopupMenu for an application's own menus: the chosen command comes back
// or arrives as WM_COMMAND, pop-ups open to the side, greyed entries are passed
// over, and the menu's windows are gone afterwards.
#include "frame_fixture.h"

namespace {

using test::FramedWindow;
using test::InputScript;

// Builds one menu for every test and owns it until TearDown. Its entries in order are First (101),
// a greyed entry (102), the pop-up More, a separator and Last (104); the pop-up holds 201 and 202.
// The expected results below depend on this order, so adding or moving an entry changes where the
// arrow keys and clicks land.
class PopupMenu : public FramedWindow {
protected:
    void SetUp() override {
        FramedWindow::SetUp();
        open();
        m_menu = CreatePopupMenu();
        HMENU more = CreatePopupMenu();
        AppendMenuA(more, MF_STRING, 201, "&Deep");
        AppendMenuA(more, MF_STRING, 202, "D&eeper");
        AppendMenuA(m_menu, MF_STRING, 101, "&First");
        AppendMenuA(m_menu, MF_STRING | MF_GRAYED, 102, "&Greyed");
        // From here the pop-up belongs to m_menu: destroying the parent destroys it too, which is
        // why TearDown destroys only one handle.
        AppendMenuA(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(more), "&More");
        AppendMenuA(m_menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(m_menu, MF_STRING | MF_CHECKED, 104, "&Last\tCtrl+L");
    }
    void TearDown() override {
        DestroyMenu(m_menu);
        FramedWindow::TearDown();
    }
    // Runs the steps as input while the menu is open and returns the chosen command, or 0 when
    // nothing was chosen. The script has to exist before TrackPopupMenu, which does not return
    // until the menu has closed.
    UINT track(std::vector<std::function<void()>> steps) {
        InputScript script(std::move(steps));
        UINT command = static_cast<UINT>(
            TrackPopupMenu(m_menu, TPM_RETURNCMD, kLeft + 40, kTop + 60, 0, m_window, nullptr));
        PnRunUntilIdle();
        test::drain_quit();
        return command;
    }
    HMENU m_menu = nullptr;
};

TEST_F(PopupMenu, KeyboardWalksPastGreyedEntriesAndIntoPopups) {
    struct Case {
        const char* name;
        std::vector<UINT> keys;
        UINT expected;
    };
    // In the third row Down selects 101, the next Down passes 102 and lands on More, Right opens
    // it with 201 selected, and Down reaches 202. In the fourth, Left returns to More and Down
    // passes the separator to reach 104.
    const Case cases[] = {
        {"Down, Enter: the first entry", {VK_DOWN, VK_RETURN}, 101},
        {"Down twice skips the greyed entry", {VK_DOWN, VK_DOWN, VK_RETURN}, 0},
        {"into the pop-up and its second entry", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, 202},
        {"into the pop-up and back out", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN}, 104},
        {"Esc closes the pop-up, then the menu", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_ESCAPE, VK_ESCAPE}, 0},
        {"Up from nothing wraps to the last", {VK_UP, VK_RETURN}, 104},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UINT command = track({[&] {
            for (UINT key : c.keys)
                PnHeadlessKeyPress(key);
        }});
        if (c.expected == 0 && c.keys.back() == VK_RETURN) {
            // Enter on a pop-up entry opens it rather than ending the menu; the
            // script then runs out and the menu is dismissed.
            EXPECT_EQ(command, 0u);
        } else {
            EXPECT_EQ(command, c.expected);
        }
        EXPECT_EQ(test::open_menu_window(), nullptr);
    }
}

TEST_F(PopupMenu, LettersAndTheMouseChooseAndTheOwnerIsTold) {
    {
        InputScript script({[] { PnHeadlessText("l"); }});
        // Without TPM_RETURNCMD the result only says that the call succeeded; the choice, made by
        // the underlined letter of Last, has to be read from the owner's queue.
        ASSERT_TRUE(TrackPopupMenu(m_menu, 0, kLeft + 40, kTop + 60, 0, m_window, nullptr));
    }
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, m_window, WM_COMMAND, WM_COMMAND, PM_REMOVE)) << "WM_COMMAND was posted";
    EXPECT_EQ(LOWORD(msg.wParam), 104);

    // A click on the first entry; greyed entries ignore clicks.
    UINT clicked = track({[] {
                              HWND popup = test::open_menu_window();
                              RECT rect{};
                              GetWindowRect(popup, &rect);
                              // The first entry is hit at 3 + 8 = 11 below the window's top; 17
                              // more, 28 in all, hits the entry under it. This click must leave
                              // the menu open, or the next step would find no window to aim at.
                              PnHeadlessMouseClick(rect.left + 30, rect.top + 3 + 17 + 8); // the greyed entry
                          },
                          [] {
                              HWND popup = test::open_menu_window();
                              RECT rect{};
                              GetWindowRect(popup, &rect);
                              PnHeadlessMouseClick(rect.left + 30, rect.top + 3 + 8);
                          }});
    EXPECT_EQ(clicked, 101u);
    EXPECT_FALSE(TrackPopupMenu(nullptr, 0, 0, 0, 0, m_window, nullptr));
    EXPECT_FALSE(TrackPopupMenu(m_menu, 0, 0, 0, 0, nullptr, nullptr));
}

TEST_F(PopupMenu, StaysOnTheScreenNearItsEdges) {
    RECT placed{};
    InputScript script({[&] {
        // The rectangle is read while the menu is up, since the window is gone once TrackPopupMenu
        // returns.
        GetWindowRect(test::open_menu_window(), &placed);
        PnHeadlessKeyPress(VK_ESCAPE);
    }});
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    TrackPopupMenu(m_menu, TPM_RETURNCMD, width - 5, height - 5, 0, m_window, nullptr);
    EXPECT_LE(placed.right, width);
    EXPECT_LE(placed.bottom, height);
    // Guards the two checks above, which an untouched, all-zero rectangle would also pass.
    EXPECT_GT(placed.right - placed.left, 0);
}

} // namespace
