// Drawing on a scaled context (gdi/scale.h) where the scale changes more than
// where a shape lands: a pattern's tile, a line's pixels and a copy between
// contexts at different scales. Everything else maps its rectangle and draws
// as at 1.
#include <algorithm>
#include <cstdlib>
#include <new>
#include <numeric>
#include <vector>

#include "gdi/dc.h"
#include "gdi/draw_internal.h"
#include "raster/operations.h"

namespace pn::gdi {

namespace {

int64_t positive_modulo(int64_t value, int64_t by) {
    const int64_t rest = value % by;
    return rest < 0 ? rest + by : rest;
}

// The logical period of a tile of `size` pixels that also spans a whole number
// of device pixels, so that the scaled tile repeats exactly.
int64_t scaled_period(int size, const Scale& scale) {
    return int64_t{size} *
           (Scale::kLogicalDots / std::gcd(int64_t{size} * scale.dots, int64_t{Scale::kLogicalDots}));
}

// For each device pixel along one axis of the destination from `first`, the
// source's device pixel that shows the same part of the same logical pixel;
// -1 where that lies outside the source.
std::vector<int> device_map(int first, int count, const Scale& to, int64_t to_corner, const Scale& from,
                            int64_t from_corner, int source_extent) {
    std::vector<int> map(static_cast<size_t>(count));
    for (int index = 0; index < count; ++index) {
        const int device = first + index;
        const int64_t logical = to.covering(device);
        const int64_t within = device - to.edge(logical);
        const int64_t source_logical = logical - to_corner + from_corner;
        const int64_t start = from.edge(source_logical);
        const int64_t span = from.edge(source_logical + 1) - start;
        const int64_t source = start + std::min(within, std::max<int64_t>(span - 1, 0));
        map[static_cast<size_t>(index)] =
            source >= 0 && source < source_extent ? static_cast<int>(source) : -1;
    }
    return map;
}

} // namespace

// The brush's tile as `dc` draws it, with its logical origin at (origin_x,
// origin_y) of the surface; false when it cannot be had.
bool scaled_tile(const DeviceContext& dc, const Brush& brush, int64_t origin_x, int64_t origin_y,
                 raster::Pattern& out) {
    const Scale scale = dc.scale;
    int64_t period_x = scaled_period(brush.pattern_width, scale);
    int64_t period_y = scaled_period(brush.pattern_height, scale);
    // An odd scale (97 dots per inch) repeats only after many tiles; past a
    // sane size the tile is taken as repeating at its own width, which puts a
    // seam of at most one device pixel between its copies.
    constexpr int64_t kLargestTile = int64_t{1} << 22;
    if (period_x * period_y * scale.dots * scale.dots / (Scale::kLogicalDots * Scale::kLogicalDots) >
        kLargestTile) {
        period_x = brush.pattern_width;
        period_y = brush.pattern_height;
    }
    const int phase_x = static_cast<int>(positive_modulo(origin_x, period_x));
    const int phase_y = static_cast<int>(positive_modulo(origin_y, period_y));
    Brush::ScaledTile& tile = brush.scaled;
    if (tile.dots != scale.dots || tile.phase_x != phase_x || tile.phase_y != phase_y ||
        tile.pixels.empty()) {
        const int width = scale.edge(period_x);
        const int height = scale.edge(period_y);
        try {
            tile.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        } catch (const std::bad_alloc&) {
            tile = {};
            return false;
        }
        const int device_x = scale.edge(phase_x);
        const int device_y = scale.edge(phase_y);
        for (int y = 0; y < height; ++y) {
            const int64_t logical_y = (scale.covering(device_y + y) - phase_y) % brush.pattern_height;
            const uint32_t* from = brush.pattern.data() + logical_y * brush.pattern_stride;
            uint32_t* row = tile.pixels.data() + static_cast<size_t>(y) * width;
            for (int x = 0; x < width; ++x)
                row[x] = from[(scale.covering(device_x + x) - phase_x) % brush.pattern_width];
        }
        tile.dots = scale.dots;
        tile.phase_x = phase_x;
        tile.phase_y = phase_y;
        tile.width = width;
        tile.height = height;
    }
    out.pixels = tile.pixels.data();
    out.width = out.stride = out.span = tile.width;
    out.height = tile.height;
    out.origin_x = scale.edge(clamp_coordinate(origin_x));
    out.origin_y = scale.edge(clamp_coordinate(origin_y));
    return true;
}

// A line on a scaled context: the logical line's pixels, each filled over the
// device pixels it covers, so that it lands where the unscaled line's would.
// Its pixels are the rasterizer's (raster/line.cpp), end point left out.
void scaled_line(DeviceContext& dc, const Pen& pen, POINT from, POINT to) {
    const int64_t x0 = moved(from.x, dc.origin_x()), y0 = moved(from.y, dc.origin_y());
    const int64_t x1 = moved(to.x, dc.origin_x()), y1 = moved(to.y, dc.origin_y());
    const int before = pen.width <= 1 ? 0 : (pen.width - 1) / 2;
    const int after = pen.width <= 1 ? 1 : pen.width - before;
    const Scale scale = dc.scale;
    const auto fill_logical = [&](int64_t left, int64_t top, int64_t right, int64_t bottom) {
        // Pinned first: a wide pen reaches past the pinned coordinates.
        const auto at = [&](int64_t value) { return scale.edge(clamp_coordinate(value)); };
        fill_clipped(dc, raster::IntRect{at(left), at(top), at(right), at(bottom)}, pen.colour);
    };
    if (x0 == x1 || y0 == y1) {
        // The run from the start up to, not including, the end; a wide pen
        // covers the square around each point.
        if (x0 == x1 && y0 == y1 && pen.width <= 1)
            return;
        const int64_t left = std::min(x0, x1) + (x1 < x0 ? 1 : 0),
                      right = std::max(x0, x1) + (x1 < x0 ? 1 : 0);
        const int64_t top = std::min(y0, y1) + (y1 < y0 ? 1 : 0),
                      bottom = std::max(y0, y1) + (y1 < y0 ? 1 : 0);
        if (pen.width <= 1)
            fill_logical(left, top, x0 == x1 ? left + 1 : right, y0 == y1 ? top + 1 : bottom);
        else
            fill_logical(std::min(x0, x1) - before, std::min(y0, y1) - before, std::max(x0, x1) + after,
                         std::max(y0, y1) + after);
        return;
    }
    // The logical span of the clip bounds the steps, as the rasterizer's does.
    const raster::IntRect clip = dc.clip();
    if (clip.empty())
        return;
    const raster::LineWalk walk(x0, y0, x1, y1);
    const int64_t low = scale.covering(walk.x_major ? clip.left : clip.top) - after;
    const int64_t high = scale.covering((walk.x_major ? clip.right : clip.bottom) - 1) + 1 + before;
    int64_t first = 0, last = 0;
    walk.steps_within(low, high, first, last);
    if (first >= last)
        return;
    for (raster::LineSteps steps(walk.major, walk.minor, first); first < last; ++first, steps.next()) {
        int64_t x = 0, y = 0;
        walk.point(first, steps.moved(), x, y);
        if (pen.width <= 1)
            fill_logical(x, y, x + 1, y + 1);
        else if (walk.x_major)
            fill_logical(x, y - before, x + 1, y + after);
        else
            fill_logical(x - before, y, x + after, y + 1);
    }
}

// Whether a copy between the two contexts is a copy of device pixels one for
// one: both at one scale, and at a fractional scale the two corners at the same
// phase of it, so that each logical pixel spans as many device pixels in both.
bool copies_device_pixels(const DeviceContext& dc, const DeviceContext& source, int64_t x, int64_t y,
                          int64_t source_x, int64_t source_y) {
    if (dc.scale != source.scale)
        return false;
    const int64_t period =
        Scale::kLogicalDots / std::gcd(int64_t{dc.scale.dots}, int64_t{Scale::kLogicalDots});
    return period == 1 || ((x - source_x) % period == 0 && (y - source_y) % period == 0);
}

// A copy between contexts at different scales (or phases): the source's pixels
// are picked for each destination device pixel, so that every logical pixel of
// the source lands on the device pixels its place in the destination covers.
BOOL resampled_copy(DeviceContext& dc, DeviceContext& source, const raster::IntRect& destination, int x,
                    int y, int source_x, int source_y, uint8_t code) {
    const raster::Surface* target = dc.surface();
    const raster::Surface* from = source.surface();
    if (!target || !from)
        return TRUE;
    raster::IntRect area = raster::intersection(destination, dc.clip());
    if (area.empty())
        return TRUE;
    std::vector<uint32_t> pixels;
    try {
        const std::vector<int> columns =
            device_map(area.left, area.width(), dc.scale, moved(x, dc.origin_x()), source.scale,
                       moved(source_x, source.origin_x()), from->width);
        const std::vector<int> rows =
            device_map(area.top, area.height(), dc.scale, moved(y, dc.origin_y()), source.scale,
                       moved(source_y, source.origin_y()), from->height);
        // The maps rise, so the part that reads inside the source is one run.
        const auto inside = [](const std::vector<int>& map, int& first, int& last) {
            first = 0;
            last = static_cast<int>(map.size());
            while (first < last && map[static_cast<size_t>(first)] < 0)
                ++first;
            while (last > first && map[static_cast<size_t>(last - 1)] < 0)
                --last;
        };
        int first_column, last_column, first_row, last_row;
        inside(columns, first_column, last_column);
        inside(rows, first_row, last_row);
        if (first_column >= last_column || first_row >= last_row)
            return TRUE;
        const raster::IntRect part{area.left + first_column, area.top + first_row, area.left + last_column,
                                   area.top + last_row};
        pixels.resize(static_cast<size_t>(part.width()) * static_cast<size_t>(part.height()));
        size_t index = 0;
        for (int row = first_row; row < last_row; ++row) {
            const uint32_t* line = from->row(rows[static_cast<size_t>(row)]);
            for (int column = first_column; column < last_column; ++column)
                pixels[index++] = line[columns[static_cast<size_t>(column)]];
        }
        area = part;
        if (source.format() != dc.format()) {
            const raster::Surface picked{pixels.data(), area.width(), area.height(), area.width()};
            pixels = converted(picked, raster::surface_bounds(picked), source, dc);
        }
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    const raster::Surface picked{pixels.data(), area.width(), area.height(), area.width()};
    raster::Paint paint;
    const bool has_brush = brush_paint(dc, dc.state.brush, paint);
    dc.for_each_visible(area, [&](const raster::IntRect& visible) {
        raster::combine(*target, visible, &picked, visible.left - area.left, visible.top - area.top,
                        has_brush ? &paint : nullptr, code);
    });
    return TRUE;
}

} // namespace pn::gdi
