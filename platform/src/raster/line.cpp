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
    // Step along the longer axis; at step k the shorter axis has moved
    // k * minor / major, rounded to the nearest pixel. Where the ideal line
    // passes exactly half-way between two pixels, the one nearer the start is
    // lit: from (4, 2) to (7, 16) the row y = 9 gets x = 5, not 6. Only the
    // steps whose long-axis pixel lies inside the clip are visited, so a line
    // from far outside the surface costs no more than one across it.
    const int64_t dx = static_cast<int64_t>(x1) - x0;
    const int64_t dy = static_cast<int64_t>(y1) - y0;
    const bool x_major = std::llabs(dx) >= std::llabs(dy);
    const int64_t major = x_major ? std::llabs(dx) : std::llabs(dy);
    const int64_t minor = x_major ? std::llabs(dy) : std::llabs(dx);
    const int major_step = (x_major ? dx : dy) < 0 ? -1 : 1;
    const int minor_step = (x_major ? dy : dx) < 0 ? -1 : 1;
    const int64_t major_start = x_major ? x0 : y0;
    const int64_t minor_start = x_major ? y0 : x0;
    const int64_t low = x_major ? clip.left : clip.top;
    const int64_t high = x_major ? clip.right : clip.bottom; // exclusive
    // Steps k in [first, last) put the long axis inside [low, high).
    int64_t first = 0;
    int64_t last = major;
    if (major_step > 0) {
        first = std::max<int64_t>(first, low - major_start);
        last = std::min<int64_t>(last, high - major_start);
    } else {
        first = std::max<int64_t>(first, major_start - (high - 1));
        last = std::min<int64_t>(last, major_start - low + 1);
    }
    if (first >= last)
        return;
    for (LineSteps steps(major, minor, first); first < last; ++first, steps.next()) {
        const int64_t along = major_start + major_step * first;
        const int64_t across = minor_start + minor_step * steps.moved();
        const int64_t x = x_major ? along : across;
        const int64_t y = x_major ? across : along;
        if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)
            surface.row(static_cast<int>(y))[x] = pixel;
    }
}

} // namespace pn::raster
