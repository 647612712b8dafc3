#include "text/code_page.h"

namespace pn::text {

namespace {

// 0x80 to 0x9F are where the code page departs from Latin-1; 0 marks a hole.
constexpr char32_t kHighControlsRange[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

char32_t character_of_byte(uint8_t byte) {
    if (byte < 0x20 || byte == 0x7F)
        return 0;
    if (byte >= 0x80 && byte < 0xA0)
        return kHighControlsRange[byte - 0x80];
    return byte;
}

} // namespace pn::text
