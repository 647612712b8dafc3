// Putting each glyph of a run in its place: inline, for the runs of
// render.cpp and for the text calls' short way, since a caption drawn a
// character at a time makes a call per character and every layer between the
// call and the pixels costs it as much as the glyph does.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/code_page.h"
#include "gdi/dc.h"
#include "raster/coverage.h"
#include "text/render.h"

namespace pn::text {

// Before anything is drawn over `area` of the canvas.
[[gnu::always_inline]] inline void prepare(const Canvas& canvas, const raster::IntRect& area) {
    if (canvas.held)
        canvas.held->writable(area);
}

// Pen positions further out than the coordinate limit cannot reach any surface;
// clamping keeps the arithmetic of a long run with huge spacing inside 32 bits.
inline constexpr int64_t kPenLimit = gdi::kCoordinateLimit;

[[gnu::always_inline]] inline void blit(const Canvas& canvas, int64_t x, int64_t y, const Glyph& glyph,
                                        const uint8_t* coverage, uint32_t pixel, GlyphCoverage use) {
    const bool binary = use == GlyphCoverage::Binary;
    const raster::IntRect& clip = canvas.clip;
    const int64_t left = std::max<int64_t>(x, clip.left);
    const int64_t right = std::min<int64_t>(x + glyph.width, clip.right);
    const int64_t top = std::max<int64_t>(y, clip.top);
    const int64_t bottom = std::min<int64_t>(y + glyph.height, clip.bottom);
    if (left >= right || top >= bottom)
        return;
    if (canvas.held && !binary) {
        // The surface may keep the coverage over rows it holds back.
        canvas.held->blend(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                           static_cast<int>(bottom), coverage + (top - y) * glyph.width + (left - x),
                           glyph.width, pixel);
        return;
    }
    const raster::IntRect area{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                               static_cast<int>(bottom)};
    prepare(canvas, area);
    const raster::CoverageRows rows{canvas.surface->row(static_cast<int>(top)) + left,
                                    canvas.surface->stride,
                                    coverage + (top - y) * glyph.width + (left - x),
                                    glyph.width,
                                    static_cast<int>(right - left),
                                    static_cast<int>(bottom - top)};
    if (!binary) {
        raster::blend_coverage_rows(rows, pixel);
        return;
    }
    for (int row = 0; row < rows.count; ++row)
        for (int i = 0; i < rows.span; ++i)
            if (rows.coverage[row * rows.coverage_stride + i] >= 128)
                rows.target[row * rows.target_stride + i] = pixel;
}

inline int64_t clamped(int64_t value) {
    return std::clamp(value, -kPenLimit, kPenLimit);
}

// The same for a code page of several bytes per character, or of scripts
// that are shaped.
void place_characters(const Canvas& canvas, const FontView& font, POINT reference, POINT corner,
                      const uint8_t* text, size_t count, uint32_t pixel, GlyphCoverage use,
                      const INT* spacing);

// Each glyph of the run in its cell, the pen moving by its advance (or by
// `spacing`). Inline in both runs: a caption makes one call per character.
[[gnu::always_inline]] inline void place_glyphs(const Canvas& canvas, const FontView& font, POINT reference,
                                                POINT corner, const uint8_t* text, size_t count,
                                                uint32_t pixel, GlyphCoverage use, const INT* spacing) {
    if (cp::multi_byte() || cp::state().complex) [[unlikely]]
        return place_characters(canvas, font, reference, corner, text, count, pixel, use, spacing);
    GlyphSet& glyphs = *font.glyphs;
    int64_t along = corner.x;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t byte = text[i];
        const Glyph& glyph = glyphs.glyph(byte);
        if (glyph.width != 0) {
            const POINT cell = glyphs.map(static_cast<int>(clamped(along)), corner.y);
            blit(canvas, int64_t{reference.x} + cell.x + glyph.x, int64_t{reference.y} + cell.y + glyph.y,
                 glyph, glyphs.coverage(glyph), pixel, use);
        }
        along += spacing ? spacing[i] : font.advance(byte);
    }
}

} // namespace pn::text
