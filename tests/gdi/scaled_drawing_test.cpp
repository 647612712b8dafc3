// Drawing on a scaled context: every shape lands exactly on the device pixels
// that its logical pixels cover, at integer and fractional scales, so that a
// scene drawn at 1 and at the scale, compared through the scale's rule, agree
// pixel for pixel. Text is the exception: it is drawn at the device resolution,
// as are the window system's own edges and controls (device_pixels_test.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <platform/gdi.h>
#include <platform/text.h>
#include <platform/user.h>

#include "gdi/objects.h"
#include "gdi/scale.h"
#include "gdi/window_dc.h"
#include "raster/surface.h"

namespace {

using pn::gdi::Scale;

// A window-like surface of `width` by `height` logical pixels at a scale, its
// context's logical (0, 0) at `origin` of the surface.
class ScaledCanvas {
public:
    ScaledCanvas(int width, int height, Scale scale, POINT origin)
        : m_scale(scale), m_width(scale.edge(width)), m_height(scale.edge(height)),
          m_pixels(static_cast<size_t>(m_width) * m_height, 0x00FFFFFF), m_surface{m_pixels.data(), m_width,
                                                                                   m_height, m_width} {
        m_dc = pn::gdi::create_window_dc(&m_surface, origin, {0, 0, width, height}, scale);
    }
    ~ScaledCanvas() { pn::gdi::release_window_dc(m_dc); }
    ScaledCanvas(const ScaledCanvas&) = delete;
    ScaledCanvas& operator=(const ScaledCanvas&) = delete;

    HDC dc() const { return m_dc; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    uint32_t at(int x, int y) const { return m_surface.row(y)[x]; }

private:
    Scale m_scale;
    int m_width, m_height;
    std::vector<uint32_t> m_pixels;
    pn::raster::Surface m_surface;
    HDC m_dc = nullptr;
};

constexpr int kLogicalWidth = 40;
constexpr int kLogicalHeight = 30;
constexpr POINT kOrigin{3, 5}; // odd, so that a fractional scale meets every phase

HICON make_icon() {
    // A 4 by 4 icon: a transparent ring of mask around a solid square of colour.
    const WORD mask_bits[4] = {0xF000, 0x9000, 0x9000, 0xF000};
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, mask_bits);
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateCompatibleBitmap(screen, 4, 4);
    ReleaseDC(nullptr, screen);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, colour);
    PatBlt(memory, 0, 0, 4, 4, BLACKNESS);
    SetPixel(memory, 1, 1, RGB(200, 0, 0));
    SetPixel(memory, 2, 1, RGB(0, 200, 0));
    SetPixel(memory, 1, 2, RGB(0, 0, 200));
    SetPixel(memory, 2, 2, RGB(200, 200, 0));
    SelectObject(memory, previous);
    DeleteDC(memory);
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(colour);
    return icon;
}

HBITMAP make_tile() {
    const WORD bits[3] = {0xA000, 0x4000, 0xE000}; // 3 by 3, odd so that phases matter
    return CreateBitmap(3, 3, 1, 1, bits);
}

struct Scene {
    const char* name;
    std::function<void(HDC)> draw;
};

const std::vector<Scene>& scenes() {
    static const std::vector<Scene> all = {
        {"adjacent fills",
         [](HDC dc) {
             for (int x = 0; x < 20; ++x) {
                 const RECT band{x, 2, x + 1, 9};
                 PnFillSolidRect(dc, &band, RGB(x * 12, 255 - x * 12, 60));
             }
             const RECT block{21, 1, 34, 14};
             HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
             FillRect(dc, &block, brush);
             DeleteObject(brush);
         }},
        {"lines and rectangles",
         [](HDC dc) {
             HPEN pen = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
             HGDIOBJ previous = SelectObject(dc, pen);
             MoveToEx(dc, 1, 1, nullptr);
             LineTo(dc, 30, 1);
             LineTo(dc, 30, 20);
             LineTo(dc, 2, 27);
             LineTo(dc, 5, 3);
             Rectangle(dc, 8, 8, 19, 15);
             SelectObject(dc, GetStockObject(NULL_PEN));
             Rectangle(dc, 20, 20, 27, 26);
             SelectObject(dc, previous);
             DeleteObject(pen);
             SetPixel(dc, 36, 3, RGB(0, 0, 255));
         }},
        {"patterns from every origin",
         [](HDC dc) {
             HBITMAP tile = make_tile();
             HBRUSH brush = CreatePatternBrush(tile);
             HGDIOBJ previous = SelectObject(dc, brush);
             for (int step = 0; step < 4; ++step) {
                 SetBrushOrgEx(dc, step, step * 2, nullptr);
                 PatBlt(dc, step * 9, 0, 9, 30, PATCOPY);
             }
             SelectObject(dc, previous);
             DeleteObject(brush);
             DeleteObject(tile);
         }},
        {"copies of bitmaps and icons",
         [](HDC dc) {
             // An unscaled bitmap, copied and stretched.
             HBITMAP tile = make_tile();
             HDC memory = CreateCompatibleDC(nullptr);
             HGDIOBJ previous = SelectObject(memory, tile);
             BitBlt(dc, 1, 1, 3, 3, memory, 0, 0, SRCCOPY);
             StretchBlt(dc, 5, 1, 6, 6, memory, 0, 0, 3, 3, SRCCOPY);
             SelectObject(memory, previous);
             DeleteDC(memory);
             DeleteObject(tile);
             // An off-screen paint made compatible with the context, copied to
             // an odd place.
             HDC off_screen = CreateCompatibleDC(dc);
             HBITMAP bitmap = CreateCompatibleBitmap(dc, 13, 9);
             previous = SelectObject(off_screen, bitmap);
             const RECT whole{0, 0, 13, 9};
             PnFillSolidRect(off_screen, &whole, RGB(0, 90, 0));
             for (int x = 0; x < 13; x += 2) {
                 const RECT stripe{x, 2, x + 1, 7};
                 PnFillSolidRect(off_screen, &stripe, RGB(250, 250, 0));
             }
             // An image set into it: its pixels are logical ones too.
             BITMAPINFO image{};
             image.bmiHeader.biSize = sizeof image.bmiHeader;
             image.bmiHeader.biWidth = 5;
             image.bmiHeader.biHeight = 3; // bottom-up
             image.bmiHeader.biPlanes = 1;
             image.bmiHeader.biBitCount = 32;
             image.bmiHeader.biCompression = BI_RGB;
             std::vector<uint32_t> pixels(15);
             for (size_t index = 0; index < pixels.size(); ++index)
                 pixels[index] = 0x102030u * static_cast<uint32_t>(index + 1);
             SetDIBits(off_screen, bitmap, 0, 3, pixels.data(), &image, DIB_RGB_COLORS);
             BitBlt(dc, 12, 4, 13, 9, off_screen, 0, 0, SRCCOPY);
             SelectObject(off_screen, previous);
             DeleteObject(bitmap);
             DeleteDC(off_screen);
             HICON icon = make_icon();
             DrawIconEx(dc, 29, 15, icon, 4, 4, 0, nullptr, DI_NORMAL);
             DestroyIcon(icon);
         }},
    };
    return all;
}

TEST(ScaledDrawing, EveryShapeCoversTheDevicePixelsOfItsLogicalOnes) {
    for (const int dots : {192, 144, 120, 288}) {
        const Scale scale{dots};
        for (const Scene& scene : scenes()) {
            SCOPED_TRACE(std::string(scene.name) + " at " + std::to_string(dots));
            // The canvases hold the surface from the origin on, so that the
            // phase of the origin shows; logical (0, 0) is its top-left pixel.
            ScaledCanvas logical(kLogicalWidth + kOrigin.x, kLogicalHeight + kOrigin.y, Scale{}, {0, 0});
            ScaledCanvas scaled(kLogicalWidth + kOrigin.x, kLogicalHeight + kOrigin.y, scale, {0, 0});
            for (HDC dc : {logical.dc(), scaled.dc()}) {
                SetViewportOrgEx(dc, kOrigin.x, kOrigin.y, nullptr);
                scene.draw(dc);
            }
            int painted = 0;
            for (int y = 0; y < logical.height(); ++y)
                for (int x = 0; x < logical.width(); ++x)
                    painted += logical.at(x, y) != 0x00FFFFFF;
            ASSERT_GT(painted, 20) << "the scene draws";
            for (int y = 0; y < scale.edge(kLogicalHeight); ++y)
                for (int x = 0; x < scale.edge(kLogicalWidth); ++x) {
                    const int device_x = x + scale.edge(kOrigin.x), device_y = y + scale.edge(kOrigin.y);
                    const int from_x = scale.covering(device_x), from_y = scale.covering(device_y);
                    ASSERT_EQ(scaled.at(device_x, device_y), logical.at(from_x, from_y))
                        << "device (" << device_x << ", " << device_y << ") of logical (" << from_x << ", "
                        << from_y << ")";
                }
        }
    }
}

TEST(ScaledDrawing, TheProgramSeesItsOwnPixels) {
    ScaledCanvas canvas(20, 10, Scale{192}, {0, 0});
    HDC dc = canvas.dc();
    RECT clip{};
    ASSERT_EQ(GetClipBox(dc, &clip), SIMPLEREGION);
    EXPECT_EQ(clip.right, 20);
    EXPECT_EQ(clip.bottom, 10);
    SetPixel(dc, 3, 4, RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dc, 3, 4), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dc, 4, 4), RGB(255, 255, 255));
    // A bitmap made compatible with the context holds device pixels and
    // reports its logical size.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 7, 5);
    BITMAP record{};
    ASSERT_EQ(GetObjectA(bitmap, sizeof record, &record), int(sizeof record));
    EXPECT_EQ(record.bmWidth, 7);
    EXPECT_EQ(record.bmHeight, 5);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    ASSERT_EQ(GetClipBox(memory, &clip), SIMPLEREGION);
    EXPECT_EQ(clip.right, 7);
    EXPECT_EQ(clip.bottom, 5);
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

// The distinct columns of ink: text stretched from 96 dots per inch has no
// more of them than the original, text drawn at the device resolution has.
size_t distinct_columns(const ScaledCanvas& canvas) {
    std::set<std::vector<uint32_t>> columns;
    for (int x = 0; x < canvas.width(); ++x) {
        std::vector<uint32_t> column;
        for (int y = 0; y < canvas.height(); ++y)
            column.push_back(canvas.at(x, y));
        columns.insert(column);
    }
    return columns.size();
}

TEST(ScaledDrawing, TextIsDrawnAtTheDeviceResolutionWhereItsLayoutPutsIt) {
    ScaledCanvas logical(60, 16, Scale{}, {0, 0});
    ScaledCanvas scaled(60, 16, Scale{192}, {0, 0});
    LOGFONTA record{};
    record.lfHeight = -11;
    std::strcpy(record.lfFaceName, "DejaVu Sans");
    HFONT font = CreateFontIndirectA(&record);
    for (HDC dc : {logical.dc(), scaled.dc()}) {
        HGDIOBJ previous = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, 2, 1, "Wavy", 4);
        SIZE size{};
        GetTextExtentPoint32A(dc, "Wavy", 4, &size);
        EXPECT_GT(size.cx, 0);
        SelectObject(dc, previous);
    }
    DeleteObject(font);
    EXPECT_GT(distinct_columns(scaled), distinct_columns(logical));
    // The ink stays inside the scaled extent of the logical ink, give or take
    // one logical pixel of hinting.
    const auto ink_bounds = [](const ScaledCanvas& canvas) {
        RECT bounds{canvas.width(), canvas.height(), 0, 0};
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                if (canvas.at(x, y) != 0x00FFFFFF)
                    bounds = RECT{std::min<LONG>(bounds.left, x), std::min<LONG>(bounds.top, y),
                                  std::max<LONG>(bounds.right, x + 1), std::max<LONG>(bounds.bottom, y + 1)};
        return bounds;
    };
    const RECT small = ink_bounds(logical), large = ink_bounds(scaled);
    EXPECT_NEAR(large.left, 2 * small.left, 2);
    EXPECT_NEAR(large.right, 2 * small.right, 2);
    EXPECT_NEAR(large.top, 2 * small.top, 2);
    EXPECT_NEAR(large.bottom, 2 * small.bottom, 2);
}

// A paint made off-screen on a bitmap compatible with the window and copied to
// it, as the banner paints, shows exactly what the same drawing straight on the
// window shows, at every phase of a fractional scale: turned text included,
// whose one-pixel gaps run across the copy.
TEST(ScaledDrawing, AnOffScreenPaintCopiedToTheWindowIsThePaintOnTheWindow) {
    LOGFONTA record{};
    record.lfHeight = -14;
    record.lfWeight = FW_BOLD;
    record.lfEscapement = record.lfOrientation = 900;
    std::strcpy(record.lfFaceName, "DejaVu Sans");
    HFONT font = CreateFontIndirectA(&record);
    const auto paint = [&](HDC dc) {
        const RECT band{0, 0, 30, 60};
        PnFillSolidRect(dc, &band, RGB(120, 140, 170));
        HGDIOBJ previous = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, 6, 56, "This is", 7);
        SelectObject(dc, previous);
        MoveToEx(dc, 29, 0, nullptr);
        LineTo(dc, 29, 60);
    };
    for (const int dots : {144, 120}) {
        for (const POINT origin : {POINT{3, 5}, POINT{2, 4}, POINT{1, 1}}) {
            SCOPED_TRACE(testing::Message() << dots << " dpi, window origin " << origin.x << "," << origin.y);
            ScaledCanvas direct(40, 70, Scale{dots}, origin);
            ScaledCanvas copied(40, 70, Scale{dots}, origin);
            paint(direct.dc());
            HDC memory = CreateCompatibleDC(copied.dc());
            HBITMAP bitmap = CreateCompatibleBitmap(copied.dc(), 30, 60);
            BITMAP info{};
            ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
            EXPECT_EQ(info.bmWidth, 30);
            EXPECT_EQ(info.bmHeight, 60);
            HGDIOBJ previous = SelectObject(memory, bitmap);
            paint(memory);
            BitBlt(copied.dc(), 0, 0, 30, 60, memory, 0, 0, SRCCOPY);
            SelectObject(memory, previous);
            DeleteObject(bitmap);
            DeleteDC(memory);
            size_t differing = 0;
            for (int y = 0; y < direct.height(); ++y)
                for (int x = 0; x < direct.width(); ++x)
                    differing += direct.at(x, y) != copied.at(x, y);
            EXPECT_EQ(differing, 0u);
        }
    }
    DeleteObject(font);
}

} // namespace

namespace {

// An icon of one colour with an image of twice its size in another, which
// `makes` counts the making of.
HICON two_size_icon(COLORREF small_colour, COLORREF large_colour, int& makes) {
    static const auto image = [](int size, COLORREF colour, HBITMAP& mask, HBITMAP& bitmap) {
        const std::vector<WORD> clear(static_cast<size_t>(size), 0); // all opaque
        mask = CreateBitmap(size, size, 1, 1, clear.data());
        HDC screen = GetDC(nullptr);
        bitmap = CreateCompatibleBitmap(screen, size, size);
        ReleaseDC(nullptr, screen);
        HDC memory = CreateCompatibleDC(nullptr);
        HGDIOBJ previous = SelectObject(memory, bitmap);
        const RECT whole{0, 0, size, size};
        PnFillSolidRect(memory, &whole, colour);
        SetPixel(memory, size - 1, 0, RGB(0, 0, 0)); // a corner to show the image is not turned
        SelectObject(memory, previous);
        DeleteDC(memory);
    };
    HBITMAP mask, bitmap;
    image(4, small_colour, mask, bitmap);
    ICONINFO info{TRUE, 0, 0, mask, bitmap};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(bitmap);
    EXPECT_TRUE(pn::gdi::add_icon_size(icon, 8, 8, [large_colour, &makes] {
        ++makes;
        HBITMAP mask, bitmap;
        image(8, large_colour, mask, bitmap);
        ICONINFO info{TRUE, 0, 0, mask, bitmap};
        HICON made = CreateIconIndirect(&info);
        DeleteObject(mask);
        DeleteObject(bitmap);
        return made;
    }));
    return icon;
}

// The larger image is made the first time it is drawn, and only once.
TEST(ScaledDrawing, AnIconDrawsTheImageThatFitsItsDeviceSize) {
    int makes = 0;
    HICON icon = two_size_icon(RGB(200, 0, 0), RGB(0, 0, 200), makes);
    struct Case {
        int dots;
        COLORREF colour; // of the image drawn
        int corner;      // device column of its dark corner
        int makes;       // of the larger image, so far
    } const cases[] = {
        {96, RGB(200, 0, 0), 3, 0},  // the main image fits
        {192, RGB(0, 0, 200), 7, 1}, // the larger one fits exactly: drawn as it is
        {144, RGB(0, 0, 200), 5, 1}, // none fits: the larger one, scaled down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dots);
        const Scale scale{c.dots};
        ScaledCanvas canvas(4, 4, scale, {0, 0});
        DrawIconEx(canvas.dc(), 0, 0, icon, 4, 4, 0, nullptr, DI_NORMAL);
        EXPECT_EQ(canvas.at(0, 0), pn::raster::pixel_from_colorref(c.colour));
        EXPECT_EQ(canvas.at(c.corner, 0), 0u);
        EXPECT_NE(canvas.at(c.corner - 1, 0), 0u);
        EXPECT_EQ(makes, c.makes);
    }
    DestroyIcon(icon);
}

TEST(ScaledDrawing, AnIconLooksTheSameWhateverWasDrawnBeforeIt) {
    // The images made for the last icon drawn at a device resolution are kept
    // for the next paint; every call must still look as it would alone: the
    // other icon, another place or phase of the scale, another size, another
    // scale or a clip in between must each draw their own.
    int makes = 0; // the larger image's, made when first drawn and kept
    HICON icons[] = {make_icon(), two_size_icon(RGB(200, 0, 0), RGB(0, 0, 200), makes)};
    struct Call {
        int icon;
        int dots;
        POINT at;
        int size;
        bool clipped;
    };
    // Each call differs from the one before it in one respect, so that both
    // orders draw each after a near twin.
    const Call calls[] = {
        {0, 144, {1, 1}, 4, false}, {0, 144, {1, 1}, 4, true},  {0, 144, {2, 1}, 4, false},
        {1, 144, {2, 1}, 4, false}, {1, 144, {2, 1}, 8, false}, {1, 192, {2, 1}, 8, false},
        {0, 120, {1, 2}, 4, false}, {0, 144, {1, 1}, 4, false},
    };
    const auto draw = [&](const Call& call) {
        ScaledCanvas canvas(12, 12, Scale{call.dots}, kOrigin);
        if (call.clipped)
            IntersectClipRect(canvas.dc(), 0, 0, 3, 4);
        DrawIconEx(canvas.dc(), call.at.x, call.at.y, icons[call.icon], call.size, call.size, 0, nullptr,
                   DI_NORMAL);
        std::vector<uint32_t> seen;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                seen.push_back(canvas.at(x, y));
        return seen;
    };
    std::vector<std::vector<uint32_t>> forward, backward(std::size(calls));
    for (const Call& call : calls)
        forward.push_back(draw(call));
    for (size_t index = std::size(calls); index-- > 0;)
        backward[index] = draw(calls[index]);
    for (size_t index = 0; index < std::size(calls); ++index) {
        EXPECT_EQ(forward[index], backward[index]) << "call " << index;
        EXPECT_EQ(forward[index], draw(calls[index])) << "call " << index << " drawn again";
    }
    for (HICON icon : icons)
        DestroyIcon(icon);
}

// An image whose source is gone, or gives another size than it named, is left
// out, and not tried again: the main image is drawn, scaled.
TEST(ScaledDrawing, AnIconWhoseOtherImageCannotBeMadeDrawsItsMainOne) {
    for (const bool wrong_size : {false, true}) {
        SCOPED_TRACE(wrong_size);
        int makes = 0;
        HICON icon = two_size_icon(RGB(200, 0, 0), RGB(0, 0, 200), makes);
        int unused = 0;
        HICON other = two_size_icon(RGB(0, 200, 0), RGB(0, 200, 0), unused);
        int tries = 0;
        ASSERT_TRUE(pn::gdi::add_icon_size(icon, 16, 16, [wrong_size, other, &tries] {
            ++tries;
            return wrong_size ? CopyIcon(other) : nullptr;
        }));
        for (int drawing = 0; drawing < 2; ++drawing) {
            ScaledCanvas canvas(4, 4, Scale{384}, {0, 0});
            DrawIconEx(canvas.dc(), 0, 0, icon, 4, 4, 0, nullptr, DI_NORMAL);
            EXPECT_EQ(canvas.at(0, 0), pn::raster::pixel_from_colorref(RGB(200, 0, 0)));
        }
        EXPECT_EQ(tries, 1) << "a failed image is not tried on every drawing";
        EXPECT_EQ(makes, 0);
        DestroyIcon(other);
        DestroyIcon(icon);
    }
}

} // namespace

namespace {

TEST(ScaledDrawing, FarOffCoordinatesAndOddScalesDrawWithinTheSurface) {
    for (const int dots : {97, 480}) {
        SCOPED_TRACE(dots);
        ScaledCanvas canvas(20, 10, Scale{dots}, {0, 0});
        HDC dc = canvas.dc();
        HPEN pen = CreatePen(PS_SOLID, 9, RGB(255, 0, 0));
        HGDIOBJ old_pen = SelectObject(dc, pen);
        MoveToEx(dc, INT32_MIN, INT32_MIN, nullptr);
        LineTo(dc, INT32_MAX, INT32_MAX - 7);
        LineTo(dc, INT32_MAX, 3);
        SelectObject(dc, old_pen);
        DeleteObject(pen);
        HBITMAP tile = CreateBitmap(64, 63, 1, 32, nullptr);
        HBRUSH brush = CreatePatternBrush(tile);
        HGDIOBJ old_brush = SelectObject(dc, brush);
        SetBrushOrgEx(dc, 7, -3, nullptr);
        PatBlt(dc, INT32_MIN / 2, INT32_MIN / 2, INT32_MAX, INT32_MAX, PATCOPY);
        const RECT far{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
        const std::vector<COLORREF> bands(5, RGB(1, 2, 3));
        const RECT few{-2, 0, 3, 4};
        EXPECT_TRUE(PnFillBands(dc, &few, bands.data(), 5, FALSE));
        FillRect(dc, &far, brush);
        TextOutA(dc, INT32_MAX - 3, INT32_MIN + 3, "far", 3);
        // An icon whose far edge runs past the coordinates' range, and one far
        // larger than the surface: only what shows is made.
        int makes = 0;
        HICON icon = two_size_icon(RGB(200, 0, 0), RGB(0, 0, 200), makes);
        DrawIcon(dc, INT32_MAX - 5, 0, icon);
        DrawIconEx(dc, -(1 << 27), -(1 << 27), icon, 1 << 28, 1 << 28, 0, nullptr, DI_NORMAL);
        DestroyIcon(icon);
        SelectObject(dc, old_brush);
        DeleteObject(brush);
        DeleteObject(tile);
        EXPECT_EQ(canvas.at(0, 0), pn::raster::pixel_from_colorref(RGB(0, 0, 200)))
            << "the huge icon covers the surface";
    }
}

} // namespace
