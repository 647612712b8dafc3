// Fills, rectangles, lines and patterns, held to their exact pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include <platform/diagnostics.h>
#include <platform/gdi.h>

#include "canvas.h"
#include "gdi/window_dc.h"

namespace {

using test::Canvas;
using test::pixel;
using test::rows;

// The fill covers the columns from left up to but not including right, and rows likewise: {1, 1,
// 4, 3} gives columns 1 to 3 of rows 1 and 2.
TEST(FillSolidRect, ColoursExactlyTheRectangleRightAndBottomExclusive) {
    struct Case {
        const char* name;
        RECT rect;
        std::string expected;
    };
    // A rectangle with no width or with its corners exchanged paints nothing; it is not turned
    // round. The far away case is 4,000,000,000 pixels wide, more than a 32-bit int holds, so the
    // fill must not depend on a width worked out in an int before clipping.
    const Case cases[] = {
        {"inside", {1, 1, 4, 3}, rows({"......", ".###..", ".###..", "......"})},
        {"one pixel", {2, 2, 3, 3}, rows({"......", "......", "..#...", "......"})},
        {"empty width", {2, 1, 2, 3}, rows({"......", "......", "......", "......"})},
        {"inverted", {4, 3, 1, 1}, rows({"......", "......", "......", "......"})},
        {"past every edge", {-3, -3, 30, 30}, rows({"######", "######", "######", "######"})},
        {"far away", {-2000000000, 2, 2000000000, 3}, rows({"......", "......", "######", "......"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(6, 4);
        // Success is expected in the cases that paint nothing as well.
        EXPECT_TRUE(PnFillSolidRect(canvas.dc(), &c.rect, RGB(0, 0, 0)));
        EXPECT_EQ(canvas.picture(test::black_and_white), c.expected);
    }
}

// The fill changes the context's background colour as a side effect. Code that draws with that
// colour afterwards has to set it again.
TEST(FillSolidRect, LeavesTheBackgroundColourSetToTheFill) {
    Canvas canvas(2, 2);
    const RECT rect{0, 0, 1, 1};
    PnFillSolidRect(canvas.dc(), &rect, RGB(10, 20, 30));
    EXPECT_EQ(GetBkColor(canvas.dc()), RGB(10, 20, 30));
    EXPECT_EQ(pixel(canvas, 0, 0), RGB(10, 20, 30));
}

TEST(Fill, StaysInsideTheClipAndTheContextsOrigin) {
    // A window whose client corner lies at (2, 1) on its surface, clipped to
    // the surface's part (1, 1)-(5, 4).
    std::vector<uint32_t> pixels(6 * 5, 0x00FFFFFF);
    // The surface points into the vector's memory, so the vector must outlive the context drawing
    // on it. The test can therefore read the result straight from the pixels.
    pn::raster::Surface surface{pixels.data(), 6, 5, 6};
    HDC dc = pn::gdi::create_window_dc(&surface, POINT{2, 1}, {1, 1, 5, 4});
    // Moved by the origin, this covers -8 to 12 by -9 to 11 on the surface, more than all of it,
    // so only the clip decides what turns black: columns 1 to 4 of rows 1 to 3.
    const RECT everything{-10, -10, 10, 10};
    PnFillSolidRect(dc, &everything, RGB(0, 0, 0));
    // Client (0, 0) is surface (2, 1), which is the white gap in the second row of the picture.
    SetPixel(dc, 0, 0, RGB(255, 255, 255));
    std::string seen;
    for (int y = 0; y < 5; ++y, seen += '\n')
        for (int x = 0; x < 6; ++x)
            seen += pixels[y * 6 + x] == 0 ? '#' : '.';
    EXPECT_EQ(seen, rows({"......", ".#.##.", ".####.", ".####.", "......"}));
    RECT box{};
    GetClipBox(dc, &box);
    // The clip box comes back in client coordinates, the surface's clip less the origin: 1 - 2 =
    // -1 and 1 - 1 = 0 for the corner, 5 - 2 = 3 and 4 - 1 = 3 for the end.
    EXPECT_EQ(box.left, -1);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 3);
    EXPECT_EQ(box.bottom, 3);
    pn::gdi::release_window_dc(dc);
}

TEST(Fill, LeavesWhatExcludeClipRectCutOutUntilTheContextIsRestored) {
    Canvas canvas(6, 4);
    // The state is saved before the clip is cut, so that restoring it brings the uncut clip back.
    const int saved = SaveDC(canvas.dc());
    // The hole takes columns 2 and 3 of rows 1 and 2. What remains is no longer a single
    // rectangle, hence COMPLEXREGION.
    EXPECT_EQ(ExcludeClipRect(canvas.dc(), 2, 1, 4, 3), COMPLEXREGION);
    const RECT everything{0, 0, 6, 4};
    PnFillSolidRect(canvas.dc(), &everything, RGB(0, 0, 0));
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(canvas.dc(), pen);
    // The white line clears the black pixels of row 2 on both sides of the hole. The hole was not
    // filled, so the whole row reads white, while row 1 still shows the gap.
    MoveToEx(canvas.dc(), 0, 2, nullptr);
    LineTo(canvas.dc(), 6, 2);
    EXPECT_EQ(canvas.picture(test::black_and_white), rows({"######", "##..##", "......", "######"}));
    EXPECT_EQ(GetPixel(canvas.dc(), 2, 1), CLR_INVALID) << "inside the hole";
    // The pen leaves the context before it is deleted, as GDI asks of any selected object.
    SelectObject(canvas.dc(), old);
    DeleteObject(pen);
    RestoreDC(canvas.dc(), saved);
    // The same fill as before now reaches the hole, which shows that the clip was part of the
    // saved state.
    PnFillSolidRect(canvas.dc(), &everything, RGB(0, 0, 0));
    EXPECT_EQ(canvas.picture(test::black_and_white), rows({"######", "######", "######", "######"}));
}

TEST(LineTo, LeavesOutTheEndPointInEveryDirection) {
    struct Case {
        const char* name;
        POINT from;
        POINT to;
        std::string expected;
    };
    // The shallow line from (0, 0) to (5, 2) rises 0.4 per column: 0, 0.4, 0.8, 1.2 and 1.6 round
    // to rows 0, 0, 1, 1 and 2, and column 5 is the end point left out. Between the far corners
    // the distance is 4,000,000,000 along each axis, too much for a 32-bit int.
    const Case cases[] = {
        {"right", {1, 1}, {4, 1}, rows({".....", ".###.", ".....", ".....", "....."})},
        {"left", {4, 1}, {1, 1}, rows({".....", "..###", ".....", ".....", "....."})},
        {"down", {2, 0}, {2, 3}, rows({"..#..", "..#..", "..#..", ".....", "....."})},
        {"up", {2, 4}, {2, 1}, rows({".....", ".....", "..#..", "..#..", "..#.."})},
        {"diagonal", {0, 0}, {4, 4}, rows({"#....", ".#...", "..#..", "...#.", "....."})},
        {"back diagonal", {4, 4}, {0, 0}, rows({".....", ".#...", "..#..", "...#.", "....#"})},
        {"no length", {2, 2}, {2, 2}, rows({".....", ".....", ".....", ".....", "....."})},
        {"along the bottom row", {0, 4}, {5, 4}, rows({".....", ".....", ".....", ".....", "#####"})},
        {"shallow", {0, 0}, {5, 2}, rows({"##...", "..##.", "....#", ".....", "....."})},
        // Half-way between two pixels at y = 2 the one nearer the start wins.
        {"steep, upwards", {1, 4}, {2, 0}, rows({".....", "..#..", ".#...", ".#...", ".#..."})},
        {"steep, half-way at y = 9",
         {4, 2},
         {7, 16},
         rows({"........", "........", "....#...", "....#...", "....#...", ".....#..", ".....#..", ".....#..",
               ".....#..", ".....#..", "......#.", "......#.", "......#.", "......#.", ".......#",
               ".......#"})},
        {"shallow, half-way at x = 9",
         {2, 4},
         {16, 7},
         rows({"................", "................", "................", "................",
               "..###...........", ".....#####......", "..........####..", "..............##"})},
        {"from far outside",
         {-100000000, -100000000},
         {100000000, 100000000},
         rows({"#....", ".#...", "..#..", "...#.", "....#"})},
        {"between the far corners",
         {-2000000000, -2000000000},
         {2000000000, 2000000000},
         rows({"#....", ".#...", "..#..", "...#.", "....#"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The canvas is as large as the picture expected on it.
        const int width = int(c.expected.find('\n'));
        const int height = int(std::count(c.expected.begin(), c.expected.end(), '\n'));
        Canvas canvas(width, height);
        // A solid pen of width 0 draws lines one pixel wide.
        HPEN pen = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
        HGDIOBJ old = SelectObject(canvas.dc(), pen);
        MoveToEx(canvas.dc(), c.from.x, c.from.y, nullptr);
        LineTo(canvas.dc(), c.to.x, c.to.y);
        EXPECT_EQ(canvas.picture(test::black_and_white), c.expected);
        // The position moves to the end point although that pixel is not painted, so a following
        // LineTo starts there and paints it exactly once.
        POINT position{};
        GetCurrentPositionEx(canvas.dc(), &position);
        EXPECT_EQ(position.x, c.to.x);
        EXPECT_EQ(position.y, c.to.y);
        SelectObject(canvas.dc(), old);
        DeleteObject(pen);
    }
}

TEST(LineTo, TheNullPenDrawsNothingButStillMoves) {
    Canvas canvas(4, 1);
    // Stock objects belong to the system, so this pen is not deleted.
    SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
    MoveToEx(canvas.dc(), 0, 0, nullptr);
    LineTo(canvas.dc(), 4, 0);
    EXPECT_EQ(canvas.picture(test::black_and_white), rows({"...."}));
    POINT position{};
    GetCurrentPositionEx(canvas.dc(), &position);
    EXPECT_EQ(position.x, 4);
}

TEST(Rectangle, OutlinesWithThePenAndEndsOneShortWithTheNullPen) {
    // The letter o marks what the brush fills, so that the inside can be told from the pen's
    // outline.
    const std::map<char, COLORREF> palette{
        {'.', RGB(255, 255, 255)}, {'#', RGB(0, 0, 0)}, {'o', RGB(0, 0, 255)}};
    struct Case {
        const char* name;
        int pen;
        RECT rect;
        std::string expected;
    };
    // With the black pen, {1, 1, 6, 5} has its outline on columns 1 and 5 and rows 1 and 4. With
    // the null pen the fill stops one pixel earlier, at column 4 and row 3, so a rectangle of one
    // pixel vanishes. Unlike PnFillSolidRect, Rectangle accepts exchanged corners, as the turned
    // case shows.
    const Case cases[] = {
        {"black pen",
         BLACK_PEN,
         {1, 1, 6, 5},
         rows({".......", ".#####.", ".#ooo#.", ".#ooo#.", ".#####.", "......."})},
        {"null pen",
         NULL_PEN,
         {1, 1, 6, 5},
         rows({".......", ".oooo..", ".oooo..", ".oooo..", ".......", "......."})},
        {"null pen, inflated by one",
         NULL_PEN,
         {-1, -1, 8, 7},
         rows({"ooooooo", "ooooooo", "ooooooo", "ooooooo", "ooooooo", "ooooooo"})},
        {"null pen, one pixel",
         NULL_PEN,
         {2, 2, 3, 3},
         rows({".......", ".......", ".......", ".......", ".......", "......."})},
        // Edges at the ends of the range: the outline and the pixel short of
        // it lie far off, and working them out must not wrap.
        {"black pen, the whole range",
         BLACK_PEN,
         {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
         rows({"ooooooo", "ooooooo", "ooooooo", "ooooooo", "ooooooo", "ooooooo"})},
        {"null pen, the whole range turned",
         NULL_PEN,
         {INT_MAX, INT_MAX, INT_MIN, INT_MIN},
         rows({"ooooooo", "ooooooo", "ooooooo", "ooooooo", "ooooooo", "ooooooo"})},
        {"black pen, a line at the far end",
         BLACK_PEN,
         {INT_MAX - 1, 0, INT_MAX, INT_MAX},
         rows({".......", ".......", ".......", ".......", ".......", "......."})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(7, 6);
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
        HGDIOBJ old_brush = SelectObject(canvas.dc(), brush);
        HGDIOBJ old_pen = SelectObject(canvas.dc(), GetStockObject(c.pen));
        EXPECT_TRUE(Rectangle(canvas.dc(), c.rect.left, c.rect.top, c.rect.right, c.rect.bottom));
        EXPECT_EQ(canvas.picture(palette), c.expected);
        // The brush is made anew for each case and has to be deselected before it is deleted; the
        // pens are stock objects and stay.
        SelectObject(canvas.dc(), old_brush);
        SelectObject(canvas.dc(), old_pen);
        DeleteObject(brush);
    }
}

// A 3 by 2 tile with every pixel different, to show where each one lands.
HBITMAP make_tile() {
    // The values count through the tile row by row, so the pixel at a given column and row holds
    // row * 3 + column + 1.
    const uint32_t tile[6] = {0x000001, 0x000002, 0x000003, 0x000004, 0x000005, 0x000006};
    return CreateBitmap(3, 2, 1, 32, tile);
}

TEST(PatternBrush, TilesFromTheBrushOrigin) {
    // The origins include one that is negative and larger than the tile, which must wrap round
    // like the others.
    for (const POINT origin : {POINT{0, 0}, POINT{1, 0}, POINT{2, 1}, POINT{-4, -3}}) {
        SCOPED_TRACE(testing::Message() << "origin " << origin.x << "," << origin.y);
        Canvas canvas(8, 5);
        HBITMAP tile = make_tile();
        HBRUSH brush = CreatePatternBrush(tile);
        DeleteObject(tile); // the brush keeps its own copy
        SetBrushOrgEx(canvas.dc(), origin.x, origin.y, nullptr);
        HGDIOBJ old_brush = SelectObject(canvas.dc(), brush);
        HGDIOBJ old_pen = SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
        // With the null pen the rectangle ends one pixel short, so 9 by 6 is needed to cover the 8
        // by 5 canvas.
        Rectangle(canvas.dc(), -1, -1, 9, 6);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 8; ++x) {
                // In C++ the remainder of a negative number is negative or zero, so 3 is added and
                // the remainder taken again: for x = 0 and origin 2, -2 % 3 is -2, and (-2 + 3) %
                // 3 gives column 1.
                const int column = ((x - origin.x) % 3 + 3) % 3;
                const int row = ((y - origin.y) % 2 + 2) % 2;
                // A COLORREF keeps red in its low byte, a 32-bit bitmap pixel keeps blue there.
                // The colour is turned back into the bitmap's order so that it can be compared
                // with the tile's numbers.
                ASSERT_EQ(pn::raster::pixel_from_colorref(pixel(canvas, x, y)),
                          uint32_t(row * 3 + column + 1))
                    << "at " << x << "," << y;
            }
        SelectObject(canvas.dc(), old_brush);
        SelectObject(canvas.dc(), old_pen);
        DeleteObject(brush);
    }
}

TEST(PatternBrush, NoBrushComesFromANullOrStaleBitmap) {
    EXPECT_EQ(CreatePatternBrush(nullptr), nullptr);
    HBITMAP tile = make_tile();
    DeleteObject(tile);
    // The handle's value is still held here, but its bitmap is gone, so no brush may come of it.
    EXPECT_EQ(CreatePatternBrush(tile), nullptr);
    // Selecting the failed brush changes nothing: the white stock brush fills.
    Canvas canvas(3, 3, RGB(0, 0, 0));
    EXPECT_EQ(SelectObject(canvas.dc(), CreatePatternBrush(nullptr)), nullptr);
    SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
    // The canvas starts black, so an all-white result can only come from the fill.
    Rectangle(canvas.dc(), -1, -1, 4, 4);
    EXPECT_EQ(canvas.picture(test::black_and_white), rows({"...", "...", "..."}));
}

TEST(FillRect, UsesTheBrushAndFrameRectItsOutline) {
    Canvas canvas(5, 4);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT frame{0, 0, 5, 4};
    // The frame is drawn with a brush and is one pixel thick, inside the rectangle.
    EXPECT_TRUE(FrameRect(canvas.dc(), &frame, black));
    // One column wide and two rows high: only column 2 of rows 1 and 2 turns black.
    const RECT inner{2, 1, 3, 3};
    EXPECT_TRUE(FillRect(canvas.dc(), &inner, black));
    EXPECT_EQ(canvas.picture(test::black_and_white), rows({"#####", "#.#.#", "#.#.#", "#####"}));
    const RECT all{0, 0, 5, 4};
    FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(canvas.picture(test::black_and_white), rows({"#####", "#.#.#", "#.#.#", "#####"}))
        << "the null brush paints nothing";
}

TEST(InvertRect, InvertsTwiceBackToTheStart) {
    Canvas canvas(3, 1);
    SetPixel(canvas.dc(), 1, 0, RGB(0x12, 0x34, 0x56));
    const RECT all{0, 0, 3, 1};
    InvertRect(canvas.dc(), &all);
    // The canvas starts white, so one inversion makes the untouched pixels black.
    EXPECT_EQ(pixel(canvas, 0, 0), RGB(0, 0, 0));
    // Each channel becomes 0xFF less itself: 0x12 gives 0xED, 0x34 gives 0xCB and 0x56 gives 0xA9.
    EXPECT_EQ(pixel(canvas, 1, 0), RGB(0xED, 0xCB, 0xA9));
    InvertRect(canvas.dc(), &all);
    EXPECT_EQ(pixel(canvas, 1, 0), RGB(0x12, 0x34, 0x56));
}

// The dots are the border pixels whose x + y is even: columns 0, 2 and 4 in row 0, none in row 1,
// but columns 1 and 3 in row 3. They are inverted, not painted, so the second call must get the
// same rectangle to remove them.
TEST(DrawFocusRect, IsDottedAndUndoneByASecondCall) {
    Canvas canvas(5, 4);
    const RECT rect{0, 0, 5, 4};
    DrawFocusRect(canvas.dc(), &rect);
    EXPECT_EQ(canvas.picture(test::black_and_white), rows({"#.#.#", ".....", "#...#", ".#.#."}));
    DrawFocusRect(canvas.dc(), &rect);
    EXPECT_EQ(canvas.picture(test::black_and_white), rows({".....", ".....", ".....", "....."}));
}

TEST(Pixels, SetPixelReportsTheColourSetAndGetPixelReadsBack) {
    Canvas canvas(2, 2);
    EXPECT_EQ(SetPixel(canvas.dc(), 1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), RGB(1, 2, 3));
    // Columns run from 0 to 1, so 2 is the first one outside.
    EXPECT_EQ(GetPixel(canvas.dc(), 2, 0), CLR_INVALID) << "outside the surface";
    EXPECT_EQ(SetPixel(canvas.dc(), -1, 0, RGB(1, 2, 3)), CLR_INVALID);
}

} // namespace
