// The 3D edges and frame controls the standard controls draw with.
#include <gtest/gtest.h>

#include <platform/gdi.h>
#include <platform/headless.h>
#include <platform/user.h>

#include "canvas.h"
#include "screen_settings.h"

namespace {

using test::Canvas;
using test::pixel;
using test::rows;

// Draws edges and frame controls on small canvases and checks the result pixel by pixel, then
// checks what GetDeviceCaps reports for a configured headless screen. Expected edges are written
// as pictures of letters, and this map turns each letter into the current system colour, with the
// dot standing for the canvas background that drawing must leave alone. Frame controls are judged
// more loosely, by an untouched margin and by whether the text colour appears in the middle.
std::map<char, COLORREF> system_palette() {
    return {{'L', GetSysColor(COLOR_3DLIGHT)},   {'K', GetSysColor(COLOR_3DDKSHADOW)},
            {'H', GetSysColor(COLOR_3DHILIGHT)}, {'S', GetSysColor(COLOR_3DSHADOW)},
            {'F', GetSysColor(COLOR_3DFACE)},    {'.', RGB(1, 2, 3)}};
}

TEST(DrawEdge, TwoRingsLitFromTheTopLeft) {
    struct Case {
        const char* name;
        UINT edge;
        UINT flags;
        std::string expected;
    };
    // Only the raised case asks for BF_MIDDLE, so its centre takes the face colour while the
    // sunken centre keeps the background. With BF_TOPLEFT alone the two lit lines run to the far
    // ends, as no right or bottom side cuts them short.
    const Case cases[] = {
        {"raised", EDGE_RAISED, BF_RECT | BF_MIDDLE, rows({"LLLLK", "LHHSK", "LHFSK", "LSSSK", "KKKKK"})},
        {"sunken", EDGE_SUNKEN, BF_RECT, rows({"SSSSH", "SKKLH", "SK.LH", "SLLLH", "HHHHH"})},
        {"top and left only", EDGE_RAISED, BF_TOPLEFT, rows({"LLLLL", "LHHHH", "LH...", "LH...", "LH..."})},
    };
    // The shades of a scheme may coincide (light and face often do), so the
    // picture is compared colour by colour rather than read back as symbols.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(5, 5, RGB(1, 2, 3));
        RECT rect{0, 0, 5, 5};
        ASSERT_TRUE(DrawEdge(canvas.dc(), &rect, c.edge, c.flags));
        const auto palette = system_palette();
        // Each expected row is five letters and a newline, hence the factor 6: pixel (2, 2) is
        // letter 14, the F in the raised picture.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(pixel(canvas, x, y), palette.at(c.expected[y * 6 + x])) << x << "," << y;
    }
}

TEST(DrawEdge, AdjustLeavesTheRectangleInsideTheRings) {
    Canvas canvas(10, 10);
    RECT rect{1, 1, 9, 9};
    // Each of the two rings is one pixel wide, so BF_ADJUST moves every side in by two: 1 becomes
    // 3 and 9 becomes 7.
    DrawEdge(canvas.dc(), &rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    EXPECT_EQ(rect.left, 3);
    EXPECT_EQ(rect.top, 3);
    EXPECT_EQ(rect.right, 7);
    EXPECT_EQ(rect.bottom, 7);
    EXPECT_FALSE(DrawEdge(nullptr, &rect, EDGE_SUNKEN, BF_RECT));
    EXPECT_FALSE(DrawEdge(canvas.dc(), nullptr, EDGE_SUNKEN, BF_RECT));
}

TEST(DrawFrameControl, MarksStayInsideAndShowTheState) {
    struct Case {
        const char* name;
        UINT type;
        UINT state;
        bool marked; // whether the button text colour shows in the middle
    };
    const Case cases[] = {
        {"radio", DFC_BUTTON, DFCS_BUTTONRADIO, false},
        {"radio checked", DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED, true},
        {"check box checked", DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED, true},
        {"caption close", DFC_CAPTION, DFCS_CAPTIONCLOSE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(20, 20, RGB(1, 2, 3));
        // The control gets columns and rows 3 to 16 of a canvas of 20, leaving a margin of three
        // pixels in which any stray drawing shows up.
        RECT rect{3, 3, 17, 17};
        ASSERT_TRUE(DrawFrameControl(canvas.dc(), &rect, c.type, c.state));
        bool marked = false;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool inside = x >= 3 && x < 17 && y >= 3 && y < 17;
                if (!inside) {
                    EXPECT_EQ(pixel(canvas, x, y), RGB(1, 2, 3)) << x << "," << y;
                }
                // The mark is looked for only in the central 4 by 4 block, so text-coloured pixels
                // near the control's border do not count as one.
                if (inside && x >= 8 && x < 12 && y >= 8 && y < 12 &&
                    pixel(canvas, x, y) == GetSysColor(COLOR_BTNTEXT))
                    marked = true;
            }
        EXPECT_EQ(marked, c.marked);
    }
}

TEST(ScreenDepth, GetDeviceCapsReportsTheConfiguredHeadlessScreen) {
    Canvas canvas(1, 1);
    const test::ScreenSettings settings;
    ASSERT_TRUE(PnHeadlessConfigure(800, 600, 8, 120));
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), BITSPIXEL), 8);
    // In the pixels of a program that declared nothing: 96 dots per inch, the
    // screen's 800 device pixels at a scale of 1.25.
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), HORZRES), 640);
    // The same context is asked again after a second configuration, so the depth must follow the
    // screen as it is now, not as it was when the context was made.
    ASSERT_TRUE(PnHeadlessConfigure(1920, 1080, 32, 96));
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), BITSPIXEL), 32);
}

} // namespace
