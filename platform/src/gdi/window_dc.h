// Where the window system meets the drawing system: a device context that draws
// into a window's part of its top-level surface. `origin` is where the window's
// client (0, 0) lies on the surface; `clip` (surface coordinates) is the area the
// context may touch: the window's visible part intersected with what is being
// painted. The window system owns the surface and keeps it alive until release.
// On a scaled window `origin` and `clip` are the logical pixels of the surface,
// which `scale` maps to its device pixels.
#pragma once

#include <platform/wintypes.h>

#include "gdi/scale.h"
#include "raster/surface.h"

namespace pn::gdi {

HDC create_window_dc(raster::Surface* surface, POINT origin, const raster::IntRect& clip, Scale scale = {});
void release_window_dc(HDC dc);

} // namespace pn::gdi
