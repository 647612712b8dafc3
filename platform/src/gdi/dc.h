// The device-context record. A context draws onto a surface: a window's part of
// its top-level surface, or the bitmap selected into a memory context. Logical
// (0, 0) lies at base_origin + viewport on that surface. `device_clip` is the part
// of the surface the context may ever touch, `state.clip` the part it may touch
// now (always inside device_clip); both are surface coordinates, half-open. The
// text layer draws through this record too.
#pragma once

#include <vector>

#include <platform/wintypes.h>
#include <platform/winconst.h>

#include "gdi/objects.h"
#include "raster/surface.h"

namespace pn::gdi {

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
    ContextState state;
    std::vector<ContextState> saved;
    HBITMAP default_bitmap = nullptr; // memory contexts: their own 1 by 1 monochrome bitmap

    // The surface drawn on, or nullptr when there is none.
    const raster::Surface* surface() const;
    // Monochrome when a monochrome bitmap is selected into a memory context.
    PixelFormat format() const;
    // The clip's bounding rectangle on the surface; empty when nothing may be
    // drawn. Inside it, the holes are not drawn either: for_each_visible and
    // visible() take them into account.
    raster::IntRect clip() const { return state.clip; }
    // Calls `draw` with each part of `rect` (surface coordinates) that may be
    // drawn: rect cut to the clip, less the holes. Parts do not overlap.
    template <typename Draw> void for_each_visible(const raster::IntRect& rect, Draw&& draw) const;
    bool visible(int x, int y) const;

    int origin_x() const { return base_origin.x + state.viewport.x; }
    int origin_y() const { return base_origin.y + state.viewport.y; }
    // A logical rectangle on the surface, with coordinates clamped so that far-off
    // values cannot overflow; not clipped.
    raster::IntRect to_surface(const RECT& rect) const;
    raster::IntRect to_surface(LONG left, LONG top, LONG right, LONG bottom) const;
    POINT to_surface(POINT point) const;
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
DeviceContext* dc_from_handle(HDC dc);

} // namespace pn::gdi
