// Upper and lower case in the Windows-1252 code page, for case-blind
// comparisons and conversions of the 8-bit strings the platform keeps.
#pragma once

namespace pn {

// Case pairs of the Windows-1252 code page: ASCII, the accented Latin letters
// 0xC0-0xDE (but the multiplication sign 0xD7) against 0xE0-0xFE, and the three
// letters that code page adds in 0x80-0x9F. 0xDF and 0xFF have no upper case here
// that fits one byte, except 0xFF, whose upper case is 0x9F.
inline unsigned char to_upper(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<unsigned char>(c - 0x20);
    switch (c) {
    case 0x9A:
        return 0x8A;
    case 0x9C:
        return 0x8C;
    case 0x9E:
        return 0x8E;
    case 0xFF:
        return 0x9F;
    default:
        return c;
    }
}

inline unsigned char to_lower(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    case 0x8A:
        return 0x9A;
    case 0x8C:
        return 0x9C;
    case 0x8E:
        return 0x9E;
    case 0x9F:
        return 0xFF;
    default:
        return c;
    }
}

} // namespace pn
