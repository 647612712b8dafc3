// The bitmaps of one font at one size turned through one angle, one per slot
// (a byte, or a character of several bytes; see font.h).
// Multiples of 90 degrees are exact turns of the upright bitmaps: turned text
// then costs what upright text costs and its pixels are the upright pixels, only
// moved. Any other angle is rasterised turned, once per slot.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include <platform/wintypes.h>

namespace pn::text {

class Font;

// Where a glyph's coverage lies: its top-left pixel relative to the corner of the
// glyph's cell, both on the screen (already turned).
struct Glyph {
    int16_t x = 0;
    int16_t y = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t offset = 0; // into the set's coverage store, width * height bytes
};

// Coverage rows are padded with empty columns to a multiple of this, so that the
// blender works on whole groups of pixels.
constexpr int kCoverageRowAlignment = 4;
inline uint16_t padded_width(int width) {
    return static_cast<uint16_t>((width + kCoverageRowAlignment - 1) / kCoverageRowAlignment *
                                 kCoverageRowAlignment);
}

enum class Turn : uint8_t { None, Quarter, Half, ThreeQuarter, Free };

class GlyphSet {
public:
    // `tenths`: the escapement in tenths of a degree, counter-clockwise as seen.
    GlyphSet(Font& font, int tenths);

    const Glyph& glyph(uint8_t byte) {
        if (!m_ready[byte])
            build(byte);
        return m_glyphs[byte];
    }
    const Glyph& glyph_of_slot(uint32_t slot) {
        if (slot < 256)
            return glyph(static_cast<uint8_t>(slot));
        const size_t at = slot - 256;
        if (at >= m_more_ready.size()) {
            m_more_glyphs.resize(at + 1);
            m_more_ready.resize(at + 1);
        }
        if (!m_more_ready[at])
            build(slot);
        return m_more_glyphs[at];
    }
    const uint8_t* coverage(const Glyph& glyph) const { return m_coverage.data() + glyph.offset; }

    // A vector in the text's own frame (`along` the reading direction, `across`
    // downward from the tops of the letters) as a screen vector. Exact for
    // multiples of 90 degrees; rounded to the nearest pixel otherwise.
    // Inline: every character drawn is placed through it.
    POINT map(int along, int across) const {
        switch (m_turn) {
        case Turn::None:
            return {along, across};
        case Turn::Quarter:
            return {across, -along};
        case Turn::Half:
            return {-along, -across};
        case Turn::ThreeQuarter:
            return {-across, along};
        case Turn::Free:
            break;
        }
        return map_turned(along, across);
    }

    // Turns the half-open rectangle [left, right) x [top, bottom) of the text's
    // frame as map() turns points; false, and nothing changed, at an angle that
    // is no quarter turn.
    bool turn_frame(int64_t& left, int64_t& top, int64_t& right, int64_t& bottom) const {
        const int64_t l = left, t = top, r = right, b = bottom;
        switch (m_turn) {
        case Turn::None:
            return true;
        case Turn::Quarter:
            left = t, top = -r, right = b, bottom = -l;
            return true;
        case Turn::Half:
            left = -r, top = -b, right = -l, bottom = -t;
            return true;
        case Turn::ThreeQuarter:
            left = -b, top = l, right = -t, bottom = r;
            return true;
        case Turn::Free:
            break;
        }
        return false;
    }

    Turn turn() const { return m_turn; }
    double cosine() const { return m_cosine; }
    double sine() const { return m_sine; }

private:
    POINT map_turned(int along, int across) const;
    void build(uint32_t slot);
    void add_turned(const GlyphSet& upright, const Glyph& source, Glyph& target);

    Font& m_font;
    Turn m_turn;
    double m_cosine;
    double m_sine;
    std::array<Glyph, 256> m_glyphs{};
    std::bitset<256> m_ready;
    std::vector<Glyph> m_more_glyphs; // slots 256 and up
    std::vector<bool> m_more_ready;
    std::vector<uint8_t> m_coverage;
};

} // namespace pn::text
