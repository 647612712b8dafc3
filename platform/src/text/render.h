// Putting text on a surface. Positions are in surface pixels; the text's own
// frame (along the reading direction, across downward from the letters' tops)
// is turned with the font, so one routine serves upright and turned text.
// Nothing outside `clip` is touched.
#pragma once

#include <cstddef>
#include <cstdint>

#include <platform/wintypes.h>

#include "gdi/scale.h"
#include "raster/held_surface.h"
#include "raster/surface.h"
#include "text/font.h"

namespace pn::text {

struct Canvas {
    const raster::Surface* surface = nullptr; // its pixels are written, not its shape
    raster::IntRect clip;                     // surface coordinates
    // The surface while it holds pixels back: whatever is drawn asks it first
    // for the pixels it will cover, and glyphs go through its blend().
    const raster::HeldSurface* held = nullptr;
};

// Canvas clip narrowed to the surface's bounds. Inline: every text call makes one.
inline Canvas bounded(const raster::Surface* surface, const raster::IntRect& clip) {
    Canvas canvas;
    canvas.surface = surface;
    if (!surface || !surface->pixels)
        return canvas;
    canvas.clip = raster::intersection(clip, raster::surface_bounds(*surface));
    return canvas;
}

// How a glyph's coverage meets the surface: blended by its value, or, on a
// two-colour surface, ink where it is at least half and paper elsewhere.
enum class GlyphCoverage : uint8_t { Blended, Binary };

struct Ink {
    uint32_t text = 0; // surface pixels (0x00RRGGBB)
    uint32_t background = 0;
    bool opaque = false; // fill the cells with `background` first
    bool underline = false;
    bool strikeout = false;
    GlyphCoverage coverage = GlyphCoverage::Blended;
};

// The sum of the advances of `count` bytes (or of `spacing` when given).
int64_t run_width(const FontView& font, const uint8_t* text, size_t count, const INT* spacing);

// Draws `count` bytes. `reference` is a surface point; `corner` is where the
// first cell's top-left corner lies relative to it, in the text's frame (so an
// alignment is a shift of the corner). `spacing`, when given, replaces the
// advance of each byte.
void draw_run(const Canvas& canvas, const FontView& font, POINT reference, POINT corner, const uint8_t* text,
              size_t count, const Ink& ink, const INT* spacing);

// A run with no cell fill, decoration or spacing, in `pixel`, on a colour
// surface of a scaled context (a caption's one character at a time):
// `reference` is in the context's logical pixels and the first cell's corner
// `corner_y` across from it. Each byte's glyph of `device` (the font at the
// device's resolution) lands on the device pixel its cell in `logical` scales
// to, as draw_scaled_run places them. Only under a code page of one byte a
// character in which no script is shaped (plain_scaled_page).
void draw_plain_scaled_run(const Canvas& canvas, const FontView& logical, const FontView& device,
                           const gdi::Scale& scale, POINT reference, int corner_y, const uint8_t* text,
                           size_t count, uint32_t pixel);
bool plain_scaled_page();

// Fills `frame` (half-open, in the text's frame relative to `reference`) turned
// with the font.
void fill_frame(const Canvas& canvas, const GlyphSet& glyphs, POINT reference, const RECT& frame,
                uint32_t pixel);

// Lays `pixel` over `count` surface pixels by coverage (0 keeps, 255 replaces),
// rounding to the nearest value.
void blend_coverage(uint32_t* target, const uint8_t* coverage, int count, uint32_t pixel);

void fill_rect(const Canvas& canvas, const raster::IntRect& rect, uint32_t pixel);

} // namespace pn::text
