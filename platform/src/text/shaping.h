// Text of the joined and right-to-left scripts (Arabic, Hebrew) is laid out as
// a whole: FriBidi orders it for display and HarfBuzz picks each letter's
// joined form from the face, so such a run draws glyphs rather than one
// character per cell. Any other text never comes here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/font.h"

namespace pn::text {

struct ShapedGlyph {
    uint32_t slot = 0; // in the font (font.h)
    int along = 0;     // the pen position of its cell from the run's start
    int across = 0;    // its shift downwards from the line
};

struct ShapedRun {
    std::vector<ShapedGlyph> glyphs; // left to right as shown
    int width = 0;
    std::vector<INT> byte_advances; // each glyph's advance on the first byte of its character
};

// Whether a run of the page in force holds a character of those scripts.
bool needs_shaping(const uint8_t* text, size_t count);

// Valid until the next call; a run drawn again right after it is measured is
// shaped once.
const ShapedRun& shape(Font& font, const uint8_t* text, size_t count);

} // namespace pn::text
