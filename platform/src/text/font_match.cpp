#include "text/font_match.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <unordered_map>

#include <platform/winconst.h>

#include "text/stats.h"

namespace pn::text {

namespace {

// Mixes in the four fields that equality compares, so equal requests hash alike. The name is
// hashed byte for byte, which is why `match_face` lowercases and trims it first.
struct RequestHash {
    size_t operator()(const FaceRequest& request) const {
        size_t hash = std::hash<std::string>{}(request.name);
        hash ^= std::hash<int32_t>{}(request.weight) + 0x9e3779b9 + (hash << 6) + (hash >> 2);
        // Italic takes bit 0 and the pitch byte bits 1 to 8, so neither masks the other.
        hash ^= (request.italic ? 1u : 0u) | (size_t{request.pitch_and_family} << 1);
        return hash;
    }
};

// Our own configuration, loaded once: it honours FONTCONFIG_FILE, which is how
// tests pin their fonts.
class FontConfig {
public:
    FontConfig() : m_config(FcInitLoadConfigAndFonts()) {}
    ~FontConfig() {
        if (m_config)
            FcConfigDestroy(m_config);
    }
    // A copy would destroy the same configuration a second time.
    FontConfig(const FontConfig&) = delete;
    FontConfig& operator=(const FontConfig&) = delete;

    FcConfig* get() const { return m_config; }

private:
    // Null when loading fails; fontconfig then falls back on its current default configuration in
    // the calls below.
    FcConfig* m_config;
};

FcConfig* config() {
    static FontConfig instance;
    return instance.get();
}

using PatternPtr = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

std::string lowercase(std::string text) {
    // Each byte goes through unsigned char because tolower is undefined for negative values. The
    // length never changes, and `match_uncached` counts on that when it cuts a suffix off the
    // original spelling.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The first installed face whose `property` (family or full name) is `name`.
PatternPtr installed_face_named(const char* property, const std::string& name) {
    ++stats().font_lists;
    PatternPtr pattern(FcPatternCreate(), FcPatternDestroy);
    FcPatternAddString(pattern.get(), property, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcObjectSet* wanted = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_WEIGHT, FC_SLANT, nullptr);
    FcFontSet* found = FcFontList(config(), pattern.get(), wanted);
    FcObjectSetDestroy(wanted);
    PatternPtr first(nullptr, FcPatternDestroy);
    if (found && found->nfont > 0)
        first.reset(FcPatternDuplicate(found->fonts[0]));
    if (found)
        FcFontSetDestroy(found);
    return first;
}

// What the installed fonts say of a name: whether a family has it, and else the
// face whose full name it is. A program asks for one name in several weights
// and slants, and each request would search every installed font for the name
// again; fontconfig names match without regard to case, and so does this.
struct InstalledName {
    bool family = false;
    std::shared_ptr<FcPattern> full_name_face; // null: none, or `family` is true
};

const InstalledName& installed_name(const std::string& name) {
    static std::unordered_map<std::string, InstalledName> cache;
    std::string key = lowercase(name);
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;
    // Names come from records a program makes up; keep the memory bounded.
    constexpr size_t kCacheLimit = 1024;
    if (cache.size() >= kCacheLimit)
        cache.clear();
    InstalledName installed;
    installed.family = installed_face_named(FC_FAMILY, name) != nullptr;
    if (!installed.family)
        installed.full_name_face =
            std::shared_ptr<FcPattern>(installed_face_named(FC_FULLNAME, name).release(), FcPatternDestroy);
    return cache.emplace(std::move(key), std::move(installed)).first->second;
}

// The suffixes are lowercase and begin with a space, so "X Semibold" does not count as ending in "
// bold".
struct StyleWord {
    const char* suffix;
    bool bold;
    bool italic;
};

// Longest first, so "Bold Italic" is not read as "Italic" after a family "X Bold".
constexpr StyleWord kStyleWords[] = {
    {" bold italic", true, true},
    {" bold", true, false},
    {" italic", false, true},
};

// The high four bits hold the family and the low two the pitch. Fixed pitch is tested before the
// roman family, so 0x11 (roman, fixed) gives "monospace" rather than "serif".
const char* generic_family(uint8_t pitch_and_family) {
    const uint8_t family = pitch_and_family & 0xF0;
    if (family == FF_MODERN || (pitch_and_family & 0x03) == FIXED_PITCH)
        return "monospace";
    if (family == FF_ROMAN)
        return "serif";
    return "sans-serif";
}

// Fontconfig has its own weight scale: its 80 is 400 in a record and its 200 is 700.
int record_weight_of(int fontconfig_weight) {
    return FcWeightToOpenType(fontconfig_weight);
}

FaceChoice choice_from(FcPattern* font, int wanted_weight, bool wanted_italic) {
    FaceChoice choice;
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch)
        choice.file = reinterpret_cast<const char*>(file);
    // A failed get leaves its output as it was, so a missing property keeps the default set
    // beforehand: index 0, regular weight, upright.
    FcPatternGetInteger(font, FC_INDEX, 0, &choice.index);
    FcChar8* family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch)
        choice.family = reinterpret_cast<const char*>(family);
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);

    choice.weight = record_weight_of(weight);
    // Oblique counts as italic too, which keeps an already leaning face from being sheared again.
    choice.italic = slant != FC_SLANT_ROMAN;
    // Thicken only when the gap is plain to see (a regular face asked to be
    // bold), not for a semibold face standing in for a bold one.
    if (wanted_weight >= FW_BOLD && choice.weight < FW_SEMIBOLD) {
        // Asked for 700, a 400 face is thickened and reports 700, while a 600 face is left alone
        // and reports 600.
        choice.embolden = true;
        choice.weight = wanted_weight;
    }
    if (wanted_italic && !choice.italic) {
        choice.slant = true;
        choice.italic = true;
    }
    return choice;
}

FaceChoice best_match(const std::string& family, int wanted_weight, bool wanted_italic,
                      uint8_t pitch_and_family) {
    PatternPtr pattern(FcPatternCreate(), FcPatternDestroy);
    if (!family.empty())
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Without this an unknown name would fall to whatever fontconfig sorts first
    // under a bare configuration; with it, to the machine's sans-serif face.
    FcPatternAddString(pattern.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(generic_family(pitch_and_family)));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(wanted_weight));
    FcPatternAddInteger(pattern.get(), FC_SLANT, wanted_italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // The configuration's rules must run before the defaults fill what is still unset, and
    // FcFontMatch expects both to have been done.
    FcConfigSubstitute(config(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr font(FcFontMatch(config(), pattern.get(), &result), FcPatternDestroy);
    if (!font)
        return {};
    return choice_from(font.get(), wanted_weight, wanted_italic);
}

FaceChoice match_uncached(const FaceRequest& request) {
    ++stats().font_matches;
    const std::string name = trimmed(request.name);
    const int asked_weight = request.weight;
    const auto weight_or = [asked_weight](int from_name) {
        return asked_weight > 0 ? asked_weight : from_name;
    };

    if (!name.empty()) {
        const InstalledName& installed = installed_name(name);
        if (installed.family)
            return best_match(name, weight_or(FW_NORMAL), request.italic, request.pitch_and_family);
        // A full name ("DejaVu Sans Bold") names one face, style and all.
        if (FcPattern* face = installed.full_name_face.get()) {
            FaceChoice choice = choice_from(face, weight_or(0), request.italic);
            if (!choice.file.empty())
                return choice;
        }
        const std::string lower = lowercase(name);
        for (const StyleWord& word : kStyleWords) {
            const std::string suffix = word.suffix;
            if (lower.size() > suffix.size() && lower.ends_with(suffix)) {
                const std::string base = trimmed(name.substr(0, name.size() - suffix.size()));
                return best_match(base, weight_or(word.bold ? FW_BOLD : FW_NORMAL),
                                  request.italic || word.italic, request.pitch_and_family);
            }
        }
    }
    return best_match(name, weight_or(FW_NORMAL), request.italic, request.pitch_and_family);
}

FaceChoice linked_uncached(char32_t character, int weight, bool italic) {
    ++stats().font_matches;
    PatternPtr pattern(FcPatternCreate(), FcPatternDestroy);
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, character);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted);
    FcCharSetDestroy(wanted);
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(config(), pattern.get(), FcFalse, nullptr, &result);
    FaceChoice choice;
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        FcCharSet* has = nullptr;
        FcBool scalable = FcFalse;
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch ||
            !FcCharSetHasChar(has, character))
            continue;
        if (FcPatternGetBool(sorted->fonts[i], FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable)
            continue;
        choice = choice_from(sorted->fonts[i], weight, italic);
        break;
    }
    if (sorted)
        FcFontSetDestroy(sorted);
    return choice;
}

} // namespace

const FaceChoice* linked_face(char32_t character, int weight, bool italic) {
    struct Key {
        char32_t character;
        int weight;
        bool italic;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const {
            return std::hash<uint64_t>{}((uint64_t{key.character} << 16) ^ (uint64_t(key.weight) << 1) ^
                                         (key.italic ? 1 : 0));
        }
    };
    static std::unordered_map<Key, FaceChoice, KeyHash> cache;
    const Key key{character, weight, italic};
    auto found = cache.find(key);
    if (found == cache.end()) {
        // Text from outside may hold any character; keep the memory bounded.
        constexpr size_t kCacheLimit = 8192;
        if (cache.size() >= kCacheLimit)
            cache.clear();
        found = cache.emplace(key, linked_uncached(character, weight, italic)).first;
    }
    return found->second.file.empty() ? nullptr : &found->second;
}

const FaceChoice& match_face(const FaceRequest& request) {
    static std::unordered_map<FaceRequest, FaceChoice, RequestHash> cache;
    FaceRequest key = request;
    key.name = lowercase(trimmed(key.name));
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;
    // Names come from records a program makes up; keep the memory bounded.
    constexpr size_t kCacheLimit = 1024;
    // Clearing destroys the choices behind earlier references, so it has to come before the new
    // entry is added. An empty choice is cached like any other.
    if (cache.size() >= kCacheLimit)
        cache.clear();
    return cache.emplace(std::move(key), match_uncached(request)).first->second;
}

} // namespace pn::text
