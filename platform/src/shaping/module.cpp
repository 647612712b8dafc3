// The module's side of the seam: FriBidi orders a run for display and HarfBuzz
// picks each letter's joined form from the face.
#include "text/shaping_module.h"

#include <fribidi.h>
#include <hb-ft.h>
#include <hb.h>

#include <cstdint>
#include <vector>

namespace {

// HarfBuzz takes its own reference on the face, so the face outlives the shaper whichever is
// released first. The face needs its size set beforehand, since the font's scale is read from it
// here.
PnShaper* make_shaper(FT_FaceRec_* face, int32_t load_flags) {
    if (!face)
        return nullptr;
    hb_font_t* font = hb_ft_font_create_referenced(face);
    // On a failed allocation HarfBuzz hands back its shared empty font, not null, so both are
    // checked.
    if (!font || font == hb_font_get_empty())
        return nullptr;
    // HarfBuzz's default flags turn hinting off; the caller's flags keep shaped advances equal to
    // those of the glyphs drawn.
    hb_ft_font_set_load_flags(font, load_flags);
    return reinterpret_cast<PnShaper*>(font);
}

void free_shaper(PnShaper* shaper) {
    if (shaper)
        hb_font_destroy(reinterpret_cast<hb_font_t*>(shaper));
}

// Returns 1 with `count` entries filled in both arrays, or 0 with neither touched.
int levels(const uint32_t* characters, uint32_t count, uint8_t* levels, uint8_t* marks) {
    if (!characters || !levels || !marks || count == 0 || count > static_cast<uint32_t>(INT32_MAX))
        return 0;
    const auto n = static_cast<FriBidiStrIndex>(count);
    std::vector<FriBidiCharType> types(count);
    std::vector<FriBidiBracketType> brackets(count);
    std::vector<FriBidiLevel> found(count);
    fribidi_get_bidi_types(characters, n, types.data());
    fribidi_get_bracket_types(characters, n, types.data(), brackets.data());
    // The first strong character sets the paragraph's direction; without one it is left to right.
    FriBidiParType direction = FRIBIDI_PAR_ON;
    // The result is the highest level plus one, so 0 can only mean failure.
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, found.data()))
        return 0;
    for (uint32_t i = 0; i < count; ++i) {
        // Even levels run left to right, odd ones right to left: Latin then Hebrew gives 0s, then
        // 1s.
        levels[i] = static_cast<uint8_t>(found[i]);
        marks[i] = FRIBIDI_IS_EXPLICIT_OR_BN(types[i]) || types[i] == FRIBIDI_TYPE_NSM;
    }
    return 1;
}

// The glyphs live in one vector shared by all shapers, so a result lasts only until the next call.
const PnShapedGlyph* shape(PnShaper* shaper, const uint32_t* characters, uint32_t count, uint32_t start,
                           uint32_t length, int right_to_left, uint32_t* glyph_count) {
    static std::vector<PnShapedGlyph> glyphs;
    glyphs.clear();
    if (glyph_count)
        *glyph_count = 0;
    // `start` is tested first so that the subtraction cannot wrap: with count 5 and start 3, a
    // length of 3 exceeds 2 and is refused.
    if (!shaper || !characters || !glyph_count || start > count || length > count - start ||
        count > static_cast<uint32_t>(INT32_MAX))
        return nullptr;
    hb_buffer_t* buffer = hb_buffer_create();
    // The whole text goes in as context, so letters at the run's edges join to neighbours outside
    // it. Clusters index the whole text: start 4, length 3 gives 4 to 6.
    hb_buffer_add_utf32(buffer, characters, static_cast<int>(count), start, static_cast<int>(length));
    hb_buffer_set_direction(buffer, right_to_left ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    // Fills in only what is unset, script and language, so the direction above stands.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(reinterpret_cast<hb_font_t*>(shaper), buffer, nullptr, 0);
    unsigned shown = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &shown);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &shown);
    glyphs.reserve(shown);
    for (unsigned i = 0; i < shown; ++i)
        glyphs.push_back({infos[i].codepoint, infos[i].cluster, positions[i].x_advance, positions[i].x_offset,
                          positions[i].y_offset});
    // The infos and positions belong to the buffer, so it goes only after the copy.
    hb_buffer_destroy(buffer);
    *glyph_count = static_cast<uint32_t>(glyphs.size());
    return glyphs.empty() ? nullptr : glyphs.data();
}

constexpr PnShapingModuleTable table{PN_SHAPING_MODULE_VERSION,
                                     sizeof(PnShapingModuleTable),
                                     PN_SHAPING_MODULE_BUILD,
                                     make_shaper,
                                     free_shaper,
                                     levels,
                                     shape};

} // namespace

// C linkage keeps the symbol's name unmangled, for lookup at run time.
extern "C" __attribute__((visibility("default"))) const PnShapingModuleTable* PnShapingModule() {
    return &table;
}
