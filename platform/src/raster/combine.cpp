// Copies and the ternary raster codes. The codes that controls and the
// framework use every frame (copy, and, or, xor, inverted copy) have loops of
// their own; every other code goes through the general bitwise evaluation.
#include "raster/operations.h"
#include "raster/span.h"

#include <algorithm>
#include <vector>

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
// SSE2 is part of every x86-64 processor, so no run-time check is needed. Elsewhere the macro
// stays undefined, `#if` reads it as 0, and the scalar loops do whole rows.
#define PN_RASTER_SSE2 1
#endif

namespace pn::raster {

namespace {

// The colour sits in the low 24 bits. Complementing a pixel sets its top byte, so results that use
// ~ are masked with this.
constexpr uint32_t kColourBits = 0x00FFFFFF;

// Bit `term` of the code is the result where pattern, source and destination have the bits 4, 2
// and 1 of `term`. The result is the or of the terms whose bit is set. Code 0x88 has bits 3 and 7:
// both need source and destination set and differ only in the pattern, which leaves source &
// destination.
uint32_t evaluate(uint8_t code, uint32_t pattern, uint32_t source, uint32_t destination) {
    uint32_t result = 0;
    for (int term = 0; term < 8; ++term) {
        if ((code & (1 << term)) == 0)
            continue;
        result |= ((term & 4) ? pattern : ~pattern) & ((term & 2) ? source : ~source) &
                  ((term & 1) ? destination : ~destination);
    }
    return result & kColourBits;
}

enum class Binary : uint8_t { And, Or, Xor };

// destination[i] = destination[i] op source[i], four pixels at a time.
template <Binary op> void binary_span(uint32_t* destination, const uint32_t* source, size_t count) {
    size_t index = 0;
#if PN_RASTER_SSE2
    // Unaligned loads and stores, as a span may start at any pixel. For 10 pixels this loop does 8
    // and the scalar loop below the last 2.
    for (; index + 4 <= count; index += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + index));
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + index));
        __m128i r;
        if constexpr (op == Binary::And)
            r = _mm_and_si128(d, s);
        else if constexpr (op == Binary::Or)
            r = _mm_or_si128(d, s);
        else
            r = _mm_xor_si128(d, s);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + index), r);
    }
#endif
    for (; index < count; ++index) {
        if constexpr (op == Binary::And)
            destination[index] &= source[index];
        else if constexpr (op == Binary::Or)
            destination[index] |= source[index];
        else
            destination[index] ^= source[index];
    }
}

void not_copy_span(uint32_t* destination, const uint32_t* source, size_t count) {
    for (size_t index = 0; index < count; ++index)
        destination[index] = ~source[index] & kColourBits;
}

void xor_value_span(uint32_t* destination, size_t count, uint32_t value) {
    for (size_t index = 0; index < count; ++index)
        destination[index] ^= value;
}

// The remainder takes the sign of the dividend, so places before the origin need `size` added:
// value 3, origin 5, size 8 gives -2, then 6. The subtraction is done in 64 bits because it could
// overflow an int. `size` must be above zero.
int wrap(int value, int origin, int size) {
    const int64_t offset = (static_cast<int64_t>(value) - origin) % size;
    return static_cast<int>(offset < 0 ? offset + size : offset);
}

// The pattern operand of one row, laid out under the row's pixels.
void pattern_row(const Paint& paint, int y, int left, size_t count, uint32_t* out) {
    // A pattern without pixels or with an empty size counts as all zeros. This also keeps a zero
    // size away from wrap(), which would divide by it.
    if (paint.kind == Paint::Kind::Solid || !paint.pattern.pixels || paint.pattern.width <= 0 ||
        paint.pattern.height <= 0) {
        fill_span(out, count, paint.kind == Paint::Kind::Solid ? paint.pixel : 0);
        return;
    }
    const Pattern& pattern = paint.pattern;
    const uint32_t* tile =
        pattern.pixels + static_cast<intptr_t>(wrap(y, pattern.origin_y, pattern.height)) * pattern.stride;
    // Only the first column needs the division; after that the column steps along and returns to 0
    // at the tile's edge. With left 10, origin 0 and width 8 the row starts at tile column 2.
    int column = wrap(left, pattern.origin_x, pattern.width);
    for (size_t index = 0; index < count; ++index) {
        out[index] = tile[column];
        if (++column == pattern.width)
            column = 0;
    }
}

// `source` and `pattern` may be null only for codes that do not read them, since the cases below
// use them unchecked. combine() decides this with code_reads_source() and code_reads_pattern().
void combine_row(uint8_t code, uint32_t* destination, const uint32_t* source, const uint32_t* pattern,
                 size_t count) {
    switch (code) {
    case ternary::kSourceCopy:
        copy_span(destination, source, count);
        return;
    case ternary::kSourceAnd:
        binary_span<Binary::And>(destination, source, count);
        return;
    case ternary::kSourcePaint:
        binary_span<Binary::Or>(destination, source, count);
        return;
    case ternary::kSourceInvert:
        binary_span<Binary::Xor>(destination, source, count);
        return;
    case ternary::kNotSourceCopy:
        not_copy_span(destination, source, count);
        return;
    case ternary::kDestinationInvert:
        xor_value_span(destination, count, kColourBits);
        return;
    case ternary::kBlackness:
        fill_span(destination, count, 0);
        return;
    case ternary::kWhiteness:
        fill_span(destination, count, kColourBits);
        return;
    // combine() sends a pattern copy with a paint to fill_paint(), so from there this case is
    // reached only without one, and the pattern row is zeros.
    case ternary::kPatternCopy:
        copy_span(destination, pattern, count);
        return;
    case ternary::kPatternInvert:
        binary_span<Binary::Xor>(destination, pattern, count);
        return;
    default:
        break;
    }
    // A null operand stands as 0, which cannot change the result of a code that does not depend on
    // it.
    for (size_t index = 0; index < count; ++index)
        destination[index] =
            evaluate(code, pattern ? pattern[index] : 0, source ? source[index] : 0, destination[index]);
}

// Whether the rows a copy writes and the rows it reads share any memory.
bool overlap(const Surface& destination, const IntRect& rect, const Surface& source, int source_y) {
    // Whole rows are compared, from the first row's start to the last row's end, so two rectangles
    // side by side in the same rows count as overlapping and merely take the slower loop.
    // Addresses are compared as integers because the order of pointers into different arrays is
    // unspecified. `rect` must not be empty.
    const uintptr_t write_begin = reinterpret_cast<uintptr_t>(destination.row(rect.top));
    const uintptr_t write_end =
        reinterpret_cast<uintptr_t>(destination.row(rect.bottom - 1) + destination.width);
    const uintptr_t read_begin = reinterpret_cast<uintptr_t>(source.row(source_y));
    const uintptr_t read_end =
        reinterpret_cast<uintptr_t>(source.row(source_y + rect.height() - 1) + source.width);
    return write_begin < read_end && read_begin < write_end;
}

} // namespace

// Bits 2, 3, 6 and 7 of a code are the results with the source bit set; shifted down by 2 they lie
// over those with it clear. If the halves agree, the source makes no difference. For 0xCC they are
// 0x33 and 0, so it is read; for 0xF0 both are 0x30, so it is not.
bool code_reads_source(uint8_t code) {
    return ((code >> 2) & 0x33) != (code & 0x33);
}

// The same test with the pattern bit, which splits the code into its upper and lower four bits:
// 0xF0 gives 0x0F against 0, so the pattern is read, while 0xCC gives 0x0C twice.
bool code_reads_pattern(uint8_t code) {
    return ((code >> 4) & 0x0F) != (code & 0x0F);
}

// Narrows the rectangle to pixels that can be written, tries the shortcuts for plain fills and
// copies, and leaves the rest to a loop over rows. The narrowing must come first, as the shortcuts
// do no bounds checks here.
void combine(const Surface& destination, IntRect rect, const Surface* source, int source_x, int source_y,
             const Paint* paint, uint8_t code) {
    const bool reads_source = code_reads_source(code);
    const bool reads_pattern = code_reads_pattern(code);
    if (reads_source && !source)
        return;
    rect = intersection(rect, surface_bounds(destination));
    if (reads_source && !rect.empty()) {
        // Only pixels with a source pixel behind them are written. The offset is
        // kept in 64 bits: a source position may lie anywhere.
        const int64_t offset_x = static_cast<int64_t>(source_x) - rect.left;
        const int64_t offset_y = static_cast<int64_t>(source_y) - rect.top;
        // Destination column x reads source column x + offset_x, which must lie from 0 up to the
        // source's width. For columns 0 to 10, source_x -3 and a source 5 wide, the offset is -3,
        // left becomes 3, right 8, and source_x ends as 0.
        const int64_t left = std::max<int64_t>(rect.left, -offset_x);
        const int64_t top = std::max<int64_t>(rect.top, -offset_y);
        const int64_t right = std::min<int64_t>(rect.right, source->width - offset_x);
        const int64_t bottom = std::min<int64_t>(rect.bottom, source->height - offset_y);
        if (left >= right || top >= bottom)
            return;
        rect = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                static_cast<int>(bottom)};
        source_x = static_cast<int>(left + offset_x);
        source_y = static_cast<int>(top + offset_y);
    }
    if (rect.empty())
        return;
    if (code == ternary::kPatternCopy && paint) {
        fill_paint(destination, rect, *paint);
        return;
    }
    if (code == ternary::kSourceCopy && rect.left == 0 && source_x == 0 &&
        rect.width() == destination.stride && source->stride == destination.stride) {
        // Whole rows of two packed surfaces: one copy, not one per row.
        copy_span(destination.row(rect.top), source->row(source_y),
                  static_cast<size_t>(rect.width()) * static_cast<size_t>(rect.height()));
        return;
    }
    const size_t width = static_cast<size_t>(rect.width());
    // The code is tested first: a source copy always has a source by this point, while other codes
    // may come with a null one that overlap() could not take.
    if (code == ternary::kSourceCopy && !overlap(destination, rect, *source, source_y)) {
        // A copy between two surfaces, as every off-screen paint ends: rows
        // straight across, without the general loop's bookkeeping per row.
        copy_rows_disjoint(destination.row(rect.top) + rect.left, destination.stride,
                           source->row(source_y) + source_x, source->stride, width,
                           static_cast<size_t>(rect.height()));
        return;
    }
    std::vector<uint32_t> pattern_pixels;
    if (reads_pattern) {
        // One row of pattern, refilled for each row drawn. Without a paint it stays zero
        // throughout.
        pattern_pixels.resize(width);
        if (!paint)
            std::fill(pattern_pixels.begin(), pattern_pixels.end(), 0u);
    }
    // A copy down or to the right within one surface must walk from the far end,
    // or it reads pixels it has already overwritten.
    const bool same = reads_source && source->pixels == destination.pixels;
    // Moving rows 0 to 4 onto 2 to 6 writes row 6 from row 4 first. From the top, row 2 would be
    // overwritten before row 4 had read it.
    const bool bottom_up = same && source_y < rect.top;
    std::vector<uint32_t> row_copy;
    // When source and destination share their rows, no order of rows helps: an xor one pixel to
    // the right would read pixels it had just changed. Each source row is therefore set aside
    // before it is combined.
    if (same && source_y == rect.top && code != ternary::kSourceCopy)
        row_copy.resize(width);
    for (int step = 0; step < rect.height(); ++step) {
        const int y = bottom_up ? rect.bottom - 1 - step : rect.top + step;
        uint32_t* out = destination.row(y) + rect.left;
        const uint32_t* in = nullptr;
        if (reads_source) {
            in = source->row(source_y + (y - rect.top)) + source_x;
            if (!row_copy.empty()) {
                copy_span(row_copy.data(), in, width);
                in = row_copy.data();
            }
        }
        if (reads_pattern && paint)
            pattern_row(*paint, y, rect.left, width, pattern_pixels.data());
        combine_row(code, out, in, reads_pattern ? pattern_pixels.data() : nullptr, width);
    }
}

// Each destination pixel takes the one source pixel at its proportional place, rounded down: 4
// columns stretched to 8 are read as 0, 0, 1, 1, 2, 2, 3, 3. A pattern operand counts as 0.
void stretch(const Surface& destination, IntRect destination_rect, IntRect clip, const Surface& source,
             IntRect source_rect, uint8_t code) {
    if (destination_rect.empty() || source_rect.empty())
        return;
    const IntRect area = intersection(intersection(destination_rect, clip), surface_bounds(destination));
    if (area.empty())
        return;
    const int64_t destination_width = destination_rect.width();
    const int64_t destination_height = destination_rect.height();
    const int64_t source_width = source_rect.width();
    const int64_t source_height = source_rect.height();
    const IntRect source_bounds = surface_bounds(source);
    // The column choice is the same for every row, so it is worked out once. Places are measured
    // from the full destination rectangle, not the clipped area, so a partial repaint picks the
    // same pixels as a full one.
    std::vector<int> columns(static_cast<size_t>(area.width()));
    for (int x = area.left; x < area.right; ++x)
        columns[static_cast<size_t>(x - area.left)] = static_cast<int>(
            source_rect.left + ((x - destination_rect.left) * source_width) / destination_width);
    for (int y = area.top; y < area.bottom; ++y) {
        const int source_y = static_cast<int>(source_rect.top + ((y - destination_rect.top) * source_height) /
                                                                    destination_height);
        // Destination pixels whose source pixel lies outside the surface keep their value.
        if (source_y < source_bounds.top || source_y >= source_bounds.bottom)
            continue;
        const uint32_t* in = source.row(source_y);
        uint32_t* out = destination.row(y);
        for (int x = area.left; x < area.right; ++x) {
            const int source_x = columns[static_cast<size_t>(x - area.left)];
            if (source_x < source_bounds.left || source_x >= source_bounds.right)
                continue;
            out[x] = code == ternary::kSourceCopy ? in[source_x] : evaluate(code, 0, in[source_x], out[x]);
        }
    }
}

// Computes (destination & mask) ^ image. A mask pixel of 0xFFFFFF with image 0 keeps the
// destination, mask 0 puts the image in its place, and a full mask with a non-zero image inverts
// the destination's bits where the image has ones.
void draw_masked(const Surface& destination, IntRect rect, const Surface& mask, const Surface& image,
                 int source_x, int source_y) {
    rect = intersection(rect, surface_bounds(destination));
    if (rect.empty())
        return;
    // The part to draw, in source coordinates, limited to where both the mask and the image have
    // pixels.
    const IntRect mask_area = intersection(
        intersection(IntRect{source_x, source_y, source_x + rect.width(), source_y + rect.height()},
                     surface_bounds(mask)),
        surface_bounds(image));
    if (mask_area.empty())
        return;
    // What was cut from the left or top of the source area moves the destination by as much: with
    // source_x -2 the area starts at 0 and drawing starts 2 pixels further right.
    const int left = rect.left + (mask_area.left - source_x);
    const int top = rect.top + (mask_area.top - source_y);
    const size_t width = static_cast<size_t>(mask_area.width());
    for (int row = 0; row < mask_area.height(); ++row) {
        uint32_t* out = destination.row(top + row) + left;
        const uint32_t* and_bits = mask.row(mask_area.top + row) + mask_area.left;
        const uint32_t* xor_bits = image.row(mask_area.top + row) + mask_area.left;
        size_t index = 0;
#if PN_RASTER_SSE2
        for (; index + 4 <= width; index += 4) {
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + index));
            const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(and_bits + index));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xor_bits + index));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + index), _mm_xor_si128(_mm_and_si128(d, m), c));
        }
#endif
        // The last pixels of a row, up to three after the SSE2 loop, or the whole row without it.
        for (; index < width; ++index)
            out[index] = (out[index] & and_bits[index]) ^ xor_bits[index];
    }
}

} // namespace pn::raster
