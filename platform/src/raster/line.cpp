// Lines one pixel wide. The end point is never drawn: a line from (0, 0) to
// (4, 0) paints x = 0..3, and from (4, 0) to (0, 0) paints x = 4..1.
#include "raster/operations.h"
#include "raster/span.h"

#include <algorithm>
#include <cstdlib>

namespace pn::raster {

void draw_line(const Surface& surface, IntRect clip, int x0, int y0, int x1, int y1, uint32_t pixel) {
    clip = intersection(clip, surface_bounds(surface));
    if (clip.empty())
        return;
    if (y0 == y1) {
        // Horizontal: the run from x0 up to, not including, x1.
        const int64_t from = x0 <= x1 ? x0 : static_cast<int64_t>(x1) + 1;
        const int64_t to = x0 <= x1 ? x1 : static_cast<int64_t>(x0) + 1;
        if (y0 < clip.top || y0 >= clip.bottom)
            return;
        const int64_t left = std::max<int64_t>(from, clip.left);
        const int64_t right = std::min<int64_t>(to, clip.right);
        if (left < right)
            fill_span(surface.row(y0) + left, static_cast<size_t>(right - left), pixel);
        return;
    }
    if (x0 == x1) {
        const int64_t from = y0 <= y1 ? y0 : static_cast<int64_t>(y1) + 1;
        const int64_t to = y0 <= y1 ? y1 : static_cast<int64_t>(y0) + 1;
        if (x0 < clip.left || x0 >= clip.right)
            return;
        const int64_t top = std::max<int64_t>(from, clip.top);
        const int64_t bottom = std::min<int64_t>(to, clip.bottom);
        for (int64_t y = top; y < bottom; ++y)
            surface.row(static_cast<int>(y))[x0] = pixel;
        return;
    }
    // Bresenham over the longer axis, stopping one step short of the end.
    const int64_t dx = std::llabs(static_cast<int64_t>(x1) - x0);
    const int64_t dy = -std::llabs(static_cast<int64_t>(y1) - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    const int64_t steps = std::max(dx, -dy);
    int64_t error = dx + dy;
    int64_t x = x0;
    int64_t y = y0;
    for (int64_t step = 0; step < steps; ++step) {
        if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)
            surface.row(static_cast<int>(y))[x] = pixel;
        const int64_t doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += sx;
        }
        if (doubled <= dx) {
            error += dx;
            y += sy;
        }
    }
}

} // namespace pn::raster
