// Text in code pages of several bytes per character: a character draws and
// measures once, whatever its bytes; a glyph the selected face lacks comes from
// the face fontconfig links to, on the same baseline; lines break and shorten
// between characters, never inside one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <platform/code_pages.h>
#include <platform/gdi.h>
#include <platform/text.h>
#include <platform/winconst.h>

#include "canvas.h"
#include "ink.h"
#include "gdi/window_dc.h"
#include "text/font.h"
#include "text/layout.h"

namespace {

using test::Box;
using test::Canvas;
using test::ink_box;

LOGFONTA record(LONG height, LONG weight = FW_NORMAL) {
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(font.lfFaceName, "Tahoma");
    return font;
}

class Selected {
public:
    Selected(HDC dc, const LOGFONTA& font) : m_dc(dc), m_font(CreateFontIndirectA(&font)) {
        m_previous = SelectObject(dc, m_font);
    }
    ~Selected() {
        SelectObject(m_dc, m_previous);
        DeleteObject(m_font);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC m_dc;
    HFONT m_font;
    HGDIOBJ m_previous;
};

int width_of(HDC dc, const std::string& text) {
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32A(dc, text.data(), int(text.size()), &size));
    return size.cx;
}

Box ink_of(const std::string& text, const LOGFONTA& font, int x = 10, int y = 10) {
    Canvas paper(120, 60);
    SetBkMode(paper.dc(), TRANSPARENT);
    Selected selected(paper.dc(), font);
    EXPECT_TRUE(TextOutA(paper.dc(), x, y, text.data(), int(text.size())));
    return ink_box(paper.capture());
}

class MultiByteText : public ::testing::Test {
protected:
    void TearDown() override { ASSERT_TRUE(PnSetCodePage(1252)); }
};

// 中 in each page that has it, and in UTF-8: one advance, the linked face's
// ideograph (an em wide, not the box), and as wide drawn as measured.
TEST_F(MultiByteText, ADoubleByteCharacterIsOneCharacterFromTheLinkedFace) {
    struct Case {
        UINT page;
        std::string ideograph;
    };
    const Case cases[] = {
        {932, "\x92\x86"}, {936, "\xD6\xD0"}, {950, "\xA4\xA4"}, {65001, "\xE4\xB8\xAD"}, {949, "\xB0\xA1"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(PnSetCodePage(c.page));
        Canvas paper(10, 10);
        Selected font(paper.dc(), record(-16));
        const int one = width_of(paper.dc(), c.ideograph);
        EXPECT_GE(one, 14) << c.page << ": an ideograph is about an em wide";
        EXPECT_EQ(width_of(paper.dc(), "a" + c.ideograph + "b"),
                  width_of(paper.dc(), "a") + one + width_of(paper.dc(), "b"))
            << c.page;
        // What a byte alone reports: the lead byte stands for nothing, so it
        // gets the missing-glyph box's width, as every such byte does.
        INT widths[256];
        ASSERT_TRUE(GetCharWidthA(paper.dc(), 0, 255, widths));
        EXPECT_EQ(widths[static_cast<uint8_t>(c.ideograph[0])], widths[1]) << c.page;
        EXPECT_LT(one, widths[1] * int(c.ideograph.size())) << c.page << ": not a box per byte";

        const Box drawn = ink_of(c.ideograph, record(-16));
        ASSERT_FALSE(drawn.empty()) << c.page;
        EXPECT_LE(drawn.right, 10 + one) << c.page;
        EXPECT_GE(drawn.right - drawn.left, one / 2)
            << c.page << ": one glyph across the cell, not two boxes";
    }
}

TEST_F(MultiByteText, LinkedGlyphsStandOnTheSelectedFacesBaseline) {
    ASSERT_TRUE(PnSetCodePage(65001));
    for (LONG height : {-12, -16, -24}) {
        const Box latin = ink_of("H", record(height));
        const Box ideograph = ink_of("\xE5\xB7\xA5", record(height)); // 工, flat on its base
        ASSERT_FALSE(latin.empty());
        ASSERT_FALSE(ideograph.empty());
        EXPECT_NEAR(ideograph.bottom, latin.bottom, 2) << height;
    }
}

TEST_F(MultiByteText, TheFontsFollowTheCodePage) {
    // 0xC0 is À in 1252 and А in 1251: the same record draws each.
    const Box western = ink_of("\xC0", record(-16));
    ASSERT_TRUE(PnSetCodePage(1251));
    const Box cyrillic = ink_of("\xC0", record(-16));
    EXPECT_LT(western.top, cyrillic.top) << "the grave accent stands above the letter";
}

TEST_F(MultiByteText, AFontKeptSelectedFollowsTheCodePageBetweenCalls) {
    // A caption's calls keep what its font resolved to from one call to the
    // next; a new page between two calls must draw as the whole way does, at
    // 1 and at a fractional scale.
    for (const int dots : {96, 144}) {
        const auto draw = [&](bool whole_way) {
            EXPECT_TRUE(PnSetCodePage(1252));
            uint32_t tiny = 0;
            pn::raster::Surface screen{&tiny, 1, 1, 1};
            HDC window = pn::gdi::create_window_dc(&screen, POINT{0, 0}, {0, 0, 1, 1}, pn::gdi::Scale{dots});
            HDC dc = CreateCompatibleDC(window);
            HBITMAP bitmap = CreateCompatibleBitmap(window, 40, 30);
            HGDIOBJ old = SelectObject(dc, bitmap);
            const RECT all{0, 0, 40, 30};
            PnFillSolidRect(dc, &all, RGB(255, 255, 255));
            SetBkMode(dc, TRANSPARENT);
            std::vector<COLORREF> seen;
            {
                Selected font(dc, record(-16));
                for (const UINT page : {1252u, 1251u}) {
                    EXPECT_TRUE(PnSetCodePage(page));
                    if (whole_way)
                        ExtTextOutA(dc, 4, 4, ETO_CLIPPED, &all, "\xC0", 1, nullptr);
                    else
                        TextOutA(dc, 4, 4, "\xC0", 1);
                    for (int y = 0; y < 30; ++y)
                        for (int x = 0; x < 40; ++x)
                            seen.push_back(GetPixel(dc, x, y));
                    PnFillSolidRect(dc, &all, RGB(255, 255, 255));
                }
            }
            SelectObject(dc, old);
            DeleteObject(bitmap);
            DeleteDC(dc);
            pn::gdi::release_window_dc(window);
            return seen;
        };
        const std::vector<COLORREF> plain = draw(false);
        EXPECT_EQ(plain, draw(true)) << dots;
        EXPECT_NE(std::vector<COLORREF>(plain.begin(), plain.begin() + plain.size() / 2),
                  std::vector<COLORREF>(plain.begin() + plain.size() / 2, plain.end()))
            << dots << ": the two pages draw different letters";
    }
}

TEST_F(MultiByteText, MalformedBytesDrawTheBoxOneByOne) {
    ASSERT_TRUE(PnSetCodePage(65001));
    Canvas paper(10, 10);
    Selected font(paper.dc(), record(-16));
    INT widths[256];
    ASSERT_TRUE(GetCharWidthA(paper.dc(), 0, 255, widths));
    EXPECT_EQ(width_of(paper.dc(), "\xE4\xB8"), 2 * widths[1]) << "cut short: two lone bytes";
    EXPECT_EQ(width_of(paper.dc(), "\xFF"
                                   "a"),
              widths[1] + widths['a']);
}

// Lines of ideographs break between any two of them, and an ellipsis takes
// off whole characters.
TEST_F(MultiByteText, LinesBreakAndShortenBetweenCharacters) {
    ASSERT_TRUE(PnSetCodePage(932));
    const pn::text::FontView font = pn::text::resolve(record(-16));
    ASSERT_TRUE(font.font);
    const std::string ideographs = "\x8A\xBF\x8E\x9A\x8A\xBF\x8E\x9A\x8A\xBF\x8E\x9A"; // 漢字 three times
    const int one = font.font->slot_advance(
        pn::text::character_at(*font.font, reinterpret_cast<const uint8_t*>("\x8A\xBF"), 2).slot);
    const auto lines = pn::text::lay_out(font, ideographs, one * 5 / 2, DT_WORDBREAK);
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& line : lines) {
        EXPECT_EQ(line.text.size(), 4u);
        EXPECT_EQ(line.width, 2 * one);
    }
    const auto mixed = pn::text::lay_out(font, "ab \x8A\xBF\x8E\x9A", one * 3, DT_WORDBREAK);
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_EQ(mixed[0].text, "ab \x8A\xBF");

    const auto shortened = pn::text::lay_out(font, ideographs, one * 3, DT_SINGLELINE | DT_END_ELLIPSIS);
    ASSERT_EQ(shortened.size(), 1u);
    const std::string& text = shortened[0].text;
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.substr(text.size() - 3), "...");
    EXPECT_EQ((text.size() - 3) % 2, 0u) << "whole double-byte characters before the dots";
    EXPECT_EQ(shortened[0].advances.size(), text.size());
}

} // namespace
