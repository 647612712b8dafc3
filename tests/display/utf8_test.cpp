#include <gtest/gtest.h>

#include "display/common/utf8.h"

namespace {

using pn::display::code_page_from_utf8;
using pn::display::utf8_from_code_page;

TEST(CodePageText, DesktopTextBecomesCodePageBytes) {
    struct Case {
        const char* utf8;
        const char* bytes;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9", "caf\xE9"},       // é, Latin-1 range
        {"\xE2\x82\xAC 5", "\x80 5"},     // the euro sign sits at 0x80
        {"\xC5\xA1\xC5\xB8", "\x9A\x9F"}, // š Ÿ from the 0x80-0x9F block
        {"\xE4\xB8\xAD!", "?!"},          // a character the code page lacks
        {"\xF0\x9F\x98\x80", "?"},        // beyond the basic plane: one character, one '?'
        {"\xC0\xAF", "??"},               // an overlong '/', refused byte by byte
        {"\xED\xA0\x80", "???"},          // a surrogate
        {"\xE2\x82", "??"},               // cut short
        {"\xFF"
         "a",
         "?a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(code_page_from_utf8(c.utf8), c.bytes) << c.utf8;
}

TEST(CodePageText, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int byte = 1; byte < 256; ++byte)
        all.push_back(static_cast<char>(byte));
    EXPECT_EQ(code_page_from_utf8(utf8_from_code_page(all)), all);
    EXPECT_EQ(utf8_from_code_page("\x80\xE9"), "\xE2\x82\xAC\xC3\xA9");
}

} // namespace
