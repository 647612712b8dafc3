// Lines, wrapping, prefixes, tabs and ellipses of formatted text, measured in the
// pinned sans-serif face.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <platform/text.h>
#include <platform/winconst.h>

#include "text/font.h"
#include "text/layout.h"

namespace {

// Holds the text layout to three checks: a table of small cases compared line by line, a sum over
// tab stops, and seeded random bytes, flags and widths that must keep a few general rules. The
// table gives each available width as a sample text, which width_of measures in the same font, so
// the expected breaks rest on how texts compare, not on pixel numbers.
pn::text::FontView caption_font() {
    LOGFONTA record{};
    record.lfHeight = -11;
    std::strcpy(record.lfFaceName, "Tahoma");
    return pn::text::resolve(record);
}

// Adds the advance of each byte and nothing between letters, so a line equal to the sample fills
// the width to the pixel. Unsigned bytes keep 0x80 and above from turning negative.
int width_of(const std::string& text) {
    const pn::text::FontView font = caption_font();
    int width = 0;
    for (unsigned char c : text)
        width += font.advance(c);
    return width;
}

// A non-empty underlines list is compared whole, so it needs one entry per expected line, with -1
// for an unmarked one: "one t&wo" gives {-1, 1}.
struct LayoutCase {
    const char* name;
    std::string text;
    std::string fits; // the available width is the width of this text
    UINT format;
    std::vector<std::string> lines;
    std::vector<int> underlines; // per line; empty means none anywhere
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

class Layout : public testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, BreaksAndPrefixes) {
    const LayoutCase& c = GetParam();
    const pn::text::FontView font = caption_font();
    const auto lines = pn::text::lay_out(font, c.text, width_of(c.fits), c.format);
    std::vector<std::string> texts;
    std::vector<int> underlines;
    bool any_underline = false;
    for (const auto& line : lines) {
        texts.push_back(line.text);
        underlines.push_back(line.underline);
        // Index 0 is a real mark, as in "&a", so zero counts as an underline.
        any_underline |= line.underline >= 0;
        int sum = 0;
        for (INT advance : line.advances)
            sum += advance;
        EXPECT_EQ(line.width, sum);
        // The advances match the text after prefixes are taken out: "A&&B" comes back as three
        // bytes with three advances.
        EXPECT_EQ(line.advances.size(), line.text.size());
    }
    EXPECT_EQ(texts, c.lines);
    if (c.underlines.empty())
        EXPECT_FALSE(any_underline);
    else
        EXPECT_EQ(underlines, c.underlines);
}

const std::string wide = std::string(60, 'W');

// In word_break the width is exactly that of "aaa bbb", so a line that just fits must stay whole,
// and the space at the break goes to neither line.
INSTANTIATE_TEST_SUITE_P(
    Cases, Layout,
    testing::Values(
        LayoutCase{"line_breaks", "a\r\nb\nc\rd", wide, 0, {"a", "b", "c", "d"}, {}},
        LayoutCase{"empty", "", wide, 0, {""}, {}},
        LayoutCase{"single_line_keeps_breaks", "a\nb", wide, DT_SINGLELINE, {"a\nb"}, {}},
        LayoutCase{"prefix", "Save &As", wide, DT_SINGLELINE, {"Save As"}, {5}},
        LayoutCase{"literal_ampersand", "A&&B", wide, 0, {"A&B"}, {}},
        LayoutCase{"trailing_ampersand", "x&", wide, 0, {"x"}, {}},
        LayoutCase{"no_prefix", "&File", wide, DT_NOPREFIX, {"&File"}, {}},
        LayoutCase{"hidden_prefix", "&File", wide, DT_HIDEPREFIX, {"File"}, {}},
        LayoutCase{"prefix_per_line", "&a\nb&c", wide, 0, {"a", "bc"}, {0, 1}},
        LayoutCase{"word_break", "aaa bbb ccc", "aaa bbb", DT_WORDBREAK, {"aaa bbb", "ccc"}, {}},
        LayoutCase{"word_break_drops_spaces", "aaa   bbb", "aaa", DT_WORDBREAK, {"aaa", "bbb"}, {}},
        LayoutCase{"long_word_not_split", "abcdefghij xy", "abc", DT_WORDBREAK, {"abcdefghij", "xy"}, {}},
        LayoutCase{"trailing_spaces_no_empty_line", "ab      ", "ab", DT_WORDBREAK, {"ab"}, {}},
        LayoutCase{"no_wrap_without_flag", "aaa bbb ccc", "aaa", 0, {"aaa bbb ccc"}, {}},
        LayoutCase{"wrap_keeps_prefix", "one t&wo", "one", DT_WORDBREAK, {"one", "two"}, {-1, 1}},
        LayoutCase{"ellipsis", "abcdefgh", "abc...", DT_SINGLELINE | DT_END_ELLIPSIS, {"abc..."}, {}},
        LayoutCase{"ellipsis_when_it_fits", "abc", "abcdef", DT_END_ELLIPSIS, {"abc"}, {}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(Layout, TabsExpandToStops) {
    const pn::text::FontView font = caption_font();
    const int stop = font.metrics().average_width * 8;
    const auto lines = pn::text::lay_out(font, "a\tb\tc", 1000, DT_EXPANDTABS);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "a b c");
    // The tab comes back as a space stretched to the next stop, so its advance depends on where
    // the letter before it ended.
    EXPECT_EQ(lines[0].advances[0] + lines[0].advances[1], stop);
    EXPECT_EQ(lines[0].advances[0] + lines[0].advances[1] + lines[0].advances[2] + lines[0].advances[3],
              2 * stop);
}

} // namespace

namespace {

// Whatever the bytes, flags and width (zero and negative too), layout ends,
// keeps one advance per byte and loses or reorders no letter.
TEST(Layout, AnyTextAndFormatLaysOutSoundly) {
    const pn::text::FontView font = caption_font();
    const char alphabet[] = {'a', 'W', ' ', ' ', '&', '\t', '\r', '\n', char(0x80), char(0xE9), '\0', '.'};
    const UINT formats[] = {0,
                            DT_WORDBREAK,
                            DT_SINGLELINE,
                            DT_WORDBREAK | DT_EXPANDTABS,
                            DT_NOPREFIX | DT_WORDBREAK,
                            DT_END_ELLIPSIS | DT_WORDBREAK,
                            DT_HIDEPREFIX | DT_SINGLELINE | DT_END_ELLIPSIS};
    // The fixed seed gives the same 400 trials on every run, so a failure can be repeated.
    uint32_t state = 99;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat quickly, so the upper ones are used, giving 0 to
        // 32767.
        return (state >> 16) & 0x7FFF;
    };
    for (int trial = 0; trial < 400; ++trial) {
        std::string text(next() % 40, ' ');
        for (char& c : text)
            c = alphabet[next() % sizeof alphabet];
        const UINT format = formats[next() % std::size(formats)];
        // Runs from -5 to 74.
        const int available = int(next() % 80) - 5;
        const auto lines = pn::text::lay_out(font, text, available, format);
        ASSERT_FALSE(lines.empty());
        std::string joined;
        for (const auto& line : lines) {
            ASSERT_EQ(line.advances.size(), line.text.size());
            // Without the cast, an underline of -1 would be compared as a huge unsigned number.
            ASSERT_LT(line.underline, int(line.text.size()));
            joined += line.text;
        }
        if (format & (DT_END_ELLIPSIS | DT_EXPANDTABS))
            continue;
        // Outside ellipses and tabs, the letters come out in order, none lost.
        std::string letters, kept;
        // Wrapping and prefixes may remove these four characters. Tabs and zero bytes are not
        // skipped, so they must come through.
        for (char c : text)
            if (c != ' ' && c != '\r' && c != '\n' && c != '&')
                letters += c;
        for (char c : joined)
            if (c != ' ' && c != '\r' && c != '\n' && c != '&')
                kept += c;
        EXPECT_EQ(kept, letters) << "format " << format << " text \"" << text << "\"";
    }
}

} // namespace
