// What the text engine draws for the bytes of the code page in force
// (core/code_page.h): every byte value must draw and measure as something, so
// this also says which stand for no printable character.
#pragma once

#include <cstdint>

#include "core/code_page.h"

namespace pn::text {

// The printable character of a byte alone, or 0 when it stands for none (C0
// and C1 controls, DEL, unassigned bytes, and lead bytes of a double-byte page).
inline char32_t character_of_byte(uint8_t byte) {
    const char32_t c = cp::state().single[byte];
    return c < 0x20 || (c >= 0x7F && c < 0xA0) ? 0 : c;
}

// The same for any character read from a string.
inline char32_t printable(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) ? 0 : c;
}

} // namespace pn::text
