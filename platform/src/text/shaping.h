// Text of the joined and right-to-left scripts (Arabic, Hebrew) is laid out as
// a whole: it is ordered for display and each letter takes its joined form
// from the face, so such a run draws glyphs rather than one character per cell.
// The shaping module (shaping_module.h) does both; any other text never comes
// here, and a program that shows none never loads the module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/font.h"
#include "text/shaping_module.h"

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
bool has_shaped_script(const uint8_t* text, size_t count);
// Whether the run is to be shaped: it holds such a character and the module
// is there, loaded by the first run that needs it. Without the module such
// text is drawn one character per cell, as any other, which standard error is
// told once.
bool needs_shaping(const uint8_t* text, size_t count);

// Valid until the next call; a run drawn again right after it is measured is
// shaped once.
const ShapedRun& shape(Font& font, const uint8_t* text, size_t count);

// The module, checked and loaded on first use; null when it is missing or refused.
const PnShapingModuleTable* shaping_module();
// Why a module's table is not one this build can use; null when it is.
const char* refusal_of(const PnShapingModuleTable* table);
// The table of the module `file` in the module folder, checked; null when there
// is none to use, having said why on standard error the first time.
const PnShapingModuleTable* load_shaping_module(const char* file);
// Makes the next run that needs shaping look for the module `file` instead, as
// if none had been looked for yet. For tests of a missing module.
void use_shaping_module(const char* file);

} // namespace pn::text
