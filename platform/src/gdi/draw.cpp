// Pixels, lines, rectangles, fills and copies on device contexts. Each call
// turns logical coordinates into surface ones, cuts them to the context's clip
// and hands the rest to the rasterizer.
#include <algorithm>
#include <new>
#include <vector>

#include <platform/gdi.h>
#include <platform/rects.h>

#include "core/handle_table.h"
#include "gdi/dc.h"
#include "gdi/draw_internal.h"
#include "gdi/recorder.h"
#include "raster/operations.h"
#include "raster/span.h"

namespace pn::gdi {

bool brush_paint(const DeviceContext& dc, HBRUSH handle, raster::Paint& paint) {
    const Brush* brush = brush_from_handle(handle);
    if (!brush || brush->style == BS_NULL)
        return false;
    if (brush->style == BS_PATTERN && !brush->pattern.empty() && !dc.scale.identity()) {
        if (!scaled_tile(dc, *brush, int64_t{dc.base_origin.x} + dc.state.brush_origin.x,
                         int64_t{dc.base_origin.y} + dc.state.brush_origin.y, paint.pattern))
            return false;
        paint.kind = raster::Paint::Kind::Tiled;
        return true;
    }
    if (brush->style == BS_PATTERN && !brush->pattern.empty()) {
        paint.kind = raster::Paint::Kind::Tiled;
        paint.pattern.pixels = brush->pattern.data();
        paint.pattern.width = brush->pattern_width;
        paint.pattern.height = brush->pattern_height;
        paint.pattern.stride = brush->pattern_stride;
        paint.pattern.span = brush->pattern_stride;
        paint.pattern.origin_x = clamp_coordinate(int64_t{dc.base_origin.x} + dc.state.brush_origin.x);
        paint.pattern.origin_y = clamp_coordinate(int64_t{dc.base_origin.y} + dc.state.brush_origin.y);
        return true;
    }
    paint.kind = raster::Paint::Kind::Solid;
    paint.pixel = dc.device_pixel(brush->colour);
    return true;
}

const Pen* drawing_pen(const DeviceContext& dc) {
    const Pen* pen = pen_from_handle(dc.state.pen);
    return pen && pen->style != PS_NULL ? pen : nullptr;
}

void fill_clipped(DeviceContext& dc, const raster::IntRect& rect, const raster::Paint& paint) {
    const raster::Surface* surface = dc.surface();
    if (!surface)
        return;
    dc.for_each_visible(rect,
                        [&](const raster::IntRect& part) { raster::fill_paint(*surface, part, paint); });
}

namespace {

// Out of line: the parts of a clip with holes take vectors, which the common
// fill should not have to make room for.
[[gnu::noinline]] void fill_visible_parts(const DeviceContext& dc, const raster::Surface& surface,
                                          const raster::IntRect& rect, uint32_t pixel) {
    dc.for_each_visible(rect, [&](const raster::IntRect& part) { raster::fill_rect(surface, part, pixel); });
}

// Over rows held down a column is no band across: held as one, it would let
// every held row go (a left banner's edge line at a scale of 1.5).
bool holds_rows_down(const raster::HeldSurface& pixels) {
    return pixels.state() == raster::HeldSurface::State::RowsDown ||
           pixels.state() == raster::HeldSurface::State::TextOverRowsDown;
}

// A band-by-band gradient makes one of these fills per pixel row or column, so
// the common case (a bitmap, no holes in the clip) takes the short way.
[[gnu::always_inline]] inline void fill_solid(DeviceContext& dc, const raster::IntRect& rect,
                                              COLORREF colour) {
    if (dc.type != ContextType::Memory) {
        if (dc.window_surface)
            fill_visible_parts(dc, *dc.window_surface, rect, raster::pixel_from_colorref(colour));
        return;
    }
    Bitmap* bitmap = dc.selected_bitmap();
    if (!bitmap)
        return;
    const uint32_t pixel = bitmap->format == PixelFormat::Monochrome ? dc.device_pixel(colour)
                                                                     : raster::pixel_from_colorref(colour);
    if (!dc.state.holes.empty()) {
        fill_visible_parts(dc, bitmap->pixels().writable(), rect, pixel);
        return;
    }
    const raster::IntRect part = raster::intersection(
        raster::intersection(rect, dc.state.clip), raster::IntRect{0, 0, bitmap->width(), bitmap->height()});
    if (part.empty())
        return;
    raster::HeldSurface& pixels = bitmap->pixels();
    if (part.height() == 1 && part.width() > 1) {
        pixels.fill_row(part, pixel);
    } else if (part.height() == 1) {
        pixels.writable(part).row(part.top)[part.left] = pixel;
    } else if (part.width() == 1 && !holds_rows_down(pixels)) {
        pixels.fill_column(part, pixel);
    } else {
        // Every pixel of the part is written, so held ones under it need not be.
        raster::fill_rect_inside(pixels.writable(part, raster::HeldSurface::Use::Overwrite), part, pixel);
    }
}

} // namespace

void fill_clipped(DeviceContext& dc, const raster::IntRect& rect, COLORREF colour) {
    fill_solid(dc, rect, colour);
}

// A copy of part of a surface in another pixel format: monochrome to colour
// gives the destination's text colour for black and its background colour for
// white; colour to monochrome gives white where the source has its background
// colour and black elsewhere.
std::vector<uint32_t> converted(const raster::Surface& source, const raster::IntRect& area,
                                const DeviceContext& from, const DeviceContext& to) {
    std::vector<uint32_t> pixels(static_cast<size_t>(area.width()) * static_cast<size_t>(area.height()));
    const bool to_colour = to.format() == PixelFormat::Colour;
    const uint32_t black = raster::pixel_from_colorref(to.state.text_colour);
    const uint32_t white = raster::pixel_from_colorref(to.state.background_colour);
    const uint32_t key = raster::pixel_from_colorref(from.state.background_colour);
    size_t index = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        const uint32_t* row = source.row(y);
        for (int x = area.left; x < area.right; ++x) {
            const uint32_t pixel = row[x] & 0x00FFFFFF;
            pixels[index++] = to_colour ? (pixel ? white : black) : (pixel == key ? 0x00FFFFFF : 0);
        }
    }
    return pixels;
}

namespace {

// A thin vertical line on a bitmap, drawn straight down its column: it writes
// every pixel it covers, so a fill held back there need not be written out
// first (the edge line of a left banner). False, having done nothing, for
// any other line or context.
bool vertical_line_on_bitmap(const DeviceContext& dc, POINT a, POINT b, uint32_t pixel) {
    if (a.x != b.x || a.y == b.y || dc.type != ContextType::Memory || !dc.state.holes.empty())
        return false;
    const Bitmap* bitmap = dc.selected_bitmap();
    if (!bitmap)
        return false;
    // From the start up to the end, which a line leaves out.
    const raster::IntRect line =
        a.y < b.y ? raster::IntRect{a.x, a.y, a.x + 1, b.y} : raster::IntRect{a.x, b.y + 1, a.x + 1, a.y + 1};
    const raster::IntRect area = raster::intersection(
        line, raster::intersection(dc.clip(), raster::surface_bounds(bitmap->pixels().writable({}))));
    if (area.empty())
        return true;
    const raster::Surface& surface = bitmap->pixels().writable(area, raster::HeldSurface::Use::Overwrite);
    uint32_t* out = surface.row(area.top) + area.left;
    for (int y = area.top; y < area.bottom; ++y, out += surface.stride)
        *out = pixel;
    return true;
}

} // namespace

// A pen of width w > 1 draws a square of w pixels around each point; the one
// pixel pens every caller uses go straight to the rasterizer.
void pen_line(DeviceContext& dc, const Pen& pen, POINT from, POINT to) {
    if (!dc.scale.identity()) {
        scaled_line(dc, pen, from, to);
        return;
    }
    const POINT a = dc.to_surface(from);
    const POINT b = dc.to_surface(to);
    const uint32_t pixel = dc.device_pixel(pen.colour);
    if (pen.width <= 1 && vertical_line_on_bitmap(dc, a, b, pixel))
        return;
    const int64_t reach_before = pen.width <= 1 ? 0 : (int64_t{pen.width} - 1) / 2;
    const int64_t reach_after = pen.width <= 1 ? 1 : int64_t{pen.width} - reach_before;
    // Every pixel the line can touch: an edge line along a wide bitmap leaves
    // the held fill beside it held.
    const raster::IntRect reach{detail::saturate(std::min(a.x, b.x) - reach_before),
                                detail::saturate(std::min(a.y, b.y) - reach_before),
                                detail::saturate(std::max(a.x, b.x) + reach_after),
                                detail::saturate(std::max(a.y, b.y) + reach_after)};
    const raster::Surface* surface = dc.surface_within(reach);
    if (!surface)
        return;
    if (pen.width <= 1) {
        dc.for_each_visible(dc.clip(), [&](const raster::IntRect& part) {
            raster::draw_line(*surface, part, a.x, a.y, b.x, b.y, pixel);
        });
        return;
    }
    const int before = (pen.width - 1) / 2;
    const int after = pen.width - before;
    const raster::IntRect span{std::min(a.x, b.x) - before, std::min(a.y, b.y) - before,
                               std::max(a.x, b.x) + after, std::max(a.y, b.y) + after};
    if (a.x == b.x || a.y == b.y) {
        dc.for_each_visible(span,
                            [&](const raster::IntRect& part) { raster::fill_rect(*surface, part, pixel); });
        return;
    }
    for (int offset = -before; offset < after; ++offset) {
        if (std::abs(b.x - a.x) >= std::abs(b.y - a.y))
            dc.for_each_visible(dc.clip(), [&](const raster::IntRect& part) {
                raster::draw_line(*surface, part, a.x, a.y + offset, b.x, b.y + offset, pixel);
            });
        else
            dc.for_each_visible(dc.clip(), [&](const raster::IntRect& part) {
                raster::draw_line(*surface, part, a.x + offset, a.y, b.x + offset, b.y, pixel);
            });
    }
}

// Out of line, so that the common call without a recorder carries none of it.
[[gnu::noinline, gnu::cold]] void record_fill(HDC handle, const RECT& rect, COLORREF colour) {
    record(
        recorded(DrawingCall::FillSolidRect, handle, {rect.left, rect.top, rect.right, rect.bottom}, colour));
}

bool fill_solid_rect(HDC handle, const RECT& rect, COLORREF colour) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!dc)
        return false;
    if (recording(handle)) [[unlikely]]
        record_fill(handle, rect, colour);
    fill_clipped(*dc, dc->to_surface(rect), colour);
    return true;
}

} // namespace pn::gdi

using namespace pn;
using namespace pn::gdi;

namespace {

// Where GetPixel reads and SetPixel writes: the surface pixel under logical
// (x, y), or null when the context has no surface or the point is clipped away.
// Inlined, as the two copies it replaces were: both calls run once a pixel.
[[gnu::always_inline]] inline uint32_t* visible_pixel(const DeviceContext& dc, int x, int y) {
    const raster::Surface* surface = dc.surface();
    const POINT point = dc.to_surface(POINT{x, y});
    if (!surface || !dc.visible(point.x, point.y))
        return nullptr;
    return surface->row(point.y) + point.x;
}

} // namespace

COLORREF GetPixel(HDC handle, int x, int y) {
    const DeviceContext* dc = dc_from_handle(handle);
    if (!dc)
        return CLR_INVALID;
    const uint32_t* target = visible_pixel(*dc, x, y);
    if (!target)
        return CLR_INVALID;
    return raster::colorref_from_pixel(*target);
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF colour) {
    const DeviceContext* dc = dc_from_handle(handle);
    if (!dc)
        return CLR_INVALID;
    uint32_t* target = visible_pixel(*dc, x, y);
    if (!target)
        return CLR_INVALID;
    const uint32_t pixel = dc->device_pixel(colour);
    if (dc->scale.identity())
        *target = pixel;
    else // every device pixel the logical one covers
        fill_clipped(*const_cast<DeviceContext*>(dc), dc->to_surface(x, y, x + 1, y + 1), colour);
    return raster::colorref_from_pixel(pixel);
}

BOOL MoveToEx(HDC handle, int x, int y, LPPOINT previous) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->state.position;
    dc->state.position = {x, y};
    if (recording(handle))
        record(recorded(DrawingCall::MoveTo, handle, {x, y}));
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC handle, LPPOINT position) {
    const DeviceContext* dc = dc_from_handle(handle);
    if (!dc || !position)
        return FALSE;
    *position = dc->state.position;
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!dc)
        return FALSE;
    const Pen* pen = drawing_pen(*dc);
    if (recording(handle))
        record(recorded(DrawingCall::LineTo, handle, {x, y}, pen ? pen->colour : 0));
    if (pen)
        pen_line(*dc, *pen, dc->state.position, POINT{x, y});
    dc->state.position = {x, y};
    return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!dc || !points || count < 2)
        return FALSE;
    // Unlike LineTo, Polyline neither reads nor moves the current position.
    if (const Pen* pen = drawing_pen(*dc))
        for (int index = 1; index < count; ++index)
            pen_line(*dc, *pen, points[index - 1], points[index]);
    return TRUE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!dc)
        return FALSE;
    if (recording(handle))
        record(recorded(DrawingCall::Rectangle, handle, {left, top, right, bottom}));
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    const Pen* pen = drawing_pen(*dc);
    // With a pen the outline takes the outermost ring of [left, right) x
    // [top, bottom) and the brush fills inside it. With the null pen the brush
    // alone fills [left, right - 1) x [top, bottom - 1): one pixel short on the
    // right and at the bottom, where the outline would have been.
    // Edges near the ends of the range saturate rather than wrap.
    using pn::detail::add_saturated;
    using pn::detail::subtract_saturated;
    raster::Paint paint;
    if (brush_paint(*dc, dc->state.brush, paint)) {
        const raster::IntRect interior =
            pen ? dc->to_surface(add_saturated(left, 1), add_saturated(top, 1), subtract_saturated(right, 1),
                                 subtract_saturated(bottom, 1))
                : dc->to_surface(left, top, subtract_saturated(right, 1), subtract_saturated(bottom, 1));
        fill_clipped(*dc, interior, paint);
    }
    if (pen && right > left && bottom > top) {
        raster::Paint outline;
        outline.pixel = dc->device_pixel(pen->colour);
        const int width = std::max(pen->width, 1);
        // The outline is drawn as four bands of the pen's width, inside the shape.
        fill_clipped(*dc, dc->to_surface(left, top, right, std::min(add_saturated(top, width), bottom)),
                     outline);
        fill_clipped(*dc,
                     dc->to_surface(left, std::max(subtract_saturated(bottom, width), top), right, bottom),
                     outline);
        fill_clipped(*dc, dc->to_surface(left, top, std::min(add_saturated(left, width), right), bottom),
                     outline);
        fill_clipped(*dc,
                     dc->to_surface(std::max(subtract_saturated(right, width), left), top, right, bottom),
                     outline);
    }
    return TRUE;
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!dc || !rect)
        return 0;
    raster::Paint paint;
    if (!brush_paint(*dc, brush, paint))
        return 0;
    if (recording(handle))
        record(recorded(DrawingCall::FillRect, handle, {rect->left, rect->top, rect->right, rect->bottom}, 0,
                        brush));
    fill_clipped(*dc, dc->to_surface(*rect), paint);
    return 1;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!dc || !rect)
        return 0;
    raster::Paint paint;
    if (!brush_paint(*dc, brush, paint))
        return 0;
    if (rect->right <= rect->left || rect->bottom <= rect->top)
        return 1;
    const RECT& r = *rect;
    fill_clipped(*dc, dc->to_surface(r.left, r.top, r.right, r.top + 1), paint);
    fill_clipped(*dc, dc->to_surface(r.left, r.bottom - 1, r.right, r.bottom), paint);
    fill_clipped(*dc, dc->to_surface(r.left, r.top, r.left + 1, r.bottom), paint);
    fill_clipped(*dc, dc->to_surface(r.right - 1, r.top, r.right, r.bottom), paint);
    return 1;
}

BOOL InvertRect(HDC handle, const RECT* rect) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!dc || !rect)
        return FALSE;
    if (const raster::Surface* surface = dc->surface())
        dc->for_each_visible(dc->to_surface(*rect),
                             [&](const raster::IntRect& part) { raster::invert_rect(*surface, part); });
    return TRUE;
}

BOOL DrawFocusRect(HDC handle, const RECT* rect) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!dc || !rect)
        return FALSE;
    const raster::Surface* surface = dc->surface();
    if (!surface)
        return TRUE;
    // A dotted frame drawn by inverting every other pixel, so that drawing it a
    // second time takes it away again. The dots are device pixels, as fine as
    // the screen makes them, on the device edges of the caller's rectangle.
    const raster::IntRect frame = dc->to_surface(*rect);
    auto flip = [&](int x, int y) {
        if (dc->visible(x, y))
            surface->row(y)[x] ^= 0x00FFFFFF;
    };
    if (frame.empty())
        return TRUE;
    const auto on_the_dots = [&](int x, int y) { return ((x - frame.left) + (y - frame.top)) % 2 == 0; };
    // Only the part within the clip can show; a far-reaching frame costs no more.
    const raster::IntRect clip = dc->clip();
    for (int x = std::max(frame.left, clip.left); x < std::min(frame.right, clip.right); ++x) {
        if (on_the_dots(x, frame.top))
            flip(x, frame.top);
        if (frame.bottom - 1 > frame.top && on_the_dots(x, frame.bottom - 1))
            flip(x, frame.bottom - 1);
    }
    for (int y = std::max(frame.top + 1, clip.top); y < std::min(frame.bottom - 1, clip.bottom); ++y) {
        if (on_the_dots(frame.left, y))
            flip(frame.left, y);
        if (frame.right - 1 > frame.left && on_the_dots(frame.right - 1, y))
            flip(frame.right - 1, y);
    }
    return TRUE;
}

BOOL PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!dc)
        return FALSE;
    const auto code = static_cast<uint8_t>(rop >> 16);
    if (raster::code_reads_source(code))
        return FALSE;
    if (recording(handle))
        record(recorded(DrawingCall::PatBlt, handle, {x, y, width, height, static_cast<long>(rop)}));
    // A negative extent draws towards the smaller coordinates.
    int64_t left = x, right = int64_t{x} + width, top = y, bottom = int64_t{y} + height;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    const raster::Surface* surface = dc->surface();
    if (!surface)
        return TRUE;
    raster::Paint paint;
    const bool has_brush = brush_paint(*dc, dc->state.brush, paint);
    if (raster::code_reads_pattern(code) && !has_brush)
        return TRUE; // the null brush paints nothing
    const raster::IntRect area = dc->to_surface(pn::detail::saturate(left), pn::detail::saturate(top),
                                                pn::detail::saturate(right), pn::detail::saturate(bottom));
    dc->for_each_visible(area, [&](const raster::IntRect& part) {
        raster::combine(*surface, part, nullptr, 0, 0, has_brush ? &paint : nullptr, code);
    });
    return TRUE;
}

namespace {

// Where a plain copy of a bitmap that holds pixels back can read them from
// where they are held: an off-screen banner copied to its window.
bool copies_held_pixels(const DeviceContext& dc, const DeviceContext& source, uint8_t code) {
    if (code != raster::ternary::kSourceCopy || source.type != ContextType::Memory ||
        source.format() != dc.format())
        return false;
    const Bitmap* bitmap = source.selected_bitmap();
    return bitmap && bitmap->pixels().holds() &&
           !(dc.type == ContextType::Memory && dc.selected_bitmap() == bitmap);
}

void copy_held(const DeviceContext& dc, const Bitmap& bitmap, const raster::IntRect& destination,
               POINT source_corner) {
    const raster::Surface* target = dc.surface();
    if (!target)
        return;
    const raster::IntRect readable{0, 0, bitmap.width(), bitmap.height()};
    dc.for_each_visible(destination, [&](const raster::IntRect& visible) {
        const raster::IntRect area = raster::intersection(visible, raster::surface_bounds(*target));
        if (area.empty())
            return;
        const int64_t read_x = int64_t{source_corner.x} + (area.left - destination.left);
        const int64_t read_y = int64_t{source_corner.y} + (area.top - destination.top);
        // The parts of the area that the bitmap covers; the rest is left alone.
        const int64_t left = std::max<int64_t>(area.left, area.left - read_x);
        const int64_t top = std::max<int64_t>(area.top, area.top - read_y);
        const int64_t right = std::min<int64_t>(area.right, area.left - read_x + readable.right);
        const int64_t bottom = std::min<int64_t>(area.bottom, area.top - read_y + readable.bottom);
        if (left >= right || top >= bottom)
            return;
        const raster::IntRect part{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                                   static_cast<int>(bottom)};
        bitmap.pixels().copy_to(*target, part, static_cast<int>(read_x + (left - area.left)),
                                static_cast<int>(read_y + (top - area.top)));
    });
}

} // namespace

BOOL BitBlt(HDC handle, int x, int y, int width, int height, HDC source_handle, int source_x, int source_y,
            DWORD rop) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!dc)
        return FALSE;
    const auto code = static_cast<uint8_t>(rop >> 16);
    if (!raster::code_reads_source(code))
        return PatBlt(handle, x, y, width, height, rop);
    DeviceContext* source = dc_from_handle(source_handle);
    if (!source || width < 0 || height < 0)
        return FALSE;
    if (recording(handle))
        record(recorded(DrawingCall::BitBlt, handle,
                        {x, y, width, height, source_x, source_y, static_cast<long>(rop)}, 0, source_handle));
    const raster::IntRect destination =
        dc->to_surface(x, y, static_cast<LONG>(int64_t{x} + width), static_cast<LONG>(int64_t{y} + height));
    if (!(dc->scale.identity() && source->scale.identity()) &&
        !copies_device_pixels(*dc, *source, moved(x, dc->origin_x()), moved(y, dc->origin_y()),
                              moved(source_x, source->origin_x()), moved(source_y, source->origin_y())))
        return resampled_copy(*dc, *source, destination, x, y, source_x, source_y, code);
    const POINT source_corner = source->to_surface(POINT{source_x, source_y});
    if (copies_held_pixels(*dc, *source, code)) {
        copy_held(*dc, *source->selected_bitmap(), destination, source_corner);
        return TRUE;
    }
    const raster::Surface* target = dc->surface();
    const raster::Surface* from = source->surface();
    if (!target || !from)
        return TRUE;
    raster::Paint paint;
    const bool has_brush = brush_paint(*dc, dc->state.brush, paint);
    const bool same_format = source->format() == dc->format();
    bool failed = false;
    // Each visible part reads from where it lies in the destination rectangle.
    // (Parts are copied one after another: a copy within one surface that
    // overlaps itself is exact only while the clip has no holes.)
    dc->for_each_visible(destination, [&](const raster::IntRect& area) {
        const int read_x = static_cast<int>(std::clamp<int64_t>(
            int64_t{source_corner.x} + (area.left - destination.left), INT32_MIN / 2, INT32_MAX / 2));
        const int read_y = static_cast<int>(std::clamp<int64_t>(
            int64_t{source_corner.y} + (area.top - destination.top), INT32_MIN / 2, INT32_MAX / 2));
        if (same_format) {
            raster::combine(*target, area, from, read_x, read_y, has_brush ? &paint : nullptr, code);
            return;
        }
        const raster::IntRect readable = raster::intersection(
            raster::IntRect{read_x, read_y, read_x + area.width(), read_y + area.height()},
            raster::surface_bounds(*from));
        if (readable.empty())
            return;
        std::vector<uint32_t> pixels;
        try {
            pixels = converted(*from, readable, *source, *dc);
        } catch (const std::bad_alloc&) {
            failed = true;
            return;
        }
        const raster::Surface temporary{pixels.data(), readable.width(), readable.height(), readable.width()};
        const raster::IntRect shifted{area.left + (readable.left - read_x),
                                      area.top + (readable.top - read_y),
                                      area.left + (readable.left - read_x) + readable.width(),
                                      area.top + (readable.top - read_y) + readable.height()};
        raster::combine(*target, shifted, &temporary, 0, 0, has_brush ? &paint : nullptr, code);
    });
    return failed ? FALSE : TRUE;
}

BOOL StretchBlt(HDC handle, int x, int y, int width, int height, HDC source_handle, int source_x,
                int source_y, int source_width, int source_height, DWORD rop) {
    if (width == source_width && height == source_height)
        return BitBlt(handle, x, y, width, height, source_handle, source_x, source_y, rop);
    DeviceContext* dc = dc_from_handle(handle);
    DeviceContext* source = dc_from_handle(source_handle);
    if (!dc || !source || width <= 0 || height <= 0 || source_width <= 0 || source_height <= 0)
        return FALSE;
    const raster::Surface* target = dc->surface();
    const raster::Surface* from = source->surface();
    if (!target || !from)
        return TRUE;
    const auto code = static_cast<uint8_t>(rop >> 16);
    const raster::IntRect destination =
        dc->to_surface(x, y, static_cast<LONG>(std::min<int64_t>(int64_t{x} + width, INT32_MAX)),
                       static_cast<LONG>(std::min<int64_t>(int64_t{y} + height, INT32_MAX)));
    const raster::IntRect source_rect = source->to_surface(
        source_x, source_y, static_cast<LONG>(std::min<int64_t>(int64_t{source_x} + source_width, INT32_MAX)),
        static_cast<LONG>(std::min<int64_t>(int64_t{source_y} + source_height, INT32_MAX)));
    dc->for_each_visible(destination, [&](const raster::IntRect& part) {
        raster::stretch(*target, destination, part, *from, source_rect, code);
    });
    return TRUE;
}

namespace {
[[gnu::noinline]] BOOL record_and_fill(HDC handle, DeviceContext& dc, const RECT& rect, COLORREF colour) {
    record_fill(handle, rect, colour);
    fill_solid(dc, dc.to_surface(rect), colour);
    return TRUE;
}
} // namespace

BOOL PnFillSolidRect(HDC handle, const RECT* rect, COLORREF colour) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!rect || !dc)
        return FALSE;
    // As the framework's FillSolidRect does, this leaves the background colour
    // set to the fill colour.
    dc->state.background_colour = colour & 0x00FFFFFF;
    // The recording case apart, so that the common call, made once per band of
    // a gradient, keeps no state across a call to the recorder.
    if (recording(handle)) [[unlikely]]
        return record_and_fill(handle, *dc, *rect, colour);
    fill_solid(*dc, dc->to_surface(*rect), colour);
    return TRUE;
}

BOOL PnFillBands(HDC handle, const RECT* rect, const COLORREF* colours, UINT count, BOOL vertical) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!dc || !rect || !colours)
        return FALSE;
    const int64_t extent = vertical ? int64_t{rect->bottom} - rect->top : int64_t{rect->right} - rect->left;
    if (extent <= 0)
        return count == 0 ? TRUE : FALSE;
    if (static_cast<int64_t>(count) != extent)
        return FALSE;
    const raster::IntRect whole = dc->to_surface(*rect);
    // On a scaled context each band covers the device rows or columns of its
    // logical one.
    std::vector<COLORREF> device_bands;
    if (!dc->scale.identity()) {
        const int64_t first_band =
            vertical ? moved(rect->top, dc->origin_y()) : moved(rect->left, dc->origin_x());
        const int device_first = vertical ? whole.top : whole.left;
        try {
            device_bands.resize(static_cast<size_t>(vertical ? whole.height() : whole.width()));
        } catch (const std::bad_alloc&) {
            return FALSE;
        }
        for (size_t index = 0; index < device_bands.size(); ++index)
            device_bands[index] =
                colours[dc->scale.covering(device_first + static_cast<int64_t>(index)) - first_band];
        colours = device_bands.data();
    }
    Bitmap* bitmap = dc->type == ContextType::Memory ? dc->selected_bitmap() : nullptr;
    // Across a bitmap, every row is the same: the bitmap holds one of them and
    // writes out only what later calls draw over or read.
    const raster::Surface* surface = bitmap ? &bitmap->pixels().writable({}) : dc->surface();
    if (!surface)
        return TRUE;
    const bool monochrome = dc->format() == PixelFormat::Monochrome;
    const auto pixel_of = [&](COLORREF colour) {
        return monochrome ? dc->device_pixel(colour) : raster::pixel_from_colorref(colour);
    };
    const auto make_row = [&](uint32_t* row, const raster::IntRect& area) {
        if (monochrome) {
            for (int x = area.left; x < area.right; ++x)
                row[x - area.left] = pixel_of(colours[x - whole.left]);
        } else {
            raster::pixels_from_colorrefs(row, colours + (area.left - whole.left),
                                          static_cast<size_t>(area.width()));
        }
    };
    dc->for_each_visible(whole, [&](const raster::IntRect& area) {
        const size_t width = static_cast<size_t>(area.width());
        if (!vertical && bitmap && dc->state.holes.empty()) {
            if (uint32_t* held = bitmap->pixels().hold_rows(area)) {
                make_row(held, area);
                return;
            }
        }
        // Down a bitmap, each row is one colour: the bitmap holds one per row.
        if (vertical && bitmap && dc->state.holes.empty()) {
            if (uint32_t* held = bitmap->pixels().hold_bands_down(area)) {
                const COLORREF* first = colours + (area.top - whole.top);
                if (monochrome) {
                    for (int y = 0; y < area.height(); ++y)
                        held[y] = pixel_of(first[y]);
                } else {
                    raster::pixels_from_colorrefs(held, first, static_cast<size_t>(area.height()));
                }
                return;
            }
        }
        if (bitmap)
            bitmap->pixels().writable(area);
        if (vertical) {
            for (int y = area.top; y < area.bottom; ++y)
                raster::fill_span(surface->row(y) + area.left, width, pixel_of(colours[y - whole.top]));
            return;
        }
        // The row is made once, in the first row, and copied to the others.
        uint32_t* first = surface->row(area.top) + area.left;
        make_row(first, area);
        if (raster::rows_repeat_cheaply(*surface, area)) {
            raster::repeat_rows(*surface, area, 1);
            return;
        }
        for (int y = area.top + 1; y < area.bottom; ++y)
            raster::copy_span(surface->row(y) + area.left, first, width);
    });
    return TRUE;
}

void PnRecordGradientFill(HDC handle, const TRIVERTEX* vertices, ULONG vertex_count, ULONG mode) {
    if (!recording(handle))
        return;
    RecordedCall call = recorded(DrawingCall::GradientFill, handle, {static_cast<long>(mode)});
    if (vertices && vertex_count <= 1024) {
        for (ULONG index = 0; index < vertex_count; ++index) {
            call.values.push_back(vertices[index].x);
            call.values.push_back(vertices[index].y);
            call.vertices.push_back(vertices[index]);
        }
    }
    record(call);
}
