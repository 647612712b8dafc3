// Counters of the expensive things the text engine does, so that benchmarks and
// tests can show that a steady-state paint matches no font, opens no face and
// renders no glyph: all three are meant to happen once per font, not per paint.
#pragma once

#include <cstdint>

namespace pn::text {

struct Stats {
    uint64_t font_matches = 0;    // fontconfig consulted for a face name
    uint64_t font_lists = 0;      // the installed fonts searched for a name
    uint64_t faces_opened = 0;    // a font file opened at a size
    uint64_t glyph_renders = 0;   // a glyph rasterised by FreeType
    uint64_t glyph_rotations = 0; // a cached bitmap turned through a multiple of 90 degrees
};

Stats& stats();

} // namespace pn::text
