// Text on a scaled context (gdi/scale.h): measured and placed with the font as
// the program sees it, each glyph drawn from the same face at the device's
// resolution at the device place of its logical cell. So every layout that a
// program works out in its own pixels holds, and the letters are sharp.
#pragma once

#include "text/context.h"

namespace pn::text {

// `reference` is in logical pixels of the surface; the rest as for draw_run.
// Resolves fonts, so `context.font` is looked up again before it is used.
void draw_scaled_run(TextContext& context, const Canvas& canvas, POINT reference, POINT corner,
                     const uint8_t* text, size_t count, const Ink& ink, const INT* spacing);

// Fills `frame` (logical, in the text's frame from the logical `reference`)
// over the device pixels it covers.
void fill_scaled_frame(TextContext& context, const Canvas& canvas, POINT reference, const RECT& frame,
                       uint32_t pixel);

// The fonts of `record` as the program sees it and at the scale's device
// resolution; false when either cannot be had. A caption drawn a character at
// a time asks for the same pair on every call, so the last pair is kept while
// the cache keeps its fonts.
bool scaled_fonts(const LOGFONTA& record, const gdi::Scale& scale, FontView& logical, FontView& device);

// The record that draws `record` at the scale's device resolution: its own
// entry in the font cache.
LOGFONTA device_record(const LOGFONTA& record, const gdi::Scale& scale);

} // namespace pn::text
