// Minimising and restoring: the size message's kinds, the small iconic frame
// and its picture painted by the application through WM_ICONERASEBKGND and
// WM_PAINT, and the way back to the window's old place and size.
#include "frame_fixture.h"

#include "user/frame_layout.h"

namespace {

using test::FramedWindow;
using test::recorded;

// Sends a captioned window to its iconic state and back, by direct calls, by mouse and by menu,
// and checks its state, size and place each time. The fixture supplies the window and the record
// of what its procedure received, while a script object feeds input to an open menu.
// PnRunUntilIdle has to stand between simulated input and the checks on it, since the window
// handles that input there.
class Minimise : public FramedWindow {};

TEST_F(Minimise, MinimisedWindowPaintsItsIconAndRestoresToItsOldPlace) {
    open(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0);
    recorded().paint_icon = m_big_icon;
    const RECT before = window_rect();

    ShowWindow(m_window, SW_MINIMIZE);
    PnRunUntilIdle();
    ASSERT_TRUE(IsIconic(m_window));
    ASSERT_FALSE(recorded().sizes.empty());
    EXPECT_EQ(recorded().sizes.back().first, static_cast<UINT>(SIZE_MINIMIZED));
    const RECT iconic = window_rect();
    EXPECT_EQ(iconic.right - iconic.left, pn::user::kIconicSize);
    EXPECT_EQ(iconic.bottom - iconic.top, pn::user::kIconicSize);
    RECT client{};
    GetClientRect(m_window, &client);
    EXPECT_EQ(client.right, pn::user::kIconicClient);
    EXPECT_GE(recorded().iconic_paints, 1) << "the application painted its minimised picture";

    const test::Picture shown = test::capture_window(m_window);
    // The 32-pixel icon is centred in the client area, with a half pixel rounded up: a spare width
    // of 3 or of 4 gives an offset of 2. kIconicEdge is added because the picture's coordinates
    // count from the window's corner, not the client's.
    const int icon_left = pn::user::kIconicEdge + (pn::user::kIconicClient - 32 + 1) / 2;
    EXPECT_EQ(test::pixel(shown, icon_left + 16, icon_left + 16), RGB(0xC8, 0, 0))
        << "the icon's colour at its middle";
    EXPECT_EQ(test::pixel(shown, pn::user::kIconicEdge, pn::user::kIconicEdge), GetSysColor(COLOR_DESKTOP))
        << "WM_ICONERASEBKGND's default fills with the desktop colour";
    test::shoot(m_window, "minimised.png");

    EXPECT_EQ(SendMessageA(m_window, WM_QUERYDRAGICON, 0, 0), reinterpret_cast<LRESULT>(m_big_icon));

    ShowWindow(m_window, SW_RESTORE);
    PnRunUntilIdle();
    EXPECT_FALSE(IsIconic(m_window));
    const RECT after = window_rect();
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_EQ(recorded().sizes.back().first, static_cast<UINT>(SIZE_RESTORED));
}

TEST_F(Minimise, TheCaptionButtonMinimisesAndTheSystemMenuRestores) {
    open(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0);
    // The minimise button stands left of the (greyed) maximise button.
    const POINT minimise{kLeft + kWidth - 3 - 2 - 16 - 2 - 16 - 8, kTop + 3 + 2 + 7};
    // The subtractions add up to 47, so the click lands 47 pixels in from the window's right edge
    // and 3 + 2 + 7 = 12 below its top.
    PnHeadlessMouseClick(minimise.x, minimise.y);
    PnRunUntilIdle();
    ASSERT_TRUE(IsIconic(m_window));
    EXPECT_EQ(recorded().commands.back(), static_cast<UINT>(SC_MINIMIZE));

    // The script has to exist before Alt+Space opens the menu, because its step runs while the
    // menu waits for input.
    test::InputScript script({[] { PnHeadlessText("r"); }});
    test::press_with_alt(VK_SPACE);
    PnRunUntilIdle();
    EXPECT_FALSE(IsIconic(m_window));
    EXPECT_EQ(recorded().commands.back(), static_cast<UINT>(SC_RESTORE));
}

} // namespace

namespace {

TEST_F(Minimise, TheIconRestoresOnADoubleClickAndOffersItsMenuOnARightClick) {
    open(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0);
    ShowWindow(m_window, SW_MINIMIZE);
    PnRunUntilIdle();
    ASSERT_TRUE(IsIconic(m_window));
    RECT icon = window_rect();
    EXPECT_EQ(icon.bottom, GetSystemMetrics(SM_CYSCREEN) - pn::user::kIconicSpacing) << "on the bottom row";

    // Set inside the step, because Escape has closed the menu by the time PnRunUntilIdle returns.
    // The block below ends the script's life before the double click.
    bool menu_seen = false;
    {
        test::InputScript script({[&] {
            menu_seen = test::open_menu_window() != nullptr;
            PnHeadlessKeyPress(VK_ESCAPE);
        }});
        PnHeadlessMouseClick(icon.left + 20, icon.top + 20, PnButtonRight);
        PnRunUntilIdle();
    }
    EXPECT_TRUE(menu_seen);
    EXPECT_TRUE(IsIconic(m_window));

    // Two left clicks at one point, with no PnRunUntilIdle between them, make the double click.
    PnHeadlessMouseClick(icon.left + 20, icon.top + 20);
    PnHeadlessMouseClick(icon.left + 20, icon.top + 20);
    PnRunUntilIdle();
    EXPECT_FALSE(IsIconic(m_window));
    EXPECT_EQ(window_rect().left, kLeft);
}

} // namespace
