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
    const LineWalk walk(x0, y0, x1, y1);
    int64_t first = 0, last = 0;
    walk.steps_within(walk.x_major ? clip.left : clip.top, walk.x_major ? clip.right : clip.bottom, first,
                      last);
    if (first >= last)
        return;
    for (LineSteps steps(walk.major, walk.minor, first); first < last; ++first, steps.next()) {
        int64_t x = 0, y = 0;
        walk.point(first, steps.moved(), x, y);
        if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)
            surface.row(static_cast<int>(y))[x] = pixel;
    }
}

} // namespace pn::raster
