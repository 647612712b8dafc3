/*
 * Lays one colour over rows of 32-bit pixels, weighting each pixel by its coverage byte.
 * blend_coverage_rows passes the block to dispatch_rows, which asks simd_path() whether to take
 * eight pixels at a time, four, or one. The wider loops hand what is left of a row to the narrower
 * ones, ending with the scalar blend_pixels. No state outlives a call: the vector constants are
 * built from the colour once per block and shared by its rows.
 */
#include "raster/coverage.h"

#include "raster/simd.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define PN_RASTER_VECTOR_BLEND 1
#endif

namespace pn::raster {

namespace {

// Red and blue are blended in one word, each with 16 bits to itself. The weights add up to 255, so
// a biased sum is at most 255 * 255 + 128 = 65153 and the correction after it gives at most 65407:
// blue never carries into red. For 0 below, 255 above and alpha 128, t = 32768 and (32768 + 128)
// >> 8 = 128.
inline uint32_t blend(uint32_t below, uint32_t above, uint32_t alpha) {
    const uint32_t inverse = 255 - alpha;
    uint32_t red_blue = (above & 0xFF00FF) * alpha + (below & 0xFF00FF) * inverse + 0x800080;
    red_blue = ((red_blue + ((red_blue >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    // Green is worked in place, eight bits up, so its rounding term of 128 appears as 0x8000.
    uint32_t green = (above & 0xFF00) * alpha + (below & 0xFF00) * inverse + 0x8000;
    green = ((green + ((green >> 8) & 0xFF00)) >> 8) & 0xFF00;
    return red_blue | green;
}

inline void blend_pixels(uint32_t* target, const uint8_t* coverage, int count, uint32_t pixel) {
    for (int i = 0; i < count; ++i) {
        const uint32_t alpha = coverage[i];
        if (alpha != 0)
            target[i] = alpha == 255 ? pixel : blend(target[i], pixel, alpha);
    }
}

// Coverage 0 keeps the pixel and 255 replaces it exactly; the vector and the
// scalar paths round alike, so a pixel's value never depends on its column.
#if defined(PN_RASTER_VECTOR_BLEND)
struct Narrow {
    // The order matters: members are initialised as declared, and `source` is made from `solid`
    // and `zero`. It holds two pixels widened to 16 bits, which serve both halves because all four
    // pixels have the same colour.
    __m128i zero, solid, source, bias, full, scale;
    explicit Narrow(uint32_t pixel)
        : zero(_mm_setzero_si128()), solid(_mm_set1_epi32(static_cast<int>(pixel))),
          source(_mm_unpacklo_epi8(solid, zero)), bias(_mm_set1_epi16(128)), full(_mm_set1_epi16(255)),
          scale(_mm_set1_epi16(257)) {}

    // (sum + 128) * 257 >> 16 is exactly what the scalar blend's
    // (t + (t >> 8)) >> 8 gives for t = sum + 128, in one multiply.
    __attribute__((always_inline)) __m128i mix(__m128i below, __m128i alpha) const {
        __m128i sum =
            _mm_add_epi16(_mm_mullo_epi16(source, alpha), _mm_mullo_epi16(below, _mm_sub_epi16(full, alpha)));
        // The multiply has to be unsigned, as a biased sum can reach 65153. A sum of 32640 gives
        // 32768 * 257 >> 16 = 128, as in the scalar blend.
        return _mm_mulhi_epu16(_mm_add_epi16(sum, bias), scale);
    }
    // Four pixels.
    __attribute__((always_inline)) void blend(uint32_t* target, const uint8_t* coverage) const {
        uint32_t alphas;
        std::memcpy(&alphas, coverage, sizeof alphas);
        if (alphas == 0)
            return;
        auto* at = reinterpret_cast<__m128i*>(target);
        if (alphas == 0xFFFFFFFFu) {
            _mm_storeu_si128(at, solid);
            return;
        }
        __m128i alpha = _mm_cvtsi32_si128(static_cast<int>(alphas));
        alpha = _mm_unpacklo_epi8(alpha, alpha);
        alpha = _mm_unpacklo_epi16(alpha, alpha); // each pixel's coverage in all four of its bytes
        const __m128i below = _mm_loadu_si128(at);
        const __m128i low = mix(_mm_unpacklo_epi8(below, zero), _mm_unpacklo_epi8(alpha, zero));
        const __m128i high = mix(_mm_unpackhi_epi8(below, zero), _mm_unpackhi_epi8(alpha, zero));
        // Both halves hold values of at most 255, so the saturating pack merely narrows them.
        _mm_storeu_si128(at, _mm_packus_epi16(low, high));
    }
};

// A span of 10 takes two groups of four and leaves two pixels to blend_pixels; a group is started
// only when all four of its pixels lie inside the span.
void blend_rows_narrow(const CoverageRows& rows, uint32_t pixel) {
    const Narrow narrow(pixel);
    for (int row = 0; row < rows.count; ++row) {
        uint32_t* target = rows.target + row * rows.target_stride;
        const uint8_t* coverage = rows.coverage + row * rows.coverage_stride;
        int i = 0;
        for (; i + 4 <= rows.span; i += 4)
            narrow.blend(target + i, coverage + i);
        blend_pixels(target + i, coverage + i, rows.span - i, pixel);
    }
}

// Eight pixels at a time for processors that have the wider registers; the
// arithmetic is the same.
struct Wide {
    __m256i zero, solid, source, bias, full, scale, spread;
    __attribute__((target("avx2"), always_inline)) explicit Wide(uint32_t pixel)
        : zero(_mm256_setzero_si256()), solid(_mm256_set1_epi32(static_cast<int>(pixel))),
          source(_mm256_unpacklo_epi8(solid, zero)), bias(_mm256_set1_epi16(128)),
          full(_mm256_set1_epi16(255)), scale(_mm256_set1_epi16(257)),
          spread(_mm256_setr_epi8(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12, 0, 0, 0, 0, 4, 4, 4, 4,
                                  8, 8, 8, 8, 12, 12, 12, 12)) {}

    __attribute__((target("avx2"), always_inline)) __m256i mix(__m256i below, __m256i alpha) const {
        __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(source, alpha),
                                       _mm256_mullo_epi16(below, _mm256_sub_epi16(full, alpha)));
        return _mm256_mulhi_epu16(_mm256_add_epi16(sum, bias), scale);
    }
    // Eight pixels.
    __attribute__((target("avx2"), always_inline)) void blend(uint32_t* target,
                                                              const uint8_t* coverage) const {
        uint64_t alphas;
        std::memcpy(&alphas, coverage, sizeof alphas);
        if (alphas == 0)
            return;
        auto* at = reinterpret_cast<__m256i*>(target);
        if (alphas == ~uint64_t{0}) {
            _mm256_storeu_si256(at, solid);
            return;
        }
        // Each 128-bit half receives four coverage bytes widened to 32 bits, and `spread` repeats
        // each over the four bytes of its pixel. The shuffle works within halves, which is why its
        // index list is the same twice.
        const __m256i alpha = _mm256_shuffle_epi8(
            _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(alphas))), spread);
        const __m256i below = _mm256_loadu_si256(at);
        // Unpacking works within halves too: `low` gets pixels 0, 1, 4 and 5, `high` gets 2, 3, 6
        // and 7, and the pack puts them back in order.
        const __m256i low = mix(_mm256_unpacklo_epi8(below, zero), _mm256_unpacklo_epi8(alpha, zero));
        const __m256i high = mix(_mm256_unpackhi_epi8(below, zero), _mm256_unpackhi_epi8(alpha, zero));
        _mm256_storeu_si256(at, _mm256_packus_epi16(low, high));
    }
};

// May run only where simd_path() has chosen Avx2: the attribute lets the compiler use those
// instructions here whatever the rest of the build targets.
__attribute__((target("avx2"))) void blend_rows_wide(const CoverageRows& rows, uint32_t pixel) {
    const Wide wide(pixel);
    const Narrow narrow(pixel);
    uint32_t* target = rows.target;
    const uint8_t* coverage = rows.coverage;
    // A caption's glyphs are eight or twelve pixels wide (coverage rows are
    // padded to four): their rows go without the general loop's bookkeeping.
    if (rows.span == 8) {
        for (int row = 0; row < rows.count;
             ++row, target += rows.target_stride, coverage += rows.coverage_stride)
            wide.blend(target, coverage);
        return;
    }
    if (rows.span == 12) {
        for (int row = 0; row < rows.count;
             ++row, target += rows.target_stride, coverage += rows.coverage_stride) {
            wide.blend(target, coverage);
            narrow.blend(target + 8, coverage + 8);
        }
        return;
    }
    for (int row = 0; row < rows.count;
         ++row, target += rows.target_stride, coverage += rows.coverage_stride) {
        int i = 0;
        // A span of 23 goes as 8 + 8 + 4 and then three single pixels.
        for (; i + 8 <= rows.span; i += 8)
            wide.blend(target + i, coverage + i);
        if (i + 4 <= rows.span) {
            narrow.blend(target + i, coverage + i);
            i += 4;
        }
        blend_pixels(target + i, coverage + i, rows.span - i, pixel);
    }
}

#endif

void dispatch_rows(const CoverageRows& rows, uint32_t pixel) {
#if defined(PN_RASTER_VECTOR_BLEND)
    switch (simd_path()) {
    case SimdPath::Avx2:
        blend_rows_wide(rows, pixel);
        return;
    case SimdPath::Sse2:
        blend_rows_narrow(rows, pixel);
        return;
    case SimdPath::Scalar:
        break;
    }
#endif
    for (int row = 0; row < rows.count; ++row)
        blend_pixels(rows.target + row * rows.target_stride, rows.coverage + row * rows.coverage_stride,
                     rows.span, pixel);
}

} // namespace

void blend_coverage_rows(const CoverageRows& rows, uint32_t pixel) {
    dispatch_rows(rows, pixel);
}

} // namespace pn::raster
