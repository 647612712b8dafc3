// Copies between contexts: the plain copy the banner puts on the screen with,
// the raster codes the controls use, and what a copy must never touch.
#include <gtest/gtest.h>

#include <platform/diagnostics.h>
#include <platform/gdi.h>

#include "canvas.h"

namespace {

using test::Canvas;
using test::pixel;
using test::rows;

// The colour of Numbered's pixel (x, y).
COLORREF numbered(int x, int y) {
    // The 1 added keeps pixel (0, 0) from being black, which the tests use for places not written.
    // For example, (3, 2) gives 3 + 32 + 1 = 36. Colours stay distinct only up to a width of 16:
    // beyond that (16, 0) and (0, 1) would both give 17.
    return pn::raster::colorref_from_pixel(static_cast<uint32_t>(x + 16 * y + 1));
}

// A canvas whose every pixel has a colour of its own, x + 16 * y + 1.
class Numbered : public Canvas {
public:
    // Writes straight into the canvas's pixel memory, so the source picture does not depend on the
    // drawing calls under test.
    Numbered(int width, int height) : Canvas(width, height) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                surface().row(y)[x] = pn::raster::pixel_from_colorref(numbered(x, y));
    }
};

TEST(BitBlt, CopiesUnchangedToTheDestination) {
    Numbered source(4, 3);
    Canvas canvas(6, 5, RGB(0, 0, 0));
    ASSERT_TRUE(BitBlt(canvas.dc(), 1, 1, 4, 3, source.dc(), 0, 0, SRCCOPY));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            // The copy covers columns 1 to 4 and rows 1 to 3 of a 6 by 5 canvas, leaving a black
            // border on every side that would show a copy landing off by one.
            const bool inside = x >= 1 && x < 5 && y >= 1 && y < 4;
            EXPECT_EQ(pixel(canvas, x, y), inside ? numbered(x - 1, y - 1) : RGB(0, 0, 0)) << x << "," << y;
        }
}

TEST(BitBlt, WritesOnlyWhereBothTheClipAndTheSourceReach) {
    struct Case {
        const char* name;
        int x, y, width, height, source_x, source_y;
        std::string expected; // '#' where the copy wrote
    };
    // In the first row the source is 4 wide and read from column 2, so only two of the five
    // columns asked for exist. In the second, source rows -2 and -1 do not exist and row 0 lands
    // on destination row 2. In the third, only columns 3 and 4 and rows 2 and 3 of the canvas are
    // left to write.
    const Case cases[] = {
        {"source runs out on the right", 0, 0, 5, 2, 2, 0, rows({"##...", "##...", ".....", "....."})},
        {"source starts above", 0, 0, 2, 3, 0, -2, rows({".....", ".....", "##...", "....."})},
        {"destination past the edge", 3, 2, 4, 4, 0, 0, rows({".....", ".....", "...##", "...##"})},
        {"nothing", 0, 0, 0, 0, 0, 0, rows({".....", ".....", ".....", "....."})},
        {"huge offsets", 0, 0, 5, 4, 2000000000, 0, rows({".....", ".....", ".....", "....."})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Numbered source(4, 3);
        Canvas canvas(5, 4, RGB(0, 0, 0));
        BitBlt(canvas.dc(), c.x, c.y, c.width, c.height, source.dc(), c.source_x, c.source_y, SRCCOPY);
        // Builds a picture in the form rows() gives, with a newline after every row. Any colour
        // but black counts as written, which holds because no pixel of Numbered is black.
        std::string seen;
        for (int y = 0; y < 4; ++y, seen += '\n')
            for (int x = 0; x < 5; ++x)
                seen += pixel(canvas, x, y) != RGB(0, 0, 0) ? '#' : '.';
        EXPECT_EQ(seen, c.expected);
    }
}

TEST(BitBlt, RasterCodesCombineSourceDestinationAndPattern) {
    // These are values in the surface's own pixel layout, turned into colours only when handed to
    // the drawing calls. Their bits overlap in part, so the codes give different results: SRCAND
    // leaves 0xF00000, while SRCINVERT gives 0x0FF0FF.
    const uint32_t source_value = 0x00F0F00F;
    const uint32_t destination_value = 0x00FF00F0;
    const uint32_t brush_value = 0x00123456;
    struct Case {
        const char* name;
        DWORD rop;
        uint32_t expected;
    };
    // Inverting also sets the unused top byte, so rows with ~ are masked back to 24 bits before
    // they are compared.
    const Case cases[] = {
        {"SRCCOPY", SRCCOPY, source_value},
        {"SRCAND", SRCAND, source_value & destination_value},
        {"SRCPAINT", SRCPAINT, source_value | destination_value},
        {"SRCINVERT", SRCINVERT, source_value ^ destination_value},
        {"NOTSRCCOPY", NOTSRCCOPY, ~source_value & 0xFFFFFF},
        {"SRCERASE", SRCERASE, source_value & ~destination_value & 0xFFFFFF},
        {"MERGECOPY", MERGECOPY, source_value & brush_value},
        {"DSTINVERT", DSTINVERT, ~destination_value & 0xFFFFFF},
        {"PATCOPY", PATCOPY, brush_value},
        {"PATINVERT", PATINVERT, brush_value ^ destination_value},
        {"BLACKNESS", BLACKNESS, 0},
        {"WHITENESS", WHITENESS, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas source(9, 1, pn::raster::colorref_from_pixel(source_value));
        Canvas canvas(9, 1, pn::raster::colorref_from_pixel(destination_value));
        HBRUSH brush = CreateSolidBrush(pn::raster::colorref_from_pixel(brush_value));
        HGDIOBJ old_brush = SelectObject(canvas.dc(), brush);
        EXPECT_TRUE(BitBlt(canvas.dc(), 0, 0, 9, 1, source.dc(), 0, 0, c.rop));
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(pixel(canvas, x, 0), pn::raster::colorref_from_pixel(c.expected)) << "at " << x;
        // The first brush goes back into the context before this one is deleted, so that the
        // context never holds a deleted object.
        SelectObject(canvas.dc(), old_brush);
        DeleteObject(brush);
    }
}

TEST(BitBlt, OverlappingCopyWithinOneSurfaceMovesThePixels) {
    for (const POINT shift : {POINT{1, 0}, POINT{-1, 0}, POINT{0, 1}, POINT{0, -1}, POINT{2, 2}}) {
        SCOPED_TRACE(testing::Message() << shift.x << "," << shift.y);
        Numbered image(6, 6);
        // Source and destination share the same pixels, so the copy must not read what it has
        // already overwritten. With a shift of (1, 0), a plain left-to-right loop would put 18
        // into (2, 1) and then copy that same 18 into (3, 1), where 19 belongs. The opposite
        // shifts catch a loop that always runs the other way.
        BitBlt(image.dc(), 1 + shift.x, 1 + shift.y, 3, 3, image.dc(), 1, 1, SRCCOPY);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(pixel(image, 1 + shift.x + x, 1 + shift.y + y), numbered(1 + x, 1 + y));
    }
}

TEST(BitBlt, MonochromeSourceTakesTheDestinationsTextAndBackgroundColours) {
    const uint8_t bits[] = {0xA0, 0x00}; // 1 0 1 0, one row padded to 16 bits
    HBITMAP mask = CreateBitmap(4, 1, 1, 1, bits);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, mask);
    Canvas canvas(4, 1);
    SetTextColor(canvas.dc(), RGB(255, 0, 0));
    SetBkColor(canvas.dc(), RGB(0, 0, 255));
    // Bits that are 1 take the background colour and bits that are 0 the text colour, both from
    // the destination context. The pattern 1 0 1 0 therefore comes out blue, red, blue, red.
    BitBlt(canvas.dc(), 0, 0, 4, 1, memory, 0, 0, SRCCOPY);
    EXPECT_EQ(pixel(canvas, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(pixel(canvas, 1, 0), RGB(255, 0, 0));
    EXPECT_EQ(pixel(canvas, 2, 0), RGB(0, 0, 255));
    EXPECT_EQ(pixel(canvas, 3, 0), RGB(255, 0, 0));
    SelectObject(memory, old);
    DeleteObject(mask);
    DeleteDC(memory);
}

TEST(StretchBlt, ScalesByTheNearestPixel) {
    Numbered source(2, 2);
    Canvas canvas(4, 4, RGB(0, 0, 0));
    ASSERT_TRUE(StretchBlt(canvas.dc(), 0, 0, 4, 4, source.dc(), 0, 0, 2, 2, SRCCOPY));
    // Doubling the size makes each source pixel a 2 by 2 block: destination columns 0 and 1 both
    // read source column 0, and columns 2 and 3 read column 1.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixel(canvas, x, y), numbered(x / 2, y / 2));
}

TEST(OffScreenPaint, CreatePaintCopyDeleteLeavesNothingBehind) {
    // Two counts are taken, one before the canvas exists and one after, so that the canvas's own
    // objects can be told apart from anything a frame leaves behind.
    const size_t before = PnLiveDrawingObjects();
    Canvas window(50, 40);
    const size_t with_window = PnLiveDrawingObjects();
    for (int frame = 0; frame < 3; ++frame) {
        HDC memory = CreateCompatibleDC(window.dc());
        HBITMAP bitmap = CreateCompatibleBitmap(window.dc(), 50, 40);
        HGDIOBJ old = SelectObject(memory, bitmap);
        const RECT all{0, 0, 50, 40};
        // The colour changes with each frame, blue running from 30 to 32, so a copy that did
        // nothing would leave the previous frame's colour and fail the check.
        PnFillSolidRect(memory, &all, RGB(10, 20, 30 + frame));
        BitBlt(window.dc(), 0, 0, 50, 40, memory, 0, 0, SRCCOPY);
        // The bitmap has to leave the context before DeleteObject, which refuses a bitmap that is
        // still selected; the count would then grow with each frame.
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        EXPECT_EQ(pixel(window, 49, 39), RGB(10, 20, 30 + frame));
        EXPECT_EQ(PnLiveDrawingObjects(), with_window);
    }
    EXPECT_EQ(with_window, before + 3) << "the canvas: its context, the context's first bitmap and its own";
}

} // namespace
