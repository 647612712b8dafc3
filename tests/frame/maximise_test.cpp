// Maximising and restoring: the caption's boxes and their glyphs, a double
// click on the caption, the system menu's entries by state, the work area a
// maximised window fills, and the desktop's own maximise.
#include "frame_fixture.h"

namespace {

using test::FramedWindow;
using test::InputScript;
using test::recorded;

// Adds to the framed window the means to find the caption's boxes by geometry and to judge their
// glyphs by counting pixels. Positions are worked out from the current window rectangle, so they
// stay right after the window is maximised or restored.
class Maximise : public FramedWindow {
protected:
    // The work area belongs to the headless screen and not to the window, so it would carry over
    // into later tests.
    void TearDown() override {
        PnHeadlessSetWorkArea(nullptr);
        FramedWindow::TearDown();
    }

    // The boxes of a window with a sizing frame (4) and both boxes: 16 by 14
    // at the caption's top plus 2, from the right: close, a gap of 2, maximise,
    // minimise.
    POINT box_centre(int from_right) const {
        // Counts boxes from the right, with close as 0. With the window's right edge at 500,
        // maximise ends at 500 - 4 - 2 - 16 - 2 = 476 and has its centre at 468; minimise ends at
        // 460 with its centre at 452. The gap is subtracted once, since it lies between close and
        // maximise.
        const RECT rect = window_rect();
        const int right = rect.right - 4 - 2 - from_right * 16 - (from_right > 0 ? 2 : 0);
        return POINT{right - 8, rect.top + 4 + 2 + 7};
    }
    POINT maximise_box() const { return box_centre(1); }
    POINT minimise_box() const { return box_centre(2); }
    // The glyph's ink in a box, read from the screen.
    int ink_in_box(POINT centre, COLORREF colour) const {
        // The 12 by 10 area counted leaves out two pixels on each side of the 16 by 14 box, so the
        // box's edges do not count as ink.
        const test::Picture screen = test::capture_screen();
        int count = 0;
        for (int y = centre.y - 5; y < centre.y + 5; ++y)
            for (int x = centre.x - 6; x < centre.x + 6; ++x)
                count += test::pixel(screen, x, y) == colour;
        return count;
    }
    // A client rectangle starts at (0, 0), so its right and bottom are the width and height.
    SIZE client_size() const {
        RECT client{};
        GetClientRect(m_window, &client);
        return SIZE{client.right, client.bottom};
    }
};

TEST_F(Maximise, TheBoxMaximisesIntoTheWorkAreaAndRestores) {
    const RECT work{0, 0, 1920, 1040}; // a panel along the bottom
    PnHeadlessSetWorkArea(&work);
    RECT reported{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &reported, 0));
    EXPECT_EQ(reported.bottom, 1040);
    open(WS_OVERLAPPEDWINDOW, 0);
    const RECT before = window_rect();
    // Kept for comparison with the glyph shown once the window is maximised.
    const int max_glyph = ink_in_box(maximise_box(), GetSysColor(COLOR_BTNTEXT));
    EXPECT_GT(max_glyph, 20) << "the maximise box shows its glyph";

    PnHeadlessMouseClick(maximise_box().x, maximise_box().y);
    PnRunUntilIdle();
    ASSERT_TRUE(IsZoomed(m_window));
    // Turns the client's corner into screen coordinates; adding the client height to it gives the
    // screen row where the client ends.
    POINT origin{0, 0};
    ClientToScreen(m_window, &origin);
    const SIZE client = client_size();
    EXPECT_EQ(origin.x, 0) << "the frame's sides lie off the work area";
    EXPECT_EQ(client.cx, 1920);
    EXPECT_EQ(origin.y + client.cy, 1040) << "the client ends where the panel starts";
    ASSERT_FALSE(recorded().sizes.empty());
    // The last recorded size message counts, since opening the window may have recorded others.
    EXPECT_EQ(recorded().sizes.back().first, static_cast<UINT>(SIZE_MAXIMIZED));
    EXPECT_TRUE(PnHeadlessShownMaximised(m_window)) << "the desktop hears of it";
    const int restore_glyph = ink_in_box(maximise_box(), GetSysColor(COLOR_BTNTEXT));
    EXPECT_GT(restore_glyph, 20);
    EXPECT_NE(restore_glyph, max_glyph) << "the box now shows the restore glyph";

    // A maximised window stays put: its caption does not drag it.
    const RECT maximised = window_rect();
    // The press lands in the caption, below the 4 pixels of frame. On a normal window this drag
    // would shift it by 50 across and 47 down.
    PnHeadlessMouseDown(900, maximised.top + 4 + 9);
    PnHeadlessMouseMove(950, maximised.top + 60);
    PnHeadlessMouseUp(950, maximised.top + 60);
    PnRunUntilIdle();
    EXPECT_EQ(window_rect().left, maximised.left);
    EXPECT_EQ(window_rect().top, maximised.top);

    // The same box now restores, and maximise_box() finds it at its new place.
    PnHeadlessMouseClick(maximise_box().x, maximise_box().y);
    PnRunUntilIdle();
    EXPECT_FALSE(IsZoomed(m_window));
    const RECT after = window_rect();
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_EQ(recorded().sizes.back().first, static_cast<UINT>(SIZE_RESTORED));
    EXPECT_FALSE(PnHeadlessShownMaximised(m_window));
}

TEST_F(Maximise, DoubleClickOnTheCaptionMaximisesAndRestores) {
    open(WS_OVERLAPPEDWINDOW, 0);
    // A little left of the caption's middle, away from the icon at one end and the boxes at the
    // other.
    const POINT caption{kLeft + kWidth / 2 - 40, kTop + 4 + 9};
    // Two clicks at one point, injected without a pause, are taken as a double click.
    PnHeadlessMouseClick(caption.x, caption.y);
    PnHeadlessMouseClick(caption.x, caption.y);
    PnRunUntilIdle();
    ASSERT_TRUE(IsZoomed(m_window));
    const RECT maximised = window_rect();
    // Maximising moved the top edge, so the height of the caption is worked out again; the column
    // still lies within it.
    PnHeadlessMouseClick(caption.x, maximised.top + 4 + 9);
    PnHeadlessMouseClick(caption.x, maximised.top + 4 + 9);
    PnRunUntilIdle();
    EXPECT_FALSE(IsZoomed(m_window));
    EXPECT_EQ(window_rect().left, kLeft);

    // Without a maximise box a double click leaves the window as it is.
    SetWindowLongA(m_window, GWL_STYLE, GetWindowLongA(m_window, GWL_STYLE) & ~WS_MAXIMIZEBOX);
    PnHeadlessMouseClick(caption.x, caption.y);
    PnHeadlessMouseClick(caption.x, caption.y);
    PnRunUntilIdle();
    EXPECT_FALSE(IsZoomed(m_window));
}

TEST_F(Maximise, AMissingBoxIsGreyedAndDoesNothing) {
    // The sizing frame and a minimise box are there but no maximise box, so the place of the
    // missing one is still drawn.
    open(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, 0);
    EXPECT_EQ(ink_in_box(maximise_box(), GetSysColor(COLOR_BTNTEXT)), 0);
    EXPECT_GT(ink_in_box(maximise_box(), GetSysColor(COLOR_3DSHADOW)), 20) << "its glyph, greyed";
    EXPECT_GT(ink_in_box(minimise_box(), GetSysColor(COLOR_BTNTEXT)), 6) << "the minimise glyph";
    PnHeadlessMouseClick(maximise_box().x, maximise_box().y);
    PnRunUntilIdle();
    EXPECT_FALSE(IsZoomed(m_window));
    // The click must not even send the maximise command, which is a stricter check than the
    // window's state alone.
    EXPECT_TRUE(std::find(recorded().commands.begin(), recorded().commands.end(), SC_MAXIMIZE) ==
                recorded().commands.end());
    // Nor does the desktop maximise it; it is told it was not.
    ASSERT_TRUE(PnHeadlessDesktopMaximise(m_window));
    PnRunUntilIdle();
    EXPECT_FALSE(IsZoomed(m_window));
    EXPECT_FALSE(PnHeadlessShownMaximised(m_window));
}

TEST_F(Maximise, MinimisedFromMaximisedComesBackMaximised) {
    open(WS_OVERLAPPEDWINDOW, 0);
    ASSERT_TRUE(PnHeadlessDesktopMaximise(m_window));
    PnRunUntilIdle();
    ASSERT_TRUE(IsZoomed(m_window));
    const RECT maximised = window_rect();
    // Minimising must remember that the window was maximised as well as its normal place, which
    // the last lines of this test check.
    PnHeadlessMouseClick(minimise_box().x, minimise_box().y);
    PnRunUntilIdle();
    ASSERT_TRUE(IsIconic(m_window));
    EXPECT_EQ(recorded().sizes.back().first, static_cast<UINT>(SIZE_MINIMIZED));
    // Restoring from the minimised state goes back one step, to maximised, and the size message
    // says so.
    ASSERT_TRUE(PnHeadlessDesktopRestore(m_window));
    PnRunUntilIdle();
    EXPECT_TRUE(IsZoomed(m_window));
    EXPECT_EQ(window_rect().right, maximised.right);
    EXPECT_EQ(recorded().sizes.back().first, static_cast<UINT>(SIZE_MAXIMIZED));
    // A second restore leads to the normal position, which has survived both changes of state.
    ShowWindow(m_window, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(m_window));
    EXPECT_EQ(window_rect().left, kLeft);
}

TEST_F(Maximise, TheSystemMenusEntriesFollowTheStateAndTheStyle) {
    // The order is shared by commands and by the enabled flags of each case, because the loop
    // below uses one index for both.
    enum Entry { Restore, Move, Size, Minimize, Maximize };
    const UINT commands[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE};
    struct Case {
        const char* name;
        DWORD style;
        int show; // 0: as created
        bool enabled[5];
    };
    // A maximised window can be neither moved nor sized, a minimised one can be moved but not
    // sized, and Restore is offered in those two states alone.
    const Case cases[] = {
        {"normal", WS_OVERLAPPEDWINDOW, 0, {false, true, true, true, true}},
        {"maximised", WS_OVERLAPPEDWINDOW, SW_MAXIMIZE, {true, false, false, true, false}},
        {"minimised", WS_OVERLAPPEDWINDOW, SW_MINIMIZE, {true, true, false, false, true}},
        {"no sizing border", WS_OVERLAPPEDWINDOW & ~WS_THICKFRAME, 0, {false, true, false, true, true}},
        {"no maximise box", WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX, 0, {false, true, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.style, 0);
        if (c.show)
            ShowWindow(m_window, c.show);
        PnRunUntilIdle();
        // FALSE asks for the window's own menu; TRUE would reset it to the default.
        HMENU menu = GetSystemMenu(m_window, FALSE);
        ASSERT_TRUE(IsMenu(menu));
        // The states are brought up to date as the menu opens.
        {
            // The menu runs its own loop inside SendMessageA, so the Escape that closes it has to
            // come from the script.
            InputScript script({[] { PnHeadlessKeyPress(VK_ESCAPE); }});
            SendMessageA(m_window, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        }
        for (int entry = Restore; entry <= Maximize; ++entry) {
            const UINT state = GetMenuState(menu, commands[entry], MF_BYCOMMAND);
            // A missing entry is reported as -1, which has all bits set and would read as greyed,
            // so this is ruled out first.
            ASSERT_NE(state, static_cast<UINT>(-1)) << "entry " << entry << " is there";
            EXPECT_EQ((state & MF_GRAYED) == 0, c.enabled[entry]) << "entry " << entry;
        }
        // The next case opens a window with another style, so this one is destroyed and its
        // messages are handled first.
        DestroyWindow(m_window);
        PnRunUntilIdle();
    }
}

} // namespace
