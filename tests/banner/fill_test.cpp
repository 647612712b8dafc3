// The background: the order of the fill rules, the gradient through the module
// and band by band, the texture, and the edge line on each edge.
#include <cstdlib>

#include <platform/diagnostics.h>
#include <platform/headless.h>

#include "banner_host.h"
#include "bands.h"
#include "canvas.h"
#include "screen_settings.h"

namespace {

using namespace test;

// The edge tests leave a new banner's colours alone and compare its pixels with this pair, so both
// constants must match the banner's default colours.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kLavender = RGB(128, 128, 192);

// Compares channel by channel, because a difference of one in blue would be 65536 in the packed
// value. The tolerance is inclusive, and 0 asks for an exact match.
bool Near(COLORREF actual, COLORREF expected, int tolerance) {
    return std::abs(GetRValue(actual) - GetRValue(expected)) <= tolerance &&
           std::abs(GetGValue(actual) - GetGValue(expected)) <= tolerance &&
           std::abs(GetBValue(actual) - GetBValue(expected)) <= tolerance;
}

// With n bands the colour moves in n - 1 equal steps, so the last band lands on the end colour. In
// the three-row case the middle red is (255 + 128) / 2 = 191.5, cut to 191, and the middle blue is
// 223.5, cut to 223.
TEST(FillGradient, BandsRunFromTheStartColourToExactlyTheEndColour) {
    struct Case {
        const char* name;
        COLORREF from;
        COLORREF to;
        CRect rect;
        // True steps the colour along x, giving one-pixel columns; false steps it along y, giving
        // one-pixel rows.
        bool horizontal;
        // True puts `from` at the left or top end, false at the right or bottom end. The expected
        // bands are listed from left or top in both cases.
        bool forward;
        std::vector<Band> bands;
    } const cases[] = {
        {"three rows, backwards",
         kWhite,
         kLavender,
         CRect(0, 0, 4, 3),
         false,
         false,
         {{CRect(0, 0, 4, 1), RGB(128, 128, 192)},
          {CRect(0, 1, 4, 2), RGB(191, 191, 223)},
          {CRect(0, 2, 4, 3), RGB(255, 255, 255)}}},
        // 127.5 is truncated, not rounded.
        {"three columns, truncated",
         RGB(255, 0, 0),
         RGB(0, 0, 0),
         CRect(1, 1, 4, 3),
         true,
         true,
         {{CRect(1, 1, 2, 3), RGB(255, 0, 0)},
          {CRect(2, 1, 3, 3), RGB(127, 0, 0)},
          {CRect(3, 1, 4, 3), RGB(0, 0, 0)}}},
        {"one pixel thick takes the start colour",
         kWhite,
         kLavender,
         CRect(0, 0, 4, 1),
         false,
         true,
         {{CRect(0, 0, 4, 1), kWhite}}},
        {"zero thick draws nothing", kWhite, kLavender, CRect(0, 2, 4, 2), false, true, {}},
        {"inverted draws nothing", kWhite, kLavender, CRect(3, 0, 1, 2), true, true, {}},
        // The all-zero rectangle stands for the clip box: here the whole canvas.
        {"all zero is the clip box",
         kWhite,
         kLavender,
         CRect(0, 0, 0, 0),
         false,
         true,
         {{CRect(0, 0, 6, 1), kWhite},
          {CRect(0, 1, 6, 2), RGB(191, 191, 223)},
          {CRect(0, 2, 6, 3), kLavender}}},
    };
    TQPennoraWnd banner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 6 by 3 size matters to the all-zero row, whose expected bands are three rows, each 6
        // wide.
        Canvas canvas(6, 3);
        test::Recorder recorder(canvas.dc());
        banner.FillGradient(canvas.cdc(), c.from, c.to, c.rect, c.horizontal, c.forward);
        EXPECT_EQ(BandsOf(recorder), c.bands);
    }
}

// The rectangle is 0 wide and 4 high. Taken for the all-zero rectangle, it would paint the whole
// canvas. Both directions are tried, since stepping along x finds no columns while stepping along
// y finds four rows of no width.
TEST(FillGradient, EmptyButNotZeroRectangleChangesNoPixel) {
    TQPennoraWnd banner;
    for (bool horizontal : {false, true}) {
        Canvas canvas(12, 12);
        // A colour that lies nowhere between white and lavender, so a single painted pixel shows
        // up.
        canvas.fill(RGB(1, 2, 3));
        banner.FillGradient(canvas.cdc(), kWhite, kLavender, CRect(5, 5, 5, 9), horizontal, true);
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 12; ++x) {
                ASSERT_EQ(pixel(canvas, x, y), RGB(1, 2, 3)) << x << ", " << y;
            }
        }
    }
}

TEST(FillGradient, EightBitScreenGetsOneFillInTheEndColour) {
    const test::ScreenSettings settings;
    ASSERT_TRUE(PnHeadlessConfigure(1920, 1080, 8, 96));
    TQPennoraWnd banner;
    Canvas canvas(4, 5);
    {
        test::Recorder recorder(canvas.dc());
        // The single colour is the one the gradient would have at its right or bottom end. Here
        // the gradient runs backwards, so that end has `from`, which is white, and one fill
        // replaces five rows.
        banner.FillGradient(canvas.cdc(), kWhite, kLavender, canvas.rect(), false, false);
        EXPECT_EQ(BandsOf(recorder), (std::vector<Band>{{CRect(0, 0, 4, 5), kWhite}}));
    }
}

// Which fill a style gives: flat wins over gradient, gradient over texture, a
// gradient of one colour is flat, and no style draws nothing at all.
TEST(DrawBackground, FirstMatchingStyleDecides) {
    enum Kind { None, Flat, Gradient, Texture };
    struct Case {
        // The style is a set of bits: 1 is flat, 2 is gradient and 4 is texture. Style 6 therefore
        // asks for gradient and texture and gets the gradient, and style 7 gets the flat fill.
        int style;
        // Equal colours matter only once the gradient has been chosen: style 6 then turns flat,
        // while style 4 still draws its texture.
        bool sameColours;
        Kind kind;
    } const cases[] = {
        {0, false, None},    {1, false, Flat}, {2, false, Gradient}, {3, false, Flat},
        {4, false, Texture}, {5, false, Flat}, {6, false, Gradient}, {7, false, Flat},
        {2, true, Flat},     {6, true, Flat},  {4, true, Texture},
    };
    // The bitmap has no defined content, which is enough here because calls are checked and not
    // pixels. Each banner borrows it through the false passed to SetTexture, so it is deleted
    // once, after the loops.
    HBITMAP texture = ::CreateBitmap(2, 2, 1, 32, nullptr);
    for (bool module : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "style " << c.style << (c.sameColours ? ", one colour" : "")
                                            << (module ? ", module" : ", band by band"));
            TQPennoraWnd banner;
            // Without this check the module half could run band by band unnoticed. Clearing the
            // pointer below is what selects the fallback.
            ASSERT_NE(banner.m_pfnGradientFill, nullptr);
            if (!module) {
                banner.m_pfnGradientFill = nullptr;
            }
            // The top edge makes the gradient run along x and gives DrawEdgeLine a side to draw
            // on. The field can be set directly because drawing on a canvas needs no docked
            // window.
            banner.m_nPosition = T;
            banner.m_nFillStyle = c.style;
            banner.SetTexture(texture, false);
            if (c.sameColours) {
                banner.m_crColour2 = banner.m_crColour1;
            }
            Canvas canvas(8, 6);
            test::Recorder recorder(canvas.dc());
            banner.DrawBackground(canvas.cdc(), canvas.rect());

            const auto fills = recorder.calls_of(DrawingCall::FillSolidRect);
            const auto gradients = recorder.calls_of(DrawingCall::GradientFill);
            const auto rectangles = recorder.calls_of(DrawingCall::Rectangle);
            const auto lines = recorder.calls_of(DrawingCall::LineTo);
            switch (c.kind) {
            case None:
                EXPECT_TRUE(recorder.calls().empty());
                break;
            case Flat:
                ASSERT_EQ(fills.size(), 1u);
                EXPECT_EQ(fills[0].values, (std::vector<long>{0, 0, 8, 6}));
                EXPECT_EQ(fills[0].colour, banner.m_crColour1);
                EXPECT_TRUE(gradients.empty());
                break;
            case Gradient:
                EXPECT_EQ(gradients.size(), module ? 1u : 0u);
                // Band by band, the 8 by 6 canvas takes one fill for each of its 8 columns; bands
                // running down would give 6.
                EXPECT_EQ(fills.size(), module ? 0u : 8u);
                break;
            case Texture:
                ASSERT_EQ(rectangles.size(), 1u);
                // The rectangle is one pixel larger than the canvas on each side. GDI leaves out
                // the right and bottom bounds, so the outline falls on columns -1 and 8 and rows
                // -1 and 6, all outside, and only the brush shows.
                EXPECT_EQ(rectangles[0].values, (std::vector<long>{-1, -1, 9, 7}));
                EXPECT_TRUE(fills.empty());
                break;
            }
            // The edge line follows whichever fill was drawn. With no style even the line is left
            // out, although an edge is set.
            EXPECT_EQ(lines.size(), c.kind == None ? 0u : 1u);
        }
    }
    ::DeleteObject(texture);
}

// The two vertices are opposite corners, and the mode decides which axis carries the colour. For
// the right edge they are top right and bottom left, but in vertical mode only y counts, so white
// is still at the top. The left edge alone has lavender at the top.
TEST(DrawBackground, GradientVerticesForEachEdge) {
    struct Case {
        UINT edge;
        LONG x0, y0;
        COLORREF colour0;
        LONG x1, y1;
        COLORREF colour1;
        long mode;
    } const cases[] = {
        {L, 0, 0, kLavender, 10, 20, kWhite, GRADIENT_FILL_RECT_V},
        {R, 10, 0, kWhite, 0, 20, kLavender, GRADIENT_FILL_RECT_V},
        {T, 0, 0, kWhite, 10, 20, kLavender, GRADIENT_FILL_RECT_H},
        {B, 0, 0, kWhite, 10, 20, kLavender, GRADIENT_FILL_RECT_H},
    };
    // A TRIVERTEX channel has 16 bits with the 8-bit colour in its high byte: 128 is stored as
    // 0x8000 and shifted back to 128. The low byte must be zero, or the shift would hide a wrong
    // value.
    auto colourOf = [](const TRIVERTEX& v) {
        EXPECT_EQ(v.Red & 0xFF, 0);
        EXPECT_EQ(v.Alpha, 0);
        return RGB(v.Red >> 8, v.Green >> 8, v.Blue >> 8);
    };
    for (const Case& c : cases) {
        TQPennoraWnd banner;
        banner.m_nPosition = c.edge;
        Canvas canvas(10, 20);
        test::Recorder recorder(canvas.dc());
        banner.DrawBackground(canvas.cdc(), canvas.rect());
        const auto gradients = recorder.calls_of(DrawingCall::GradientFill);
        ASSERT_EQ(gradients.size(), 1u);
        const RecordedCall& g = gradients[0];
        EXPECT_EQ(g.values[0], c.mode);
        ASSERT_EQ(g.vertices.size(), 2u);
        EXPECT_EQ(g.vertices[0].x, c.x0);
        EXPECT_EQ(g.vertices[0].y, c.y0);
        EXPECT_EQ(colourOf(g.vertices[0]), c.colour0);
        EXPECT_EQ(g.vertices[1].x, c.x1);
        EXPECT_EQ(g.vertices[1].y, c.y1);
        EXPECT_EQ(colourOf(g.vertices[1]), c.colour1);
    }
}

// Both ways of drawing the gradient put the same colours at the same ends; the
// edge line's side is left out of the comparison.
TEST(DrawBackground, GradientEndsOnEveryEdgeWithAndWithoutTheModule) {
    struct Case {
        UINT edge;
        // Coordinate 3 across the banner stays clear of the edge line, which lies on coordinate 0
        // or 9 of the 10-pixel side.
        CPoint first, last; // the first and the last band's pixel
        COLORREF atFirst, atLast;
    } const cases[] = {
        {L, CPoint(3, 0), CPoint(3, 39), kLavender, kWhite},
        {R, CPoint(3, 0), CPoint(3, 39), kWhite, kLavender},
        {T, CPoint(0, 3), CPoint(39, 3), kWhite, kLavender},
        {B, CPoint(0, 3), CPoint(39, 3), kWhite, kLavender},
    };
    for (bool module : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (module ? "module, edge " : "bands, edge ") << c.edge);
            TQPennoraWnd banner;
            if (!module) {
                banner.m_pfnGradientFill = nullptr;
            }
            banner.m_nPosition = c.edge;
            // Left and right banners are tall and the others wide, so the gradient always has the
            // 40-pixel side to run along and its last band is at 39.
            const bool vertical = c.edge & (L | R);
            Canvas canvas(vertical ? 10 : 40, vertical ? 40 : 10);
            banner.DrawBackground(canvas.cdc(), canvas.rect());
            // The module's exact pixels are its own; its ends may sit half a step in.
            const int tolerance = module ? 4 : 0;
            // Red changes by 127 over 40 pixels, about 3 a pixel, so a tolerance of 4 allows for
            // half a step. The bands must hit both ends exactly.
            EXPECT_PRED3(Near, pixel(canvas, c.first.x, c.first.y), c.atFirst, tolerance);
            EXPECT_PRED3(Near, pixel(canvas, c.last.x, c.last.y), c.atLast, tolerance);
        }
    }
}

TEST(DrawBackground, EightBitScreenWithoutTheModuleIsOneColour) {
    const test::ScreenSettings settings;
    ASSERT_TRUE(PnHeadlessConfigure(1920, 1080, 8, 96));
    const struct {
        UINT edge;
        COLORREF colour;
    } cases[] = {{L, kWhite}, {T, kLavender}, {B, kLavender}, {R, kLavender}};
    // The colour is that of the gradient's right or bottom end. On the left edge the bottom is
    // white; on the other three edges that end is lavender.
    for (const auto& c : cases) {
        TQPennoraWnd banner;
        banner.m_pfnGradientFill = nullptr;
        banner.m_nPosition = c.edge;
        Canvas canvas(12, 12);
        banner.DrawBackground(canvas.cdc(), canvas.rect());
        // Away from the edge line, every pixel has the one colour.
        EXPECT_EQ(pixel(canvas, 5, 5), c.colour);
        EXPECT_EQ(pixel(canvas, 2, 2), c.colour);
        EXPECT_EQ(pixel(canvas, 8, 9), c.colour);
    }
}

TEST(DrawEdgeLine, OneColumnOrRowOnTheInnerSide) {
    struct Case {
        UINT edge;
        // LineTo leaves out its end point, so a line from (9, 0) to (9, 8) covers rows 0 to 7, the
        // full height of the 10 by 8 canvas. The inner side is the one facing the host's content:
        // the right column for a left banner.
        std::vector<long> from, to;
        CPoint on, off; // a pixel of the line and its neighbour inside the banner
    } const cases[] = {
        {L, {9, 0}, {9, 8}, CPoint(9, 4), CPoint(8, 4)},  {R, {0, 0}, {0, 8}, CPoint(0, 4), CPoint(1, 4)},
        {T, {0, 7}, {10, 7}, CPoint(4, 7), CPoint(4, 6)}, {B, {0, 0}, {10, 0}, CPoint(4, 0), CPoint(4, 1)},
        {0, {}, {}, CPoint(-1, -1), CPoint(-1, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "edge " << c.edge);
        TQPennoraWnd banner;
        banner.m_nPosition = c.edge;
        banner.m_crEdge = RGB(200, 10, 10);
        Canvas canvas(10, 8);
        canvas.fill(kWhite);
        // Counted after the canvas exists, so the comparison below covers only what DrawEdgeLine
        // creates and must release.
        const size_t objects = PnLiveDrawingObjects();
        test::Recorder recorder(canvas.dc());
        banner.DrawEdgeLine(canvas.cdc(), canvas.rect());
        EXPECT_EQ(PnLiveDrawingObjects(), objects);
        const auto moves = recorder.calls_of(DrawingCall::MoveTo);
        const auto lines = recorder.calls_of(DrawingCall::LineTo);
        if (c.from.empty()) {
            EXPECT_TRUE(lines.empty());
            // The row without an edge has points outside the canvas, so its pixels must not be
            // read.
            continue;
        }
        ASSERT_EQ(moves.size(), 1u);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(moves[0].values, c.from);
        EXPECT_EQ(lines[0].values, c.to);
        EXPECT_EQ(lines[0].colour, RGB(200, 10, 10));
        EXPECT_EQ(pixel(canvas, c.on.x, c.on.y), RGB(200, 10, 10));
        EXPECT_EQ(pixel(canvas, c.off.x, c.off.y), kWhite);
    }
}

TEST(TextureFill, TilesFromTheCornerAndOnlyBorrowsTheBitmap) {
    // Six different colours on a tile of unequal sides, so swapped axes or a shifted origin cannot
    // pass.
    const COLORREF tile[2][3] = {{RGB(10, 0, 0), RGB(0, 20, 0), RGB(0, 0, 30)},
                                 {RGB(40, 40, 0), RGB(0, 50, 50), RGB(60, 0, 60)}};
    // 32-bit rows of 0x00RRGGBB, top row first.
    uint32_t bits[6];
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const COLORREF c = tile[y][x];
            // COLORREF keeps red in the low byte and the bitmap keeps blue there, so the two swap
            // places: RGB(10, 0, 0) is 0x0000000A as a COLORREF and 0x000A0000 here.
            bits[y * 3 + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    }
    HBITMAP texture = ::CreateBitmap(3, 2, 1, 32, bits);
    ASSERT_NE(texture, nullptr);
    const size_t objects = PnLiveDrawingObjects();
    {
        TQPennoraWnd banner;
        banner.m_nFillStyle = TQPennoraWnd::FILL_TEXTURE;
        banner.m_nPosition = T;
        banner.SetTexture(texture, false);
        // Neither side is a multiple of the tile in x or y, so the last tiles are cut: pixel (10,
        // 5) must be tile[1][1].
        Canvas canvas(11, 7);
        banner.DrawBackground(canvas.cdc(), canvas.rect());
        // Every pixel but the edge line's bottom row, the last column included.
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 11; ++x) {
                ASSERT_EQ(pixel(canvas, x, y), tile[y % 2][x % 3]) << x << ", " << y;
            }
        }
        EXPECT_EQ(pixel(canvas, 10, 6), RGB(0, 0, 0));
        EXPECT_EQ(banner.m_hTexture, texture);
    }
    BITMAP record{};
    // GetObjectA returns 0 for a deleted handle, so this shows that the bitmap outlived the banner
    // destroyed at the end of the block.
    EXPECT_NE(::GetObjectA(texture, sizeof(record), &record), 0);
    EXPECT_EQ(PnLiveDrawingObjects(), objects);
    ::DeleteObject(texture);
}

TEST(TextureFill, WithoutABitmapTheBannerIsWhiteWithItsEdgeLine) {
    TQPennoraWnd banner;
    banner.m_nFillStyle = TQPennoraWnd::FILL_TEXTURE;
    banner.m_nPosition = L;
    Canvas canvas(6, 6);
    canvas.fill(RGB(9, 9, 9));
    const size_t objects = PnLiveDrawingObjects();
    banner.DrawBackground(canvas.cdc(), canvas.rect());
    EXPECT_EQ(PnLiveDrawingObjects(), objects);
    EXPECT_EQ(pixel(canvas, 0, 0), kWhite);
    // The last column before the edge line, in the bottom row: the white reaches right up to the
    // line in column 5.
    EXPECT_EQ(pixel(canvas, 4, 5), kWhite);
    EXPECT_EQ(pixel(canvas, 5, 3), RGB(0, 0, 0));
}

} // namespace
