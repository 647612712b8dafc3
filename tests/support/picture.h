// Pixels read back from wherever a test drew (a canvas, a window, the screen),
// and the one way tests read a pixel: as the COLORREF the drawing calls take,
// so an expectation is written with RGB() or GetSysColor() as the code under
// test was given it.
#pragma once

#include <cstdint>
#include <vector>

#include <platform/wintypes.h>
#include <platform/winconst.h>

#include "raster/surface.h"

namespace test {

// 0x00RRGGBB, rows top to bottom, no padding.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    bool operator==(const Picture&) const = default;
};

// The colour of pixel (x, y); CLR_INVALID outside the picture.
inline COLORREF pixel(const Picture& picture, int x, int y) {
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height)
        return CLR_INVALID;
    return pn::raster::colorref_from_pixel(
        picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)]);
}

} // namespace test
