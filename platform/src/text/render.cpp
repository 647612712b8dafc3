#include "text/render.h"

#include "gdi/objects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define PN_TEXT_VECTOR_BLEND 1
#endif

namespace pn::text {

namespace {

// Before anything is drawn over `area` of the canvas.
void prepare(const Canvas& canvas, const raster::IntRect& area) {
    if (canvas.bitmap)
        canvas.bitmap->surface_within(area);
}

// Pen positions further out than this cannot reach any surface; clamping keeps
// the arithmetic of a long run with huge spacing inside 32 bits.
constexpr int64_t kPenLimit = int64_t{1} << 28;

inline uint32_t blend(uint32_t below, uint32_t above, uint32_t alpha) {
    const uint32_t inverse = 255 - alpha;
    uint32_t red_blue = (above & 0xFF00FF) * alpha + (below & 0xFF00FF) * inverse + 0x800080;
    red_blue = ((red_blue + ((red_blue >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    uint32_t green = (above & 0xFF00) * alpha + (below & 0xFF00) * inverse + 0x8000;
    green = ((green + ((green >> 8) & 0xFF00)) >> 8) & 0xFF00;
    return red_blue | green;
}

// A block of coverage laid over the surface: `count` rows of `span` pixels.
struct Rows {
    uint32_t* target;
    int64_t target_stride; // in pixels
    const uint8_t* coverage;
    int64_t coverage_stride;
    int span;
    int count;
};

inline void blend_pixels(uint32_t* target, const uint8_t* coverage, int count, uint32_t pixel) {
    for (int i = 0; i < count; ++i) {
        const uint32_t alpha = coverage[i];
        if (alpha != 0)
            target[i] = alpha == 255 ? pixel : blend(target[i], pixel, alpha);
    }
}

// Coverage 0 keeps the pixel and 255 replaces it exactly; the vector and the
// scalar paths round alike, so a pixel's value never depends on its column.
#if defined(PN_TEXT_VECTOR_BLEND)
struct Narrow {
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
        _mm_storeu_si128(at, _mm_packus_epi16(low, high));
    }
};

void blend_rows_narrow(const Rows& rows, uint32_t pixel) {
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
        const __m256i alpha = _mm256_shuffle_epi8(
            _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(alphas))), spread);
        const __m256i below = _mm256_loadu_si256(at);
        const __m256i low = mix(_mm256_unpacklo_epi8(below, zero), _mm256_unpacklo_epi8(alpha, zero));
        const __m256i high = mix(_mm256_unpackhi_epi8(below, zero), _mm256_unpackhi_epi8(alpha, zero));
        _mm256_storeu_si256(at, _mm256_packus_epi16(low, high));
    }
};

__attribute__((target("avx2"))) void blend_rows_wide(const Rows& rows, uint32_t pixel) {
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
        for (; i + 8 <= rows.span; i += 8)
            wide.blend(target + i, coverage + i);
        if (i + 4 <= rows.span) {
            narrow.blend(target + i, coverage + i);
            i += 4;
        }
        blend_pixels(target + i, coverage + i, rows.span - i, pixel);
    }
}

const bool wide_blend = __builtin_cpu_supports("avx2");

void blend_rows(const Rows& rows, uint32_t pixel) {
    if (wide_blend)
        blend_rows_wide(rows, pixel);
    else
        blend_rows_narrow(rows, pixel);
}
#else
void blend_rows(const Rows& rows, uint32_t pixel) {
    for (int row = 0; row < rows.count; ++row)
        blend_pixels(rows.target + row * rows.target_stride, rows.coverage + row * rows.coverage_stride,
                     rows.span, pixel);
}
#endif

[[gnu::always_inline]] inline void blit(const Canvas& canvas, int64_t x, int64_t y, const Glyph& glyph,
                                        const uint8_t* coverage, uint32_t pixel, bool binary) {
    const raster::IntRect& clip = canvas.clip;
    const int64_t left = std::max<int64_t>(x, clip.left);
    const int64_t right = std::min<int64_t>(x + glyph.width, clip.right);
    const int64_t top = std::max<int64_t>(y, clip.top);
    const int64_t bottom = std::min<int64_t>(y + glyph.height, clip.bottom);
    if (left >= right || top >= bottom)
        return;
    prepare(canvas, {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                     static_cast<int>(bottom)});
    const Rows rows{canvas.surface->row(static_cast<int>(top)) + left,
                    canvas.surface->stride,
                    coverage + (top - y) * glyph.width + (left - x),
                    glyph.width,
                    static_cast<int>(right - left),
                    static_cast<int>(bottom - top)};
    if (!binary) {
        blend_rows(rows, pixel);
        return;
    }
    for (int row = 0; row < rows.count; ++row)
        for (int i = 0; i < rows.span; ++i)
            if (rows.coverage[row * rows.coverage_stride + i] >= 128)
                rows.target[row * rows.target_stride + i] = pixel;
}

int64_t clamped(int64_t value) {
    return std::clamp(value, -kPenLimit, kPenLimit);
}

// Each glyph of the run in its cell, the pen moving by its advance (or by
// `spacing`). Inline in both runs: a caption makes one call per character.
[[gnu::always_inline]] inline void place_glyphs(const Canvas& canvas, const FontView& font, POINT reference,
                                                POINT corner, const uint8_t* text, size_t count,
                                                uint32_t pixel, bool binary, const INT* spacing) {
    GlyphSet& glyphs = *font.glyphs;
    int64_t along = corner.x;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t byte = text[i];
        const Glyph& glyph = glyphs.glyph(byte);
        if (glyph.width != 0) {
            const POINT cell = glyphs.map(static_cast<int>(clamped(along)), corner.y);
            blit(canvas, int64_t{reference.x} + cell.x + glyph.x, int64_t{reference.y} + cell.y + glyph.y,
                 glyph, glyphs.coverage(glyph), pixel, binary);
        }
        along += spacing ? spacing[i] : font.advance(byte);
    }
}

} // namespace

void blend_coverage(uint32_t* target, const uint8_t* coverage, int count, uint32_t pixel) {
    blend_rows(Rows{target, 0, coverage, 0, count, 1}, pixel);
}

void fill_rect(const Canvas& canvas, const raster::IntRect& rect, uint32_t pixel) {
    const int left = std::max(rect.left, canvas.clip.left);
    const int right = std::min(rect.right, canvas.clip.right);
    const int top = std::max(rect.top, canvas.clip.top);
    const int bottom = std::min(rect.bottom, canvas.clip.bottom);
    if (left >= right || top >= bottom)
        return;
    prepare(canvas, {left, top, right, bottom});
    for (int row = top; row < bottom; ++row)
        std::fill(canvas.surface->row(row) + left, canvas.surface->row(row) + right, pixel);
}

int64_t run_width(const FontView& font, const uint8_t* text, size_t count, const INT* spacing) {
    int64_t width = 0;
    for (size_t i = 0; i < count; ++i)
        width += spacing ? spacing[i] : font.advance(text[i]);
    return width;
}

void fill_frame(const Canvas& canvas, const GlyphSet& glyphs, POINT reference, const RECT& frame,
                uint32_t pixel) {
    if (frame.right <= frame.left || frame.bottom <= frame.top)
        return;
    const auto at = [&](int64_t left, int64_t top, int64_t right, int64_t bottom) {
        raster::IntRect rect;
        rect.left = static_cast<int>(clamped(reference.x + left));
        rect.top = static_cast<int>(clamped(reference.y + top));
        rect.right = static_cast<int>(clamped(reference.x + right));
        rect.bottom = static_cast<int>(clamped(reference.y + bottom));
        fill_rect(canvas, rect, pixel);
    };
    const int64_t l = frame.left, t = frame.top, r = frame.right, b = frame.bottom;
    if (int64_t left = l, top = t, right = r, bottom = b; glyphs.turn_frame(left, top, right, bottom))
        return at(left, top, right, bottom);
    // Any other angle: the pixels whose centres fall inside the turned rectangle.
    const double cosine = glyphs.cosine(), sine = glyphs.sine();
    double min_x = 1e18, max_x = -1e18, min_y = 1e18, max_y = -1e18;
    for (const double u : {double(l), double(r)})
        for (const double v : {double(t), double(b)}) {
            const double x = u * cosine + v * sine, y = -u * sine + v * cosine;
            min_x = std::min(min_x, x), max_x = std::max(max_x, x);
            min_y = std::min(min_y, y), max_y = std::max(max_y, y);
        }
    const raster::IntRect& clip = canvas.clip;
    const int64_t x0 = std::max<int64_t>(clip.left, static_cast<int64_t>(std::floor(reference.x + min_x)));
    const int64_t x1 = std::min<int64_t>(clip.right, static_cast<int64_t>(std::ceil(reference.x + max_x)));
    const int64_t y0 = std::max<int64_t>(clip.top, static_cast<int64_t>(std::floor(reference.y + min_y)));
    const int64_t y1 = std::min<int64_t>(clip.bottom, static_cast<int64_t>(std::ceil(reference.y + max_y)));
    if (x0 >= x1 || y0 >= y1)
        return;
    prepare(canvas, {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)});
    for (int64_t y = y0; y < y1; ++y) {
        uint32_t* row = canvas.surface->row(static_cast<int>(y));
        for (int64_t x = x0; x < x1; ++x) {
            const double dx = x + 0.5 - reference.x, dy = y + 0.5 - reference.y;
            const double u = dx * cosine - dy * sine, v = dx * sine + dy * cosine;
            if (u >= l && u < r && v >= t && v < b)
                row[x] = pixel;
        }
    }
}

void draw_run(const Canvas& canvas, const FontView& font, POINT reference, POINT corner, const uint8_t* text,
              size_t count, const Ink& ink, const INT* spacing) {
    if (!canvas.surface || !canvas.surface->pixels || !font.font || canvas.clip.empty())
        return;
    GlyphSet& glyphs = *font.glyphs;
    const FontMetrics& metrics = font.metrics();
    const bool needs_width = ink.opaque || ink.underline || ink.strikeout;
    const int64_t width = needs_width ? run_width(font, text, count, spacing) : 0;
    const auto frame_row = [&](int64_t top, int64_t height) {
        RECT frame;
        frame.left = static_cast<LONG>(clamped(corner.x));
        frame.right = static_cast<LONG>(clamped(corner.x + width));
        frame.top = static_cast<LONG>(clamped(top));
        frame.bottom = static_cast<LONG>(clamped(top + height));
        return frame;
    };
    if (ink.opaque)
        fill_frame(canvas, glyphs, reference, frame_row(corner.y, metrics.height), ink.background);

    place_glyphs(canvas, font, reference, corner, text, count, ink.text, ink.binary, spacing);

    const int64_t baseline = int64_t{corner.y} + metrics.ascent;
    if (ink.underline)
        fill_frame(canvas, glyphs, reference,
                   frame_row(baseline + metrics.underline_offset, metrics.underline_thickness), ink.text);
    if (ink.strikeout)
        fill_frame(canvas, glyphs, reference,
                   frame_row(baseline - metrics.strikeout_offset, metrics.strikeout_thickness), ink.text);
}

void draw_plain_run(const Canvas& canvas, const FontView& font, POINT reference, int corner_y,
                    const uint8_t* text, size_t count, uint32_t pixel) {
    if (!canvas.surface || !canvas.surface->pixels || canvas.clip.empty())
        return;
    place_glyphs(canvas, font, reference, POINT{0, corner_y}, text, count, pixel, false, nullptr);
}

} // namespace pn::text
