#include "text/font.h"

#include "gdi/objects.h"
#include "text/shaping.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_TRUETYPE_TABLES_H

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include "text/code_page.h"
#include "text/stats.h"

namespace pn::text {

Stats& stats() {
    static Stats counters;
    return counters;
}

namespace {

// Pixel sizes beyond this are clamped: a record may ask for anything, and a
// glyph bitmap must stay a sane allocation.
constexpr double kLargestEm = 1000.0;

constexpr size_t kFontCacheLimit = 64;

// Full hinting of the outlines (a face's own instructions, or the auto-hinter
// for a face without them), never the embedded bitmaps: advances and glyphs
// both come from the hinted outline.
constexpr FT_Int32 kGlyphLoadFlags = FT_LOAD_TARGET_NORMAL | FT_LOAD_NO_BITMAP;

// One mapping of a font file, shared by every face opened from it: FreeType
// would map the file again for each face (each size of a font is a face of its
// own), and each mapping counts the pages it touches in the program's resident
// memory again.
struct MappedFile {
    const void* data = MAP_FAILED;
    size_t size = 0;
    dev_t device = 0;
    ino_t inode = 0;
    ~MappedFile() {
        if (data != MAP_FAILED)
            munmap(const_cast<void*>(data), size);
    }
};

std::shared_ptr<const MappedFile> map_font_file(const std::string& path) {
    static std::unordered_map<std::string, std::weak_ptr<const MappedFile>> mapped;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    struct stat status {};
    std::shared_ptr<const MappedFile> file;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        // The same file still in its place is mapped already; a file put there
        // since is another one.
        if (auto known = mapped[path].lock(); known && known->device == status.st_dev &&
                                              known->inode == status.st_ino &&
                                              known->size == static_cast<size_t>(status.st_size)) {
            file = std::move(known);
        } else {
            auto made = std::make_shared<MappedFile>();
            made->size = static_cast<size_t>(status.st_size);
            made->device = status.st_dev;
            made->inode = status.st_ino;
            made->data = mmap(nullptr, made->size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (made->data != MAP_FAILED) {
                file = made;
                mapped[path] = file;
            }
        }
    }
    ::close(fd);
    // Bounded by the font files on the machine; those no face holds any more go.
    std::erase_if(mapped, [](const auto& entry) { return entry.second.expired(); });
    return file;
}

// FT_New_Face over the file's shared mapping, which the face keeps for as long
// as it lives.
FT_Error open_face(FT_Library library, const std::string& path, FT_Long index, FT_Face* face) {
    std::shared_ptr<const MappedFile> file = map_font_file(path);
    if (!file)
        return FT_Err_Cannot_Open_Resource;
    const FT_Error error = FT_New_Memory_Face(library, static_cast<const FT_Byte*>(file->data),
                                              static_cast<FT_Long>(file->size), index, face);
    if (error != 0)
        return error;
    (*face)->generic.data = new std::shared_ptr<const MappedFile>(std::move(file));
    (*face)->generic.finalizer = [](void* object) {
        auto* opened = static_cast<FT_Face>(object);
        delete static_cast<std::shared_ptr<const MappedFile>*>(opened->generic.data);
        opened->generic.data = nullptr;
    };
    return 0;
}

// The record fields that change what a font draws, normalised so that records
// differing only in ignored fields or in the case of the face name share a font.
struct RecordKey {
    char face[LF_FACESIZE] = {};
    int32_t height = 0;
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t weight = 0;
    uint8_t italic = 0;
    uint8_t pitch_and_family = 0;
    uint8_t padding[2] = {};

    bool operator==(const RecordKey& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
};

struct RecordKeyHash {
    size_t operator()(const RecordKey& key) const {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&key);
        uint64_t hash = 1469598103934665603ull;
        for (size_t i = 0; i < sizeof key; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
        return static_cast<size_t>(hash);
    }
};

int normalised_angle(int64_t tenths) {
    return static_cast<int>(((tenths % 3600) + 3600) % 3600);
}

RecordKey key_of(const LOGFONTA& record) {
    RecordKey key;
    const size_t length = strnlen(record.lfFaceName, LF_FACESIZE);
    for (size_t i = 0; i < length && i < LF_FACESIZE - 1; ++i)
        key.face[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(record.lfFaceName[i])));
    key.height = record.lfHeight == 0 ? kDefaultCellHeight : record.lfHeight;
    key.width = std::max<int32_t>(record.lfWidth, 0);
    key.escapement = normalised_angle(record.lfEscapement);
    key.weight = std::clamp<int32_t>(record.lfWeight, 0, 1000);
    key.italic = record.lfItalic ? 1 : 0;
    key.pitch_and_family = record.lfPitchAndFamily;
    return key;
}

using FontKey = std::tuple<std::string, int, bool, bool, int32_t, int32_t>;

struct Engine {
    struct Library {
        FT_Library handle = nullptr;
        Library() {
            if (FT_Init_FreeType(&handle) != 0) {
                handle = nullptr;
                return;
            }
            // The older TrueType interpreter applies a face's hints across as
            // well as up and down, so stems land on whole pixel columns and the
            // hinted advances are the ones that the stems were fitted to. Where
            // the library lacks it, the newer one still gives hinted advances.
            FT_UInt interpreter = TT_INTERPRETER_VERSION_35;
            FT_Property_Set(handle, "truetype", "interpreter-version", &interpreter);
        }
        ~Library() {
            if (handle)
                FT_Done_FreeType(handle);
        }
    };

    // Declared in this order so that fonts close before the library does.
    Library library;
    std::map<FontKey, std::unique_ptr<Font>> fonts;
    std::unordered_map<RecordKey, FontView, RecordKeyHash> views;
    // The last few records resolved, looked at before the map: a paint goes
    // back and forth between its fonts (a bold title, a plain caption), and
    // a font made anew each paint resolves its record once.
    struct Memo {
        LOGFONTA record;
        FontView view;
    };
    static constexpr size_t kMemos = 4;
    Memo memos[kMemos]{};
    size_t memo_count = 0;
    size_t memo_next = 0;

    void forget_everything() {
        memo_count = 0;
        memo_next = 0;
        views.clear();
        fonts.clear();
        glyph_bytes = 0;
        ++generation;
    }
    uint64_t generation = 0;
    uint64_t code_page = 0; // the serial of the page the fonts' byte tables were made for
    size_t glyph_bytes = 0;
    size_t glyph_byte_budget = kGlyphByteBudget;
};

// Made on first use and torn down at exit. Every text call comes through here,
// so the check stays inline.
Engine* make_engine() {
    static Engine instance;
    return &instance;
}

Engine* current_engine = nullptr;

inline Engine& engine() {
    if (!current_engine) [[unlikely]]
        current_engine = make_engine();
    return *current_engine;
}

// Every font's byte table reads the code page: another page makes them anew.
inline void follow_code_page(Engine& state) {
    if (state.code_page != cp::state().serial) [[unlikely]] {
        state.forget_everything();
        state.code_page = cp::state().serial;
    }
}

Font* font_for(const FaceChoice& choice, int32_t height, int32_t width) {
    Engine& state = engine();
    FontKey key{choice.file, choice.index, choice.embolden, choice.slant, height, width};
    if (const auto found = state.fonts.find(key); found != state.fonts.end())
        return found->second.get();
    if (state.fonts.size() >= kFontCacheLimit)
        state.forget_everything();
    std::unique_ptr<Font> font = Font::open(choice, height, width);
    if (!font)
        return nullptr;
    return state.fonts.emplace(std::move(key), std::move(font)).first->second.get();
}

// The hot path of every text call compares the selected record with the last
// one; a word-wise comparison keeps that inline.
bool same_record(const LOGFONTA& a, const LOGFONTA& b) {
    static_assert(sizeof(LOGFONTA) == 7 * sizeof(uint64_t) + sizeof(uint32_t));
    const auto* left = reinterpret_cast<const unsigned char*>(&a);
    const auto* right = reinterpret_cast<const unsigned char*>(&b);
    const auto differs = [&](size_t offset, auto word) {
        std::memcpy(&word, left + offset, sizeof word);
        decltype(word) other;
        std::memcpy(&other, right + offset, sizeof other);
        return static_cast<uint64_t>(word ^ other);
    };
    return (differs(0, uint64_t{}) | differs(8, uint64_t{}) | differs(16, uint64_t{}) |
            differs(24, uint64_t{}) | differs(32, uint64_t{}) | differs(40, uint64_t{}) |
            differs(48, uint64_t{}) | differs(56, uint32_t{})) == 0;
}

double scaled(double font_units, double em, double units_per_em) {
    return font_units * em / units_per_em;
}

} // namespace

std::unique_ptr<Font> Font::open(const FaceChoice& choice, int32_t height, int32_t width) {
    FT_Library library = engine().library.handle;
    if (!library || choice.file.empty())
        return nullptr;
    FT_Face face = nullptr;
    ++stats().faces_opened;
    if (open_face(library, choice.file, choice.index, &face) != 0)
        return nullptr;
    std::unique_ptr<Font> font(new Font(choice, face));
    if (!FT_IS_SCALABLE(face) || !font->set_size(height, width))
        return nullptr;
    return font;
}

Font::Font(const FaceChoice& choice, FT_FaceRec_* face) : m_choice(choice), m_face(face) {}

Font::~Font() {
    m_turned.clear();
    m_upright.reset();
    for (const auto& linked : m_linked) {
        free_shaper(linked->shaper);
        FT_Done_Face(linked->face);
    }
    free_shaper(m_shaper);
    FT_Done_Face(m_face);
}

bool Font::set_size(int32_t height, int32_t width) {
    FT_Face face = m_face;
    const double units_per_em = face->units_per_EM;
    if (units_per_em <= 0)
        return false;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    double win_ascent = os2 ? os2->usWinAscent : face->ascender;
    double win_descent = os2 ? os2->usWinDescent : -face->descender;
    if (win_ascent + win_descent <= 0) {
        win_ascent = face->ascender;
        win_descent = -face->descender;
    }
    const double cell_units = std::max(win_ascent + win_descent, 1.0);

    // Negative heights ask for the em (character height), positive ones for the cell.
    const int64_t asked = height;
    const double em = std::clamp(asked < 0 ? static_cast<double>(-asked) : asked * units_per_em / cell_units,
                                 1.0, kLargestEm);
    double average_units = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : units_per_em / 2;
    const double x_em = width > 0 ? std::clamp(width * units_per_em / average_units, 1.0, kLargestEm) : em;
    if (FT_Set_Char_Size(face, std::lround(x_em * 64), std::lround(em * 64), 72, 72) != 0)
        return false;

    FontMetrics& metrics = m_metrics;
    if (asked > 0 && em < kLargestEm) {
        metrics.ascent = static_cast<int>(std::lround(win_ascent * asked / cell_units));
        metrics.descent = static_cast<int>(asked) - metrics.ascent;
    } else {
        metrics.ascent = static_cast<int>(std::lround(scaled(win_ascent, em, units_per_em)));
        metrics.descent = static_cast<int>(std::lround(scaled(win_descent, em, units_per_em)));
    }
    metrics.height = metrics.ascent + metrics.descent;
    metrics.internal_leading = std::max(0, metrics.height - static_cast<int>(std::lround(em)));
    const double line_gap = face->height - (face->ascender - face->descender);
    const double hhea_gap = line_gap - (cell_units - (face->ascender - face->descender));
    metrics.external_leading = std::max(0, static_cast<int>(std::lround(scaled(hhea_gap, em, units_per_em))));
    metrics.average_width = static_cast<int>(std::lround(scaled(average_units, x_em, units_per_em)));
    metrics.max_width = static_cast<int>(std::lround(scaled(face->max_advance_width, x_em, units_per_em)));
    metrics.weight = m_choice.weight;
    metrics.italic = m_choice.italic;
    metrics.underline_thickness =
        std::max(1, static_cast<int>(std::lround(scaled(face->underline_thickness, em, units_per_em))));
    metrics.underline_offset =
        std::max(1, static_cast<int>(std::lround(scaled(-face->underline_position, em, units_per_em))) -
                        metrics.underline_thickness / 2);
    if (os2 && os2->yStrikeoutSize > 0) {
        metrics.strikeout_thickness =
            std::max(1, static_cast<int>(std::lround(scaled(os2->yStrikeoutSize, em, units_per_em))));
        metrics.strikeout_offset =
            static_cast<int>(std::lround(scaled(os2->yStrikeoutPosition, em, units_per_em)));
    } else {
        metrics.strikeout_thickness = metrics.underline_thickness;
        metrics.strikeout_offset = metrics.ascent / 3;
    }

    if (m_choice.embolden)
        m_embolden_strength = std::lround(em * 64 / 24);

    // Bytes without a character of their own show the face's missing-glyph box,
    // or a stand-in when that box is empty, so that every byte has ink and width.
    uint32_t substitute = 0;
    const bool box_has_ink = FT_Load_Glyph(face, 0, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) == 0 &&
                             face->glyph->format == FT_GLYPH_FORMAT_OUTLINE &&
                             face->glyph->outline.n_contours > 0;
    if (!box_has_ink) {
        substitute = FT_Get_Char_Index(face, 0x25A1);
        if (substitute == 0)
            substitute = FT_Get_Char_Index(face, '?');
    }
    m_substitute = {substitute, 0};
    m_em = em;
    m_x_em = x_em;
    // A hinted advance costs a glyph load, so the bytes without a character of
    // their own, which all show the substitute, load it once between them.
    int substitute_advance = -1;
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t character = character_of_byte(static_cast<uint8_t>(byte));
        const GlyphRef glyph = character ? find(character) : m_substitute;
        m_glyph_ref[byte] = glyph;
        const bool is_substitute = glyph.face == 0 && glyph.index == substitute;
        if (is_substitute && substitute_advance >= 0) {
            m_advances[byte] = substitute_advance;
            continue;
        }
        m_advances[byte] = advance_of(glyph);
        if (is_substitute)
            substitute_advance = m_advances[byte];
    }
    m_upright = std::make_unique<GlyphSet>(*this, 0);
    return true;
}

GlyphRef Font::find(char32_t character) {
    if (const FT_UInt index = FT_Get_Char_Index(m_face, character); index != 0)
        return {index, 0};
    const FaceChoice* choice = linked_face(character, m_choice.weight, m_choice.italic);
    if (!choice || (choice->file == m_choice.file && choice->index == m_choice.index))
        return m_substitute;
    // Faces linked to are few (one per script, as a rule) and kept with the font.
    size_t at = 0;
    while (at < m_linked.size() &&
           (m_linked[at]->choice.file != choice->file || m_linked[at]->choice.index != choice->index))
        ++at;
    if (at == m_linked.size()) {
        constexpr size_t kLinkedLimit = 16;
        if (m_linked.size() >= kLinkedLimit)
            return m_substitute;
        auto linked = std::make_unique<Linked>();
        linked->choice = *choice;
        ++stats().faces_opened;
        if (open_face(engine().library.handle, choice->file, choice->index, &linked->face) != 0)
            return m_substitute;
        if (!FT_IS_SCALABLE(linked->face) ||
            FT_Set_Char_Size(linked->face, std::lround(m_x_em * 64), std::lround(m_em * 64), 72, 72) != 0) {
            FT_Done_Face(linked->face);
            return m_substitute;
        }
        if (linked->choice.embolden)
            linked->embolden_strength = std::lround(m_em * 64 / 24);
        m_linked.push_back(std::move(linked));
    }
    const FT_UInt index = FT_Get_Char_Index(m_linked[at]->face, character);
    if (index == 0)
        return m_substitute;
    return {index, static_cast<uint16_t>(at + 1)};
}

int Font::advance_of(GlyphRef glyph) {
    FT_Face face = glyph.face == 0 ? m_face : m_linked[glyph.face - 1]->face;
    const long embolden = glyph.face == 0 ? m_embolden_strength : m_linked[glyph.face - 1]->embolden_strength;
    // Loaded exactly as `rasterise` loads the glyph, so that a character's box
    // is as wide as the hinted outline drawn into it.
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face, glyph.index, kGlyphLoadFlags, &advance) != 0)
        advance = 0;
    return static_cast<int>(std::lround(advance / 65536.0 + embolden / 64.0));
}

uint32_t Font::slot_of(char32_t character) {
    if (printable(character) == 0)
        return 0;
    if (const auto found = m_slots.find(character); found != m_slots.end())
        return found->second;
    // Far more than any script needs; text from outside cannot grow a font past it.
    constexpr size_t kCharacterLimit = 1 << 16;
    if (m_characters.size() >= kCharacterLimit)
        return 0;
    Character entry;
    entry.glyph = find(character);
    entry.advance = advance_of(entry.glyph);
    const auto slot = static_cast<uint32_t>(kByteSlots + m_characters.size());
    m_characters.push_back(entry);
    m_slots.emplace(character, slot);
    return slot;
}

uint32_t Font::slot_of_glyph(GlyphRef glyph) {
    if (glyph.face > m_linked.size())
        return 0;
    const uint64_t key = uint64_t{glyph.face} << 32 | glyph.index;
    if (const auto found = m_glyph_slots.find(key); found != m_glyph_slots.end())
        return found->second;
    constexpr size_t kCharacterLimit = 1 << 16;
    if (m_characters.size() >= kCharacterLimit)
        return 0;
    const auto slot = static_cast<uint32_t>(kByteSlots + m_characters.size());
    m_characters.push_back({glyph, advance_of(glyph)});
    m_glyph_slots.emplace(key, slot);
    return slot;
}

void Font::free_shaper(Shaper& shaper) {
    if (shaper.made)
        shaper.module->free_shaper(shaper.made);
    shaper = Shaper{};
}

PnShaper* Font::shaper(uint16_t face) {
    if (face > m_linked.size())
        return nullptr;
    Shaper& shaper = face == 0 ? m_shaper : m_linked[face - 1]->shaper;
    if (!shaper.made) {
        const PnShapingModuleTable* module = shaping_module();
        if (!module)
            return nullptr;
        // Measured as the glyphs are drawn: hinted, from the outlines.
        shaper.made = module->make_shaper(face == 0 ? m_face : m_linked[face - 1]->face, kGlyphLoadFlags);
        shaper.module = shaper.made ? module : nullptr;
    }
    return shaper.made;
}

int Font::embolden_pixels(uint16_t face) const {
    const long strength = face == 0 ? m_embolden_strength
                                    : (face <= m_linked.size() ? m_linked[face - 1]->embolden_strength : 0);
    return static_cast<int>(std::lround(strength / 64.0));
}

RunCharacter character_at(Font& font, const uint8_t* text, size_t count) {
    const cp::Character read = cp::read(reinterpret_cast<const char*>(text), count);
    if (read.length == 1)
        return {text[0], 1};
    return {font.slot_of(read.character), read.length};
}

GlyphSet& Font::turned(int tenths) {
    const int angle = normalised_angle(tenths);
    if (angle == 0)
        return *m_upright;
    if (const auto found = m_turned.find(angle); found != m_turned.end())
        return *found->second;
    return *m_turned.emplace(angle, std::make_unique<GlyphSet>(*this, angle)).first->second;
}

Glyph Font::rasterise(uint32_t glyph_slot, double cosine, double sine, std::vector<uint8_t>& store) {
    ++stats().glyph_renders;
    Glyph glyph;
    glyph.offset = static_cast<uint32_t>(store.size());
    const GlyphRef ref =
        glyph_slot < kByteSlots ? m_glyph_ref[glyph_slot] : m_characters[glyph_slot - kByteSlots].glyph;
    const Linked* linked = ref.face == 0 ? nullptr : m_linked[ref.face - 1].get();
    FT_Face face = linked ? linked->face : m_face;
    if (FT_Load_Glyph(face, ref.index, kGlyphLoadFlags) != 0)
        return glyph;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
        return glyph;
    if (linked ? linked->choice.slant : m_choice.slant) {
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000}; // about 12 degrees
        FT_Outline_Transform(&slot->outline, &shear);
    }
    if (const long strength = linked ? linked->embolden_strength : m_embolden_strength)
        FT_Outline_Embolden(&slot->outline, strength);
    if (sine != 0.0 || cosine != 1.0) {
        const auto fixed = [](double value) { return static_cast<FT_Fixed>(std::lround(value * 65536.0)); };
        FT_Matrix turn{fixed(cosine), fixed(-sine), fixed(sine), fixed(cosine)};
        FT_Outline_Transform(&slot->outline, &turn);
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0)
        return glyph;
    glyph.x = static_cast<int16_t>(slot->bitmap_left);
    glyph.y = static_cast<int16_t>(-slot->bitmap_top);
    glyph.width = padded_width(static_cast<int>(bitmap.width));
    glyph.height = static_cast<uint16_t>(bitmap.rows);
    store.resize(store.size() + size_t{glyph.width} * glyph.height);
    uint8_t* target = store.data() + glyph.offset;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const unsigned char* source =
            bitmap.pitch >= 0 ? bitmap.buffer + row * static_cast<size_t>(bitmap.pitch)
                              : bitmap.buffer + (bitmap.rows - 1 - row) * static_cast<size_t>(-bitmap.pitch);
        std::memcpy(target + row * size_t{glyph.width}, source, bitmap.width);
    }
    return glyph;
}

uint64_t font_generation() {
    return engine().generation;
}

void count_glyph_bytes(size_t bytes) {
    engine().glyph_bytes += bytes;
}

size_t glyph_bytes_held() {
    return engine().glyph_bytes;
}

void set_glyph_byte_budget(size_t bytes) {
    engine().glyph_byte_budget = bytes;
}

FontView resolve(const LOGFONTA& record) {
    Engine& state = engine();
    follow_code_page(state);
    for (size_t index = 0; index < state.memo_count; ++index)
        if (same_record(record, state.memos[index].record))
            return state.memos[index].view;
    // Past the budget, every font goes before another is looked up: no view
    // handed out earlier is in use by now, as each call resolves its own.
    if (state.glyph_bytes > state.glyph_byte_budget)
        state.forget_everything();
    const RecordKey key = key_of(record);
    FontView view;
    if (const auto found = state.views.find(key); found != state.views.end()) {
        view = found->second;
    } else {
        FaceRequest request;
        request.name.assign(key.face);
        request.weight = key.weight;
        request.italic = key.italic != 0;
        request.pitch_and_family = key.pitch_and_family;
        Font* font = font_for(match_face(request), key.height, key.width);
        if (!font) {
            // The best match may be a file FreeType cannot scale (a bitmap or
            // colour-emoji face); the plain generic family can be.
            request.name.clear();
            font = font_for(match_face(request), key.height, key.width);
        }
        // A program sweeping through angles must not grow a font without end;
        // starting afresh is rare enough to be the simple answer.
        constexpr size_t kAngleLimit = 32;
        if (font && !font->has_angle(key.escapement) && font->angle_count() >= kAngleLimit) {
            state.forget_everything();
            font = font_for(match_face(request), key.height, key.width);
        }
        if (!font)
            return {};
        view = {font, &font->turned(key.escapement)};
        constexpr size_t kViewLimit = 4096;
        if (state.views.size() >= kViewLimit)
            state.views.clear();
        state.views.emplace(key, view);
    }
    state.memos[state.memo_next] = {record, view};
    state.memo_next = (state.memo_next + 1) % Engine::kMemos;
    state.memo_count = std::min(state.memo_count + 1, Engine::kMemos);
    return view;
}

FontView resolve(const gdi::Font& font) {
    follow_code_page(engine());
    // Stamped one past the generation, so that a font never resolved (0)
    // never matches.
    const uint64_t stamp = engine().generation + 1;
    if (font.resolved_generation == stamp)
        return {static_cast<Font*>(const_cast<void*>(font.resolved[0])),
                static_cast<GlyphSet*>(const_cast<void*>(font.resolved[1]))};
    const FontView view = resolve(font.record);
    if (view.font) {
        font.resolved[0] = view.font;
        font.resolved[1] = view.glyphs;
        // Read again: the lookup may have let every font go first.
        font.resolved_generation = engine().generation + 1;
    }
    return view;
}

SIZE dialog_base_units(const LOGFONTA& record) {
    const FontView view = resolve(record);
    if (!view.font)
        return {0, 0};
    LONG letters = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        letters +=
            view.advance(static_cast<uint8_t>(letter)) + view.advance(static_cast<uint8_t>(letter + 32));
    return {(letters / 26 + 1) / 2, view.metrics().height};
}

} // namespace pn::text
