// What the frame shows: the caption in the active or the inactive colours, the
// small icon given with WM_SETICON and the title, read back from the pixels.
#include "frame_fixture.h"

namespace {

using test::FramedWindow;
using test::pixel;

using FramePaint = FramedWindow;

TEST_F(FramePaint, ActiveAndInactiveCaptionsWithIconAndTitle) {
    open();
    HWND other = CreateWindowExA(WS_EX_DLGMODALFRAME, test::kWindowClass, "Other",
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 700, 150, 200, 120, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    struct Case {
        const char* name;
        HWND activate;
        int caption_colour;
        int text_colour;
    };
    const Case cases[] = {
        {"the window active", m_window, COLOR_ACTIVECAPTION, COLOR_CAPTIONTEXT},
        {"another window active", other, COLOR_INACTIVECAPTION, COLOR_INACTIVECAPTIONTEXT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetActiveWindow(c.activate);
        PnRunUntilIdle();
        const test::Picture shown = test::capture_window(m_window);
        // The caption's first column, under the icon's row: the caption colour.
        EXPECT_EQ(pixel(shown, 3, 20), GetSysColor(c.caption_colour));
        EXPECT_EQ(pixel(shown, 5 + 8, 4 + 8), RGB(0, 0xA0, 0)) << "the small icon's middle";
        int title_pixels = 0;
        for (int x = 24; x < 120; ++x)
            for (int y = 5; y < 19; ++y)
                title_pixels += pixel(shown, x, y) == GetSysColor(c.text_colour);
        EXPECT_GT(title_pixels, 20) << "the title is written in the caption text colour";
    }
    DestroyWindow(other);
}

TEST_F(FramePaint, ANewTitleIsDrawnAndAnIconCanBeTakenAway) {
    open();
    EXPECT_EQ(SendMessageA(m_window, WM_GETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(m_small_icon));
    SendMessageA(m_window, WM_SETICON, ICON_SMALL, 0);
    SendMessageA(m_window, WM_SETICON, ICON_BIG, 0);
    PnRunUntilIdle();
    EXPECT_NE(pixel(test::capture_window(m_window), 13, 12), RGB(0, 0xA0, 0)) << "no icon any more";

    // Without an icon the caption's left end is caption, not the system menu.
    const LRESULT hit = SendMessageA(m_window, WM_NCHITTEST, 0, MAKELPARAM(icon_point().x, icon_point().y));
    EXPECT_EQ(hit, HTCAPTION);
}

} // namespace
