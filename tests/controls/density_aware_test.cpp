// A program that declares density awareness on a screen of 144 dots per inch
// sees the screen as it is: LOGPIXELSY, fonts, the frame's and the controls'
// metrics at 1.5 times their 96-dpi sizes, and windows that are not scaled (it
// draws its own pixels). Its message box is laid out at that density.
#include <gtest/gtest.h>

#include <platform/headless.h>
#include <platform/windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/display.h"
#include "gdi/objects.h"
#include "screen_settings.h"
#include "user/frame_theme.h"

namespace controls_test {
namespace {

class DensityAware : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PnHeadlessConfigure(1920, 1080, 32, 144));
        ASSERT_TRUE(SetProcessDPIAware());
    }
    // Awareness is for the life of a process; the next test starts afresh.
    const test::ScreenSettings m_settings;
};

TEST_F(DensityAware, SeesTheRealDensityAndMetricsScaledByIt) {
    EXPECT_TRUE(IsProcessDPIAware());
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 144);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1920);
    ReleaseDC(nullptr, screen);
    struct Case {
        int index;
        int expected;
    } const cases[] = {
        {SM_CYCAPTION, 29}, // 19 * 1.5, rounded
        {SM_CXICON, 48},
        {SM_CYICON, 48},
        {SM_CXSMICON, 24},
        {SM_CXBORDER, 2},
        {SM_CXDLGFRAME, 5},
        {SM_CXVSCROLL, 24},
        {SM_CXMENUCHECK, 20},
        {SM_CYMENU, 29},
        {SM_CXSCREEN, 1920},
        // Two rings of edge, each as wide as a border, not 2 * 1.5 rounded.
        {SM_CXEDGE, 4},
        {SM_CYEDGE, 4},
        // A minimised window: 36 of room for the icon and an edge of 2 each side.
        {SM_CXMINIMIZED, 60},
        {SM_CYMINIMIZED, 60},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSystemMetrics(c.index), c.expected) << "metric " << c.index;
}

TEST_F(DensityAware, ItsWindowsHaveScaledFramesAndAreShownOneToOne) {
    RECT rect{0, 0, 200, 100};
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_DLGFRAME;
    ASSERT_TRUE(AdjustWindowRectEx(&rect, style, FALSE, 0));
    // The dialog frame (3 at 96) is 5, the caption 29.
    EXPECT_EQ(rect.right - rect.left, 200 + 2 * 5);
    EXPECT_EQ(rect.bottom - rect.top, 100 + 2 * 5 + 29);
    HWND window = CreateWindowExA(0, "STATIC", "Dense", style | WS_VISIBLE, 10, 10, rect.right - rect.left,
                                  rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    PnRunUntilIdle();
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(PnHeadlessCaptureWindow(window, pixels, width, height));
    EXPECT_EQ(width, rect.right - rect.left);
    EXPECT_EQ(height, rect.bottom - rect.top);
    DestroyWindow(window);
}

TEST_F(DensityAware, TheCaptionsBandsAndTheMinimisedWindowAreScaled) {
    const DWORD style = WS_CAPTION | WS_DLGFRAME | WS_MINIMIZEBOX;
    HWND window = CreateWindowExA(0, "STATIC", "", style | WS_VISIBLE, 10, 10, 300, 120, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    PnRunUntilIdle();
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(PnHeadlessCaptureWindow(window, pixels, width, height));
    // Along a row of the caption (no title, no buttons), the gradient steps
    // every 6 pixels: 4 at 96 dots per inch. The first and last bands may be cut.
    const int frame = GetSystemMetrics(SM_CXDLGFRAME);
    const uint32_t* row = pixels.data() + static_cast<size_t>(frame + 3) * width;
    std::vector<int> runs{1};
    for (int x = frame + 1; x < width - frame; ++x) {
        if (row[x] == row[x - 1])
            ++runs.back();
        else
            runs.push_back(1);
    }
    ASSERT_GT(runs.size(), 10u);
    for (size_t index = 1; index + 1 < runs.size(); ++index)
        EXPECT_EQ(runs[index], 6) << "band " << index;

    ShowWindow(window, SW_MINIMIZE);
    PnRunUntilIdle();
    ASSERT_TRUE(IsIconic(window));
    RECT iconic{};
    GetWindowRect(window, &iconic);
    EXPECT_EQ(iconic.right - iconic.left, 60);
    EXPECT_EQ(iconic.bottom - iconic.top, 60);
    EXPECT_EQ(iconic.bottom, GetSystemMetrics(SM_CYSCREEN) - 12) << "12 above the screen's foot, 8 at 96";
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 54);
    DestroyWindow(window);
}

// The bounds of what DrawFrameControl paints of a glyph in a 40 by 40 box.
SIZE glyph_extent(UINT type, UINT state) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 40);
    ReleaseDC(nullptr, screen);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    const RECT whole{0, 0, 40, 40};
    PnFillSolidRect(memory, &whole, RGB(1, 2, 3));
    RECT box = whole;
    DrawFrameControl(memory, &box, type, state);
    RECT ink{40, 40, 0, 0};
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (GetPixel(memory, x, y) != RGB(1, 2, 3))
                ink = RECT{std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y),
                           std::max<LONG>(ink.right, x + 1), std::max<LONG>(ink.bottom, y + 1)};
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return SIZE{ink.right - ink.left, ink.bottom - ink.top};
}

TEST_F(DensityAware, CheckAndRadioGlyphsGrowWithTheDensity) {
    // 12 and 13 pixels at 96 dots per inch.
    const SIZE radio = glyph_extent(DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED);
    EXPECT_EQ(radio.cx, 18);
    EXPECT_EQ(radio.cy, 18);
    const SIZE check = glyph_extent(DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    EXPECT_EQ(check.cx, 20);
    EXPECT_EQ(check.cy, 20);
}

struct MessageBoxShown {
    SIZE size{};
    LONG text_width = 0; // the message's one line, in the box's own font
};

MessageBoxShown message_box_shown(int dots_per_inch, bool aware) {
    static const char text[] = "Something to say, at some length.";
    pn::gdi::set_density_aware(aware);
    EXPECT_TRUE(PnHeadlessConfigure(1920, 1080, 32, dots_per_inch));
    MessageBoxShown shown;
    PnHeadlessSetIdleHandler([&] {
        HWND box = GetActiveWindow();
        RECT rect{};
        if (box && GetWindowRect(box, &rect)) {
            shown.size = SIZE{rect.right - rect.left, rect.bottom - rect.top};
            HDC dc = GetDC(box);
            HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(box, WM_GETFONT, 0, 0)));
            SIZE extent{};
            GetTextExtentPoint32A(dc, text, static_cast<int>(sizeof text - 1), &extent);
            shown.text_width = extent.cx;
            SelectObject(dc, old);
            ReleaseDC(box, dc);
        }
        PnHeadlessKeyPress(VK_RETURN);
    });
    EXPECT_EQ(MessageBoxA(nullptr, text, "Caption", MB_OKCANCEL | MB_ICONQUESTION), IDOK);
    PnHeadlessSetIdleHandler({});
    return shown;
}

TEST_F(DensityAware, TheMessageBoxIsLaidOutAtTheDensity) {
    const MessageBoxShown dense = message_box_shown(144, true);
    const MessageBoxShown plain = message_box_shown(96, false);
    ASSERT_GT(plain.size.cx, 0);
    ASSERT_GT(plain.text_width, 0);
    // Its margins, buttons, icon, font and frame all grow by 1.5. The text's
    // width is the font's own: hinted advances round at each size, so the line
    // is not exactly 1.5 times as wide, and what lies round it is compared.
    EXPECT_NEAR(dense.size.cx - dense.text_width, (plain.size.cx - plain.text_width) * 3 / 2, 6);
    EXPECT_NEAR(dense.size.cy, plain.size.cy * 3 / 2, 6);
}

// From 48 to 480 dots per inch, declared or not: the caption's bar holds its
// title's font, and the check box and the combo button grow with the text.
TEST(Density, TheFrameAndControlsHoldTheirTextAtEveryDensityInBothModes) {
    const test::ScreenSettings settings;
    for (const bool aware : {false, true})
        for (const int dots : {48, 72, 96, 120, 144, 192, 300, 480}) {
            SCOPED_TRACE(std::to_string(dots) + (aware ? " declared" : " not declared"));
            pn::gdi::set_density_aware(aware);
            ASSERT_TRUE(PnHeadlessConfigure(1920, 1080, 32, dots));
            HFONT font = pn::user::create_ui_font(pn::user::FontWeight::Bold);
            HDC screen = GetDC(nullptr);
            HGDIOBJ previous = SelectObject(screen, font);
            TEXTMETRICA metrics{};
            GetTextMetricsA(screen, &metrics);
            SelectObject(screen, previous);
            ReleaseDC(nullptr, screen);
            DeleteObject(font);
            const int seen = aware ? dots : 96;
            EXPECT_GE(GetSystemMetrics(SM_CYCAPTION) - 1, metrics.tmHeight);
            EXPECT_GE(GetSystemMetrics(SM_CYCAPTION), 19 * seen / 96);
            EXPECT_GE(GetSystemMetrics(SM_CXMENUCHECK), metrics.tmAscent - 1);
            EXPECT_GE(GetSystemMetrics(SM_CXVSCROLL), metrics.tmHeight);
        }
}

} // namespace
} // namespace controls_test
