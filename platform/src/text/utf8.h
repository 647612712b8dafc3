// Between the platform's 8-bit code page (core/code_page.h) and the UTF-8 that
// desktops and scripts speak: window titles and the clipboard go out, typed
// text, the clipboard and the typing of tools come in. Every direction reads
// and writes through the one table of the page in force.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/code_page.h"

namespace pn::text {

// The character that opens `utf8` and how many bytes it takes, read as the code
// page reads UTF-8.
using cp::read_utf8;
using cp::Utf8Character;

// The code page's bytes for a character, when it has them. The bytes a page
// leaves unassigned stand for the characters the page's table gives them.
std::optional<std::string> bytes_of_character(char32_t character);

// Every character has a reading: the unassigned bytes become what the page's
// table says, as the desktop platform maps them; a byte that begins no
// character of a multi-byte page becomes U+FFFD.
std::string utf8_from_code_page(std::string_view bytes);
// A character the code page lacks, and each byte of a malformed sequence,
// becomes '?'.
std::string code_page_from_utf8(std::string_view utf8);
// Window text to UTF-8 for the desktop (a title, a name on the accessibility
// bus): the same conversion, named for what the frame asks of it.
inline std::string window_text_to_utf8(std::string_view text) {
    return utf8_from_code_page(text);
}

} // namespace pn::text
