// The window frame on a window of the application's own: active with its
// system menu open from Alt+Space, and inactive while another window is active. Each is
// compared whole with its golden picture.
#include "frame_fixture.h"
#include "golden.h"

namespace {

using namespace test;

// The caption's title and the menu's entries are text; see golden::Allowance.
constexpr golden::Allowance kCaptionText{24, 40};

class FrameGolden : public FramedWindow {};

TEST_F(FrameGolden, ActiveWithItsSystemMenuOpen) {
    open();
    bool menu_seen = false;
    InputScript script({[&] {
        HWND popup = test::open_menu_window();
        menu_seen = popup != nullptr;
        if (popup != nullptr) {
            RECT window = window_rect(), menu{};
            GetWindowRect(popup, &menu);
            // The window and the menu together, with a margin of desktop round them.
            golden::expect_matches_golden(
                "frame-active-system-menu",
                test::crop(test::capture_screen(),
                           RECT{window.left - 4, window.top - 4, std::max(window.right, menu.right) + 4,
                                std::max(window.bottom, menu.bottom) + 4}),
                kCaptionText);
        }
        PnHeadlessKeyPress(VK_ESCAPE);
    }});
    PnHeadlessKey(VK_MENU, TRUE);
    PnHeadlessKeyPress(VK_SPACE);
    PnHeadlessKey(VK_MENU, FALSE);
    PnRunUntilIdle();
    EXPECT_TRUE(menu_seen) << "Alt+Space opened no system menu";
}

TEST_F(FrameGolden, InactiveWhileAnotherWindowIsActive) {
    open();
    HWND other = CreateWindowExA(0, test::kWindowClass, "Other", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                 kLeft + kWidth + 20, kTop, 120, 80, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    SetActiveWindow(other);
    PnRunUntilIdle();
    ASSERT_EQ(GetActiveWindow(), other);
    golden::expect_matches_golden("frame-inactive", test::capture_window(m_window), kCaptionText);
    DestroyWindow(other);
}

} // namespace
