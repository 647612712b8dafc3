// One colour laid over pixels through an 8-bit coverage mask, as a glyph is
// drawn: 0 keeps a pixel, 255 replaces it, and anything between blends to the
// nearest value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pn::raster {

// A block of coverage laid over a surface: `count` rows of `span` pixels.
struct CoverageRows {
    uint32_t* target;
    ptrdiff_t target_stride; // in pixels
    const uint8_t* coverage;
    ptrdiff_t coverage_stride;
    int span;
    int count;
};

void blend_coverage_rows(const CoverageRows& rows, uint32_t pixel);

// A glyph's coverage copied whole: a hundred bytes or so, for which a call to
// memcpy costs more than the moves.
inline void copy_coverage(uint8_t* destination, const uint8_t* source, size_t bytes) {
#if defined(__SSE2__)
    if (bytes >= 16) {
        const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + bytes - 16));
        for (size_t at = 0; at + 16 < bytes; at += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + at),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + at)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + bytes - 16), tail);
        return;
    }
#endif
    std::memcpy(destination, source, bytes);
}

} // namespace pn::raster
