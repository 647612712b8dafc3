// Fills whose rows are all alike (one-pixel columns side by side, bands across)
// may reach a bitmap's pixels later, or only in part: drawing calls write out
// what they cover, and a copy to a window reads the rest from where it is held.
// Whatever happens between the fills and whatever looks at the bitmap afterwards
// must see exactly the pixels of fills written at once; the reference here draws
// the same columns with a brush, which is never held back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <platform/diagnostics.h>
#include <platform/gdi.h>
#include <platform/text.h>
#include <platform/resources.h>

#include "canvas.h"
#include "gdi/window_dc.h"

namespace {

// The bitmap and the calls drawn on it are sized together: the runs in Draw stop at 38, two short
// of this width, so a stray write past a run lands on pixels that are still compared.
constexpr int kWidth = 40;
constexpr int kHeight = 12;

// The bitmap being drawn: kWidth by kHeight for columns, turned for rows.
SIZE g_size{kWidth, kHeight};

// Neighbours must differ, or a column written one place off would go unnoticed. The last part sees
// to that: 37 is odd, so x * 37 % 256 repeats no value within 256 columns in a row. Shade(1) is
// (6, 249, 37) and Shade(7) is (42, 213, 3), as 259 wraps to 3.
COLORREF Shade(int x) {
    return RGB(6 * x, 255 - 6 * x, (x * 37) % 256);
}

void SolidColumn(HDC dc, int x, int top, int bottom, COLORREF colour) {
    // The right and bottom edges of a RECT are left out, so x to x + 1 is one pixel wide and
    // bottom is the first row not filled.
    const RECT rect{x, top, x + 1, bottom};
    PnFillSolidRect(dc, &rect, colour);
}

// Takes the same rectangle and colour as SolidColumn, so that the two pictures can differ through
// the filling call alone. The brush is deleted at once because the runs call this in a loop.
void BrushColumn(HDC dc, int x, int top, int bottom, COLORREF colour) {
    const RECT rect{x, top, x + 1, bottom};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// Passes one colour for each column, so each band is exactly one pixel wide: left 2 and right 20
// give 18 colours over 18 pixels. With another count the bands would no longer line up with the
// brush columns of the reference.
void Bands(HDC dc, int left, int right, int top, int bottom) {
    std::vector<COLORREF> colours;
    for (int x = left; x < right; ++x)
        colours.push_back(Shade(x));
    const RECT rect{left, top, right, bottom};
    PnFillBands(dc, &rect, colours.data(), static_cast<UINT>(colours.size()), FALSE);
}

void BandColumn(HDC dc, int x, int top, int bottom, COLORREF colour) {
    const RECT rect{x, top, x + 1, bottom};
    // The address of the parameter serves as an array of one colour, so the count must stay 1.
    PnFillBands(dc, &rect, &colour, 1, FALSE);
}

// Rows, each one colour: the same calls turned, x giving the row.
void SolidRow(HDC dc, int y, int left, int right, COLORREF colour) {
    const RECT rect{left, y, right, y + 1};
    PnFillSolidRect(dc, &rect, colour);
}

void BrushRow(HDC dc, int y, int left, int right, COLORREF colour) {
    const RECT rect{left, y, right, y + 1};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// The span that is cut into rows comes first, then the span the rows cover, so Fill::run can be
// called with the same numbers for either direction. run(dc, 2, 20, 1, 11) fills rows 2 to 19 from
// x 1 to 10 here, and columns 2 to 19 from y 1 to 10 in Bands.
void BandsDown(HDC dc, int top, int bottom, int left, int right) {
    std::vector<COLORREF> colours;
    for (int y = top; y < bottom; ++y)
        colours.push_back(Shade(y));
    const RECT rect{left, top, right, bottom};
    PnFillBands(dc, &rect, colours.data(), static_cast<UINT>(colours.size()), TRUE);
}

void BandRow(HDC dc, int y, int left, int right, COLORREF colour) {
    const RECT rect{left, y, right, y + 1};
    PnFillBands(dc, &rect, &colour, 1, TRUE);
}

using Column = std::function<void(HDC, int x, int top, int bottom, COLORREF)>;

// How the alike rows are filled: a run of columns, and a single column. A fill
// down the bitmap takes the same numbers turned: a run of rows, and one row.
struct Fill {
    const char* name;
    // For a fill down the bitmap, these four numbers are read as top, bottom, left and right.
    std::function<void(HDC, int left, int right, int top, int bottom)> run;
    Column column;
    // Chooses both the turned bitmap size in Draw and the reference to compare with. It must agree
    // with the way run and column fill, or the pictures compared would not show the same thing.
    bool down = false;
};

// A solid brush has one colour, so the run is a loop of single columns, coloured by the same Shade
// that Bands uses.
const Fill kReference{"brush columns",
                      [](HDC dc, int left, int right, int top, int bottom) {
                          for (int x = left; x < right; ++x)
                              BrushColumn(dc, x, top, bottom, Shade(x));
                      },
                      BrushColumn};
const Fill kReferenceDown{"brush rows",
                          [](HDC dc, int top, int bottom, int left, int right) {
                              for (int y = top; y < bottom; ++y)
                                  BrushRow(dc, y, left, right, Shade(y));
                          },
                          BrushRow, true};

// What happens after each of two runs of columns: between them, and before the
// bitmap is looked at.
struct Between {
    const char* name;
    // The second argument is the column call of the fill being drawn, so a step that adds a column
    // uses the held kind for the fill under test and the brush for the reference.
    std::function<void(HDC, const Column&)> act;
};

// How the finished bitmap is looked at.
struct Look {
    const char* name;
    // Called while the bitmap is still selected into the context. A look may go through either
    // handle.
    std::function<std::vector<COLORREF>(HDC, HBITMAP)> read;
};

// Reads as many pixels as g_size says, row by row, whatever the context really holds. A caller
// must therefore set g_size to the size of that surface first.
std::vector<COLORREF> Pixels(HDC dc) {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < g_size.cy; ++y)
        for (int x = 0; x < g_size.cx; ++x)
            pixels.push_back(GetPixel(dc, x, y));
    return pixels;
}

// Makes one picture from start to end. The runs meet at 20 but cover different rows: 2 to 19 over
// rows 1 to 10, then 20 to 37 over rows 0 to 8. Anything the step leaves in the context, such as a
// clip or a text mode, stays for the second run and for the look, in the same way for both
// pictures compared.
std::vector<COLORREF> Draw(const Fill& fill, const Between& between, const Look& look) {
    g_size = fill.down ? SIZE{kHeight, kWidth} : SIZE{kWidth, kHeight};
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(g_size.cx, g_size.cy, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    fill.run(dc, 2, 20, 1, 11);
    between.act(dc, fill.column);
    fill.run(dc, 20, 38, 0, 9);
    between.act(dc, fill.column);
    // The look comes before the bitmap is taken out of the context and deleted, since it needs
    // both handles alive.
    std::vector<COLORREF> seen = look.read(dc, bitmap);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return seen;
}

// Onto a window's context, as the banner's paint ends: the copy that reads held
// pixels from where they are held, on a surface that is no bitmap.
std::vector<COLORREF> CopiedToWindow(HDC dc, int x, int y, int width, int height, int from_x, int from_y) {
    // White to start with, so pixels the copy does not reach are known and take part in the
    // comparison. The buffer belongs to this function and is what the window's context draws on,
    // so it has to outlive that context.
    std::vector<uint32_t> pixels(static_cast<size_t>(g_size.cx) * g_size.cy, 0x00FFFFFF);
    pn::raster::Surface surface{pixels.data(), g_size.cx, g_size.cy, g_size.cx};
    HDC window = pn::gdi::create_window_dc(&surface, POINT{0, 0}, {0, 0, g_size.cx, g_size.cy});
    BitBlt(window, x, y, width, height, dc, from_x, from_y, SRCCOPY);
    // Read back through the context, which is why this comes before its release.
    std::vector<COLORREF> seen = Pixels(window);
    pn::gdi::release_window_dc(window);
    return seen;
}

// Draws 4 fills with 21 steps and 7 looks, 588 combinations, each once with the fill and once with
// the brush. The step and the look are the same in both pictures, so how text or an icon happens
// to be drawn cancels out, and a difference points to the fills.
TEST(HeldColumns, EveryDrawingCallAndEveryReaderSeesTheColumnsInOrder) {
    const Fill fills[] = {
        {"one-pixel columns",
         [](HDC dc, int left, int right, int top, int bottom) {
             for (int x = left; x < right; ++x)
                 SolidColumn(dc, x, top, bottom, Shade(x));
         },
         SolidColumn},
        {"bands across", Bands, BandColumn},
        {"one-pixel rows",
         [](HDC dc, int top, int bottom, int left, int right) {
             for (int y = top; y < bottom; ++y)
                 SolidRow(dc, y, left, right, Shade(y));
         },
         SolidRow, true},
        {"bands down", BandsDown, BandRow, true},
    };
    // Places are given for the 40 by 12 bitmap and used unchanged on the one turned to 12 by 40.
    // There a row to kWidth or a text to the right runs past the edge and is cut.
    const Between betweens[] = {
        {"nothing", [](HDC, const Column&) {}},
        {"a pixel read", [](HDC dc, const Column&) { GetPixel(dc, 5, 5); }},
        {"a pixel written", [](HDC dc, const Column&) { SetPixel(dc, 6, 6, RGB(1, 2, 3)); }},
        {"a row across them",
         [](HDC dc, const Column&) {
             // Covers one row of every held column, and also columns 0 and 1, which the runs leave
             // out. The rows above and below must still come out as filled.
             const RECT row{0, 4, kWidth, 5};
             PnFillSolidRect(dc, &row, RGB(9, 9, 9));
         }},
        {"a block over part of them",
         [](HDC dc, const Column&) {
             const RECT block{8, 3, 13, 6};
             PnFillSolidRect(dc, &block, RGB(9, 9, 9));
         }},
        {"text over them",
         [](HDC dc, const Column&) {
             // Transparent text leaves the pixels between its strokes alone, so the columns
             // beneath must show through there.
             SetBkMode(dc, TRANSPARENT);
             TextOutA(dc, 3, 0, "Wm", 2);
         }},
        {"text to the right, then to the left on the same rows",
         [](HDC dc, const Column&) {
             SetBkMode(dc, TRANSPARENT);
             TextOutA(dc, 15, 1, "l", 1);
             TextOutA(dc, 2, 3, "i", 1);
         }},
        {"opaque text in a box",
         [](HDC dc, const Column&) {
             const RECT box{4, 2, 12, 8};
             SetBkColor(dc, RGB(250, 250, 0)); // a solid fill leaves its colour there
             // The text starts at row 1 while the box starts at row 2, so the clip cuts the top of
             // the glyph and the opaque fill covers the box alone.
             ExtTextOutA(dc, 5, 1, ETO_OPAQUE | ETO_CLIPPED, &box, "x", 1, nullptr);
         }},
        {"an icon", [](HDC dc, const Column&) { DrawIcon(dc, 3, -10, LoadIconA(nullptr, IDI_APPLICATION)); }},
        {"a line",
         [](HDC dc, const Column&) {
             MoveToEx(dc, 0, 7, nullptr);
             // LineTo leaves out its end point, so it has to aim at kWidth to reach column 39.
             LineTo(dc, kWidth, 7);
         }},
        {"upright lines: up a side, down the middle, down the other side under a clip",
         [](HDC dc, const Column&) {
             MoveToEx(dc, 0, g_size.cy, nullptr);
             // The end point is not drawn, so a line going up must aim at -1 to include row 0. Its
             // start at g_size.cy lies just below the bitmap.
             LineTo(dc, 0, -1);
             MoveToEx(dc, 5, 1, nullptr);
             LineTo(dc, 5, g_size.cy - 2);
             // The line after this runs the full height but may show on rows 3 to 8 alone. The
             // clip is not taken off again, so the next run in Draw is filled under it too.
             IntersectClipRect(dc, 0, 3, g_size.cx, 9);
             MoveToEx(dc, g_size.cx - 1, 0, nullptr);
             LineTo(dc, g_size.cx - 1, g_size.cy);
         }},
        {"a short slanted line",
         [](HDC dc, const Column&) {
             MoveToEx(dc, 4, 2, nullptr);
             LineTo(dc, 9, 5);
         }},
        {"an inverting blit", [](HDC dc, const Column&) { PatBlt(dc, 4, 2, 6, 5, DSTINVERT); }},
        {"a copy within the bitmap",
         [](HDC dc, const Column&) { BitBlt(dc, 10, 0, 8, 6, dc, 3, 2, SRCCOPY); }},
        {"a copy out, then text",
         [](HDC dc, const Column&) {
             // The copied pixels are dropped. What counts is that reading held columns for a
             // window leaves them right for the text that follows.
             CopiedToWindow(dc, 0, 0, g_size.cx, g_size.cy, 0, 0);
             SetBkMode(dc, TRANSPARENT);
             TextOutA(dc, 3, 2, "o", 1);
         }},
        {"a column again where one was",
         [](HDC dc, const Column& column) { column(dc, 7, 0, 12, RGB(200, 0, 0)); }},
        {"a shorter column next to them",
         [](HDC dc, const Column& column) { column(dc, 20, 3, 6, RGB(0, 0, 200)); }},
        {"a column far to the left",
         [](HDC dc, const Column& column) { column(dc, 0, 2, 12, RGB(0, 90, 0)); }},
        {"a column cut by the clip",
         [](HDC dc, const Column& column) {
             // The column asks for rows 0 to 11 and may get 2 to 7. For a fill down, the same call
             // is the row at y 1, which the clip shuts out altogether.
             IntersectClipRect(dc, 0, 2, kWidth, 8);
             column(dc, 1, 0, 12, RGB(50, 50, 0));
         }},
        {"text, then a column over it",
         [](HDC dc, const Column& column) {
             SetBkMode(dc, TRANSPARENT);
             TextOutA(dc, 3, 0, "Wm", 2);
             // Drawn later than the text, so it must hide the glyph pixels at x 5, whatever order
             // the held fills are written in.
             column(dc, 5, 0, 12, RGB(0, 0, 90));
         }},
        {"the bitmap selected out and back",
         [](HDC dc, const Column&) {
             // For a moment the context draws on another bitmap. Fills made before the switch
             // belong to the first one and must be found there when it comes back.
             HBITMAP other = CreateBitmap(2, 2, 1, 32, nullptr);
             HGDIOBJ mine = SelectObject(dc, other);
             SelectObject(dc, mine);
             DeleteObject(other);
         }},
    };
    const Look looks[] = {
        {"pixels read while selected", [](HDC dc, HBITMAP) { return Pixels(dc); }},
        {"copied to a window",
         [](HDC dc, HBITMAP) { return CopiedToWindow(dc, 0, 0, g_size.cx, g_size.cy, 0, 0); }},
        {"a part copied to a window elsewhere",
         [](HDC dc, HBITMAP) { return CopiedToWindow(dc, 2, 1, 30, 8, 5, 3); }},
        {"an odd part to an odd place",
         [](HDC dc, HBITMAP) { return CopiedToWindow(dc, 3, 5, 7, 29, 1, 2); }},
        {"copied from partly outside the bitmap",
         [](HDC dc, HBITMAP) { return CopiedToWindow(dc, 0, 0, g_size.cx, g_size.cy, -3, 4); }},
        {"copied to a window, then read",
         [](HDC dc, HBITMAP) {
             // Both readings are returned joined together: the copy must show the held pixels, and
             // the bitmap must still give the same ones afterwards.
             std::vector<COLORREF> seen = CopiedToWindow(dc, 1, 0, 20, g_size.cy, 0, 0);
             const std::vector<COLORREF> after = Pixels(dc);
             seen.insert(seen.end(), after.begin(), after.end());
             return seen;
         }},
        {"as a brush's tile",
         [](HDC, HBITMAP bitmap) {
             test::Canvas canvas(g_size.cx, g_size.cy);
             // Reaches the pixels through the bitmap's handle, not through the context it was
             // drawn in. The canvas is as large as the bitmap, so one tile fills it.
             HBRUSH brush = CreatePatternBrush(bitmap);
             const RECT all{0, 0, g_size.cx, g_size.cy};
             FillRect(canvas.dc(), &all, brush);
             DeleteObject(brush);
             return Pixels(canvas.dc());
         }},
    };
    for (const Fill& fill : fills)
        for (const Between& between : betweens)
            for (const Look& look : looks) {
                SCOPED_TRACE(std::string(fill.name) + ", " + between.name + ", " + look.name);
                // An EXPECT, so one failing combination does not stop the rest, and the trace
                // names the one that failed.
                EXPECT_EQ(Draw(fill, between, look),
                          Draw(fill.down ? kReferenceDown : kReference, between, look));
            }
}

TEST(HeldColumns, RowsHeldDownKeepWhatIsDrawnFarApartOnThem) {
    // Rows wide enough that small drawings far apart write out runs of their
    // own; a third between two is joined to the nearer. Odd places get a line
    // down the rows (one column, written out alone), even ones a block.
    const int width = 600, height = 5;
    // The places are drawn in the order listed, not from left to right. In {590, 3, 301} the last
    // lies 289 from the first and 298 from the second, so the right one is nearer; in {3, 591, 80}
    // it is the left one, 77 away against 511.
    const std::vector<std::vector<int>> orders = {
        {591, 3}, {3, 590}, {590, 3, 301}, {3, 591, 80}, {3, 590, 521}, {301, 3, 590, 150, 451}, {70, 131, 3},
    };
    for (const std::vector<int>& order : orders) {
        for (const bool band_by_band : {false, true}) {
            // Makes one picture and returns the copy's pixels followed by the bitmap's own. With
            // reference set, band_by_band plays no part, as the rows are then drawn by brush.
            const auto draw = [&](bool reference, int copy_x, int copy_width) {
                HDC dc = CreateCompatibleDC(nullptr);
                HBITMAP bitmap = CreateBitmap(width, height, 1, 32, nullptr);
                HGDIOBJ old = SelectObject(dc, bitmap);
                for (int y = 0; y < height; ++y) {
                    if (reference)
                        BrushRow(dc, y, 0, width, Shade(y));
                    else if (band_by_band)
                        SolidRow(dc, y, 0, width, Shade(y));
                }
                if (!reference && !band_by_band)
                    BandsDown(dc, 0, height, 0, width);
                for (const int x : order) {
                    if (x % 2 == 1) {
                        MoveToEx(dc, x, 0, nullptr);
                        LineTo(dc, x, height);
                        continue;
                    }
                    // Rows 1 to 3 of the five, four pixels wide: the first and last rows are not
                    // touched by a block and must stay whole there.
                    const RECT block{x, 1, x + 4, 4};
                    PnFillSolidRect(dc, &block, RGB(x % 256, 9, 9));
                }
                test::Canvas canvas(width, height);
                // Shifted 7 to the right, so source and target columns differ. A copy from 101 of
                // 333 columns takes 101 to 433: the drawings at 3 and 590 stay outside it, while
                // the one at 301 arrives at 207.
                BitBlt(canvas.dc(), 7, 0, copy_width, height, dc, copy_x, 0, SRCCOPY);
                std::vector<COLORREF> seen;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        seen.push_back(test::pixel(canvas, x, y));
                // Read after the copy, so this also shows that copying changed nothing in the
                // bitmap.
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        seen.push_back(GetPixel(dc, x, y));
                SelectObject(dc, old);
                DeleteObject(bitmap);
                DeleteDC(dc);
                return seen;
            };
            for (const auto& [copy_x, copy_width] : {std::pair{0, width}, std::pair{101, 333}}) {
                SCOPED_TRACE("drawn at " + ::testing::PrintToString(order) +
                             (band_by_band ? ", rows" : ", bands") + ", copied from " +
                             std::to_string(copy_x));
                EXPECT_EQ(draw(false, copy_x, copy_width), draw(true, copy_x, copy_width));
            }
        }
    }
}

TEST(HeldColumns, RowsHeldDownKeepEdgeLinesAndWhatIsDrawnAcrossThem) {
    // A left banner's paint, narrow and wide: rows down the strip, lines down
    // either side, and small drawings whose rows lie apart. Steps: a negative
    // number is a line down every row at that column (-1 the left side, -width
    // the right), a positive one a block across rows y to y + 3. The line is
    // drawn with the pen, or as a one-pixel solid fill (as a scaled context
    // draws a one-pixel pen); either way the rows stay held at the sides.
    const int height = 48;
    for (const int width : {20, 300})
        for (const bool solid_line : {false, true})
            for (const std::vector<int>& order : std::vector<std::vector<int>>{{-width},
                                                                               {-width, 30},
                                                                               {-1, -width, 3, 40},
                                                                               {10, -width},
                                                                               {40, 3, 20, -1},
                                                                               {-width, 44, 3, -1, -width}}) {
                bool held_after_lines = true;
                const auto draw = [&](bool reference) {
                    HDC dc = CreateCompatibleDC(nullptr);
                    HBITMAP bitmap = CreateBitmap(width, height, 1, 32, nullptr);
                    HGDIOBJ old = SelectObject(dc, bitmap);
                    for (int y = 0; y < height; ++y)
                        (reference ? BrushRow : SolidRow)(dc, y, 0, width, Shade(y));
                    bool only_lines = true;
                    for (const int step : order) {
                        if (step < 0) {
                            const int x = -step - 1;
                            if (solid_line) {
                                const RECT line{x, 0, x + 1, height};
                                PnFillSolidRect(dc, &line, RGB(1, 2, 3));
                            } else {
                                MoveToEx(dc, x, 0, nullptr);
                                LineTo(dc, x, height);
                            }
                            if (!reference && only_lines)
                                held_after_lines = held_after_lines &&
                                                   pn::gdi::bitmap_from_handle(bitmap)->pixels().state() ==
                                                       pn::raster::HeldSurface::State::RowsDown;
                            continue;
                        }
                        only_lines = false;
                        const RECT block{5, step, 9, step + 3};
                        PnFillSolidRect(dc, &block, RGB(step, 9, 9));
                    }
                    std::vector<COLORREF> seen = CopiedToWindow(dc, 0, 0, width, height, 0, 0);
                    const std::vector<COLORREF> bitmap_pixels = Pixels(dc);
                    seen.insert(seen.end(), bitmap_pixels.begin(), bitmap_pixels.end());
                    SelectObject(dc, old);
                    DeleteObject(bitmap);
                    DeleteDC(dc);
                    return seen;
                };
                g_size = SIZE{width, height};
                SCOPED_TRACE(std::to_string(width) + " wide, " + (solid_line ? "solid" : "pen") +
                             " lines, drawn at " + ::testing::PrintToString(order));
                EXPECT_EQ(draw(false), draw(true));
                EXPECT_TRUE(held_after_lines) << "a line down one side let the held rows go";
            }
}

TEST(HeldColumns, TextOverRowsHeldDownArrivesInOrderWhereverItIsWritten) {
    // A left banner's text is kept over the rows held down and laid on where
    // those rows are written: in a copy, or in the bitmap when something else
    // draws over them or reads them. Glyphs overlap one another, cross rows
    // already written, and outgrow what is kept; each picture must be the one
    // drawn at once. A narrow strip and a wide one (a left banner's turned
    // caption over a screen-wide strip) go the same way.
    const int height = 90;
    for (const int width : {30, 300}) {
        const auto turned_font = [] {
            LOGFONTA record{};
            record.lfHeight = -12;
            record.lfEscapement = record.lfOrientation = 900;
            std::strcpy(record.lfFaceName, "DejaVu Sans");
            return CreateFontIndirectA(&record);
        };
        const auto text = [](HDC dc, int x, int y, const char* characters) {
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(x * 7 % 256, 40, 200));
            for (const char* at = characters; *at; ++at, y -= 5)
                TextOutA(dc, x, y, at, 1); // 5 apart: neighbours overlap
        };
        // A block beside the text, on some of its rows: those rows are written
        // out whole, glyphs and all.
        const auto block = [](HDC dc, int top, int bottom) {
            const RECT rect{22, top, 26, bottom};
            PnFillSolidRect(dc, &rect, RGB(top, 9, 9));
        };
        struct Step {
            const char* name;
            std::function<void(HDC)> draw;
        };
        const std::vector<Step> orders = {
            {"an edge line, then text",
             [&](HDC dc) {
                 MoveToEx(dc, width - 1, 0, nullptr);
                 LineTo(dc, width - 1, height);
                 text(dc, 4, 85, "Wavy lines meet");
             }},
            {"a block first, then text across it",
             [&](HDC dc) {
                 block(dc, 40, 50);
                 text(dc, 8, 88, "across the block");
             }},
            {"text, then a block beside part of it",
             [&](HDC dc) {
                 text(dc, 4, 80, "first line");
                 block(dc, 30, 36);
             }},
            {"text, then a block over part of it, then more text",
             [&](HDC dc) {
                 text(dc, 4, 80, "first line");
                 block(dc, 30, 36);
                 text(dc, 12, 85, "second, over both");
             }},
            {"text, a pixel read, more text",
             [&](HDC dc) {
                 text(dc, 4, 80, "read me");
                 GetPixel(dc, 9, 60);
                 text(dc, 10, 80, "and again");
             }},
            {"more text than is kept",
             [&](HDC dc) {
                 for (int round = 0; round < 300; ++round)
                     text(dc, round % 20, 85 - round % 7, "WMWMWMWMWMWMWMWMWM");
             }},
            {"text, then a new fill over all of it, then text",
             [&](HDC dc) {
                 text(dc, 4, 80, "gone");
                 BandsDown(dc, 0, height, 0, width);
                 text(dc, 10, 70, "kept");
             }},
            {"text cut by the bitmap's edges",
             [&](HDC dc) {
                 text(dc, -4, 95, "outside and in");
                 text(dc, 24, 10, "ends");
             }},
        };
        const auto copy = [&](HDC dc, int x, int y, int w, int h, int from_x, int from_y) {
            g_size = SIZE{width + 10, height + 10};
            return CopiedToWindow(dc, x, y, w, h, from_x, from_y);
        };
        for (const Step& order : orders) {
            const auto draw = [&](bool reference) {
                HDC dc = CreateCompatibleDC(nullptr);
                HBITMAP bitmap = CreateBitmap(width, height, 1, 32, nullptr);
                HGDIOBJ old = SelectObject(dc, bitmap);
                HFONT font = turned_font();
                HGDIOBJ old_font = SelectObject(dc, font);
                if (reference) {
                    for (int y = 0; y < height; ++y)
                        BrushRow(dc, y, 0, width, Shade(y));
                } else {
                    BandsDown(dc, 0, height, 0, width);
                }
                order.draw(dc);
                // Copied whole, twice; in part, to an odd place; then read.
                std::vector<COLORREF> seen = copy(dc, 0, 0, width, height, 0, 0);
                const std::vector<COLORREF> again = copy(dc, 0, 0, width, height, 0, 0);
                const std::vector<COLORREF> part = copy(dc, 3, 7, 20, 50, 5, 30);
                seen.insert(seen.end(), again.begin(), again.end());
                seen.insert(seen.end(), part.begin(), part.end());
                g_size = SIZE{width, height};
                const std::vector<COLORREF> pixels = Pixels(dc);
                seen.insert(seen.end(), pixels.begin(), pixels.end());
                SelectObject(dc, old_font);
                DeleteObject(font);
                SelectObject(dc, old);
                DeleteObject(bitmap);
                DeleteDC(dc);
                return seen;
            };
            SCOPED_TRACE(std::string(order.name) + ", " + std::to_string(width) + " wide");
            EXPECT_EQ(draw(false), draw(true));
        }
    }
}

TEST(HeldColumns, MoreColumnsThanAreHeldAtOnceAllArrive) {
    const int width = 5000;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(width, 3, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int x = 0; x < width; ++x)
        SolidColumn(dc, x, 0, 3, RGB(x % 256, x / 256, 7));
    for (int x = 0; x < width; x += 97)
        for (int y = 0; y < 3; ++y)
            ASSERT_EQ(GetPixel(dc, x, y), RGB(x % 256, x / 256, 7)) << x << ", " << y;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(HeldColumns, OnePixelFillsBesideBandsGrowTheHoldTheBandsMade) {
    // Bands hold exactly their own columns (or rows); one-pixel fills beside
    // them, far more than the bands, continue that hold. Across: a 300 by 30
    // bitmap, 12 bands, then every column after them; down: the same turned.
    for (const bool down : {false, true}) {
        const auto draw = [&](bool reference) {
            g_size = down ? SIZE{30, 300} : SIZE{300, 30};
            HDC dc = CreateCompatibleDC(nullptr);
            HBITMAP bitmap = CreateBitmap(g_size.cx, g_size.cy, 1, 32, nullptr);
            HGDIOBJ old = SelectObject(dc, bitmap);
            COLORREF bands[12];
            for (int i = 0; i < 12; ++i)
                bands[i] = RGB(20 * i, 0, 0);
            if (reference) {
                for (int i = 0; i < 12; ++i)
                    (down ? BrushRow : BrushColumn)(dc, i, 0, 30, bands[i]);
            } else {
                const RECT first = down ? RECT{0, 0, 30, 12} : RECT{0, 0, 12, 30};
                PnFillBands(dc, &first, bands, 12, down ? TRUE : FALSE);
            }
            for (int at = 12; at < 300; ++at)
                (reference ? (down ? BrushRow : BrushColumn)
                           : (down ? SolidRow : SolidColumn))(dc, at, 0, 30, RGB(0, at % 256, 0));
            std::vector<COLORREF> seen = CopiedToWindow(dc, 0, 0, g_size.cx, g_size.cy, 0, 0);
            const std::vector<COLORREF> pixels = Pixels(dc);
            seen.insert(seen.end(), pixels.begin(), pixels.end());
            SelectObject(dc, old);
            DeleteObject(bitmap);
            DeleteDC(dc);
            return seen;
        };
        SCOPED_TRACE(down ? "bands down, then rows" : "bands across, then columns");
        EXPECT_EQ(draw(false), draw(true));
    }
}

TEST(HeldColumns, BandsAcrossAWholeBitmapArriveInEveryRow) {
    // Whole rows are written out by copies of a block of rows that doubles up
    // to a cache's size: heights that end inside a block, and rows wider than it.
    for (const SIZE size : {SIZE{40, 12}, SIZE{40, 1}, SIZE{1100, 3}, SIZE{1920, 23}, SIZE{9000, 3}}) {
        SCOPED_TRACE(std::to_string(size.cx) + " by " + std::to_string(size.cy));
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateBitmap(size.cx, size.cy, 1, 32, nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        // Fills from edge to edge, so each row is covered whole.
        Bands(dc, 0, size.cx, 0, size.cy);
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; x += 7)
                ASSERT_EQ(GetPixel(dc, x, y), Shade(x)) << x << ", " << y;
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
}

TEST(HeldColumns, ABitmapDeletedWithColumnsHeldLeavesNothingBehind) {
    // Counted before the context and the bitmap are made, so both must be gone again for the
    // numbers to match at the end.
    const size_t before = PnLiveDrawingObjects();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(30, 30, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int x = 0; x < 30; ++x)
        SolidColumn(dc, x, 0, 30, Shade(x));
    // Nothing has read or copied the bitmap up to here, so its columns may still be held when it
    // is deleted.
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(PnLiveDrawingObjects(), before);
}

} // namespace
