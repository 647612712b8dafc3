/*
 * Reads, writes and changes the case of text in a chosen code page, with the mappings of the
 * legacy pages taken from iconv and UTF-8 worked out by arithmetic. A page is built in full when
 * it is first asked for, into tables of single bytes, lead bytes, pairs and case. Decoding then
 * only looks things up, while encoding asks iconv for a character and remembers the answer,
 * refusals included. Calls without a page number work on the active page, which set() chooses; if
 * none has been chosen, the first use takes it from the environment.
 */
#include "core/code_page.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace pn::cp {

namespace {

// A lead range whose upper end is 0 is unused. Single-byte pages and UTF-8 leave both ranges
// empty, so none of their bytes is marked as a lead byte.
struct PageInfo {
    unsigned number;
    const char* iconv_name;
    Kind kind;
    // Lead-byte ranges, inclusive, for the double-byte pages.
    uint8_t lead_ranges[2][2];
};

// This list decides which pages are supported. The row for kDefault has to stay, because active()
// falls back on it without testing for null.
constexpr PageInfo kPages[] = {
    {874, "CP874", Kind::SingleByte, {}},
    {1250, "CP1250", Kind::SingleByte, {}},
    {1251, "CP1251", Kind::SingleByte, {}},
    {1252, "CP1252", Kind::SingleByte, {}},
    {1253, "CP1253", Kind::SingleByte, {}},
    {1254, "CP1254", Kind::SingleByte, {}},
    {1255, "CP1255", Kind::SingleByte, {}},
    {1256, "CP1256", Kind::SingleByte, {}},
    {1257, "CP1257", Kind::SingleByte, {}},
    {1258, "CP1258", Kind::SingleByte, {}},
    {932, "CP932", Kind::DoubleByte, {{0x81, 0x9F}, {0xE0, 0xFC}}},
    {936, "GBK", Kind::DoubleByte, {{0x81, 0xFE}, {0, 0}}},
    {949, "CP949", Kind::DoubleByte, {{0x81, 0xFE}, {0, 0}}},
    {950, "BIG5", Kind::DoubleByte, {{0x81, 0xFE}, {0, 0}}},
    {kUtf8, "UTF-8", Kind::Utf8, {}},
};

// Null means an unsupported number. The rows are static, so a Page may keep the pointer for good.
const PageInfo* info_of(unsigned number) {
    for (const PageInfo& page : kPages)
        if (page.number == number)
            return &page;
    return nullptr;
}

// What iconv leaves unsaid: the single bytes that the classic tables map to
// private-use characters, so that every byte survives a round trip. Other
// unassigned bytes from 0x80 to 0x9F stand for the C1 control of their value.
struct ExtraByte {
    unsigned page;
    uint8_t byte;
    char32_t character;
};
constexpr ExtraByte kExtraBytes[] = {
    {874, 0xDB, 0xF8C1},  {874, 0xDC, 0xF8C2},  {874, 0xDD, 0xF8C3},  {874, 0xDE, 0xF8C4},
    {874, 0xFC, 0xF8C5},  {874, 0xFD, 0xF8C6},  {874, 0xFE, 0xF8C7},  {874, 0xFF, 0xF8C8},
    {1253, 0xAA, 0xF8F9}, {1253, 0xD2, 0xF8FA}, {1253, 0xFF, 0xF8FB}, {1255, 0xCA, 0x05BA},
    {1255, 0xD9, 0xF88D}, {1255, 0xDA, 0xF88E}, {1255, 0xDB, 0xF88F}, {1255, 0xDC, 0xF890},
    {1255, 0xDD, 0xF891}, {1255, 0xDE, 0xF892}, {1255, 0xDF, 0xF893}, {1255, 0xFB, 0xF894},
    {1255, 0xFC, 0xF895}, {1255, 0xFF, 0xF896}, {1257, 0xA1, 0xF8FC}, {1257, 0xA5, 0xF8FD},
    {932, 0x80, 0x0080},  {932, 0xA0, 0xF8F0},  {932, 0xFD, 0xF8F1},  {932, 0xFE, 0xF8F2},
    {932, 0xFF, 0xF8F3},  {936, 0x80, 0x20AC},  {936, 0xFF, 0xF8F5},  {949, 0x80, 0x0080},
    {949, 0xFF, 0xF8F7},  {950, 0x80, 0x0080},  {950, 0xFF, 0xF8F8},
};

// One iconv descriptor per direction and page, opened on first use and kept:
// opening one loads a converter module.
class Converter {
public:
    // iconv_open reports failure as -1, not as null, and nothing is thrown: the object then
    // exists, but ok() is false and convert() gives nothing.
    Converter(const char* to, const char* from) : m_handle(iconv_open(to, from)) {}
    ~Converter() {
        if (ok())
            iconv_close(m_handle);
    }
    // A copy would close the same descriptor twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return m_handle != reinterpret_cast<iconv_t>(-1); }

    // The whole of `input` converted, or nothing when any of it does not.
    std::optional<std::string> convert(std::string_view input) {
        if (!ok())
            return std::nullopt;
        // Puts the descriptor back in its initial state, so that a conversion which failed halfway
        // cannot affect this one.
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        // One byte that becomes one UTF-32 character needs four, so a single byte gets 1 * 4 + 8 =
        // 12 bytes of room.
        std::string out(input.size() * 4 + 8, '\0');
        char* in = const_cast<char*>(input.data());
        size_t in_left = input.size();
        char* target = out.data();
        size_t out_left = out.size();
        // A positive result counts characters converted irreversibly and is let through here;
        // encode_in() catches those by reading the bytes back.
        if (iconv(m_handle, &in, &in_left, &target, &out_left) == static_cast<size_t>(-1) || in_left != 0)
            return std::nullopt;
        // A stateful encoding would end its shift here; none of ours has one.
        if (iconv(m_handle, nullptr, nullptr, &target, &out_left) == static_cast<size_t>(-1))
            return std::nullopt;
        // The room left is measured after the second call as well. A decoder may hold a letter
        // back in case a combining mark follows, and hands it over only when told that the input
        // has ended.
        out.resize(out.size() - out_left);
        return out;
    }

private:
    iconv_t m_handle;
};

// Bytes that decode to nothing, or to more than one character, count as unmapped. The four bytes
// are taken over as they lie, so this and utf32_of() rely on a little-endian machine.
std::optional<char32_t> single_character(std::string_view utf32) {
    if (utf32.size() != 4)
        return std::nullopt;
    char32_t c;
    std::memcpy(&c, utf32.data(), 4);
    return c;
}

std::string utf32_of(char32_t c) {
    return std::string(reinterpret_cast<const char*>(&c), 4);
}

// Everything known about one page: the byte tables and, for a double-byte
// page, the pairs, all read from iconv once.
struct Page {
    State state;
    const PageInfo* info = nullptr;
    std::unique_ptr<Converter> decoder; // page to UTF-32
    std::unique_ptr<Converter> encoder; // UTF-32 to page
    // A lead byte is at least 0x80, so subtracting 0x8000 starts the index at 0. An entry of 0 is
    // a pair without a character.
    std::vector<char32_t> pairs;        // (lead << 8 | trail) - 0x8000, for double-byte pages
    // An empty string records that the character cannot be encoded in this page, which saves
    // asking again.
    std::unordered_map<char32_t, std::string> encoded;
    std::mutex lock; // encode() caches from any thread
};

std::optional<char32_t> decode_with(Page& page, std::string_view bytes) {
    const std::optional<std::string> utf32 = page.decoder->convert(bytes);
    return utf32 ? single_character(*utf32) : std::nullopt;
}

// A locale of its own keeps case mapping independent of whatever locale the program sets. It is
// made once and never freed.
locale_t unicode_case() {
    static const locale_t locale = [] {
        locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return made ? made : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    }();
    return locale;
}

char32_t upper_of(char32_t c) {
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), unicode_case()));
}
char32_t lower_of(char32_t c) {
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), unicode_case()));
}

Character read_utf8(const char* text, size_t count) {
    // The qualifier is needed: an unqualified name would find this function itself and hide the
    // public one.
    const Utf8Character read = cp::read_utf8(std::string_view(text, count));
    // A bad sequence and a real NUL both give character 0, so callers cannot tell them apart by
    // the character alone.
    return {read.valid ? read.character : 0, static_cast<uint8_t>(read.length)};
}

// The order matters: the lead bytes decide which single bytes are decoded, and the case tables are
// derived from the finished single bytes. page_of() calls this with its lock held, once for each
// page.
void build(Page& page, const PageInfo& info) {
    page.info = &info;
    State& state = page.state;
    state.number = info.number;
    state.kind = info.kind;
    state.complex = info.number == 1255 || info.number == 1256 || info.kind == Kind::Utf8;
    page.decoder = std::make_unique<Converter>("UTF-32LE", info.iconv_name);
    page.encoder = std::make_unique<Converter>(info.iconv_name, "UTF-32LE");
    // Testing range[1] skips an unused range, which would otherwise mark byte 0 as a lead byte.
    for (const auto& range : info.lead_ranges)
        for (unsigned byte = range[0]; range[1] && byte <= range[1]; ++byte)
            state.lead[byte] = true;
    for (unsigned byte = 0; byte < 256; ++byte) {
        // Only ASCII stands alone in UTF-8; higher bytes have no character of their own.
        if (info.kind == Kind::Utf8) {
            state.single[byte] = byte < 0x80 ? byte : 0;
            continue;
        }
        if (state.lead[byte])
            continue;
        const char one = static_cast<char>(byte);
        state.single[byte] = decode_with(page, std::string_view(&one, 1)).value_or(0);
        // If iconv has nothing for 0x81, it becomes U+0081; an unmapped 0xA1 stays 0.
        if (state.single[byte] == 0 && byte >= 0x80 && byte < 0xA0)
            state.single[byte] = byte;
    }
    state.single[0] = 0;
    // Only entries that are still 0 are filled, so a character found earlier is kept.
    for (const ExtraByte& extra : kExtraBytes)
        if (extra.page == info.number && state.single[extra.byte] == 0)
            state.single[extra.byte] = extra.character;
    if (info.kind == Kind::DoubleByte) {
        page.pairs.assign(0x8000, 0);
        for (unsigned lead = 0x80; lead < 0x100; ++lead) {
            if (!state.lead[lead])
                continue;
            // Trail bytes below 0x40 are not looked up and keep their 0; read_in() turns them away
            // before it indexes the table.
            for (unsigned trail = 0x40; trail < 0x100; ++trail) {
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                page.pairs[(lead << 8 | trail) - 0x8000] =
                    decode_with(page, std::string_view(pair, 2)).value_or(0);
            }
        }
    }
    // Case pairs are read from Unicode and kept where both cases are single
    // bytes of the page, so the tables never change a string's length.
    std::unordered_map<char32_t, uint8_t> byte_of;
    // When two bytes share a character, the lower byte is the one kept. Byte 0 is left out because
    // 0 marks a missing character.
    for (unsigned byte = 1; byte < 256; ++byte)
        if (state.single[byte] && !byte_of.count(state.single[byte]))
            byte_of.emplace(state.single[byte], static_cast<uint8_t>(byte));
    for (unsigned byte = 0; byte < 256; ++byte) {
        // Each byte starts as its own upper and lower case, so one without a counterpart passes
        // through unchanged.
        state.upper[byte] = state.lower[byte] = static_cast<uint8_t>(byte);
        const char32_t c = state.single[byte];
        if (c == 0 || (info.kind == Kind::Utf8 && byte >= 0x80))
            continue;
        // In page 1252, 0xE9 (é) finds 0xC9 (É), but 0xB5 (µ) stays as it is, because its Unicode
        // capital U+039C is not in the page.
        if (const auto found = byte_of.find(upper_of(c)); found != byte_of.end())
            state.upper[byte] = found->second;
        if (const auto found = byte_of.find(lower_of(c)); found != byte_of.end())
            state.lower[byte] = found->second;
    }
}

// Pages are built once and kept for the life of the process; setting a page
// again only points at it.
Page& page_of(const PageInfo& info) {
    static std::mutex lock;
    static std::unordered_map<unsigned, std::unique_ptr<Page>> pages;
    // The lock is held during the build too, so a second thread asking for the same page waits and
    // never sees it half filled.
    std::lock_guard<std::mutex> guard(lock);
    std::unique_ptr<Page>& slot = pages[info.number];
    if (!slot) {
        slot = std::make_unique<Page>();
        build(*slot, info);
    }
    // Callers hold this reference after the lock is released, and `current` may point to it, so an
    // entry must not be erased.
    return *slot;
}

Page* current = nullptr;
uint64_t serial = 0;

// Each change gets a new serial, even a return to an earlier page, so anyone who kept the old
// number can tell that the page was switched.
void make_current(Page& page) {
    current = &page;
    current->state.serial = ++serial;
    detail::active_state = &current->state;
}

Page& active() {
    if (!current) [[unlikely]] {
        const PageInfo* info = info_of(from_environment());
        make_current(page_of(info ? *info : *info_of(kDefault)));
    }
    return *current;
}

// Builds the page if need be but leaves the active one alone.
Page* served(unsigned code_page) {
    const PageInfo* info = info_of(code_page);
    return info ? &page_of(*info) : nullptr;
}

// Needs at least one byte, as text[0] is read before `count` is looked at.
Character read_in(const Page& page, const char* text, size_t count) {
    const State& state = page.state;
    const auto lead = static_cast<uint8_t>(text[0]);
    switch (state.kind) {
    case Kind::SingleByte:
        return {state.single[lead], 1};
    case Kind::Utf8:
        return read_utf8(text, count);
    case Kind::DoubleByte:
        break;
    }
    if (!state.lead[lead])
        return {state.single[lead], 1};
    // A lead byte at the end, or just before a terminator, is used up alone as character 0, so a
    // scan does not step over the terminator.
    if (count < 2 || text[1] == '\0')
        return {0, 1};
    const auto trail = static_cast<uint8_t>(text[1]);
    // This cannot be a trail byte, so only the lead is consumed and the byte after it is read in
    // its own right.
    if (trail < 0x40)
        return {0, 1};
    // In page 932 the bytes 0x82 0xA0 give index 0x82A0 - 0x8000 = 0x2A0, which holds U+3042. An
    // unmapped pair gives character 0 but still has length 2.
    return {page.pairs[(unsigned(lead) << 8 | trail) - 0x8000], 2};
}

std::optional<std::string> encode_in(Page& page, char32_t c) {
    // NUL is settled first, because 0 in the tables means no character.
    if (c == 0)
        return std::string(1, '\0');
    // Surrogates and values past the end of Unicode stop here; append_utf8() does not test for
    // them.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    if (page.state.kind == Kind::Utf8) {
        std::string out;
        append_utf8(out, c);
        return out;
    }
    if (c < 0x80)
        return std::string(1, static_cast<char>(c));
    // Guards the encoder as well as the cache: an iconv descriptor carries state and must not
    // serve two threads at once.
    std::lock_guard<std::mutex> guard(page.lock);
    if (const auto found = page.encoded.find(c); found != page.encoded.end())
        return found->second.empty() ? std::nullopt : std::optional<std::string>(found->second);
    std::optional<std::string> bytes = page.encoder->convert(utf32_of(c));
    // iconv's answer stands only where it reads back the same; the bytes the
    // tables add are found there instead.
    if (bytes && (bytes->empty() || read_in(page, bytes->data(), bytes->size()).character != c))
        bytes.reset();
    // Searches the single bytes for characters iconv would not encode: in page 1253, U+F8F9 is
    // found at 0xAA. Lead bytes are passed over, as they mean nothing alone.
    if (!bytes)
        for (unsigned byte = 1; byte < 256; ++byte)
            if (!page.state.lead[byte] && page.state.single[byte] == c) {
                bytes = std::string(1, static_cast<char>(byte));
                break;
            }
    // The cap bounds memory; characters beyond it are still encoded, only without being
    // remembered.
    if (page.encoded.size() < 65536)
        page.encoded.emplace(c, bytes.value_or(std::string()));
    return bytes;
}

// Touches A to Z alone, so the result does not hang on the program's locale as tolower's would.
std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Works in place, so a change may not alter the number of bytes. Pairs of a double-byte page are
// stepped over unchanged.
template <bool Upper> void change_case(char* text, size_t count) {
    const Page& page = active();
    const State& state = page.state;
    for (size_t offset = 0; offset < count;) {
        const Character read = read_in(page, text + offset, count - offset);
        // Stray bytes come this way too; their table entries are the bytes themselves, so broken
        // text is kept.
        if (read.length == 1) {
            auto& byte = reinterpret_cast<uint8_t&>(text[offset]);
            byte = Upper ? state.upper[byte] : state.lower[byte];
        } else if (state.kind == Kind::Utf8 && read.character) {
            std::string other;
            append_utf8(other, Upper ? upper_of(read.character) : lower_of(read.character));
            if (other.size() == read.length)
                std::memcpy(text + offset, other.data(), other.size());
        }
        offset += read.length;
    }
}

} // namespace

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // U+20AC splits into 0x2, 0x02 and 0x2C, giving the bytes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The text must not be empty, since the first byte is read at once.
Utf8Character read_utf8(std::string_view utf8) {
    const auto lead = static_cast<uint8_t>(utf8[0]);
    size_t length = 0;
    char32_t c = 0;
    if (lead < 0x80)
        length = 1, c = lead;
    else if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, c = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, c = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, c = lead & 0x07;
    // Length 0 means the byte cannot begin a character: a continuation byte, 0xC0, 0xC1, or
    // anything above 0xF4. A sequence cut short by the end of the text is refused here as well.
    if (length == 0 || length > utf8.size())
        return {};
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<uint8_t>(utf8[k]);
        if ((next & 0xC0) != 0x80)
            return {};
        c = (c << 6) | (next & 0x3F);
    }
    // Indexed by length, this is the smallest character that needs so many bytes. E0 80 80 decodes
    // to 0, below 0x800, and is refused as overlong.
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {};
    return {c, length, true};
}

namespace detail {

const State* active_state = nullptr;

// Choosing has a side effect: it makes a page current, which also sets active_state.
const State& choose() {
    return active().state;
}

} // namespace detail

// Looks only at the list and builds nothing, so set() can still fail for such a page if iconv has
// no converter for it.
bool supported(unsigned code_page) {
    return info_of(code_page) != nullptr;
}

bool set(unsigned code_page) {
    Page* page = served(code_page);
    if (!page || !page->decoder->ok())
        return false;
    // Setting the page already in use keeps its serial, so nothing that depends on the serial is
    // thrown away. On failure the previous page stays active.
    if (page != current)
        make_current(*page);
    return true;
}

unsigned for_locale(std::string_view locale) {
    // language[_COUNTRY][.codeset][@modifier]
    const size_t at = locale.find('@');
    const std::string modifier = at == std::string_view::npos ? "" : lower_ascii(locale.substr(at + 1));
    // The codeset is cut off and has no say: "de_DE.UTF-8" is judged as "de_DE" and ends at
    // kDefault.
    locale = locale.substr(0, std::min(at, locale.find('.')));
    const size_t underscore = locale.find('_');
    const std::string language = lower_ascii(locale.substr(0, underscore));
    const std::string country =
        underscore == std::string_view::npos ? "" : lower_ascii(locale.substr(underscore + 1));

    struct Tie {
        const char* language;
        unsigned page;
    };
    static constexpr Tie kTies[] = {
        {"sq", 1250},  {"bs", 1250}, {"hr", 1250},  {"cs", 1250}, {"hu", 1250}, {"pl", 1250}, {"ro", 1250},
        {"sk", 1250},  {"sl", 1250}, {"tk", 1250},  {"ru", 1251}, {"uk", 1251}, {"be", 1251}, {"bg", 1251},
        {"mk", 1251},  {"sr", 1251}, {"kk", 1251},  {"ky", 1251}, {"tt", 1251}, {"mn", 1251}, {"ba", 1251},
        {"sah", 1251}, {"tg", 1251}, {"cv", 1251},  {"el", 1253}, {"tr", 1254}, {"az", 1254}, {"uz", 1254},
        {"he", 1255},  {"iw", 1255}, {"yi", 1255},  {"ar", 1256}, {"fa", 1256}, {"ur", 1256}, {"ug", 1256},
        {"ps", 1256},  {"sd", 1256}, {"ckb", 1256}, {"et", 1257}, {"lv", 1257}, {"lt", 1257}, {"vi", 1258},
        {"th", 874},   {"ja", 932},  {"ko", 949},
    };
    // "zh_TW" gives 950, while "zh_CN" and a bare "zh" give 936.
    if (language == "zh")
        return country == "tw" || country == "hk" || country == "mo" || modifier == "traditional" ? 950 : 936;
    // Serbian and the Turkic languages written in either script follow it.
    if (modifier == "latin" && (language == "sr" || language == "bs"))
        return 1250;
    // The script modifiers come before the table, which knows one page for each language:
    // "sr_RS@latin" has to give 1250, not the table's 1251.
    if (modifier == "cyrillic" && (language == "uz" || language == "az" || language == "bs"))
        return 1251;
    for (const Tie& tie : kTies)
        if (language == tie.language)
            return tie.page;
    return kDefault;
}

unsigned from_environment() {
    if (const char* asked = std::getenv("PENNORA_CODE_PAGE"); asked && *asked) {
        char* end = nullptr;
        // strtoul sets errno only on failure, so an old value has to be cleared first.
        errno = 0;
        const unsigned long number = std::strtoul(asked, &end, 10);
        // The range is tested before the cast, so that a huge number is not cut down to a
        // supported one. A value that fails any test is ignored, and the locale variables decide.
        if (errno == 0 && end && *end == '\0' && number <= 0xFFFF && supported(static_cast<unsigned>(number)))
            return static_cast<unsigned>(number);
    }
    // The first variable that is set and not empty settles it, in the order POSIX gives them.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = std::getenv(variable); value && *value)
            return for_locale(value);
    return kDefault;
}

Character read(const char* text, size_t count) {
    return read_in(active(), text, count);
}

Character read(unsigned code_page, const char* text, size_t count) {
    Page* page = served(code_page);
    // For an unsupported page each byte stands for the character of its own value.
    return page ? read_in(*page, text, count) : Character{static_cast<uint8_t>(text[0]), 1};
}

// An offset at or past the end gives `count`, which also keeps read() from being handed an empty
// text.
size_t next(const char* text, size_t count, size_t offset) {
    if (offset >= count)
        return count;
    return offset + read(text + offset, count - offset).length;
}

size_t previous(const char* text, size_t count, size_t offset) {
    offset = std::min(offset, count);
    if (offset == 0)
        return 0;
    if (!multi_byte())
        return offset - 1;
    // A trail byte can look like a lead byte or a letter, so characters can only be told apart
    // from the start. The cost grows with the offset.
    size_t at = 0;
    while (true) {
        const size_t after = next(text, count, at);
        // An offset inside a character gives that character's start: for 0x82 0xA0 'A' in page
        // 932, offsets 1 and 2 both give 0, and offset 3 gives 2.
        if (after >= offset)
            return at;
        at = after;
    }
}

// Judges by the first byte alone, so the answer does not promise that valid bytes follow. A byte
// that cannot begin a character counts as 1.
size_t expected_length(uint8_t lead) {
    const State& page = state();
    switch (page.kind) {
    case Kind::SingleByte:
        return 1;
    case Kind::DoubleByte:
        return page.lead[lead] ? 2 : 1;
    case Kind::Utf8:
        break;
    }
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

bool at_boundary(const char* text, size_t count, size_t offset) {
    if (offset == 0 || offset >= count || !multi_byte())
        return true;
    // The character that starts before the offset must end exactly there. With 0x82 0xA0 in page
    // 932, offset 1 leads back to 0 and on to 2, so it is no boundary.
    return next(text, count, previous(text, count, offset)) == offset;
}

std::optional<std::string> encode(char32_t character) {
    return encode_in(active(), character);
}

std::optional<std::string> encode(unsigned code_page, char32_t character) {
    Page* page = served(code_page);
    return page ? encode_in(*page, character) : std::nullopt;
}

void to_upper(char* text, size_t count) {
    change_case<true>(text, count);
}

void to_lower(char* text, size_t count) {
    change_case<false>(text, count);
}

// The copy has as many bytes as `text`, so offsets found in one hold in the other.
std::string folded(std::string_view text, FoldTo to) {
    std::string out(text);
    if (to == FoldTo::Upper)
        to_upper(out.data(), out.size());
    else
        to_lower(out.data(), out.size());
    return out;
}

// Any number gets a name, supported or not: 1252 gives "Windows-1252" and 932 gives "code page
// 932".
std::string name(unsigned code_page) {
    if (code_page == kUtf8)
        return "UTF-8";
    if (code_page >= 1250 && code_page <= 1258)
        return "Windows-" + std::to_string(code_page);
    return "code page " + std::to_string(code_page);
}

} // namespace pn::cp
