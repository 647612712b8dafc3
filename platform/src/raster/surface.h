// A 32-bit pixel buffer: the one thing the rasterizer draws on. Pixels are
// 0x00RRGGBB in a uint32_t (blue in the lowest byte in memory); the top byte is
// always written as 0 and never read. Rows are `stride` pixels apart. The surface
// knows nothing of windows, devices or displays.
#pragma once

#include <algorithm>
#include <cstdint>

#include <platform/rects.h>

namespace pn::raster {

struct Surface {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0; // in pixels, >= width

    uint32_t* row(int y) const { return pixels + static_cast<intptr_t>(y) * stride; }
};

// Half-open integer rectangle: x in [left, right), y in [top, bottom).
struct IntRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    friend bool operator==(const IntRect&, const IntRect&) = default;
};

using detail::intersection;

inline IntRect surface_bounds(const Surface& surface) {
    return {0, 0, surface.width, surface.height};
}

inline uint32_t pixel_from_colorref(uint32_t colorref) {
    return ((colorref & 0xFF) << 16) | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF);
}
inline uint32_t colorref_from_pixel(uint32_t pixel) {
    return ((pixel >> 16) & 0xFF) | (pixel & 0xFF00) | ((pixel & 0xFF) << 16);
}

} // namespace pn::raster
