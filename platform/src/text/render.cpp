/*
 * Draws a run by filling the background of its cells, placing the glyphs over it, then laying
 * underline and strikeout on top. Positions are worked out in the text's own frame and turned by
 * the glyph set, so turned and upright text share one path. Under a multi-byte or shaped code page
 * the glyphs go through place_characters, otherwise through the inline loop of place_glyphs. Pen
 * positions are summed in 64 bits and clamped before they are narrowed, and a held surface is told
 * of an area before its pixels change.
 */
#include "text/render.h"
#include "text/place.h"

#include "core/check.h"
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "raster/coverage.h"
#include "text/code_page.h"
#include "text/shaping.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pn::text {

// The same for a code page of several bytes per character: each character
// draws once and moves the pen by its own advance, or by the spacing of all
// its bytes together.
[[gnu::noinline]] void place_characters(const Canvas& canvas, const FontView& font, POINT reference,
                                        POINT corner, const uint8_t* text, size_t count, uint32_t pixel,
                                        GlyphCoverage use, const INT* spacing) {
    GlyphSet& glyphs = *font.glyphs;
    if (needs_shaping(text, count)) {
        // Shaped glyphs keep the places the shaper gave them; spacing that
        // asks for other cells would pull joined letters apart.
        const ShapedRun& run = shape(*font.font, text, count);
        // The shaper's offsets are in the text's frame, so they are added to the corner before map
        // turns the sum.
        for (const ShapedGlyph& shaped : run.glyphs) {
            const Glyph& glyph = glyphs.glyph_of_slot(shaped.slot);
            if (glyph.width == 0)
                continue;
            const POINT cell = glyphs.map(static_cast<int>(clamped(int64_t{corner.x} + shaped.along)),
                                          corner.y + shaped.across);
            blit(canvas, int64_t{reference.x} + cell.x + glyph.x, int64_t{reference.y} + cell.y + glyph.y,
                 glyph, glyphs.coverage(glyph), pixel, use);
        }
        return;
    }
    int64_t along = corner.x;
    for (size_t i = 0; i < count;) {
        const RunCharacter character = character_at(*font.font, text + i, count - i);
        const Glyph& glyph = glyphs.glyph_of_slot(character.slot);
        // A glyph without pixels draws nothing but still moves the pen below.
        if (glyph.width != 0) {
            const POINT cell = glyphs.map(static_cast<int>(clamped(along)), corner.y);
            blit(canvas, int64_t{reference.x} + cell.x + glyph.x, int64_t{reference.y} + cell.y + glyph.y,
                 glyph, glyphs.coverage(glyph), pixel, use);
        }
        // Spacing has one entry per byte: a two-byte character at i = 3 moves the pen by
        // spacing[3] + spacing[4].
        if (spacing)
            for (size_t k = 0; k < character.length; ++k)
                along += spacing[i + k];
        else
            along += font.font->slot_advance(character.slot);
        i += character.length;
    }
}

void blend_coverage(uint32_t* target, const uint8_t* coverage, int count, uint32_t pixel) {
    // A single row, so both strides can be 0.
    raster::blend_coverage_rows({target, 0, coverage, 0, count, 1}, pixel);
}

void fill_rect(const Canvas& canvas, const raster::IntRect& rect, uint32_t pixel) {
    const int left = std::max(rect.left, canvas.clip.left);
    const int right = std::min(rect.right, canvas.clip.right);
    const int top = std::max(rect.top, canvas.clip.top);
    const int bottom = std::min(rect.bottom, canvas.clip.bottom);
    if (left >= right || top >= bottom)
        return;
    // Asked for after clipping, so it names just the pixels about to be overwritten, and before
    // the first write.
    prepare(canvas, {left, top, right, bottom});
    for (int row = top; row < bottom; ++row)
        std::fill(canvas.surface->row(row) + left, canvas.surface->row(row) + right, pixel);
}

int64_t run_width(const FontView& font, const uint8_t* text, size_t count, const INT* spacing) {
    int64_t width = 0;
    // Spacing rules out this branch and the next: each byte then counts by its own entry, as the
    // pen moves in the unshaped loops.
    if (cp::state().complex && !spacing && needs_shaping(text, count))
        return shape(*font.font, text, count).width;
    // A character's advance counts once, so the bytes have to be read as characters rather than
    // summed one by one.
    if (cp::multi_byte() && !spacing) {
        for (size_t i = 0; i < count;) {
            const RunCharacter character = character_at(*font.font, text + i, count - i);
            width += font.font->slot_advance(character.slot);
            i += character.length;
        }
        return width;
    }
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
    // Works on copies, since the route for other angles still needs l, t, r and b as given.
    if (int64_t left = l, top = t, right = r, bottom = b; glyphs.turn_frame(left, top, right, bottom))
        return at(left, top, right, bottom);
    // Any other angle: the pixels whose centres fall inside the turned rectangle.
    const double cosine = glyphs.cosine(), sine = glyphs.sine();
    // Bounds of the four turned corners; the start values give way to the first corner.
    double min_x = 1e18, max_x = -1e18, min_y = 1e18, max_y = -1e18;
    for (const double u : {double(l), double(r)})
        for (const double v : {double(t), double(b)}) {
            // y grows downward, hence the minus: at 30 degrees the point u = 10, v = 0 goes to
            // about (8.66, -5), up and to the right.
            const double x = u * cosine + v * sine, y = -u * sine + v * cosine;
            min_x = std::min(min_x, x), max_x = std::max(max_x, x);
            min_y = std::min(min_y, y), max_y = std::max(max_y, y);
        }
    const raster::IntRect& clip = canvas.clip;
    // Rounded outward so that no pixel centre inside the turned frame is missed, then cut to the
    // clip.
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
            // The inverse of the turn above, applied to the pixel's centre: (8.66, -5) comes back
            // as about u = 10, v = 0. The test is half-open like the frame, so u == r is outside.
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
    // Measuring takes another pass over the run, so text without fill or lines skips it.
    const bool needs_width = ink.opaque || ink.underline || ink.strikeout;
    const int64_t width = needs_width ? run_width(font, text, count, spacing) : 0;
    // A strip as long as the whole run, spaces included, from the first cell's left edge.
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

    place_glyphs(canvas, font, reference, corner, text, count, ink.text, ink.coverage, spacing);

    // The underline's offset goes down from the baseline, the strikeout's up. With corner.y 0 and
    // an ascent of 12, an underline offset of 2 and thickness of 1 fill row 14, while a strikeout
    // offset of 4 starts at row 8.
    const int64_t baseline = int64_t{corner.y} + metrics.ascent;
    if (ink.underline)
        fill_frame(canvas, glyphs, reference,
                   frame_row(baseline + metrics.underline_offset, metrics.underline_thickness), ink.text);
    if (ink.strikeout)
        fill_frame(canvas, glyphs, reference,
                   frame_row(baseline - metrics.strikeout_offset, metrics.strikeout_thickness), ink.text);
}

bool plain_scaled_page() {
    // The opposite of the test that sends place_glyphs to place_characters; it must hold before
    // draw_plain_scaled_run is called.
    return !cp::multi_byte() && !cp::state().complex;
}

void draw_plain_scaled_run(const Canvas& canvas, const FontView& logical, const FontView& device,
                           const gdi::Scale& scale, POINT reference, int corner_y, const uint8_t* text,
                           size_t count, uint32_t pixel) {
    PN_CHECK(plain_scaled_page(), "plain scaled text under a page of several bytes or shaped scripts");
    if (!canvas.surface || !canvas.surface->pixels || canvas.clip.empty())
        return;
    // The logical font gives the positions, the device font the shapes; both views must hold a
    // glyph set.
    const GlyphSet& cells = *logical.glyphs;
    GlyphSet& glyphs = *device.glyphs;
    int64_t along = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t byte = text[i];
        const Glyph& glyph = glyphs.glyph(byte);
        if (glyph.width != 0) {
            // Each glyph's origin on the device pixel its logical cell's scales to.
            const POINT cell = cells.map(static_cast<int>(clamped(along)), corner_y);
            // Only the origin is scaled, as glyph.x and glyph.y are already in device pixels: at
            // one and a half times, a cell at 10 goes to 15, and a glyph.x of 1 gives 16.
            const int64_t x = scale.edge(clamped(int64_t{reference.x} + cell.x));
            const int64_t y = scale.edge(clamped(int64_t{reference.y} + cell.y));
            blit(canvas, x + glyph.x, y + glyph.y, glyph, glyphs.coverage(glyph), pixel,
                 GlyphCoverage::Blended);
        }
        // The pen stays in logical pixels, so each glyph is rounded afresh and the error does not
        // add up along the run.
        along += logical.advance(byte);
    }
}

} // namespace pn::text
