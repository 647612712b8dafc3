#include "text/shaping.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "text/code_page.h"

namespace pn::text {

namespace {

bool shaped_script(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

struct PieceGlyph {
    ShapedGlyph shown; // `along` from the piece's start
    int advance = 0;
    uint32_t cluster = 0; // the character it belongs to
};

struct Piece {
    size_t start = 0; // in the run's characters
    size_t length = 0;
    FriBidiLevel level = 0;
    uint16_t face = 0;
    std::vector<PieceGlyph> glyphs;
    int width = 0;
};

int pixels(hb_position_t value) {
    return static_cast<int>(std::lround(value / 64.0));
}

void shape_piece(Font& font, const std::vector<uint32_t>& characters, Piece& piece) {
    hb_font_t* shaper = font.shaper(piece.face);
    if (!shaper)
        return;
    hb_buffer_t* buffer = hb_buffer_create();
    // The whole run goes in as context, so that a letter joins across pieces.
    hb_buffer_add_utf32(buffer, characters.data(), static_cast<int>(characters.size()),
                        static_cast<unsigned>(piece.start), static_cast<int>(piece.length));
    hb_buffer_set_direction(buffer, (piece.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(shaper, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    const int embolden = font.embolden_pixels(piece.face);
    for (unsigned i = 0; i < count; ++i) {
        // The face's own missing glyph shows as every box does.
        PieceGlyph glyph;
        glyph.shown.slot = infos[i].codepoint == 0 ? 0 : font.slot_of_glyph({infos[i].codepoint, piece.face});
        glyph.shown.along = piece.width + pixels(positions[i].x_offset);
        glyph.shown.across = -pixels(positions[i].y_offset);
        glyph.advance = glyph.shown.slot == 0
                            ? font.slot_advance(0)
                            : pixels(positions[i].x_advance) + (positions[i].x_advance ? embolden : 0);
        glyph.cluster = infos[i].cluster;
        piece.width += glyph.advance;
        piece.glyphs.push_back(glyph);
    }
    hb_buffer_destroy(buffer);
}

struct Cached {
    const Font* font = nullptr;
    uint64_t generation = 0;
    std::string text;
    ShapedRun run;
};

} // namespace

bool needs_shaping(const uint8_t* text, size_t count) {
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
        characters.push_back(read.character ? read.character : 0xFFFD);
        offsets.push_back(i);
        i += read.length;
    }
    const size_t n = characters.size();
    if (n == 0)
        return run;
    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    std::vector<FriBidiLevel> levels(n);
    fribidi_get_bidi_types(characters.data(), static_cast<FriBidiStrIndex>(n), types.data());
    fribidi_get_bracket_types(characters.data(), static_cast<FriBidiStrIndex>(n), types.data(),
                              brackets.data());
    // The first strong letter sets the direction, as a line of Arabic or
    // Hebrew reads right to left and a Latin line with a word of them does not.
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), static_cast<FriBidiStrIndex>(n),
                                             &direction, levels.data()))
        std::fill(levels.begin(), levels.end(), FriBidiLevel{0});

    // Pieces of one level and one face, in reading order.
    std::vector<Piece> pieces;
    for (size_t i = 0; i < n; ++i) {
        const GlyphRef glyph = font.find(characters[i]);
        // A space or a mark takes the face of what it stands beside.
        const bool neutral =
            characters[i] == ' ' || FRIBIDI_IS_EXPLICIT_OR_BN(types[i]) || types[i] == FRIBIDI_TYPE_NSM;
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
        shape_piece(font, characters, piece);

    // Their order on the line: from the highest level down to the lowest odd
    // one, every stretch at that level or above turns round.
    std::vector<size_t> order(pieces.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    int highest = 0, lowest_odd = 256;
    for (const Piece& piece : pieces) {
        highest = std::max<int>(highest, piece.level);
        if (piece.level & 1)
            lowest_odd = std::min<int>(lowest_odd, piece.level);
    }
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
            if (glyph.cluster < offsets.size())
                run.byte_advances[offsets[glyph.cluster]] += glyph.advance;
        }
        pen += piece.width;
    }
    run.width = pen;
    return run;
}

} // namespace pn::text
