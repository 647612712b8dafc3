// Between the platform's 8-bit code page (Windows-1252) and the UTF-8 that
// desktops speak: window titles and the clipboard go out, typed text and the
// clipboard come in.
#pragma once

#include <string>
#include <string_view>

namespace pn::display {

// Every byte has a character: the five bytes the code page leaves unassigned
// become the control characters of the same number, as the desktop platform
// maps them.
std::string utf8_from_code_page(std::string_view bytes);
// A character the code page lacks, and each byte of a malformed sequence
// (overlong forms, surrogates, beyond U+10FFFF, cut short), becomes '?'.
std::string code_page_from_utf8(std::string_view utf8);

} // namespace pn::display
