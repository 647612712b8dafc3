#include "draw_pair.h"

#include <platform/resources.h>
#include <platform/text.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "gdi/objects.h"
#include "gdi/window_dc.h"
#include "raster/simd.h"

namespace fuzz {

namespace {

// Drawing objects every input may select, made once: making them per input
// would cost more than the drawing, and none of them is what is being tested.
struct Objects {
    HFONT fonts[3] = {}; // across, turned up, turned down
    HPEN pens[4] = {};
    HBRUSH brushes[4] = {};
    HICON icons[2] = {};
    HDC source = nullptr; // a colourful bitmap to copy from

    Objects() {
        const int escapements[] = {0, 900, -900};
        for (int index = 0; index < 3; ++index) {
            LOGFONTA record{};
            record.lfHeight = -11;
            record.lfEscapement = record.lfOrientation = escapements[index];
            std::strcpy(record.lfFaceName, "DejaVu Sans");
            fonts[index] = CreateFontIndirectA(&record);
        }
        pens[0] = CreatePen(PS_SOLID, 1, RGB(200, 10, 10));
        pens[1] = CreatePen(PS_SOLID, 3, RGB(10, 10, 200));
        pens[2] = static_cast<HPEN>(GetStockObject(NULL_PEN));
        pens[3] = static_cast<HPEN>(GetStockObject(BLACK_PEN));
        brushes[0] = CreateSolidBrush(RGB(30, 160, 60));
        brushes[1] = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        source = CreateCompatibleDC(nullptr);
        HBITMAP tile = CreateBitmap(24, 24, 1, 32, nullptr);
        SelectObject(source, tile);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                SetPixel(source, x, y, RGB(x * 10, y * 10, (x ^ y) * 8));
        brushes[2] = CreatePatternBrush(tile);
        brushes[3] = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        icons[0] = LoadIconA(nullptr, IDI_APPLICATION);
        // One with a mask that lets the destination through in a chequer.
        HBITMAP mask = CreateBitmap(32, 32, 1, 1, nullptr);
        HBITMAP colour = CreateBitmap(32, 32, 1, 32, nullptr);
        HDC paint = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(paint, mask);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                SetPixel(paint, x, y, ((x / 4 + y / 4) % 2) != 0 ? RGB(255, 255, 255) : RGB(0, 0, 0));
        SelectObject(paint, colour);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                SetPixel(paint, x, y, RGB(255 - x * 8, y * 8, 90));
        SelectObject(paint, old);
        DeleteDC(paint);
        ICONINFO info{TRUE, 0, 0, mask, colour};
        icons[1] = CreateIconIndirect(&info);
        DeleteObject(mask);
        DeleteObject(colour);
    }
};

const Objects& objects() {
    static const Objects* made = new Objects;
    return *made;
}

// Sizes near the ones that change how fills are held: one pixel, a block of
// written columns (64), the widest rows held whole (256) and the most columns
// held at once (4096); and rows that change how a row is copied down: long
// rows a whole number of vectors wide (136) and rows 4 KiB apart (1024).
const SIZE kSizes[] = {{1, 1},   {3, 40},   {40, 3},   {12, 30},  {30, 12},  {64, 64}, {300, 8},
                       {8, 300}, {257, 20}, {20, 257}, {4100, 2}, {136, 24}, {1024, 6}};
const int kDensities[] = {96, 96, 120, 144, 192};

// A coordinate about `extent`: mostly on or near it, now and then far off.
int coordinate(FuzzedDataProvider& data, int extent) {
    static const int far[] = {INT_MIN, -(1 << 28) - 1, -65536, 65536, 1 << 28, INT_MAX};
    if (data.ConsumeIntegralInRange(0, 31) == 0)
        return data.PickValueInArray(far);
    return data.ConsumeIntegralInRange(-4, extent + 4);
}

COLORREF colour(FuzzedDataProvider& data) {
    return data.ConsumeIntegral<uint32_t>() & 0x00FFFFFF;
}

// The ternary codes with paths of their own, then any other.
DWORD raster_code(FuzzedDataProvider& data) {
    static const DWORD named[] = {SRCCOPY,    SRCPAINT,    SRCAND,    SRCINVERT,  SRCERASE,
                                  NOTSRCCOPY, NOTSRCERASE, MERGECOPY, MERGEPAINT, PATCOPY,
                                  PATPAINT,   PATINVERT,   DSTINVERT, BLACKNESS,  WHITENESS};
    if (data.ConsumeBool())
        return data.PickValueInArray(named);
    return static_cast<DWORD>(data.ConsumeIntegral<uint8_t>()) << 16;
}

// One colour per band: a ramp between two colours, as a gradient hands over,
// or colours of no order at all.
std::vector<COLORREF> bands(FuzzedDataProvider& data, int count) {
    std::vector<COLORREF> out(static_cast<size_t>(count));
    const COLORREF from = colour(data), to = colour(data);
    const bool ramp = data.ConsumeBool();
    for (int index = 0; index < count; ++index) {
        const auto mix = [&](int shift) {
            const int a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
            return count == 1 ? a : a + (b - a) * index / (count - 1);
        };
        out[static_cast<size_t>(index)] =
            ramp ? RGB(mix(0), mix(8), mix(16)) : (from * static_cast<COLORREF>(index + 1) + to) & 0x00FFFFFF;
    }
    return out;
}

} // namespace

void DrawPair::make_shared_objects() {
    objects();
}

DrawPair::DrawPair(FuzzedDataProvider& data) {
    const SIZE size = data.PickValueInArray(kSizes);
    m_width = size.cx;
    m_height = size.cy;
    m_dots = data.PickValueInArray(kDensities);
    const bool monochrome = m_dots == 96 && data.ConsumeIntegralInRange(0, 7) == 0;
    // A bitmap made compatible with a scaled window's context holds its
    // device pixels, as a banner's off-screen copy does.
    uint32_t pixel = 0;
    pn::raster::Surface tiny{&pixel, 1, 1, 1};
    HDC window = pn::gdi::create_window_dc(&tiny, POINT{0, 0}, {0, 0, 1, 1}, pn::gdi::Scale{m_dots});
    for (int index = 0; index < 2; ++index) {
        Side& side = m_sides[index];
        side.plain = index == 1;
        side.dc = CreateCompatibleDC(window);
        side.bitmap = monochrome ? CreateBitmap(m_width, m_height, 1, 1, nullptr)
                                 : CreateCompatibleBitmap(window, m_width, m_height);
        side.old_bitmap = SelectObject(side.dc, side.bitmap);
        // A compatible bitmap's first pixels are whatever its memory held.
        const pn::raster::Surface& surface = pn::gdi::bitmap_from_handle(side.bitmap)->pixels().writable();
        for (int row = 0; row < surface.height; ++row)
            std::fill_n(surface.row(row), surface.width, monochrome ? 0x00FFFFFFu : 0x00C0B0A0u);
    }
    pn::gdi::release_window_dc(window);
}

DrawPair::~DrawPair() {
    for (Side& side : m_sides) {
        SelectObject(side.dc, side.old_bitmap);
        SelectObject(side.dc, GetStockObject(BLACK_PEN));
        SelectObject(side.dc, GetStockObject(WHITE_BRUSH));
        SelectObject(side.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(side.bitmap);
        DeleteDC(side.dc);
    }
}

void DrawPair::remember(const RECT& fill) {
    // Kept near the bitmap, so that fills continuing it stay in range.
    m_last = {std::clamp<int>(fill.left, -8, m_width + 8), std::clamp<int>(fill.top, -8, m_height + 8),
              std::clamp<int>(fill.right, -8, m_width + 8), std::clamp<int>(fill.bottom, -8, m_height + 8)};
}

void DrawPair::let_go(const Side& side) const {
    if (side.plain)
        pn::gdi::bitmap_from_handle(side.bitmap)->pixels().writable();
}

DrawPair::Seen DrawPair::copied_out(const Side& side, const RECT& from) const {
    // A window a little larger than the bitmap, drawn at the same density.
    const pn::gdi::Scale scale{m_dots};
    const int width = m_width + 8, height = m_height + 8;
    Seen pixels(static_cast<size_t>(scale.edge(width)) * static_cast<size_t>(scale.edge(height)), 0x00FFFFFF);
    pn::raster::Surface surface{pixels.data(), scale.edge(width), scale.edge(height), scale.edge(width)};
    HDC window = pn::gdi::create_window_dc(&surface, POINT{0, 0}, {0, 0, width, height}, scale);
    BitBlt(window, from.left, from.top, from.right, from.bottom, side.dc, 0, 0, SRCCOPY);
    pn::gdi::release_window_dc(window);
    return pixels;
}

DrawPair::Seen DrawPair::pixels(const Side& side) const {
    const pn::raster::Surface& surface = pn::gdi::bitmap_from_handle(side.bitmap)->pixels().writable();
    Seen out;
    out.reserve(static_cast<size_t>(surface.width) * static_cast<size_t>(surface.height));
    for (int y = 0; y < surface.height; ++y)
        out.insert(out.end(), surface.row(y), surface.row(y) + surface.width);
    return out;
}

bool DrawPair::draw_next(FuzzedDataProvider& data, std::string& why) {
    const Objects& shared = objects();
    const int w = m_width, h = m_height;
    const auto x = [&] { return coordinate(data, w); };
    const auto y = [&] { return coordinate(data, h); };
    // Each call, decoded once and drawn on both sides; `seen` takes what it reads.
    std::function<void(const Side&, Seen& seen)> call;
    const char* name = "";
    switch (data.ConsumeIntegralInRange(0, 24)) {
    case 0: {
        name = "a solid fill";
        const RECT rect{x(), y(), x(), y()};
        const COLORREF fill = colour(data);
        remember(rect);
        call = [=](const Side& side, Seen&) { PnFillSolidRect(side.dc, &rect, fill); };
        break;
    }
    case 1:
    case 2: {
        // One-pixel columns or rows side by side, as a gradient drawn band by
        // band fills them.
        const bool rows = data.ConsumeBool();
        name = rows ? "one-pixel rows" : "one-pixel columns";
        // Often straight on from the last fill, over the same rows or columns:
        // a fill that continues a hold.
        const bool next = data.ConsumeBool();
        const int first = next ? (rows ? m_last.bottom : m_last.right)
                               : data.ConsumeIntegralInRange(-4, (rows ? h : w) + 4);
        const int from = next ? (rows ? m_last.left : m_last.top) : (rows ? x() : y());
        const int to = next ? (rows ? m_last.right : m_last.bottom) : (rows ? x() : y());
        const int count = data.ConsumeIntegralInRange(1, std::max(40, (rows ? h : w) + 8));
        const std::vector<COLORREF> colours = bands(data, count);
        remember(rows ? RECT{from, first, to, first + count} : RECT{first, from, first + count, to});
        call = [=](const Side& side, Seen&) {
            for (int index = 0; index < count; ++index) {
                const int at = first + index;
                const RECT rect = rows ? RECT{from, at, to, at + 1} : RECT{at, from, at + 1, to};
                PnFillSolidRect(side.dc, &rect, colours[static_cast<size_t>(index)]);
            }
        };
        break;
    }
    case 3:
    case 4: {
        name = "bands";
        const bool down = data.ConsumeBool();
        RECT rect{data.ConsumeIntegralInRange(-4, w + 4), data.ConsumeIntegralInRange(-4, h + 4), 0, 0};
        rect.right = rect.left + data.ConsumeIntegralInRange(1, w + 8);
        rect.bottom = rect.top + data.ConsumeIntegralInRange(1, h + 8);
        const int count = down ? rect.bottom - rect.top : rect.right - rect.left;
        const std::vector<COLORREF> colours = bands(data, count);
        remember(rect);
        call = [=](const Side& side, Seen&) {
            PnFillBands(side.dc, &rect, colours.data(), static_cast<UINT>(count), down ? TRUE : FALSE);
        };
        break;
    }
    case 5: {
        name = "a line";
        const POINT from{x(), y()}, to{x(), y()};
        const HPEN pen = data.PickValueInArray(shared.pens);
        call = [=](const Side& side, Seen&) {
            SelectObject(side.dc, pen);
            MoveToEx(side.dc, from.x, from.y, nullptr);
            LineTo(side.dc, to.x, to.y);
        };
        break;
    }
    case 6: {
        // Upright, down a side or the middle, up or down: a banner's edge line.
        name = "an upright line";
        const int sides[] = {0, w - 1, w / 2};
        const int at = data.ConsumeBool() ? data.PickValueInArray(sides) : x();
        const int from = data.ConsumeBool() ? 0 : y(), to = data.ConsumeBool() ? h : y();
        const HPEN pen = data.PickValueInArray(shared.pens);
        call = [=](const Side& side, Seen&) {
            SelectObject(side.dc, pen);
            MoveToEx(side.dc, at, from, nullptr);
            LineTo(side.dc, at, to);
        };
        break;
    }
    case 7:
    case 8: {
        name = "text";
        static const char kLetters[] = "WMmil.oAgy";
        std::string text;
        for (int count = data.ConsumeIntegralInRange(1, 8); count > 0; --count)
            text += data.PickValueInArray(kLetters);
        const POINT at{x(), y()};
        const int font_index = data.ConsumeIntegralInRange(0, 2);
        const HFONT font = shared.fonts[font_index];
        const COLORREF ink = colour(data), paper = colour(data);
        const int mode = data.ConsumeBool() ? TRANSPARENT : OPAQUE;
        const bool boxed = data.ConsumeIntegralInRange(0, 3) == 0;
        const RECT box{x(), y(), x(), y()};
        // Plain text takes a short way; the plain side may ask for the same
        // text with a clip rectangle far past the bitmap, which goes the whole way,
        // or the held side may draw it a character at a time, each at the sum
        // of the widths before it, as a caption does.
        enum class Way { Same, WholeWayOnPlainSide, PerCharacterOnHeldSide };
        const Way way = boxed ? Way::Same : static_cast<Way>(data.ConsumeIntegralInRange(0, 2));
        // Past the bitmap whatever origin the context has been given.
        constexpr LONG kFar = 1 << 26;
        const RECT everything{-kFar, -kFar, kFar, kFar};
        call = [=](const Side& side, Seen&) {
            SelectObject(side.dc, font);
            SetTextColor(side.dc, ink);
            SetBkColor(side.dc, paper);
            SetBkMode(side.dc, mode);
            if (boxed) {
                ExtTextOutA(side.dc, at.x, at.y, ETO_OPAQUE | ETO_CLIPPED, &box, text.data(),
                            static_cast<UINT>(text.size()), nullptr);
            } else if (way == Way::WholeWayOnPlainSide && side.plain) {
                ExtTextOutA(side.dc, at.x, at.y, ETO_CLIPPED, &everything, text.data(),
                            static_cast<UINT>(text.size()), nullptr);
            } else if (way == Way::PerCharacterOnHeldSide && !side.plain && mode == TRANSPARENT &&
                       std::abs(at.x) < kFar && std::abs(at.y) < kFar) {
                int widths[256];
                GetCharWidthA(side.dc, 0, 255, widths);
                int along = 0;
                for (const char c : text) {
                    // Across, turned up, turned down.
                    const POINT cell = font_index == 0   ? POINT{along, 0}
                                       : font_index == 1 ? POINT{0, -along}
                                                         : POINT{0, along};
                    TextOutA(side.dc, at.x + cell.x, at.y + cell.y, &c, 1);
                    along += widths[static_cast<unsigned char>(c)];
                }
            } else {
                TextOutA(side.dc, at.x, at.y, text.data(), static_cast<int>(text.size()));
            }
        };
        break;
    }
    case 9: {
        name = "SetPixel";
        const POINT at{x(), y()};
        const COLORREF pixel = colour(data);
        call = [=](const Side& side, Seen& seen) { seen.push_back(SetPixel(side.dc, at.x, at.y, pixel)); };
        break;
    }
    case 10: {
        name = "GetPixel";
        const POINT at{x(), y()};
        call = [=](const Side& side, Seen& seen) { seen.push_back(GetPixel(side.dc, at.x, at.y)); };
        break;
    }
    case 11: {
        name = "IntersectClipRect";
        const RECT rect{x(), y(), x(), y()};
        call = [=](const Side& side, Seen& seen) {
            seen.push_back(static_cast<uint32_t>(
                IntersectClipRect(side.dc, rect.left, rect.top, rect.right, rect.bottom)));
        };
        break;
    }
    case 12: {
        name = "ExcludeClipRect";
        const RECT rect{x(), y(), x(), y()};
        call = [=](const Side& side, Seen& seen) {
            seen.push_back(static_cast<uint32_t>(
                ExcludeClipRect(side.dc, rect.left, rect.top, rect.right, rect.bottom)));
        };
        break;
    }
    case 13: {
        name = "SaveDC";
        call = [](const Side& side, Seen& seen) { seen.push_back(static_cast<uint32_t>(SaveDC(side.dc))); };
        break;
    }
    case 14: {
        name = "RestoreDC";
        const int which = data.ConsumeIntegralInRange(-3, 3);
        call = [=](const Side& side, Seen& seen) {
            seen.push_back(static_cast<uint32_t>(RestoreDC(side.dc, which)));
        };
        break;
    }
    case 15: {
        name = "SetViewportOrgEx";
        const POINT origin{data.ConsumeIntegralInRange(-w, w), data.ConsumeIntegralInRange(-h, h)};
        call = [=](const Side& side, Seen&) { SetViewportOrgEx(side.dc, origin.x, origin.y, nullptr); };
        break;
    }
    case 16:
    case 17: {
        // Within the bitmap, overlapping or not, or from another bitmap.
        const bool self = data.ConsumeBool();
        name = self ? "BitBlt onto itself" : "BitBlt";
        const RECT to{x(), y(), x(), y()};
        const POINT from{x(), y()};
        const DWORD rop = raster_code(data);
        const HBRUSH brush = data.PickValueInArray(shared.brushes);
        call = [=](const Side& side, Seen&) {
            SelectObject(side.dc, brush);
            BitBlt(side.dc, to.left, to.top, to.right, to.bottom, self ? side.dc : shared.source, from.x,
                   from.y, rop);
        };
        break;
    }
    case 18: {
        const bool self = data.ConsumeBool();
        name = self ? "StretchBlt onto itself" : "StretchBlt";
        const RECT to{x(), y(), data.ConsumeIntegralInRange(-2 * w, 2 * w),
                      data.ConsumeIntegralInRange(-2 * h, 2 * h)};
        const RECT from{x(), y(), data.ConsumeIntegralInRange(-2 * w, 2 * w),
                        data.ConsumeIntegralInRange(-2 * h, 2 * h)};
        const DWORD rop = raster_code(data);
        call = [=](const Side& side, Seen&) {
            StretchBlt(side.dc, to.left, to.top, to.right, to.bottom, self ? side.dc : shared.source,
                       from.left, from.top, from.right, from.bottom, rop);
        };
        break;
    }
    case 19: {
        name = "PatBlt";
        const RECT rect{x(), y(), data.ConsumeIntegralInRange(-w, w), data.ConsumeIntegralInRange(-h, h)};
        const DWORD rop = raster_code(data);
        const HBRUSH brush = data.PickValueInArray(shared.brushes);
        const POINT origin{data.ConsumeIntegralInRange(0, 23), data.ConsumeIntegralInRange(0, 23)};
        call = [=](const Side& side, Seen&) {
            SelectObject(side.dc, brush);
            SetBrushOrgEx(side.dc, origin.x, origin.y, nullptr);
            PatBlt(side.dc, rect.left, rect.top, rect.right, rect.bottom, rop);
        };
        break;
    }
    case 20: {
        name = "Rectangle";
        const RECT rect{x(), y(), x(), y()};
        const HBRUSH brush = data.PickValueInArray(shared.brushes);
        const HPEN pen = data.PickValueInArray(shared.pens);
        call = [=](const Side& side, Seen&) {
            SelectObject(side.dc, brush);
            SelectObject(side.dc, pen);
            Rectangle(side.dc, rect.left, rect.top, rect.right, rect.bottom);
        };
        break;
    }
    case 21: {
        name = "InvertRect";
        const RECT rect{x(), y(), x(), y()};
        call = [=](const Side& side, Seen&) { InvertRect(side.dc, &rect); };
        break;
    }
    case 22: {
        name = "DrawIcon";
        // About the bitmap, so that the 32-pixel icon crosses its edges.
        const POINT at{data.ConsumeIntegralInRange(-31, w), data.ConsumeIntegralInRange(-31, h)};
        const HICON icon = data.PickValueInArray(shared.icons);
        call = [=](const Side& side, Seen&) { DrawIcon(side.dc, at.x, at.y, icon); };
        break;
    }
    case 23: {
        name = "FillRect";
        const RECT rect{x(), y(), x(), y()};
        const HBRUSH brush = data.PickValueInArray(shared.brushes);
        call = [=](const Side& side, Seen&) { FillRect(side.dc, &rect, brush); };
        break;
    }
    default: {
        // A copy out to a window in the middle of the drawing, as a banner's
        // paint may be copied more than once.
        name = "a copy to a window";
        const RECT part{x(), y(), x(), y()};
        call = [=, this](const Side& side, Seen& seen) { seen = copied_out(side, part); };
        break;
    }
    }
    Seen seen[2];
    for (int index = 0; index < 2; ++index) {
        // The plain side draws with the plain loops, so that every vector
        // kernel the held side runs is compared with them too.
        const pn::raster::SimdPath path = pn::raster::simd_path();
        if (m_sides[index].plain)
            pn::raster::set_simd_path(pn::raster::SimdPath::Scalar);
        call(m_sides[index], seen[index]);
        let_go(m_sides[index]);
        pn::raster::set_simd_path(path);
    }
    if (seen[0] != seen[1]) {
        why = std::string(name) + " read back differently";
        return false;
    }
    return true;
}

bool DrawPair::agree(std::string& why) {
    const RECT whole{0, 0, m_width, m_height};
    if (copied_out(m_sides[0], whole) != copied_out(m_sides[1], whole)) {
        why = "the copies to a window differ";
        return false;
    }
    const Seen held = pixels(m_sides[0]), plain = pixels(m_sides[1]);
    for (size_t index = 0; index < held.size(); ++index)
        if (held[index] != plain[index]) {
            const size_t width = static_cast<size_t>(pn::gdi::bitmap_from_handle(m_sides[0].bitmap)->width());
            why = "pixel " + std::to_string(index % width) + ", " + std::to_string(index / width) + " is " +
                  std::to_string(held[index]) + " held and " + std::to_string(plain[index]) + " plain";
            return false;
        }
    return true;
}

} // namespace fuzz
