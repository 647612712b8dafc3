#include <platform/text.h>

#include <gtest/gtest.h>

#include "text/utf8.h"

namespace {

using pn::text::code_page_from_utf8;
using pn::text::utf8_from_code_page;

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

// The strict form, for text a tool types: the same bytes where the lenient form
// gives a real character, and a stop that says where and what otherwise.
TEST(CodePageText, StrictConversionStopsAtWhatTheCodePageCannotHold) {
    struct Case {
        const char* utf8;
        const char* bytes; // converted before the stop, or all of it
        bool converted;
        size_t offset;
        size_t length;
        char32_t character;
    };
    const Case cases[] = {
        {"caf\xC3\xA9 \xE2\x82\xAC"
         "5 na\xC3\xAFve",
         "caf\xE9 \x80"
         "5 na\xEFve",
         true, 0, 0, 0},
        {"", "", true, 0, 0, 0},
        {"ab\xC5\x91z", "ab", false, 2, 2, U'\u0151'},        // ő is not in the code page
        {"\xF0\x9F\x98\x80", "", false, 0, 4, U'\U0001F600'}, // beyond the basic plane
        {"ok\xC2\x80", "ok", false, 2, 2, U'\u0080'},         // a C1 control the euro sign displaced
        {"x\xE9y", "x", false, 1, 1, 0},                      // Latin-1, not UTF-8
        {"\xC0\xAF", "", false, 0, 1, 0},                     // an overlong '/'
        {"\xED\xA0\x80", "", false, 0, 1, 0},                 // a surrogate
        {"a\xE2\x82", "a", false, 1, 1, 0},                   // cut short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        std::string out = ">";
        PnUtf8Stop stop;
        EXPECT_EQ(PnCodePageFromUtf8(c.utf8, out, &stop), c.converted ? TRUE : FALSE);
        EXPECT_EQ(out, std::string(">") + c.bytes) << "appends to what was there";
        if (!c.converted) {
            EXPECT_EQ(stop.offset, c.offset);
            EXPECT_EQ(stop.length, c.length);
            EXPECT_EQ(stop.character, c.character);
        }
    }
    std::string out;
    EXPECT_FALSE(PnCodePageFromUtf8("\xFF", out));
}

} // namespace
