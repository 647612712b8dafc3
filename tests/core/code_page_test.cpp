/*
 * Checks code pages in three steps: which page a locale or the environment selects, how bytes turn
 * into UTF-16 and back on the served pages, and how stepping, case and comparison follow the page
 * in force. The conversion tests mostly go through two small helpers that size the buffer and cut
 * the result to what the call reports, so a refused conversion shows up as an empty string. The
 * page in force is shared state changed by PnSetCodePage; tests that change it use the fixture,
 * which puts 1252 back. The environment test uses no fixture and sets its variables itself.
 */
#include <platform/code_pages.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/code_page.h"

namespace {

// Each test leaves the page as the suite expects it.
class CodePages : public ::testing::Test {
protected:
    // Runs after a fatal assertion too, so a test that stops halfway on page 932 does not hand
    // that page to the next one.
    void TearDown() override { ASSERT_TRUE(PnSetCodePage(1252)); }
};

// Converts exactly the bytes given: the length is passed, so no terminator is converted or
// counted. A failed call returns 0 and yields an empty string, which the callers' comparisons and
// size assertions then report.
std::u16string wide(UINT page, const std::string& bytes) {
    std::u16string out(bytes.size() * 2 + 2, u'\0');
    const int size = MultiByteToWideChar(page, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(),
                                         static_cast<int>(out.size()));
    out.resize(size_t(size));
    return out;
}

// The reverse of wide. When `defaulted` is given, it tells whether some character had no place on
// the page and was replaced; for UTF-8 it comes back false.
std::string narrow(UINT page, const std::u16string& text, bool* defaulted = nullptr) {
    std::string out(text.size() * 4 + 4, '\0');
    BOOL used = FALSE;
    // UTF-8 refuses a pointer for the used-default flag, so it gets null there and `used` keeps
    // its FALSE. CP_ACP is resolved first because it may stand for 65001.
    const int size = WideCharToMultiByte(page, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                         static_cast<int>(out.size()), nullptr,
                                         (page == CP_ACP ? GetACP() : page) == CP_UTF8 ? nullptr : &used);
    out.resize(size_t(size));
    if (defaulted)
        *defaulted = used != FALSE;
    return out;
}

TEST(CodePageChoice, LocalesChooseThePageOfTheirLanguageAndCountry) {
    struct Case {
        const char* locale;
        unsigned page;
    };
    // Language alone is not enough: zh_CN and zh_SG give 936, zh_TW and zh_HK give 950. The part
    // after @ can change the answer, as sr_RS gives 1251 but sr_RS@latin 1250, while the encoding
    // after the dot does not: hu_HU.ISO-8859-2 still gives 1250. Letter case is ignored, and a
    // language without a page of its own here, such as hi_IN, falls back to 1252.
    const Case cases[] = {
        {"pl_PL.UTF-8", 1250},  {"cs_CZ", 1250},          {"hu_HU.ISO-8859-2", 1250},
        {"sr_RS@latin", 1250},  {"ru_RU.UTF-8", 1251},    {"uk_UA", 1251},
        {"sr_RS", 1251},        {"uz_UZ@cyrillic", 1251}, {"el_GR.UTF-8", 1253},
        {"tr_TR", 1254},        {"az_AZ", 1254},          {"he_IL.UTF-8", 1255},
        {"ar_EG.UTF-8", 1256},  {"fa_IR", 1256},          {"lt_LT", 1257},
        {"lv_LV", 1257},        {"et_EE", 1257},          {"vi_VN", 1258},
        {"th_TH.UTF-8", 874},   {"ja_JP.UTF-8", 932},     {"ja", 932},
        {"zh_CN.GB18030", 936}, {"zh_SG", 936},           {"zh_TW.UTF-8", 950},
        {"zh_HK", 950},         {"ko_KR.EUC-KR", 949},    {"C", 1252},
        {"POSIX", 1252},        {"C.UTF-8", 1252},        {"", 1252},
        {"en_US.UTF-8", 1252},  {"de_DE@euro", 1252},     {"fr_CA", 1252},
        {"hi_IN", 1252},        {"ka_GE", 1252},          {"PL_pl", 1250},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pn::cp::for_locale(c.locale), c.page) << c.locale;
}

TEST(CodePageChoice, TheEnvironmentIsReadInItsOrder) {
    struct Case {
        const char* code_page;
        const char* all;
        const char* ctype;
        const char* lang;
        unsigned page;
    };
    // A valid page number wins over the locale variables; after it come LC_ALL, LC_CTYPE and LANG,
    // and the first non-empty one decides. "C" counts as a decision, so LC_ALL=C gives 1252 and
    // el_GR is not consulted. The last number is 2^32 + 1251, which a parser keeping only 32 bits
    // would take for 1251.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, 1252},
        {nullptr, nullptr, nullptr, "ru_RU.UTF-8", 1251},
        {nullptr, nullptr, "el_GR", "ru_RU", 1253},
        {nullptr, "pl_PL", "el_GR", "ru_RU", 1250},
        {nullptr, "", "el_GR", "ru_RU", 1253}, // an empty variable is as good as unset
        {nullptr, "C", "el_GR", "ru_RU", 1252},
        {"65001", "pl_PL", nullptr, nullptr, 65001},
        {"932", "C", nullptr, nullptr, 932},
        {"437", "pl_PL", nullptr, nullptr, 1250}, // a page not served is no choice
        {"1251x", nullptr, nullptr, nullptr, 1252},
        {"-1", nullptr, nullptr, nullptr, 1252},
        {"4294968547", nullptr, nullptr, nullptr, 1252}, // 1251 past 32 bits
    };
    // Null removes the variable, so that a case can tell unset from empty; the 1 lets setenv
    // replace what the case before left.
    const auto put = [](const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    for (const Case& c : cases) {
        // All four are written for each case, so neither the previous case nor the caller's
        // environment can decide the result.
        put("PENNORA_CODE_PAGE", c.code_page);
        put("LC_ALL", c.all);
        put("LC_CTYPE", c.ctype);
        put("LANG", c.lang);
        EXPECT_EQ(pn::cp::from_environment(), c.page)
            << (c.code_page ? c.code_page : "-") << " " << (c.all ? c.all : "-") << " "
            << (c.ctype ? c.ctype : "-") << " " << (c.lang ? c.lang : "-");
    }
    // Leaves a fixed environment behind: only LC_ALL stays set, to a locale that selects 1252.
    put("PENNORA_CODE_PAGE", nullptr);
    put("LC_CTYPE", nullptr);
    put("LANG", nullptr);
    put("LC_ALL", "C.UTF-8");
}

constexpr UINT kSingleBytePages[] = {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};

// Every byte is one character and comes back as itself, the unassigned ones
// included; no two bytes share a character.
TEST_F(CodePages, EveryByteOfEachSingleBytePageRoundTrips) {
    for (UINT page : kSingleBytePages) {
        // Collects the characters produced so far; finding a new one in it would mean that two
        // bytes share a character.
        std::u16string seen;
        for (unsigned byte = 1; byte < 256; ++byte) {
            const std::string one(1, static_cast<char>(byte));
            const std::u16string character = wide(page, one);
            ASSERT_EQ(character.size(), 1u) << page << " byte " << byte;
            EXPECT_NE(character[0], u'\xFFFD') << page << " byte " << byte;
            // Starts as true so that the check below passes only if narrow really wrote false.
            bool defaulted = true;
            EXPECT_EQ(narrow(page, character, &defaulted), one) << page << " byte " << byte;
            EXPECT_FALSE(defaulted) << page << " byte " << byte;
            EXPECT_EQ(seen.find(character[0]), std::u16string::npos) << page << " byte " << byte;
            seen += character;
        }
    }
}

TEST_F(CodePages, SingleBytePagesHoldTheirOwnLetters) {
    struct Case {
        UINT page;
        std::string bytes;
        std::u16string text;
    };
    // The bytes without a letter still get a character, which lets them convert back: 0x81 on 1252
    // becomes U+0081, while the holes shown for 1253, 1255 and 874 become private-use characters,
    // such as 0xDB on 874 to U+F8C1.
    const Case cases[] = {
        {1250, "\xA3\xF3\x64\x9F", u"\u0141\u00F3d\u017A"}, // Łódź
        {1251, "\xCF\xF0\xE8", u"\u041F\u0440\u0438"},      // При
        {1252, "\x80\x81\x9F", u"\u20AC\u0081\u0178"},      // an unassigned byte is its C1 control
        {1253, "\xD9\xEC\xAA", u"\u03A9\u03BC\uF8F9"},      // Ωμ and the hole at 0xAA
        {1255, "\xF9\xD9", u"\u05E9\uF88D"},
        {1256, "\xC7\xE1", u"\u0627\u0644"},
        {874, "\xA1\xDB", u"\u0E01\uF8C1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wide(c.page, c.bytes), c.text) << c.page;
        EXPECT_EQ(narrow(c.page, c.text), c.bytes) << c.page;
    }
    bool defaulted = false;
    // Two of the three characters are missing from 1252; each becomes one '?' and the x between
    // them survives.
    EXPECT_EQ(narrow(1252, u"\u0141x\u4E2D", &defaulted), "?x?");
    EXPECT_TRUE(defaulted);
}

struct DoubleBytePage {
    UINT page;
    std::string sample;
    std::u16string character;
};
// 936 and 950 are given the same character under different bytes, so a mix-up of the two tables
// would show.
const DoubleBytePage kDoubleBytePages[] = {
    {932, "\x82\xA0", u"\u3042"}, // あ
    {936, "\xD6\xD0", u"\u4E2D"}, // 中
    {949, "\xB0\xA1", u"\uAC00"}, // 가
    {950, "\xA4\xA4", u"\u4E2D"}, // 中
};

// Over the whole lead and trail ranges: a pair stands for at most one
// character, and that character goes back to a pair that stands for it again
// (a few characters have two pairs; the page writes one of them).
TEST_F(CodePages, TheLeadAndTrailRangesOfEachDoubleBytePageRoundTrip) {
    for (const DoubleBytePage& c : kDoubleBytePages) {
        EXPECT_EQ(wide(c.page, c.sample), c.character) << c.page;
        EXPECT_EQ(narrow(c.page, c.character), c.sample) << c.page;
        CPINFO info{};
        ASSERT_TRUE(GetCPInfo(c.page, &info));
        EXPECT_EQ(info.MaxCharSize, 2u);
        int mapped = 0;
        for (unsigned lead = 0x80; lead < 0x100; ++lead) {
            bool in_range = false;
            // LeadByte holds inclusive first and last pairs, ended by a zero. On 932 the pairs are
            // 0x81-0x9F and 0xE0-0xFC, so 0x82 is in range and 0xB1 is not.
            for (int k = 0; k + 1 < MAX_LEADBYTES && info.LeadByte[k]; k += 2)
                in_range |= lead >= info.LeadByte[k] && lead <= info.LeadByte[k + 1];
            EXPECT_EQ(IsDBCSLeadByteEx(c.page, static_cast<BYTE>(lead)) != FALSE, in_range)
                << c.page << " " << lead;
            if (!in_range) {
                // A single byte above 0x7F is one character too.
                const std::u16string one = wide(c.page, std::string(1, static_cast<char>(lead)));
                ASSERT_EQ(one.size(), 1u) << c.page << " " << lead;
                // U+FFFD marks a byte that stands for nothing on this page; there is no character
                // to send back.
                if (one[0] != u'\xFFFD') {
                    EXPECT_EQ(narrow(c.page, one), std::string(1, static_cast<char>(lead)))
                        << c.page << " " << lead;
                }
                continue;
            }
            for (unsigned trail = 0x40; trail < 0x100; ++trail) {
                const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
                const std::u16string character = wide(c.page, pair);
                // A pair without a character must also give one unit, a single U+FFFD, and not one
                // for each byte.
                ASSERT_EQ(character.size(), 1u) << c.page << " " << lead << " " << trail;
                if (character[0] == u'\xFFFD')
                    continue;
                ++mapped;
                const std::string back = narrow(c.page, character);
                ASSERT_FALSE(back.empty());
                EXPECT_EQ(wide(c.page, back), character) << c.page << " " << lead << " " << trail;
            }
        }
        // Unmapped pairs are skipped above, so without this floor a page with an empty table would
        // pass.
        EXPECT_GT(mapped, 7000) << c.page;
    }
}

TEST_F(CodePages, CharactersAreSteppedWhole) {
    struct Case {
        UINT page;
        std::string text;
        std::vector<size_t> starts; // of each character
    };
    const Case cases[] = {
        {1252, "a\x82\xA0z", {0, 1, 2, 3}}, {932, "a\x82\xA0z", {0, 1, 3}},
        {932, "\x82\x61\x82", {0, 2}}, // a trail byte that looks like 'a'; a lead byte cut short
        {932, "\xB1\x82\xA0", {0, 1}}, // half-width katakana is one byte
        {936, "\xD6\xD0\xCE\xC4", {0, 2}},  {65001, "a\xCE\xA9\xE6\xBC\xA2!", {0, 1, 3, 6}},
        {65001, "\xE6\xBC", {0, 1}}, // cut short: byte by byte
    };
    for (const Case& c : cases) {
        // CharNextA and CharPrevA take no page argument; they follow the page in force.
        ASSERT_TRUE(PnSetCodePage(c.page));
        std::vector<size_t> starts;
        for (LPCSTR at = c.text.c_str(); *at; at = CharNextA(at))
            starts.push_back(size_t(at - c.text.c_str()));
        EXPECT_EQ(starts, c.starts) << c.page;
        std::vector<size_t> backwards;
        // Walking back must find the same starts. CharPrevA needs the start of the string because
        // a byte alone does not tell whether it is a trail: "\x82\x61\x82" on 932 goes from 3 to 2
        // and then to 0. Inserting at the front keeps the offsets ascending for the comparison.
        for (LPCSTR at = c.text.c_str() + c.text.size(); at > c.text.c_str();) {
            at = CharPrevA(c.text.c_str(), at);
            backwards.insert(backwards.begin(), size_t(at - c.text.c_str()));
        }
        EXPECT_EQ(backwards, c.starts) << c.page;
    }
}

TEST_F(CodePages, CaseFollowsThePage) {
    struct Case {
        UINT page;
        std::string lower;
        std::string upper;
    };
    // The distance between the cases is not constant, so no fixed offset would do: on 1252, 0xE9
    // drops by 32 to 0xC9, 0x9A by 16 to 0x8A and 0xFF by 96 to 0x9F.
    const Case cases[] = {
        {1252, "\xE9\x9A\xFF\xD7\xF7\xDF\xB5z", "\xC9\x8A\x9F\xD7\xF7\xDF\xB5Z"}, // éšÿ and no case for ×÷ßµ
        {1250, "\xB3\xF3\x64\x9F", "\xA3\xD3\x44\x8F"},                           // łódź
        {1251, "\xEF\xF0\xE8\xE2\xE5\xF2", "\xCF\xD0\xC8\xC2\xC5\xD2"},           // привет
        {1253, "\xF9\xEC\xDD\xE3\xE1", "\xD9\xCC\xB8\xC3\xC1"},                   // ωμέγα
        {932, "a\x82\x61\x82\x81", "A\x82\x61\x82\x81"},                          // trail bytes untouched
        {65001,
         "\xC5\x82\xC3\xB3"
         "d\xC5\xBA",
         "\xC5\x81\xC3\x93"
         "D\xC5\xB9"}, // łódź
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(PnSetCodePage(c.page));
        // The case calls change the buffer in place, so they work on a copy; by the time
        // CharLowerA runs, it holds the upper-case text.
        std::string text = c.lower;
        EXPECT_EQ(std::string(CharUpperA(text.data())), c.upper) << c.page;
        if (c.page != 932) {
            EXPECT_EQ(std::string(CharLowerA(text.data())), c.lower) << c.page;
            EXPECT_EQ(lstrcmpiA(c.lower.c_str(), c.upper.c_str()), 0) << c.page;
        }
    }
    ASSERT_TRUE(PnSetCodePage(1251));
    // Comparing raw bytes would give the opposite answer, since 0xE0 is greater than 0xC1.
    EXPECT_LT(lstrcmpiA("\xE0", "\xC1"), 0); // а before Б, whatever the case
}

TEST_F(CodePages, TheCallsAnswerForThePageInForce) {
    ASSERT_TRUE(PnSetCodePage(932));
    EXPECT_EQ(GetACP(), 932u);
    EXPECT_TRUE(IsDBCSLeadByte(0x82));
    EXPECT_FALSE(IsDBCSLeadByte(0xB1));
    CPINFO info{};
    ASSERT_TRUE(GetCPInfo(CP_ACP, &info));
    const BYTE ranges[] = {0x81, 0x9F, 0xE0, 0xFC, 0, 0};
    // The length of 6 is explicit so that the closing zero pair is compared too.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(info.LeadByte), 6),
              std::string(reinterpret_cast<const char*>(ranges), 6));
    EXPECT_EQ(info.DefaultChar[0], '?');
    EXPECT_EQ(wide(CP_ACP, "\x82\xA0"), u"\u3042");

    ASSERT_TRUE(PnSetCodePage(65001));
    EXPECT_EQ(GetACP(), 65001u);
    // 0xE6 opens a three-byte character in UTF-8, yet it is no lead byte in the double-byte sense;
    // code that relies on this call alone would split such characters.
    EXPECT_FALSE(IsDBCSLeadByte(0xE6));
    ASSERT_TRUE(GetCPInfo(CP_ACP, &info));
    EXPECT_EQ(info.MaxCharSize, 4u);
    // Seven bytes become four units: one for the omega, a surrogate pair for the four-byte
    // character, and U+FFFD for the stray 0xFF.
    EXPECT_EQ(wide(CP_ACP, "\xCE\xA9\xF0\x9F\x98\x80\xFF"), u"\u03A9\U0001F600\uFFFD");
    EXPECT_EQ(narrow(CP_ACP, u"\u03A9\U0001F600"), "\xCE\xA9\xF0\x9F\x98\x80");

    // A refused page leaves the one in force untouched.
    EXPECT_FALSE(PnSetCodePage(437));
    EXPECT_EQ(GetACP(), 65001u);
    EXPECT_FALSE(GetCPInfo(437, &info));
}

TEST_F(CodePages, ConversionsReportSizesAndRefuseWhatTheyCannotHold) {
    // Sizes asked for first, then a buffer one short, then strictness.
    EXPECT_EQ(MultiByteToWideChar(932, 0, "a\x82\xA0", -1, nullptr, 0), 3);
    // Room for two units, while the text needs three with its terminator; the call returns 0
    // instead of reporting a shortened result.
    WCHAR small[2];
    EXPECT_EQ(MultiByteToWideChar(932, 0, "a\x82\xA0", -1, small, 2), 0);
    EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "\x82", 1, small, 2), 0);
    EXPECT_EQ(MultiByteToWideChar(437, 0, "a", 1, small, 2), 0);
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042", -1, nullptr, 0, nullptr, nullptr), 3);
    char bytes[2];
    // One byte of room for a two-byte character: the call fails and does not report half of it.
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042", 1, bytes, 1, nullptr, nullptr), 0);
    BOOL used = FALSE;
    // The caller's own default character takes the place of the page's '?'.
    EXPECT_EQ(WideCharToMultiByte(1251, 0, u"\u00E9", 1, bytes, 2, "*", &used), 1);
    EXPECT_EQ(bytes[0], '*');
    EXPECT_TRUE(used);
    // This refusal is why narrow passes null for UTF-8.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, bytes, 2, nullptr, &used), 0);
    // Built unit by unit because a string literal cannot name a lone surrogate. Strict conversion
    // refuses it; otherwise it becomes U+FFFD, three bytes in UTF-8, so the total is 1 + 3 + 1 =
    // 5.
    const char16_t lone[] = {u'a', char16_t(0xD800), u'b'};
    char utf8[8];
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, 3, utf8, 8, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, lone, 3, utf8, 8, nullptr, nullptr), 5); // a, U+FFFD, b
}

} // namespace
