// Solid, tiled and inverting fills.
#include "raster/operations.h"
#include "raster/span.h"

#include <algorithm>
#include <cstring>

namespace pn::raster {

namespace {

// The most rows of a tile's period worth copying down again (see fill_pattern).
constexpr size_t kRepeatPeriodBytes = size_t{256} << 10;

IntRect inside(const Surface& surface, IntRect rect) {
    return intersection(rect, surface_bounds(surface));
}

// The tile column or row that position `value` falls on; origins may be far
// away or negative, so the difference is taken in 64 bits.
int wrap(int value, int origin, int size) {
    const int64_t offset = (static_cast<int64_t>(value) - origin) % size;
    return static_cast<int>(offset < 0 ? offset + size : offset);
}

} // namespace

void fill_rect_inside(const Surface& surface, IntRect rect, uint32_t pixel) {
    const size_t width = static_cast<size_t>(rect.width());
    if (rect.height() == 1 && width * sizeof(uint32_t) < kMinStreamingBytes) {
        // One row: a band of a gradient down the banner.
        fill_span(surface.row(rect.top) + rect.left, width, pixel);
        return;
    }
    if (rect.left == 0 && width == static_cast<size_t>(surface.stride)) {
        // Whole rows of a packed surface are one run; one larger than the caches
        // bypasses them, as memset does.
        const size_t count = width * static_cast<size_t>(rect.height());
        if (count * sizeof(uint32_t) >= streaming_bytes()) {
            stream_fill_span(surface.row(rect.top), count, pixel);
            finish_streaming();
        } else {
            fill_span(surface.row(rect.top), count, pixel);
        }
        return;
    }
    if (width <= 4) {
        // A column a few pixels wide (a gradient band, a line of a frame): the
        // stores themselves, without a call per row.
        uint32_t* row = surface.row(rect.top) + rect.left;
        const intptr_t stride = surface.stride;
        uint32_t* const end = row + static_cast<intptr_t>(rect.height()) * stride;
        if (width == 1) {
            for (; row != end; row += stride)
                *row = pixel;
            return;
        }
        for (; row != end; row += stride)
            for (size_t x = 0; x < width; ++x)
                row[x] = pixel;
        return;
    }
    for (int y = rect.top; y < rect.bottom; ++y)
        fill_span(surface.row(y) + rect.left, width, pixel);
}

void fill_pattern(const Surface& surface, IntRect rect, const Pattern& pattern) {
    rect = inside(surface, rect);
    if (rect.empty() || !pattern.pixels || pattern.width <= 0 || pattern.height <= 0)
        return;
    const int first_column = wrap(rect.left, pattern.origin_x, pattern.width);
    const int span = pattern.span >= pattern.width ? pattern.span : pattern.width;
    int tile_row = wrap(rect.top, pattern.origin_y, pattern.height);
    // A fill larger than the caches would only push the tile out of them.
    const bool streaming =
        static_cast<size_t>(rect.width()) * static_cast<size_t>(rect.height()) * sizeof(uint32_t) >=
        streaming_bytes();
    // Rows copied from the first tile period are read back from wherever that
    // period fits: a period beyond the second-level cache costs more to read
    // than the widened tile does to copy again, row by row.
    const size_t period_bytes = static_cast<size_t>(std::min(rect.height(), pattern.height)) *
                                static_cast<size_t>(surface.stride) * sizeof(uint32_t);
    const bool packed =
        !streaming && rows_repeat_cheaply(surface, rect) && period_bytes <= kRepeatPeriodBytes;
    const int tiled_rows = packed ? std::min(rect.height(), pattern.height) : rect.height();
    for (int y = rect.top; y < rect.top + tiled_rows; ++y) {
        const uint32_t* source = pattern.pixels + static_cast<intptr_t>(tile_row) * pattern.stride;
        uint32_t* destination = surface.row(y) + rect.left;
        int remaining = rect.width();
        int column = first_column;
        while (remaining > 0) {
            const int run = std::min(remaining, span - column);
            if (streaming)
                stream_span(destination, source + column, static_cast<size_t>(run));
            else
                std::memcpy(destination, source + column, static_cast<size_t>(run) * sizeof(uint32_t));
            destination += run;
            remaining -= run;
            column = 0;
        }
        if (++tile_row == pattern.height)
            tile_row = 0;
    }
    if (streaming)
        finish_streaming();
    if (packed)
        repeat_rows(surface, rect, tiled_rows);
}

bool rows_repeat_cheaply(const Surface& surface, const IntRect& rect) {
    return rect.left == 0 && rect.width() == surface.stride;
}

void repeat_rows_in_blocks(const Surface& surface, const IntRect& rect, int period, size_t block_bytes) {
    if (period <= 0)
        return;
    const size_t row_bytes = static_cast<size_t>(surface.stride) * sizeof(uint32_t);
    const int block_periods = std::max<int>(1, static_cast<int>(block_bytes / row_bytes) / period);
    const int block_rows = block_periods * period;
    // Rows made so far are a whole number of periods whenever a copy is needed,
    // so every copied row lands on a row of the same phase.
    for (int y = rect.top + period; y < rect.bottom;) {
        const int made = y - rect.top;
        const int count = std::min({rect.bottom - y, made, block_rows});
        std::memcpy(surface.row(y), surface.row(rect.top), static_cast<size_t>(count) * row_bytes);
        y += count;
    }
}

void repeat_rows_each(const Surface& surface, const IntRect& rect, int period) {
    if (period <= 0 || rect.height() <= period)
        return;
    const size_t width = static_cast<size_t>(rect.width());
    if (period == 1) {
        // One row down all the others: its pieces are loaded once for many rows.
        copy_row_down(surface.row(rect.top + 1) + rect.left, surface.stride,
                      surface.row(rect.top) + rect.left, width, static_cast<size_t>(rect.height() - 1));
        return;
    }
    // Rows in order, as the prefetcher follows them: the rows of one phase lie a
    // period apart, which for a tall tile is beyond the second-level cache.
    int phase = 0;
    for (int y = rect.top + period; y < rect.bottom; ++y) {
        copy_row_down(surface.row(y) + rect.left, surface.stride, surface.row(rect.top + phase) + rect.left,
                      width, 1);
        if (++phase == period)
            phase = 0;
    }
}

bool repeat_rows_takes_each(int width, int period) {
    // Short rows gain only where one row goes down all the others; even then,
    // rows that do not all start on a vector boundary lose more to the stores
    // at each row's ends than a block copy does.
    const size_t count = static_cast<size_t>(width);
    return count * sizeof(uint32_t) >= kRepeatEachRowBytes ||
           (period == 1 && count % 8 == 0 && copies_row_down_in_place(count));
}

void repeat_rows(const Surface& surface, const IntRect& rect, int period) {
    // Measured (bench_draw's repeat cases): one row that stays in the
    // first-level cache, stored into row after row, keeps the pace of memset,
    // while a large block copy reads back from further out and costs a third
    // more. Where each row would take a call to memcpy, short rows lose more to
    // the calls than a block loses, so they are copied in blocks that double up
    // to what that cache keeps.
    if (repeat_rows_takes_each(rect.width(), period))
        repeat_rows_each(surface, rect, period);
    else
        repeat_rows_in_blocks(surface, rect, period, kRepeatBlockBytes);
}

void fill_paint(const Surface& surface, IntRect rect, const Paint& paint) {
    if (paint.kind == Paint::Kind::Solid)
        fill_rect(surface, rect, paint.pixel);
    else
        fill_pattern(surface, rect, paint.pattern);
}

void invert_rect(const Surface& surface, IntRect rect) {
    combine(surface, rect, nullptr, 0, 0, nullptr, 0x55);
}

} // namespace pn::raster
