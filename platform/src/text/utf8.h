// Between the platform's 8-bit code page (Windows-1252) and the UTF-8 that
// desktops and scripts speak: window titles and the clipboard go out, typed text,
// the clipboard and the typing of tools come in. There is one reading of UTF-8
// and one table of the code page behind every direction.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pn::text {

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

// The code page's byte for a character, when it has one. The five bytes the
// code page leaves unassigned stand for the control characters of their number.
std::optional<char> byte_of_character(char32_t character);

// Every byte has a character: the five unassigned bytes become the control
// characters of the same number, as the desktop platform maps them.
std::string utf8_from_code_page(std::string_view bytes);
// A character the code page lacks, and each byte of a malformed sequence,
// becomes '?'.
std::string code_page_from_utf8(std::string_view utf8);

} // namespace pn::text
