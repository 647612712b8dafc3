// The device-context record. A context draws onto a surface: a window's part of
// its top-level surface, or the bitmap selected into a memory context. Logical
// (0, 0) lies at base_origin + viewport on that surface. `device_clip` is the part
// of the surface the context may ever touch, `state.clip` the part it may touch
// now (always inside device_clip); both are surface coordinates, half-open. The
// text layer draws through this record too. On a scaled context (gdi/scale.h)
// logical coordinates and base_origin are in logical pixels of the surface and
// to_surface maps them to device pixels; both clips are device pixels.
#pragma once

#include <cstdint>
#include <vector>

#include <platform/wintypes.h>
#include <platform/winconst.h>

#include "gdi/objects.h"
#include "gdi/scale.h"
#include "raster/surface.h"

namespace pn::gdi {

// Coordinates far outside any surface are pinned here before they are moved by
// an origin, so no sum overflows; nothing this far out is ever drawn.
inline constexpr int64_t kCoordinateLimit = int64_t{1} << 28;

inline int clamp_coordinate(int64_t value) {
    return static_cast<int>(value < -kCoordinateLimit  ? -kCoordinateLimit
                            : value > kCoordinateLimit ? kCoordinateLimit
                                                       : value);
}

// A logical coordinate moved by an origin. The sum is taken in 64 bits, so it
// cannot overflow, and pinned once.
inline int moved(LONG value, int origin) {
    return clamp_coordinate(static_cast<int64_t>(value) + origin);
}

enum class ContextType : uint8_t { Window, Memory };

// What SaveDC keeps and RestoreDC brings back.
struct ContextState {
    HBITMAP bitmap = nullptr;
    HBRUSH brush = nullptr;
    HPEN pen = nullptr;
    HFONT font = nullptr;
    int background_mode = OPAQUE;
    COLORREF background_colour = RGB(255, 255, 255);
    COLORREF text_colour = RGB(0, 0, 0);
    UINT text_align = 0;
    POINT brush_origin{0, 0}; // surface-independent: in device pixels of the context
    POINT position{0, 0};     // the current position, logical
    POINT viewport{0, 0};
    raster::IntRect clip;
    // Rectangles inside `clip` that ExcludeClipRect took out of it when the cut
    // did not simply shorten it; nothing is drawn in them.
    std::vector<raster::IntRect> holes;
};

struct DeviceContext {
    ContextType type = ContextType::Memory;
    raster::Surface* window_surface = nullptr; // window contexts: owned by the window system
    POINT base_origin{0, 0};
    raster::IntRect device_clip;
    // A window context: its window's scale. A memory context: its selected
    // bitmap's, and `compatible_scale` that of the context it was made
    // compatible with, which the bitmaps made compatible with it take.
    Scale scale;
    Scale compatible_scale;
    ContextState state;
    std::vector<ContextState> saved;
    HBITMAP default_bitmap = nullptr; // memory contexts: their own 1 by 1 monochrome bitmap
    // The object behind state.bitmap as it was selected, so that each drawing
    // call need not look it up again. A selected bitmap cannot be deleted, so the
    // pointer stays good while state.bitmap still names it; any other handle
    // there is looked up.
    HBITMAP selected_handle = nullptr;
    Bitmap* selected_object = nullptr;

    // The bitmap selected into a memory context, or nullptr.
    Bitmap* selected_bitmap() const {
        return state.bitmap == selected_handle ? selected_object : bitmap_from_handle(state.bitmap);
    }

    // The surface drawn on, or nullptr when there is none.
    const raster::Surface* surface() const {
        if (type == ContextType::Window)
            return window_surface;
        const Bitmap* bitmap = selected_bitmap();
        return bitmap ? &bitmap->pixels().writable() : nullptr;
    }
    // The same, for a call that reads and writes nothing outside `area` (surface
    // coordinates).
    const raster::Surface* surface_within(const raster::IntRect& area) const {
        if (type == ContextType::Window)
            return window_surface;
        const Bitmap* bitmap = selected_bitmap();
        return bitmap ? &bitmap->pixels().writable(area) : nullptr;
    }
    // Monochrome when a monochrome bitmap is selected into a memory context.
    PixelFormat format() const {
        if (type == ContextType::Window)
            return PixelFormat::Colour;
        const Bitmap* bitmap = selected_bitmap();
        return bitmap ? bitmap->format : PixelFormat::Colour;
    }
    // The clip's bounding rectangle on the surface; empty when nothing may be
    // drawn. Inside it, the holes are not drawn either: for_each_visible and
    // visible() take them into account.
    raster::IntRect clip() const { return state.clip; }
    // Calls `draw` with each part of `rect` (surface coordinates) that may be
    // drawn: rect cut to the clip, less the holes. Parts do not overlap.
    template <typename Draw> void for_each_visible(const raster::IntRect& rect, Draw&& draw) const;
    bool visible(int x, int y) const;

    // Both terms are pinned to kCoordinateLimit when set, so the sum cannot overflow.
    int origin_x() const { return base_origin.x + state.viewport.x; }
    int origin_y() const { return base_origin.y + state.viewport.y; }
    // A logical rectangle on the surface, with coordinates clamped so that far-off
    // values cannot overflow; not clipped.
    raster::IntRect to_surface(const RECT& rect) const {
        return to_surface(rect.left, rect.top, rect.right, rect.bottom);
    }
    raster::IntRect to_surface(LONG left, LONG top, LONG right, LONG bottom) const {
        const int x = origin_x(), y = origin_y();
        const raster::IntRect rect{moved(left, x), moved(top, y), moved(right, x), moved(bottom, y)};
        return scale.identity() ? rect : to_device(rect);
    }
    // A point on the surface: the top-left device pixel of the logical pixel.
    POINT to_surface(POINT point) const {
        const POINT moved_point{moved(point.x, origin_x()), moved(point.y, origin_y())};
        return scale.identity() ? moved_point : POINT{scale.edge(moved_point.x), scale.edge(moved_point.y)};
    }
    // Logical surface coordinates to device ones.
    raster::IntRect to_device(const raster::IntRect& rect) const {
        return {scale.edge(rect.left), scale.edge(rect.top), scale.edge(rect.right), scale.edge(rect.bottom)};
    }
    // The pixel value that a colour takes on this context's surface (monochrome
    // surfaces take the nearer of black and white).
    uint32_t device_pixel(COLORREF colour) const;
};

// The parts of `rect` outside `hole`: up to four bands, appended to `out`.
void subtract(const raster::IntRect& rect, const raster::IntRect& hole, std::vector<raster::IntRect>& out);

template <typename Draw>
void DeviceContext::for_each_visible(const raster::IntRect& rect, Draw&& draw) const {
    const raster::IntRect inside = raster::intersection(rect, state.clip);
    if (inside.empty())
        return;
    if (state.holes.empty()) {
        draw(inside);
        return;
    }
    std::vector<raster::IntRect> parts{inside};
    std::vector<raster::IntRect> next;
    for (const raster::IntRect& hole : state.holes) {
        next.clear();
        for (const raster::IntRect& part : parts)
            subtract(part, hole, next);
        parts.swap(next);
    }
    for (const raster::IntRect& part : parts)
        draw(part);
}

// The context behind a handle, or nullptr for a handle that is not a live DC.
inline DeviceContext* dc_from_handle(HDC dc) {
    return lookup<DeviceContext>(dc, ObjectKind::DC);
}

} // namespace pn::gdi
