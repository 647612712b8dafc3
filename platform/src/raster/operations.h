// Raster operations on surfaces: fills, tiles, copies with the ternary raster
// codes, scaling, lines and masked images. Callers clip first: every rectangle
// handed in here must already lie inside its surfaces (it is cut to their
// bounds once more, as a guard, never widened).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "raster/surface.h"

namespace pn::raster {

// A tile repeated over the plane; (origin_x, origin_y) is where a tile's top-left
// pixel lands, in the coordinates of the surface being filled.
struct Pattern {
    const uint32_t* pixels = nullptr;
    int width = 0; // the period of the tile
    int height = 0;
    int stride = 0;
    // How many pixels of each row may be read from column 0: the tile may be
    // stored repeated side by side (a multiple of width), so that a long row
    // takes few copies. 0 means width.
    int span = 0;
    int origin_x = 0;
    int origin_y = 0;
};

// What the "pattern" operand of a raster code is: a colour or a tile.
struct Paint {
    enum class Kind : uint8_t { Solid, Tiled } kind = Kind::Solid;
    uint32_t pixel = 0;
    Pattern pattern;
};

// `rect` must lie inside the surface and not be empty: for callers that have
// cut it already (a context's clip never reaches outside its surface).
void fill_rect_inside(const Surface& surface, IntRect rect, uint32_t pixel);
inline void fill_rect(const Surface& surface, IntRect rect, uint32_t pixel) {
    rect = intersection(rect, surface_bounds(surface));
    if (!rect.empty())
        fill_rect_inside(surface, rect, pixel);
}
void fill_pattern(const Surface& surface, IntRect rect, const Pattern& pattern);
void fill_paint(const Surface& surface, IntRect rect, const Paint& paint);
void invert_rect(const Surface& surface, IntRect rect);

// Whole rows of a packed surface that repeat every `period` rows can be made
// by copying them from the first period: short rows in blocks of several rows,
// to spare a call per row, long ones one at a time from a row kept cached.
bool rows_repeat_cheaply(const Surface& surface, const IntRect& rect);
// The first `period` rows of rect (which spans whole rows) are made; copies them
// over the rest of rect.
void repeat_rows(const Surface& surface, const IntRect& rect, int period);
// The two ways repeat_rows may take, open so that they can be measured and
// compared with each other: the first period copied down in blocks of rows that
// double up to `block_bytes`, or each row copied from its row of the first period.
void repeat_rows_in_blocks(const Surface& surface, const IntRect& rect, int period, size_t block_bytes);
void repeat_rows_each(const Surface& surface, const IntRect& rect, int period);
// Rows at least this long, or one row a whole number of vectors wide that the
// vector copy stores into all the others without a call per row, are copied
// one at a time; others in blocks of at most kRepeatBlockBytes.
inline constexpr size_t kRepeatEachRowBytes = 512;
bool repeat_rows_takes_each(int width, int period);
inline constexpr size_t kRepeatBlockBytes = size_t{32} << 10;

// The ternary raster code is the high byte pair's low byte of a raster
// operation value (SRCCOPY's 0xCC): bit (P << 2 | S << 1 | D) of it is the result
// for pattern bit P, source bit S and destination bit D. `source` may be null for
// codes that read no source; `paint` may be null for codes that read no pattern.
// Source and destination may be the same surface, overlapping.
// The codes with paths of their own; every other code is evaluated bit by bit.
namespace ternary {
inline constexpr uint8_t kSourceCopy = 0xCC;        // the source as it is
inline constexpr uint8_t kSourceAnd = 0x88;         // source AND destination
inline constexpr uint8_t kSourcePaint = 0xEE;       // source OR destination
inline constexpr uint8_t kSourceInvert = 0x66;      // source XOR destination
inline constexpr uint8_t kNotSourceCopy = 0x33;     // the source inverted
inline constexpr uint8_t kDestinationInvert = 0x55; // the destination inverted
inline constexpr uint8_t kBlackness = 0x00;
inline constexpr uint8_t kWhiteness = 0xFF;
inline constexpr uint8_t kPatternCopy = 0xF0;   // the pattern as it is
inline constexpr uint8_t kPatternInvert = 0x5A; // pattern XOR destination
} // namespace ternary

void combine(const Surface& destination, IntRect rect, const Surface* source, int source_x, int source_y,
             const Paint* paint, uint8_t code);
bool code_reads_source(uint8_t code);
bool code_reads_pattern(uint8_t code);

// Nearest-neighbour scaling of source_rect onto destination_rect (both
// non-empty); only the part of destination_rect inside `clip` is written.
void stretch(const Surface& destination, IntRect destination_rect, IntRect clip, const Surface& source,
             IntRect source_rect, uint8_t code);

// A one-pixel line from (x0, y0) towards (x1, y1). The end point itself is left
// out, whatever the direction, so that lines joined end to start never paint a
// pixel twice. Where the ideal line passes exactly half-way between two pixels
// across its run, the pixel nearer the start is lit, so a line and its reverse
// may differ at those steps. Pixels outside `clip` are skipped.
void draw_line(const Surface& surface, IntRect clip, int x0, int y0, int x1, int y1, uint32_t pixel);

// A line from (x0, y0) towards (x1, y1), neither axis-aligned, stepped along its
// longer axis: step k lies k pixels along from the start, `moved` pixels across.
struct LineWalk {
    LineWalk(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
        : x_major(std::llabs(x1 - x0) >= std::llabs(y1 - y0)),
          major(x_major ? std::llabs(x1 - x0) : std::llabs(y1 - y0)),
          minor(x_major ? std::llabs(y1 - y0) : std::llabs(x1 - x0)),
          major_step((x_major ? x1 - x0 : y1 - y0) < 0 ? -1 : 1),
          minor_step((x_major ? y1 - y0 : x1 - x0) < 0 ? -1 : 1), major_start(x_major ? x0 : y0),
          minor_start(x_major ? y0 : x0) {}

    // The steps [first, last) whose long-axis coordinate lies in [low, high); the
    // end point, step `major`, is never one of them.
    void steps_within(int64_t low, int64_t high, int64_t& first, int64_t& last) const {
        first = 0;
        last = major;
        if (major_step > 0) {
            first = std::max<int64_t>(first, low - major_start);
            last = std::min<int64_t>(last, high - major_start);
        } else {
            first = std::max<int64_t>(first, major_start - (high - 1));
            last = std::min<int64_t>(last, major_start - low + 1);
        }
    }
    // The point of step k, `moved` pixels across.
    void point(int64_t k, int64_t moved, int64_t& x, int64_t& y) const {
        const int64_t along = major_start + major_step * k;
        const int64_t across = minor_start + minor_step * moved;
        x = x_major ? along : across;
        y = x_major ? across : along;
    }

    bool x_major;
    int64_t major;
    int64_t minor;
    int major_step;
    int minor_step;
    int64_t major_start;
    int64_t minor_start;
};

// How far a line has moved across its long axis, step by step: at step k,
// k * minor / major rounded to the nearest pixel, where the ideal line passes
// exactly half-way the pixel nearer the start. Starts at step `first`. 2 k minor
// reaches 2^65 for a line between far corners of the coordinate range, so the
// first step is worked out in 128 bits and each later one by adding.
class LineSteps {
public:
    LineSteps(int64_t major, int64_t minor, int64_t first) : m_divisor(2 * major), m_increment(2 * minor) {
        const __int128 numerator = static_cast<__int128>(2) * first * minor + major - 1;
        m_moved = static_cast<int64_t>(numerator / m_divisor);
        m_remainder = static_cast<int64_t>(numerator % m_divisor);
    }
    int64_t moved() const { return m_moved; }
    void next() {
        // minor <= major, so one step moves across by one pixel at most.
        m_remainder += m_increment;
        if (m_remainder >= m_divisor) {
            m_remainder -= m_divisor;
            ++m_moved;
        }
    }

private:
    int64_t m_divisor;
    int64_t m_increment;
    int64_t m_moved = 0;
    int64_t m_remainder = 0;
};

// destination = (destination AND mask) XOR image over rect, the mask and image read
// from (source_x, source_y) onwards: transparent where the mask is white and the
// image black, the image's colour where the mask is black.
void draw_masked(const Surface& destination, IntRect rect, const Surface& mask, const Surface& image,
                 int source_x, int source_y);

} // namespace pn::raster
