// The platform's 8-bit code page is Windows-1252. Text arrives as bytes and every
// byte value must draw and measure as something, so the table also says which
// bytes have no character of their own (controls and the five unassigned slots).
#pragma once

#include <cstdint>

namespace pn::text {

// The Unicode character of a byte, or 0 when the byte stands for no printable
// character (C0 controls, DEL and the unassigned 0x81, 0x8D, 0x8F, 0x90, 0x9D).
char32_t character_of_byte(uint8_t byte);

} // namespace pn::text
