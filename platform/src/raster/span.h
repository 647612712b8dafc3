// The two inner loops every raster operation ends in: filling a run of pixels
// with one value and copying a run. They are written with vector stores because
// the compiler leaves a plain 32-bit fill loop scalar at -O2, ten times slower
// than memset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pn::raster {

// The vector fill this processor runs best, for the runs fill_span does not
// store itself.
void long_fill(uint32_t* destination, size_t count, uint32_t pixel);

inline void fill_span(uint32_t* destination, size_t count, uint32_t pixel) {
    // Short runs (a one-pixel column of a gradient, the edge of a frame) are
    // common; the dispatch would cost more than the stores.
    if (count <= 4) {
        for (size_t index = 0; index < count; ++index)
            destination[index] = pixel;
        return;
    }
#if defined(__SSE2__)
    if (count <= 64) {
        // A band of a gradient down a banner: a few unaligned stores in place,
        // the last one overlapping the one before it, cost less than a call.
        const __m128i wide = _mm_set1_epi32(static_cast<int>(pixel));
        uint32_t* const last = destination + count - 4;
        for (uint32_t* at = destination; at < last; at += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), wide);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(last), wide);
        return;
    }
#endif
    long_fill(destination, count, pixel);
}
// COLORREF values (0x00BBGGRR) to pixels (0x00RRGGBB).
void pixels_from_colorrefs(uint32_t* destination, const uint32_t* colours, size_t count);
// A copy that bypasses the caches, for surfaces too large to stay in them
// (the destination is not read back soon). Runs must not overlap; call
// finish_streaming() once the last run is written.
void stream_span(uint32_t* destination, const uint32_t* source, size_t count);
void stream_fill_span(uint32_t* destination, size_t count, uint32_t pixel);
void finish_streaming();
// Writes of at least streaming_bytes() go around the caches. Below the size of
// the last-level cache a surface written again and again stays in it, and
// ordinary stores are three times faster than streaming ones; beyond it every
// store reaches memory anyway, and streaming saves reading each line first.
// The size is read once from the kernel's description of the caches; where
// it says nothing, kMinStreamingBytes stands in.
inline constexpr size_t kMinStreamingBytes = size_t{4} << 20;
size_t streaming_bytes();
// Overlapping runs are allowed (the copy behaves as memmove).
void copy_span(uint32_t* destination, const uint32_t* source, size_t count);

// A copy between runs that do not overlap (of two different surfaces).
inline void copy_disjoint(uint32_t* destination, const uint32_t* source, size_t count) {
    if (count < 4) {
        // The edge line of a strip beside a held fill: a call costs more.
        for (size_t index = 0; index < count; ++index)
            destination[index] = source[index];
        return;
    }
#if defined(__SSE2__)
    if (count <= 64) {
        // A row of a banner: a few unaligned moves in place, the last one
        // overlapping the one before it, cost less than the call to memcpy.
        uint32_t* const last = destination + count - 4;
        const uint32_t* const last_source = source + count - 4;
        const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(last_source));
        for (; destination < last; destination += 4, source += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(source)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(last), tail);
        return;
    }
#endif
    std::memcpy(destination, source, count * sizeof(uint32_t));
}

// `rows` rows of `count` pixels between two surfaces that do not overlap, each
// at its own stride (in pixels). The processor's widest moves are chosen once
// for all the rows: a banner's rows are too short for a call to memcpy each.
void copy_rows_disjoint(uint32_t* destination, ptrdiff_t destination_stride, const uint32_t* source,
                        ptrdiff_t source_stride, size_t count, size_t rows);

// `rows` rows of `count` pixels from `destination` on, `stride` pixels apart,
// each in its own pixel: a gradient down a banner, band by band.
void fill_rows(uint32_t* destination, ptrdiff_t stride, size_t count, const uint32_t* pixels, size_t rows);

// One run of `count` pixels from `source` into `rows` rows from `destination`
// on, `stride` pixels apart (negative strides are not taken): a row of a
// gradient across, or of a tile, made once and copied down. The source must
// lie outside every destination row.
void copy_row_down(uint32_t* destination, ptrdiff_t stride, const uint32_t* source, size_t count,
                   size_t rows);
// Whether copy_row_down stores rows of `count` pixels itself, with no call
// per row (otherwise it calls memcpy for each).
bool copies_row_down_in_place(size_t count);

} // namespace pn::raster
