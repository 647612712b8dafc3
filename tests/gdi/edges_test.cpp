// The 3D edges and frame controls the standard controls draw with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <platform/gdi.h>
#include <platform/headless.h>
#include <platform/user.h>

#include "canvas.h"
#include "screen_settings.h"

namespace {

using test::Canvas;
using test::pixel;
using test::rows;

// The colours behind the letters of the DrawEdge pictures, asked for at each call so that they
// follow the scheme in force. The dot stands for the background the canvas starts with, so a pixel
// that DrawEdge leaves alone is checked just like a drawn one.
std::map<char, COLORREF> system_palette() {
    return {{'L', GetSysColor(COLOR_3DLIGHT)},   {'K', GetSysColor(COLOR_3DDKSHADOW)},
            {'H', GetSysColor(COLOR_3DHILIGHT)}, {'S', GetSysColor(COLOR_3DSHADOW)},
            {'F', GetSysColor(COLOR_3DFACE)},    {'.', RGB(1, 2, 3)}};
}

// An edge is two rings of one pixel each, so on a 5 by 5 square it leaves a single pixel, (2, 2),
// in the middle. The raised case passes BF_MIDDLE and expects the face colour there; the sunken
// case does not, and the background has to survive.
TEST(DrawEdge, TwoRingsLitFromTheTopLeft) {
    struct Case {
        const char* name;
        UINT edge;
        UINT flags;
        std::string expected;
    };
    // Where two sides meet at the top right or bottom left, the right and bottom sides own the
    // corner: the first raised row ends in K, not L. With BF_TOPLEFT alone nothing else claims the
    // corner, so that row runs through as LLLLL.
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
        // A picture row takes six characters, five letters and the newline, hence the factor 6:
        // pixel (2, 1) is character 8, an H in the raised picture. A letter missing from the
        // palette makes at() throw, so a mistyped picture cannot pass.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(pixel(canvas, x, y), palette.at(c.expected[y * 6 + x])) << x << "," << y;
    }
}

// BF_ADJUST makes DrawEdge write to the caller's rectangle: each side moves in by the width of
// both rings, from 1 to 3 and from 9 to 7. A caller that still needs the outer bounds has to keep
// a copy.
TEST(DrawEdge, AdjustLeavesTheRectangleInsideTheRings) {
    Canvas canvas(10, 10);
    RECT rect{1, 1, 9, 9};
    DrawEdge(canvas.dc(), &rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    EXPECT_EQ(rect.left, 3);
    EXPECT_EQ(rect.top, 3);
    EXPECT_EQ(rect.right, 7);
    EXPECT_EQ(rect.bottom, 7);
    // A null context or a null rectangle has to be reported as failure.
    EXPECT_FALSE(DrawEdge(nullptr, &rect, EDGE_SUNKEN, BF_RECT));
    EXPECT_FALSE(DrawEdge(canvas.dc(), nullptr, EDGE_SUNKEN, BF_RECT));
}

// The control gets the square from 3 to 17 on a 20-pixel canvas, which leaves a margin of three
// pixels on each side to catch drawing that strays out. The mark is judged by its colour in the
// middle, not by its shape.
TEST(DrawFrameControl, MarksStayInsideAndShowTheState) {
    struct Case {
        const char* name;
        UINT type;
        UINT state;
        bool marked; // whether the button text colour shows in the middle
    };
    // The unchecked radio button is the counterpart to the others: it shows that the text colour
    // in the middle comes from the mark and not from the control's own outline or filling.
    const Case cases[] = {
        {"radio", DFC_BUTTON, DFCS_BUTTONRADIO, false},
        {"radio checked", DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED, true},
        {"check box checked", DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED, true},
        {"caption close", DFC_CAPTION, DFCS_CAPTIONCLOSE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(20, 20, RGB(1, 2, 3));
        RECT rect{3, 3, 17, 17};
        ASSERT_TRUE(DrawFrameControl(canvas.dc(), &rect, c.type, c.state));
        bool marked = false;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                // Right and bottom are exclusive, as in any RECT: column 16 still belongs to the
                // control, column 17 must keep the background.
                const bool inside = x >= 3 && x < 17 && y >= 3 && y < 17;
                if (!inside) {
                    EXPECT_EQ(pixel(canvas, x, y), RGB(1, 2, 3)) << x << "," << y;
                }
                // The middle is the 4 by 4 block from 8 to 11, around the square's centre at 10.
                // One pixel of the text colour is enough, so the same test serves a dot, a tick
                // and a cross.
                if (inside && x >= 8 && x < 12 && y >= 8 && y < 12 &&
                    pixel(canvas, x, y) == GetSysColor(COLOR_BTNTEXT))
                    marked = true;
            }
        EXPECT_EQ(marked, c.marked);
    }
}

// The pixels of `colour` inside a rectangle of the canvas, as rows of '#' and '.'.
std::string marks_in(const Canvas& canvas, const RECT& area, COLORREF colour) {
    // Each row ends in a newline, the last one too, because the result is compared directly with a
    // string built by rows(). The area's right and bottom are exclusive.
    std::string text;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x)
            text += pixel(canvas, x, y) == colour ? '#' : '.';
        text += '\n';
    }
    return text;
}

// The caption glyphs on the 16 by 14 button, read from its face (the button
// less its two-pixel edge), as a user sees them.
TEST(DrawFrameControl, CaptionGlyphsOnTheClassicButton) {
    struct Case {
        const char* name;
        UINT state;
        std::string face;
    };
    // clang-format off
    const std::string close = rows({
                  "............",
                  "..##....##..",
                  "...##..##...",
                  "....####....",
                  ".....##.....",
                  "....####....",
                  "...##..##...",
                  "..##....##..",
                  "............",
                  "............",
              });
    // The pushed picture is the plain cross moved by (1, 1): its upper left stroke starts at
    // column 3 of row 2 instead of column 2 of row 1. The glyph moves within the same face, so the
    // area read stays the same.
    const Case cases[] = {
        {"close", DFCS_CAPTIONCLOSE, close},
        {"close pushed: one pixel down and right", DFCS_CAPTIONCLOSE | DFCS_PUSHED,
         rows({
                  "............",
                  "............",
                  "...##....##.",
                  "....##..##..",
                  ".....####...",
                  "......##....",
                  ".....####...",
                  "....##..##..",
                  "...##....##.",
                  "............",
              })},
        {"minimise", DFCS_CAPTIONMIN,
         rows({
                  "............",
                  "............",
                  "............",
                  "............",
                  "............",
                  "............",
                  "............",
                  "..######....",
                  "..######....",
                  "............",
              })},
        {"maximise", DFCS_CAPTIONMAX,
         rows({
                  ".#########..",
                  ".#########..",
                  ".#.......#..",
                  ".#.......#..",
                  ".#.......#..",
                  ".#.......#..",
                  ".#.......#..",
                  ".#.......#..",
                  ".#########..",
                  "............",
              })},
        {"restore", DFCS_CAPTIONRESTORE,
         rows({
                  "....######..",
                  "....######..",
                  "....#....#..",
                  ".######..#..",
                  ".######..#..",
                  ".#....####..",
                  ".#....#.....",
                  ".#....#.....",
                  ".######.....",
                  "............",
              })},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(20, 18, RGB(1, 2, 3));
        // The button covers 2 to 18 by 2 to 16, that is 16 by 14. Taking the two-pixel edge off
        // each side gives the face 4 to 16 by 4 to 14, whose 12 by 10 pixels match the size of the
        // pictures.
        RECT button{2, 2, 18, 16};
        ASSERT_TRUE(DrawFrameControl(canvas.dc(), &button, DFC_CAPTION, c.state));
        EXPECT_EQ(marks_in(canvas, RECT{4, 4, 16, 14}, GetSysColor(COLOR_BTNTEXT)), c.face);
    }

    // Greyed, the glyph is cut into the face: shadow where it would be, a
    // highlight one pixel below and right where the shadow does not cover it.
    Canvas canvas(20, 18, RGB(1, 2, 3));
    RECT button{2, 2, 18, 16};
    ASSERT_TRUE(DrawFrameControl(canvas.dc(), &button, DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_INACTIVE));
    const RECT face{4, 4, 16, 14};
    // The raised edge also uses the shadow colour, in its inner ring. Reading only the face keeps
    // that ring out, so what remains must be exactly the cross.
    EXPECT_EQ(marks_in(canvas, face, GetSysColor(COLOR_3DSHADOW)), close);
    // No pixel of the normal text colour may remain, which shows that the grey glyph replaces the
    // black one and is not drawn beside it.
    EXPECT_EQ(marks_in(canvas, face, GetSysColor(COLOR_BTNTEXT)).find('#'), std::string::npos);
    // The right stroke ends in row 7 at columns 8 and 9. Moved by one pixel each way it covers
    // columns 9 and 10 of row 8, where there is no shadow, so the highlight must show at (10, 8).
    EXPECT_EQ(pixel(canvas, 4 + 10, 4 + 8), GetSysColor(COLOR_3DHILIGHT)) << "below the right stroke's foot";
    // The first pixel of the left stroke, which belongs to the shadow.
    EXPECT_EQ(pixel(canvas, 4 + 2, 4 + 1), GetSysColor(COLOR_3DSHADOW));
}

// On larger buttons the cross keeps its shape: centred, mirrored left to right,
// each row one stroke (where they cross) or two strokes of one thickness, and
// rows and thickness in proportion to the button.
TEST(DrawFrameControl, TheCrossGrowsWithTheButton) {
    struct Case {
        int width, height;
        int rows, thickness;
    };
    // The first case is the classic button of the test above, so both tests have to agree on 7
    // rows and strokes 2 pixels thick. The last, 11 by 9, goes below that size, down to strokes of
    // a single pixel.
    const Case cases[] = {{16, 14, 7, 2}, {20, 18, 9, 3}, {24, 21, 11, 3}, {32, 28, 14, 4}, {11, 9, 5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Canvas canvas(c.width + 4, c.height + 4, RGB(1, 2, 3));
        RECT button{2, 2, 2 + c.width, 2 + c.height};
        ASSERT_TRUE(DrawFrameControl(canvas.dc(), &button, DFC_CAPTION, DFCS_CAPTIONCLOSE));
        // Only the face: the dark edge shares the glyph's black.
        const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
        // These start as an empty box: -1 marks a top not found yet, and left begins beyond the
        // last column scanned, so the first ink pixel replaces it. The button starts at 2, so its
        // face runs from 4 up to, but not including, the width and height themselves.
        int top = -1, bottom = -1, left = c.width, right = -1;
        for (int y = 4; y < c.height; ++y)
            for (int x = 4; x < c.width; ++x)
                if (pixel(canvas, x, y) == ink) {
                    // Rows are visited downwards, so the first ink fixes the top while the bottom
                    // is simply overwritten by each later row.
                    top = top < 0 ? y : top;
                    bottom = y;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        // Without any ink the top is still -1, and the measurements below would mean nothing, so
        // the test stops here.
        ASSERT_GE(top, 0);
        EXPECT_EQ(bottom - top + 1, c.rows);
        const int wide = right - left + 1;
        // A stroke moves one pixel sideways per row, so it spans its thickness plus one column for
        // each further row: 7 + 2 - 1 = 8 on the 16 by 14 button.
        EXPECT_EQ(wide, c.rows + c.thickness - 1);
        // The margins on both sides are compared, measured from the button's edge at 2. One pixel
        // of difference is allowed because an odd remainder cannot be halved: on the 16 by 14
        // button the cross has 4 and 4 pixels beside it, but 3 above and 4 below.
        EXPECT_LE(std::abs((left - 2) - (c.width - (right + 1 - 2))), 1) << "centred across";
        EXPECT_LE(std::abs((top - 2) - (c.height - (bottom + 1 - 2))), 1) << "centred down";
        for (int y = top; y <= bottom; ++y) {
            // The lengths of the unbroken stretches of ink in this row, from left to right.
            std::vector<int> runs;
            bool in_run = false;
            for (int x = left; x <= right; ++x) {
                const bool on = pixel(canvas, x, y) == ink;
                // Column left is paired with column right, left + 1 with right - 1, and so on.
                EXPECT_EQ(on, pixel(canvas, right - (x - left), y) == ink) << "mirrored at " << x << "," << y;
                if (on && !in_run)
                    runs.push_back(0);
                if (on)
                    ++runs.back();
                in_run = on;
            }
            ASSERT_FALSE(runs.empty()) << "row " << y;
            // Two stretches are separate strokes and must have the full thickness. Where the
            // strokes touch or overlap there is one stretch, at most two thicknesses long: with
            // thickness 2 it is 4 pixels beside the crossing and 2 at it.
            if (runs.size() == 2) {
                EXPECT_EQ(runs[0], c.thickness);
                EXPECT_EQ(runs[1], c.thickness);
            } else {
                EXPECT_EQ(runs.size(), 1u);
                EXPECT_LE(runs[0], 2 * c.thickness);
            }
        }
    }
}

// Scroll arrows: a triangle of 7, 5, 3 and 1 pixels pointing each way on the
// 16-pixel button, and the combo box's button the downward one.
TEST(DrawFrameControl, ScrollArrowsPointEachWay) {
    struct Case {
        const char* name;
        UINT state;
        std::string face;
    };
    // clang-format off
    const std::string down = rows({
                  "............",
                  "............",
                  "............",
                  "............",
                  "...#######..",
                  "....#####...",
                  ".....###....",
                  "......#.....",
                  "............",
                  "............",
                  "............",
                  "............",
              });
    // The up and down arrows are four rows high and seven columns wide, and the sideways ones have
    // these measures exchanged. The combo box shares the string of the down arrow, so the two
    // cannot drift apart.
    const Case cases[] = {
        {"up", DFCS_SCROLLUP,
         rows({
                  "............",
                  "............",
                  "............",
                  "............",
                  "......#.....",
                  ".....###....",
                  "....#####...",
                  "...#######..",
                  "............",
                  "............",
                  "............",
                  "............",
              })},
        {"down", DFCS_SCROLLDOWN, down},
        {"combo box", DFCS_SCROLLCOMBOBOX, down},
        {"left", DFCS_SCROLLLEFT,
         rows({
                  "............",
                  "............",
                  "............",
                  ".......#....",
                  "......##....",
                  ".....###....",
                  "....####....",
                  ".....###....",
                  "......##....",
                  ".......#....",
                  "............",
                  "............",
              })},
        {"right", DFCS_SCROLLRIGHT,
         rows({
                  "............",
                  "............",
                  "............",
                  "....#.......",
                  "....##......",
                  "....###.....",
                  "....####....",
                  "....###.....",
                  "....##......",
                  "....#.......",
                  "............",
                  "............",
              })},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(20, 20, RGB(1, 2, 3));
        // A 16-pixel square button; less its two-pixel edge it leaves the 12 by 12 face from 4 to
        // 16 that is read below.
        RECT button{2, 2, 18, 18};
        ASSERT_TRUE(DrawFrameControl(canvas.dc(), &button, DFC_SCROLL, c.state));
        EXPECT_EQ(marks_in(canvas, RECT{4, 4, 16, 16}, GetSysColor(COLOR_BTNTEXT)), c.face);
    }
}

// One canvas is used across both configurations, so the values reported for its context have to
// follow the latest PnHeadlessConfigure and not the screen the canvas was made on.
TEST(ScreenDepth, GetDeviceCapsReportsTheConfiguredHeadlessScreen) {
    Canvas canvas(1, 1);
    const test::ScreenSettings settings;
    ASSERT_TRUE(PnHeadlessConfigure(800, 600, 8, 120));
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), BITSPIXEL), 8);
    // In the pixels of a program that declared nothing: 96 dots per inch, the
    // screen's 800 device pixels at a scale of 1.25.
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), LOGPIXELSY), 96);
    // 800 / (120 / 96) = 640.
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), HORZRES), 640);
    ASSERT_TRUE(PnHeadlessConfigure(1920, 1080, 32, 96));
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), BITSPIXEL), 32);
}

} // namespace
