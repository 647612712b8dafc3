#include "text/glyph_set.h"

#include <cmath>
#include <numbers>

#include "text/font.h"
#include "text/stats.h"

namespace pn::text {

// Right angles get exact values because cos(pi / 2) in floating point is not quite 0, and
// `rasterise` skips its rotation only for exactly 1 and 0. The angle must already lie in 0 to
// 3599, as `Font::turned` ensures: -900 would be treated as a free angle.
GlyphSet::GlyphSet(Font& font, int tenths) : m_font(font) {
    switch (tenths) {
    case 0:
        m_turn = Turn::None, m_cosine = 1, m_sine = 0;
        break;
    case 900:
        m_turn = Turn::Quarter, m_cosine = 0, m_sine = 1;
        break;
    case 1800:
        m_turn = Turn::Half, m_cosine = -1, m_sine = 0;
        break;
    case 2700:
        m_turn = Turn::ThreeQuarter, m_cosine = 0, m_sine = -1;
        break;
    default:
        m_turn = Turn::Free;
        m_cosine = std::cos(tenths * std::numbers::pi / 1800.0);
        m_sine = std::sin(tenths * std::numbers::pi / 1800.0);
        break;
    }
}

// Counter-clockwise as seen means the reading direction (1, 0) goes to
// (cos, -sin) on a y-down screen, and "down the letters" (0, 1) to (sin, cos).
POINT GlyphSet::map_turned(int along, int across) const {
    // At 90 degrees (cosine 0, sine 1), 10 along and 3 across land at (3, -10): the text runs up
    // the screen.
    return {static_cast<LONG>(std::lround(along * m_cosine + across * m_sine)),
            static_cast<LONG>(std::lround(-along * m_sine + across * m_cosine))};
}

void GlyphSet::build(uint32_t slot) {
    const size_t coverage_before = m_coverage.size();
    Glyph& target = slot < 256 ? m_glyphs[slot] : m_more_glyphs[slot - 256];
    const int ascent = m_font.metrics().ascent;
    if (m_turn == Turn::None || m_turn == Turn::Free) {
        target = m_font.rasterise(slot, m_cosine, m_sine, m_coverage);
        const POINT baseline = map(0, ascent);
        target.x = static_cast<int16_t>(target.x + baseline.x);
        target.y = static_cast<int16_t>(target.y + baseline.y);
    } else {
        GlyphSet& upright = m_font.upright();
        // Copied: the upright set may grow its own slots while this one is built.
        const Glyph source = upright.glyph_of_slot(slot);
        add_turned(upright, source, slot < 256 ? m_glyphs[slot] : m_more_glyphs[slot - 256]);
    }
    if (slot < 256)
        m_ready.set(slot);
    else
        m_more_ready[slot - 256] = true;
    count_glyph_bytes(m_coverage.size() - coverage_before);
}

// Pixel (u, v) of the upright frame, the unit square [u, u+1) x [v, v+1), turns
// about the cell corner into pixel (v, -1-u) at 90 degrees, (-1-u, -1-v) at 180
// and (-1-v, u) at 270: the square's corners move, not its centre.
void GlyphSet::add_turned(const GlyphSet& upright, const Glyph& source, Glyph& target) {
    ++stats().glyph_rotations;
    const int width = source.width;
    const int height = source.height;
    target = Glyph{};
    target.offset = static_cast<uint32_t>(m_coverage.size());
    if (width == 0 || height == 0)
        return;
    // This pointer survives the resize below because it points into the upright set's buffer, not
    // this one's.
    const uint8_t* from = upright.coverage(source);
    const bool sideways = m_turn != Turn::Half;
    const int turned_width = sideways ? height : width;
    const int turned_height = sideways ? width : height;
    const int stride = padded_width(turned_width);
    // The added bytes are zero, so padding beyond the turned width stays blank. The resize may
    // move the buffer, so `to` is taken afterwards.
    m_coverage.resize(m_coverage.size() + size_t(stride) * turned_height);
    uint8_t* to = m_coverage.data() + target.offset;
    target.width = static_cast<uint16_t>(stride);
    target.height = static_cast<uint16_t>(turned_height);
    switch (m_turn) {
    case Turn::Quarter:
        target.x = source.y;
        // The last source column becomes the top row: with x 1 and width 4, column 4 maps to row
        // -1 - 4 = -5, which is also -x - width.
        target.y = static_cast<int16_t>(-source.x - width);
        for (int row = 0; row < turned_height; ++row)
            for (int column = 0; column < turned_width; ++column)
                to[row * stride + column] = from[column * width + (width - 1 - row)];
        break;
    case Turn::Half:
        // The width includes the source's padding, which therefore moves to the left side here;
        // counting it in x keeps the ink in place.
        target.x = static_cast<int16_t>(-source.x - width);
        target.y = static_cast<int16_t>(-source.y - height);
        for (int row = 0; row < turned_height; ++row)
            for (int column = 0; column < turned_width; ++column)
                to[row * stride + column] = from[(height - 1 - row) * width + (width - 1 - column)];
        break;
    case Turn::ThreeQuarter:
        // Source rows 3 to 11 (y 3, height 9) become columns -4 down to -12, so the left edge is
        // -3 - 9 = -12.
        target.x = static_cast<int16_t>(-source.y - height);
        target.y = source.x;
        for (int row = 0; row < turned_height; ++row)
            for (int column = 0; column < turned_width; ++column)
                to[row * stride + column] = from[(height - 1 - column) * width + row];
        break;
    case Turn::None:
    case Turn::Free:
        break;
    }
}

} // namespace pn::text
