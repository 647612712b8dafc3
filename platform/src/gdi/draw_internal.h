// What the drawing files share: turning a context's brush into a paint, and
// the clipped fills everything else is built on.
#pragma once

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

} // namespace pn::gdi
