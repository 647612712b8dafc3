// What the drawing files share: turning a context's brush into a paint, and
// the clipped fills everything else is built on.
#pragma once

#include <cstdint>
#include <vector>

#include <platform/wintypes.h>

#include "gdi/dc.h"
#include "raster/operations.h"

namespace pn::gdi {

// False for a null brush or one that is not live: such a brush paints nothing.
bool brush_paint(const DeviceContext& dc, HBRUSH brush, raster::Paint& paint);
void fill_clipped(DeviceContext& dc, const raster::IntRect& rect, const raster::Paint& paint);
void fill_clipped(DeviceContext& dc, const raster::IntRect& rect, COLORREF colour);
// The framework's solid fill, recorded as such.
bool fill_solid_rect(HDC dc, const RECT& rect, COLORREF colour);

// The dots per inch of the screen the context's device pixels show on, and the
// width in device pixels of every line the platform draws itself there (edges,
// rings, glyph strokes): whole pixels, one per 96 dots per inch, rounded, so
// that all edges on one screen match.
int device_dots(const DeviceContext& dc);
int device_line_width(const DeviceContext& dc);

// A copy of part of a surface in the other pixel format (BitBlt's colour
// conversions).
std::vector<uint32_t> converted(const raster::Surface& source, const raster::IntRect& area,
                                const DeviceContext& from, const DeviceContext& to);

// On a scaled context (gdi/scaled_draw.cpp): the brush's tile with its logical
// origin at (origin_x, origin_y) of the surface, false when it cannot be had;
// a pen's line; whether a copy is one of device pixels one for one, and the
// copy that picks the source's pixels when it is not.
bool scaled_tile(const DeviceContext& dc, const Brush& brush, int64_t origin_x, int64_t origin_y,
                 raster::Pattern& out);
void scaled_line(DeviceContext& dc, const Pen& pen, POINT from, POINT to);
bool copies_device_pixels(const DeviceContext& dc, const DeviceContext& source, int64_t x, int64_t y,
                          int64_t source_x, int64_t source_y);
BOOL resampled_copy(DeviceContext& dc, DeviceContext& source, const raster::IntRect& destination, int x,
                    int y, int source_x, int source_y, uint8_t code);

} // namespace pn::gdi
