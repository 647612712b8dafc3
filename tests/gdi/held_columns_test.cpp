// One-pixel columns filled side by side on a bitmap may reach its pixels later,
// row by row. Whatever happens between the fills and whatever looks at the
// bitmap afterwards must see exactly the pixels of fills written at once; the
// reference here draws the same columns with a brush, which is never held back.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <platform/diagnostics.h>
#include <platform/gdi.h>
#include <platform/text.h>

#include "canvas.h"

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 12;

COLORREF Shade(int x) {
    return RGB(6 * x, 255 - 6 * x, (x * 37) % 256);
}

void SolidColumn(HDC dc, int x, int top, int bottom, COLORREF colour) {
    const RECT rect{x, top, x + 1, bottom};
    PnFillSolidRect(dc, &rect, colour);
}

void BrushColumn(HDC dc, int x, int top, int bottom, COLORREF colour) {
    const RECT rect{x, top, x + 1, bottom};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

using Column = std::function<void(HDC, int x, int top, int bottom, COLORREF)>;

// What happens between two runs of columns.
struct Between {
    const char* name;
    std::function<void(HDC, const Column&)> act;
};

// How the finished bitmap is looked at.
struct Look {
    const char* name;
    std::function<std::vector<COLORREF>(HDC, HBITMAP)> read;
};

std::vector<COLORREF> Pixels(HDC dc) {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels.push_back(GetPixel(dc, x, y));
    return pixels;
}

std::vector<COLORREF> Draw(const Column& column, const Between& between, const Look& look) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int x = 2; x < 20; ++x)
        column(dc, x, 1, 11, Shade(x));
    between.act(dc, column);
    for (int x = 20; x < 38; ++x)
        column(dc, x, 0, 9, Shade(x));
    std::vector<COLORREF> seen = look.read(dc, bitmap);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return seen;
}

TEST(HeldColumns, EveryDrawingCallAndEveryReaderSeesTheColumnsInOrder) {
    const Between betweens[] = {
        {"nothing", [](HDC, const Column&) {}},
        {"a pixel read", [](HDC dc, const Column&) { GetPixel(dc, 5, 5); }},
        {"a pixel written", [](HDC dc, const Column&) { SetPixel(dc, 6, 6, RGB(1, 2, 3)); }},
        {"a row across them",
         [](HDC dc, const Column&) {
             const RECT row{0, 4, kWidth, 5};
             PnFillSolidRect(dc, &row, RGB(9, 9, 9));
         }},
        {"text over them",
         [](HDC dc, const Column&) {
             SetBkMode(dc, TRANSPARENT);
             TextOutA(dc, 3, 0, "Wm", 2);
         }},
        {"a line",
         [](HDC dc, const Column&) {
             MoveToEx(dc, 0, 7, nullptr);
             LineTo(dc, kWidth, 7);
         }},
        {"an inverting blit", [](HDC dc, const Column&) { PatBlt(dc, 4, 2, 6, 5, DSTINVERT); }},
        {"a copy within the bitmap", [](HDC dc, const Column&) { BitBlt(dc, 10, 0, 8, 6, dc, 3, 2, SRCCOPY); }},
        {"a column again where one was",
         [](HDC dc, const Column& column) { column(dc, 7, 0, 12, RGB(200, 0, 0)); }},
        {"a shorter column next to them",
         [](HDC dc, const Column& column) { column(dc, 20, 3, 6, RGB(0, 0, 200)); }},
        {"a column far to the left", [](HDC dc, const Column& column) { column(dc, 0, 2, 12, RGB(0, 90, 0)); }},
        {"a column cut by the clip",
         [](HDC dc, const Column& column) {
             IntersectClipRect(dc, 0, 2, kWidth, 8);
             column(dc, 1, 0, 12, RGB(50, 50, 0));
         }},
        {"the bitmap selected out and back",
         [](HDC dc, const Column&) {
             HBITMAP other = CreateBitmap(2, 2, 1, 32, nullptr);
             HGDIOBJ mine = SelectObject(dc, other);
             SelectObject(dc, mine);
             DeleteObject(other);
         }},
    };
    const Look looks[] = {
        {"pixels read while selected", [](HDC dc, HBITMAP) { return Pixels(dc); }},
        {"copied to a window",
         [](HDC dc, HBITMAP) {
             test::Canvas canvas(kWidth, kHeight);
             BitBlt(canvas.dc(), 0, 0, kWidth, kHeight, dc, 0, 0, SRCCOPY);
             return Pixels(canvas.dc());
         }},
        {"as a brush's tile",
         [](HDC, HBITMAP bitmap) {
             test::Canvas canvas(kWidth, kHeight);
             HBRUSH brush = CreatePatternBrush(bitmap);
             const RECT all{0, 0, kWidth, kHeight};
             FillRect(canvas.dc(), &all, brush);
             DeleteObject(brush);
             return Pixels(canvas.dc());
         }},
    };
    for (const Between& between : betweens)
        for (const Look& look : looks) {
            SCOPED_TRACE(std::string(between.name) + ", " + look.name);
            EXPECT_EQ(Draw(SolidColumn, between, look), Draw(BrushColumn, between, look));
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

TEST(HeldColumns, ABitmapDeletedWithColumnsHeldLeavesNothingBehind) {
    const size_t before = PnLiveDrawingObjects();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(30, 30, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int x = 0; x < 30; ++x)
        SolidColumn(dc, x, 0, 30, Shade(x));
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(PnLiveDrawingObjects(), before);
}

} // namespace
