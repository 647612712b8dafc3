// Stand-in until the drawing system's device contexts exist; replaced by them.
#include "gdi/window_dc.h"

namespace pn::gdi {
HDC create_window_dc(raster::Surface*, POINT, const raster::IntRect&) {
    return nullptr;
}
void release_window_dc(HDC) {}
} // namespace pn::gdi
