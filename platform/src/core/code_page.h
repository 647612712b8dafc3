// The platform's 8-bit code page: which one is in force, what each byte or byte
// pair stands for, where characters begin and end, and their case.
//
// It is chosen once at start from the environment (PENNORA_CODE_PAGE, else the
// locale) and may be set again before any text is drawn. The single-byte pages
// and the lead bytes of the double-byte ones are tables built from glibc's
// iconv when the page is set, so the hot paths of drawing and editing read an
// array and never convert.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pn::cp {

constexpr unsigned kUtf8 = 65001;
constexpr unsigned kDefault = 1252;

enum class Kind : uint8_t { SingleByte, DoubleByte, Utf8 };

// One decoded character of a string in the code page. `length` is never 0 on a
// non-empty input; `character` is 0 where the bytes stand for nothing (a lead
// byte cut short, a malformed UTF-8 byte, an unassigned pair).
struct Character {
    char32_t character = 0;
    uint8_t length = 1;
};

struct State {
    unsigned number = kDefault;
    Kind kind = Kind::SingleByte;
    uint64_t serial = 0;       // changes whenever the page is set again
    bool complex = false;      // may hold right-to-left or joined letters
    char32_t single[256] = {}; // a byte alone; 0 for none
    bool lead[256] = {};       // opens a double-byte character
    uint8_t upper[256] = {};   // per byte, for single bytes only
    uint8_t lower[256] = {};
};

namespace detail {
extern const State* active_state;
const State& choose();
} // namespace detail

// The page in force. Inline: every text call asks whether it is single-byte.
inline const State& state() {
    const State* active = detail::active_state;
    return active ? *active : detail::choose();
}
inline bool multi_byte() {
    return state().kind != Kind::SingleByte;
}

// The pages the platform serves: 874, 1250-1258, 932, 936, 949, 950 and 65001.
bool supported(unsigned code_page);
// False, and nothing changed, for a page not served.
bool set(unsigned code_page);

// The page a locale name ("pl_PL.UTF-8", "ja_JP", "C") implies, by its
// language and, where one language has several, its country; 1252 for C,
// POSIX, an empty name and any language without a better page.
unsigned for_locale(std::string_view locale);
// The page the environment asks for: PENNORA_CODE_PAGE when it names a
// served page, else the first of LC_ALL, LC_CTYPE and LANG that is set.
unsigned from_environment();

// The character that opens `utf8` and how many bytes it takes. A byte that opens
// no well-formed sequence (overlong forms, surrogates, beyond U+10FFFF, cut short)
// reads as `valid` false with length 1, so a reader goes on at the next byte.
// `utf8` must not be empty.
struct Utf8Character {
    char32_t character = 0;
    size_t length = 1;
    bool valid = false;
};
Utf8Character read_utf8(std::string_view utf8);
// Appends the UTF-8 form of `c`, a scalar value.
void append_utf8(std::string& out, char32_t c);

// The character that begins `text` (`count` > 0) in the page in force.
Character read(const char* text, size_t count);
// The same for a page that need not be in force (MultiByteToWideChar).
Character read(unsigned code_page, const char* text, size_t count);
// The offset of the character after / before the one at `offset`. `previous`
// scans from the start, as a trail byte can look like a lead byte.
size_t next(const char* text, size_t count, size_t offset);
size_t previous(const char* text, size_t count, size_t offset);
// How many bytes a character that begins with `lead` takes when whole: 2 for
// a lead byte of a double-byte page, 2 to 4 for a UTF-8 lead byte, else 1.
size_t expected_length(uint8_t lead);
// Whether `offset` lies between two characters (or at either end).
bool at_boundary(const char* text, size_t count, size_t offset);

// The bytes of `character` in the page in force or another served page, when
// it has them.
std::optional<std::string> encode(char32_t character);
std::optional<std::string> encode(unsigned code_page, char32_t character);

// Case of one character in place; the bytes keep their length, and a character
// whose other case the page lacks, or takes another length, is kept.
void to_upper(char* text, size_t count);
void to_lower(char* text, size_t count);
// A copy with every letter in one case, for comparisons that ignore case: the
// callers compare the bytes, so a single-byte page orders as it always has.
enum class FoldTo : uint8_t { Lower, Upper };
std::string folded(std::string_view text, FoldTo to);

// The page's name as people know it, for messages ("Windows-1250", "UTF-8").
std::string name(unsigned code_page);

} // namespace pn::cp
