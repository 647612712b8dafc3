// A font as the text engine uses it: one installed face opened at one pixel size,
// with its metrics, the advance of every byte and its glyph bitmaps per angle.
// Fonts are kept for the life of the process (within a bound), keyed by the
// record fields that change the drawing, so that the records a paint creates and
// deletes every time cost no matching, no face opening and no rasterising.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <platform/wintypes.h>

#include "text/font_match.h"
#include "text/glyph_set.h"

namespace pn::gdi {
struct Font;
}

struct FT_FaceRec_;
struct PnShaper;
struct PnShapingModuleTable;

namespace pn::text {

// Pixel measures, all integers: the upright cell is `ascent + descent` high and
// the baseline lies `ascent` below its top.
struct FontMetrics {
    int ascent = 0;
    int descent = 0;
    int height = 0;
    int internal_leading = 0;
    int external_leading = 0;
    int average_width = 0;
    int max_width = 0;
    int weight = 400;
    bool italic = false;
    int underline_offset = 0; // below the baseline, to the line's top row
    int underline_thickness = 1;
    int strikeout_offset = 0; // above the baseline, to the line's top row
    int strikeout_thickness = 1;
};

// Where a glyph is found: a face of the font (0 its own, 1 and up the faces it
// links to for characters its own lacks) and the glyph's index there.
struct GlyphRef {
    uint32_t index = 0;
    uint16_t face = 0;
};

// Glyphs are looked up by slot: slots 0 to 255 are the bytes of the code page
// alone, the rest the characters of more than one byte (a double-byte or UTF-8
// character), numbered as they are first drawn.
constexpr uint32_t kByteSlots = 256;

class Font {
public:
    // Null when the face cannot be opened.
    static std::unique_ptr<Font> open(const FaceChoice& choice, int32_t height, int32_t width);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const FaceChoice& choice() const { return m_choice; }
    const FontMetrics& metrics() const { return m_metrics; }
    // Integer advances, rounded once: measuring and drawing both use these.
    int advance(uint8_t byte) const { return m_advances[byte]; }
    int slot_advance(uint32_t slot) const {
        return slot < kByteSlots ? m_advances[slot] : m_characters[slot - kByteSlots].advance;
    }
    // The slot of a character of several bytes, made on first use. 0 (the
    // missing-glyph box of byte 0) for one that is no printable character,
    // and for every new one past a bound a program's text cannot grow.
    uint32_t slot_of(char32_t character);
    size_t character_slots() const { return m_characters.size(); }
    // For shaped text, which names glyphs rather than characters: the face
    // and glyph that draw `character`, a slot for any glyph of the font's
    // faces, and the face's shaper, made by the shaping module (null when the
    // module is not there or cannot make one).
    GlyphRef find(char32_t character);
    uint32_t slot_of_glyph(GlyphRef glyph);
    PnShaper* shaper(uint16_t face);
    // The pixels the outlines of `face` are thickened by, which widen each advance.
    int embolden_pixels(uint16_t face) const;

    GlyphSet& upright() { return *m_upright; }
    GlyphSet& turned(int tenths);
    bool has_angle(int tenths) const { return tenths == 0 || m_turned.count(tenths) != 0; }
    size_t angle_count() const { return m_turned.size(); }

    // Rasterises the glyph of `slot` turned through (cosine, sine), appends its
    // coverage to `store` and says where it lies relative to the glyph's
    // baseline origin.
    Glyph rasterise(uint32_t slot, double cosine, double sine, std::vector<uint8_t>& store);

private:
    Font(const FaceChoice& choice, FT_FaceRec_* face);
    bool set_size(int32_t height, int32_t width);
    int advance_of(GlyphRef glyph);

    // Freed by the module that made it, which stays loaded.
    struct Shaper {
        PnShaper* made = nullptr;
        const PnShapingModuleTable* module = nullptr;
    };
    static void free_shaper(Shaper& shaper);
    struct Linked {
        FaceChoice choice;
        FT_FaceRec_* face = nullptr;
        long embolden_strength = 0;
        Shaper shaper;
    };
    struct Character {
        GlyphRef glyph;
        int advance = 0;
    };

    FaceChoice m_choice;
    FT_FaceRec_* m_face;
    long m_embolden_strength = 0; // 26.6 pixels
    double m_em = 0;              // the pixel sizes the faces are set to
    double m_x_em = 0;
    GlyphRef m_substitute;
    FontMetrics m_metrics;
    std::array<int, 256> m_advances{};
    std::array<GlyphRef, 256> m_glyph_ref{};
    std::vector<std::unique_ptr<Linked>> m_linked;
    std::vector<Character> m_characters;
    std::unordered_map<char32_t, uint32_t> m_slots;
    std::unordered_map<uint64_t, uint32_t> m_glyph_slots; // face << 32 | index
    Shaper m_shaper;
    std::unique_ptr<GlyphSet> m_upright;
    std::map<int, std::unique_ptr<GlyphSet>> m_turned;
};

// What a record draws with. Valid until the next resolve (the cache is bounded
// and may drop everything when it fills).
struct FontView {
    Font* font = nullptr;
    GlyphSet* glyphs = nullptr;

    const FontMetrics& metrics() const { return font->metrics(); }
    int advance(uint8_t byte) const { return font->advance(byte); }
};

// One character of a run in a font: the bytes it takes and the slot it draws.
// Under a single-byte code page every byte is its own slot.
struct RunCharacter {
    uint32_t slot = 0;
    uint8_t length = 1;
};
RunCharacter character_at(Font& font, const uint8_t* text, size_t count);

// Never fails while any font is installed; `font` is null only when none is.
FontView resolve(const LOGFONTA& record);
// The same for a font object's record, kept on the object until the cache
// lets its fonts go.
FontView resolve(const gdi::Font& font);
// Changes whenever the cache lets its fonts go: a view kept across resolves is
// good while this stays the same.
uint64_t font_generation();

// Glyph bitmaps are rendered on first use and kept with their font. Each font
// has at most 256 per angle, but at the largest sizes one takes a megabyte, so
// the cache lets every font go once they hold more than this many bytes; it
// does so only when a call asks for another font, never while one is in use.
void count_glyph_bytes(size_t bytes);
size_t glyph_bytes_held();
// For tests: the bytes the glyphs may take before the fonts are let go.
void set_glyph_byte_budget(size_t bytes);
constexpr size_t kGlyphByteBudget = size_t{256} << 20;

// The averages the dialog manager turns dialog units into pixels with: the mean
// width of the 52 Latin letters, rounded, and the cell height.
SIZE dialog_base_units(const LOGFONTA& record);

// The size asked for when a record leaves lfHeight 0.
constexpr int32_t kDefaultCellHeight = 16;

} // namespace pn::text
