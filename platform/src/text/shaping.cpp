/*
 * Turns a run of bytes in the current code page into positioned glyphs, with the help of a module
 * loaded on demand. A caller first asks needs_shaping, which scans the bytes and loads the module
 * only if the scan finds something, then calls shape. That function decodes the bytes, gets levels
 * from the module, cuts the characters into pieces, has each piece shaped and puts the pieces in
 * display order. The outcome of the module search lives in file globals, and finished runs in a
 * small cache inside shape.
 */
#include "text/shaping.h"

#include <platform/modules.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/module_table.h"
#include "text/code_page.h"

namespace pn::text {

namespace {

bool shaped_script(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// The module is looked for once, the first time text needs it; it stays
// loaded, as the shapers it made live as long as their fonts.
const char* g_module_file = PN_SHAPING_MODULE_FILE;
bool g_looked = false;
const PnShapingModuleTable* g_module = nullptr;
bool g_complained = false;

// Later failures stay silent until use_shaping_module clears the flag.
void complain(const char* file, const char* why) {
    if (g_complained)
        return;
    g_complained = true;
    std::fprintf(stderr,
                 "pennora: Arabic and Hebrew are drawn one character per cell, unjoined and unordered: "
                 "the module %s %s\n",
                 file, why);
}

struct PieceGlyph {
    ShapedGlyph shown; // `along` from the piece's start
    int advance = 0;
    uint32_t cluster = 0; // the character it belongs to
};

// A stretch of characters sharing one level and one face, so that a single shaper call can handle
// it. It stays without glyphs and zero wide when its face gives no shaper.
struct Piece {
    size_t start = 0; // in the run's characters
    size_t length = 0;
    uint8_t level = 0;
    uint16_t face = 0;
    std::vector<PieceGlyph> glyphs;
    int width = 0;
};

// Turns 26.6 fixed point into whole pixels, halves going away from zero: 96 is 1.5 and gives 2,
// -96 gives -2.
int pixels(int32_t value) {
    return static_cast<int>(std::lround(value / 64.0));
}

void shape_piece(const PnShapingModuleTable& module, Font& font, const std::vector<uint32_t>& characters,
                 Piece& piece) {
    PnShaper* shaper = font.shaper(piece.face);
    if (!shaper)
        return;
    // The whole run goes in as context, so that a letter joins across pieces.
    uint32_t count = 0;
    // An odd level means right to left. The glyphs belong to the module and last only until its
    // next call, so the loop copies them into the piece.
    const PnShapedGlyph* shaped = module.shape(
        shaper, characters.data(), static_cast<uint32_t>(characters.size()),
        static_cast<uint32_t>(piece.start), static_cast<uint32_t>(piece.length), piece.level & 1, &count);
    const int embolden = font.embolden_pixels(piece.face);
    for (uint32_t i = 0; shaped && i < count; ++i) {
        // The face's own missing glyph shows as every box does.
        PieceGlyph glyph;
        glyph.shown.slot = shaped[i].glyph == 0 ? 0 : font.slot_of_glyph({shaped[i].glyph, piece.face});
        glyph.shown.along = piece.width + pixels(shaped[i].x_offset);
        // The module measures upwards and `across` runs downwards, hence the sign.
        glyph.shown.across = -pixels(shaped[i].y_offset);
        // Slot 0 advances by the font's own box width, not by the module's figure. Otherwise
        // emboldening widens only glyphs that move the pen: with 1 pixel of it, an advance of 640
        // gives 11, while a mark with advance 0 stays at 0 and does not push its neighbours apart.
        glyph.advance = glyph.shown.slot == 0
                            ? font.slot_advance(0)
                            : pixels(shaped[i].x_advance) + (shaped[i].x_advance ? embolden : 0);
        glyph.cluster = shaped[i].cluster;
        piece.width += glyph.advance;
        piece.glyphs.push_back(glyph);
    }
}

struct Cached {
    const Font* font = nullptr;
    uint64_t generation = 0;
    std::string text;
    ShapedRun run;
};

} // namespace

// The order matters: version and size are compared before the later fields are read, because a
// table of another layout may not hold them where this build expects.
const char* refusal_of(const PnShapingModuleTable* table) {
    if (!table)
        return "gives no table";
    if (table->version != PN_SHAPING_MODULE_VERSION || table->size != sizeof(PnShapingModuleTable))
        return "is of another version";
    if (!table->build || std::strcmp(table->build, PN_SHAPING_MODULE_BUILD) != 0)
        return "belongs to another build of the platform";
    if (!table->make_shaper || !table->free_shaper || !table->levels || !table->shape)
        return "lacks a function";
    return nullptr;
}

const PnShapingModuleTable* load_shaping_module(const char* file) {
    const char* why = nullptr;
    const PnShapingModuleTable* table =
        pn::core::load_module_table(file, PN_SHAPING_MODULE_ENTRY, refusal_of, why);
    if (!table)
        complain(file, why);
    return table;
}

const PnShapingModuleTable* shaping_module() {
    if (!g_looked) {
        // Set before loading, so that a failed search is not repeated for each run of text.
        g_looked = true;
        g_module = load_shaping_module(g_module_file);
    }
    return g_module;
}

// Only the pointer is kept, so the string must live until the module has been looked for.
void use_shaping_module(const char* file) {
    g_module_file = file;
    g_looked = false;
    g_module = nullptr;
    g_complained = false;
}

bool has_shaped_script(const uint8_t* text, size_t count) {
    const cp::State& page = cp::state();
    if (!page.complex)
        return false;
    if (page.kind == cp::Kind::SingleByte) {
        for (size_t i = 0; i < count; ++i)
            if (shaped_script(page.single[text[i]]))
                return true;
        return false;
    }
    for (size_t i = 0; i < count;) {
        const cp::Character read = cp::read(reinterpret_cast<const char*>(text) + i, count - i);
        if (shaped_script(read.character))
            return true;
        i += read.length;
    }
    return false;
}

// The text is tested first; swapping the operands would load the module for any text.
bool needs_shaping(const uint8_t* text, size_t count) {
    return has_shaped_script(text, count) && shaping_module();
}

// Looks among four cached runs, replaced in turn, and lays the text out only on a miss. The font's
// address alone does not identify an entry: it counts only while font_generation() is unchanged
// too.
const ShapedRun& shape(Font& font, const uint8_t* text, size_t count) {
    static Cached cache[4];
    static size_t next = 0;
    const std::string_view key(reinterpret_cast<const char*>(text), count);
    for (Cached& entry : cache)
        if (entry.font == &font && entry.generation == font_generation() && entry.text == key)
            return entry.run;
    Cached& entry = cache[next];
    next = (next + 1) % std::size(cache);
    entry.font = &font;
    entry.generation = font_generation();
    entry.text.assign(key);
    ShapedRun& run = entry.run;
    run = ShapedRun{};
    run.byte_advances.assign(count, 0);

    std::vector<uint32_t> characters;
    std::vector<size_t> offsets;
    for (size_t i = 0; i < count;) {
        const cp::Character read = cp::read(reinterpret_cast<const char*>(text) + i, count - i);
        // A character that reads as zero is passed on as the replacement character, keeping one
        // entry per character read.
        characters.push_back(read.character ? read.character : 0xFFFD);
        offsets.push_back(i);
        i += read.length;
    }
    const size_t n = characters.size();
    if (n == 0)
        return run;
    // The first strong letter sets the direction, as a line of Arabic or
    // Hebrew reads right to left and a Latin line with a word of them does not.
    const PnShapingModuleTable* module = shaping_module();
    std::vector<uint8_t> levels(n, 0), marks(n, 0);
    if (!module ||
        !module->levels(characters.data(), static_cast<uint32_t>(n), levels.data(), marks.data())) {
        // Without levels the whole run counts as level 0, left to right; clearing also discards
        // anything a failed call wrote.
        std::fill(levels.begin(), levels.end(), uint8_t{0});
        std::fill(marks.begin(), marks.end(), uint8_t{0});
    }

    // Pieces of one level and one face, in reading order.
    std::vector<Piece> pieces;
    for (size_t i = 0; i < n; ++i) {
        const GlyphRef glyph = font.find(characters[i]);
        // A space or a mark takes the face of what it stands beside.
        const bool neutral = characters[i] == ' ' || marks[i];
        // A change of level always starts a new piece, even at a space. A space or mark only joins
        // the piece before it, so one that opens a piece brings the face found for itself.
        if (!pieces.empty() && pieces.back().level == levels[i] &&
            (pieces.back().face == glyph.face || neutral)) {
            ++pieces.back().length;
            continue;
        }
        Piece piece;
        piece.start = i;
        piece.length = 1;
        piece.level = levels[i];
        piece.face = glyph.face;
        pieces.push_back(std::move(piece));
    }
    for (Piece& piece : pieces)
        if (module)
            shape_piece(*module, font, characters, piece);

    // Their order on the line: from the highest level down to the lowest odd
    // one, every stretch at that level or above turns round.
    std::vector<size_t> order(pieces.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // With no odd level, lowest_odd stays at 256 and the loop below never runs.
    int highest = 0, lowest_odd = 256;
    for (const Piece& piece : pieces) {
        highest = std::max<int>(highest, piece.level);
        if (piece.level & 1)
            lowest_odd = std::min<int>(lowest_odd, piece.level);
    }
    // Pieces with levels 0, 1, 2, 1 start in order 0 1 2 3. Level 2 turns piece 2 alone, changing
    // nothing; level 1 turns the last three, giving 0 3 2 1. Glyphs inside a piece are left alone,
    // as the module already returns them left to right.
    for (int level = highest; level >= lowest_odd && level > 0; --level)
        for (size_t i = 0; i < order.size();) {
            if (pieces[order[i]].level < level) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < order.size() && pieces[order[end]].level >= level)
                ++end;
            std::reverse(order.begin() + static_cast<long>(i), order.begin() + static_cast<long>(end));
            i = end;
        }

    int pen = 0;
    for (size_t index : order) {
        const Piece& piece = pieces[index];
        for (const PieceGlyph& glyph : piece.glyphs) {
            ShapedGlyph shown = glyph.shown;
            shown.along += pen;
            run.glyphs.push_back(shown);
            // Added up, since several glyphs may belong to one character. When one glyph shows
            // several characters, the first takes the whole advance and the others stay at 0, as
            // do the trailing bytes of a multi-byte character.
            if (glyph.cluster < offsets.size())
                run.byte_advances[offsets[glyph.cluster]] += glyph.advance;
        }
        pen += piece.width;
    }
    run.width = pen;
    return run;
}

} // namespace pn::text
