// The seam between the platform and its shaping module. HarfBuzz and FriBidi
// (and, through HarfBuzz, GLib and graphite2) cost a program about a megabyte of
// resident memory, which only text of the joined and right-to-left scripts
// repays; so the code that links them is a module of its own
// (pennora-shaping.so in the module folder), loaded through LoadLibraryA the
// first time such text is measured or drawn, and nothing of it is mapped
// otherwise.
//
// Across the seam goes one table of C functions that know nothing of the
// platform's fonts: a shaper is made for a FreeType face, characters get their
// embedding levels, and a stretch of them is shaped into glyphs of the face.
// The module is built with the platform, and the table names its layout's
// version, its size and the platform build it was made with; the loader
// refuses any other.
#pragma once

#include <stdint.h>

// Raised whenever a function is added to, removed from or changed in the table.
#define PN_SHAPING_MODULE_VERSION 1u
#define PN_SHAPING_MODULE_FILE "pennora-shaping.so"
#define PN_SHAPING_MODULE_ENTRY "PnShapingModule"

struct FT_FaceRec_;

extern "C" {

// What a shaper is the module's own business.
struct PnShaper;

struct PnShapedGlyph {
    uint32_t glyph;    // the glyph's index in the face; 0 for the face's missing glyph
    uint32_t cluster;  // the index of the first character it shows
    int32_t x_advance; // 26.6 pixels
    int32_t x_offset;
    int32_t y_offset; // upwards
};

struct PnShapingModuleTable {
    uint32_t version;  // PN_SHAPING_MODULE_VERSION of the module's build
    uint32_t size;     // sizeof(PnShapingModuleTable) of the module's build
    const char* build; // PN_SHAPING_MODULE_BUILD of the module's build
    // A shaper for `face`, measuring glyphs as FT_Load_Glyph does with
    // `load_flags`; it holds a reference to the face. Null when none can be made.
    PnShaper* (*make_shaper)(FT_FaceRec_* face, int32_t load_flags);
    void (*free_shaper)(PnShaper* shaper);
    // The embedding level of each of `count` characters, the first strong one
    // setting the paragraph's direction, and whether each is a mark that takes
    // the face of the letter it stands beside. Zero when they cannot be found.
    int (*levels)(const uint32_t* characters, uint32_t count, uint8_t* levels, uint8_t* marks);
    // Shapes characters [start, start + length) of the `count`, which are all
    // context (a letter joins across the stretch's ends), left to right as
    // shown. `*glyph_count` glyphs, valid until the next call; null for none.
    const PnShapedGlyph* (*shape)(PnShaper* shaper, const uint32_t* characters, uint32_t count,
                                  uint32_t start, uint32_t length, int right_to_left, uint32_t* glyph_count);
};

// The module's one exported function.
typedef const PnShapingModuleTable* (*PnShapingModuleEntry)(void);

} // extern "C"
