// Right-to-left and joined text: a run of Arabic or Hebrew is ordered for
// display and its letters take their joined forms; measuring agrees with
// drawing; text of any other script is never shaped.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <platform/code_pages.h>
#include <platform/gdi.h>
#include <platform/text.h>
#include <platform/winconst.h>

#include "canvas.h"
#include "ink.h"
#include "text/font.h"
#include "text/shaping.h"

namespace {

// The negative heights passed here ask for a character height in pixels rather than a cell height.
// The braces zero every other field, so weight, escapement and orientation stay at zero and the
// face name is terminated.
LOGFONTA record(LONG height) {
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(font.lfFaceName, "Tahoma");
    return font;
}

class Shaping : public ::testing::Test {
protected:
    // The code page is a setting for the whole process, and the tests below move it to 1255, 1256
    // and others. GoogleTest runs this even after a failed ASSERT has left the test body early, so
    // the next test starts from 1252.
    void TearDown() override { ASSERT_TRUE(PnSetCodePage(1252)); }

    // A copy: the shaper keeps only its last few runs.
    static pn::text::ShapedRun shaped(const std::string& text) {
        // The font comes straight from the record, with no device context. Since each call uses
        // the same record at -16, glyph slots from separate calls can be compared with one
        // another.
        const pn::text::FontView font = pn::text::resolve(record(-16));
        EXPECT_TRUE(font.font);
        return pn::text::shape(*font.font, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
    // The answer depends on the code page set at the moment of the call, and on the shaping module
    // that is in use, so a test has to settle both first.
    static bool needs(const std::string& text) {
        return pn::text::needs_shaping(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
};

TEST_F(Shaping, OnlyRightToLeftAndJoinedScriptsAreShaped) {
    struct Case {
        UINT page;
        std::string text;
        bool shaped;
    };
    // The table separates the page from the text. Page 1256 with "plain" needs no shaping, while
    // the same page with one Arabic byte does. Under 65001, which is UTF-8, several bytes make one
    // letter, so the test is on the decoded character and not on a byte being above 0x7F.
    const Case cases[] = {
        {1252, "plain \xE9", false},      {1256, "plain", false},    {1256, "a \xC8", true},    // ب
        {1255, "\xF9\xDC\xE5\xED", true}, {1251, "\xC0\xC1", false}, {65001, "\xD7\xA9", true}, // ש
        {65001, "\xE6\xBC\xA2", false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(PnSetCodePage(c.page));
        EXPECT_EQ(needs(c.text), c.shaped) << c.page << " " << c.text;
    }
}

TEST_F(Shaping, ArabicLettersJoinAndReadFromTheRight) {
    ASSERT_TRUE(PnSetCodePage(1256));
    const std::string beh = "\xC8"; // ب
    const pn::text::ShapedRun alone = shaped(beh);
    ASSERT_EQ(alone.glyphs.size(), 1u);
    // The slot of the letter standing alone is the yardstick for the rest of the test: every
    // joined form must have another slot, and a later lone letter must have this one again.
    const uint32_t isolated = alone.glyphs[0].slot;
    const int isolated_width = alone.width;
    const pn::text::ShapedRun three = shaped(beh + beh + beh);
    ASSERT_EQ(three.glyphs.size(), 3u);
    // Final, medial and initial forms, left to right; none is the isolated one.
    for (const pn::text::ShapedGlyph& glyph : three.glyphs)
        EXPECT_NE(glyph.slot, isolated);
    // Glyphs are stored from left to right, so index 0 is the last letter read, in its final form,
    // and index 2 is the first letter read, in its initial form.
    EXPECT_NE(three.glyphs[0].slot, three.glyphs[2].slot);
    EXPECT_LT(three.width, 3 * isolated_width) << "joined letters are narrower than three apart";
    // There is one advance for each input byte, here three bytes for three letters. Their sum has
    // to be the run's width, or a caller adding up bytes would end somewhere else than the drawing
    // does.
    EXPECT_EQ(three.byte_advances.size(), 3u);
    EXPECT_EQ(three.byte_advances[0] + three.byte_advances[1] + three.byte_advances[2], three.width);

    // A caption drawn a character at a time shows each letter alone.
    EXPECT_EQ(shaped(beh).glyphs[0].slot, isolated);
}

TEST_F(Shaping, TheFirstLetterOfARightToLeftRunStandsAtTheRight) {
    ASSERT_TRUE(PnSetCodePage(1255));
    const pn::text::ShapedRun word = shaped("\xF9\xEC"); // של
    ASSERT_EQ(word.glyphs.size(), 2u);
    // Hebrew letters do not join, so the slot of a lone shin is also its slot within a word. That
    // is what makes this comparison valid, where for Arabic it would not be.
    const uint32_t shin = shaped("\xF9").glyphs[0].slot;
    const pn::text::ShapedRun again = shaped("\xF9\xEC");
    EXPECT_EQ(again.glyphs[1].slot, shin) << "shin, read first, is drawn last from the left";
    EXPECT_GT(again.glyphs[1].along, again.glyphs[0].along);

    // Latin after Hebrew in a Hebrew line stands at its left.
    const pn::text::ShapedRun mixed = shaped("\xF9 ab");
    // Four bytes give four glyphs, the space included. The line shows as "ab", the space, then
    // shin, so shin is the last glyph from the left. The space in the literal also ends the hex
    // escape, which would otherwise take in the a and b as digits.
    ASSERT_EQ(mixed.glyphs.size(), 4u);
    EXPECT_EQ(mixed.glyphs.back().slot, shin);
}

TEST_F(Shaping, MeasuringAgreesWithDrawing) {
    ASSERT_TRUE(PnSetCodePage(1256));
    const std::string text = "\xE3\xD1\xCD\xC8\xC7 123"; // مرحبا 123
    test::Canvas paper(200, 40);
    SetBkMode(paper.dc(), TRANSPARENT);
    const LOGFONTA asked = record(-16);
    // This is the same record that shaped() resolves, which is why the extent from the device
    // context can be held against the width from the shaper.
    HFONT font = CreateFontIndirectA(&asked);
    HGDIOBJ previous = SelectObject(paper.dc(), font);
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32A(paper.dc(), text.data(), int(text.size()), &extent));
    EXPECT_EQ(extent.cx, shaped(text).width);
    ASSERT_TRUE(TextOutA(paper.dc(), 10, 10, text.data(), int(text.size())));
    const test::Box ink = test::ink_box(paper.capture());
    ASSERT_FALSE(ink.empty());
    // Although the letters read from the right, the run as a whole still starts at x = 10 and
    // extends to larger x. The bound on the right leaves one pixel for ink that overhangs the last
    // cell.
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 10 + extent.cx + 1);
    EXPECT_GT(ink.right - ink.left, extent.cx * 3 / 4) << "the run fills the width it measures";
    SelectObject(paper.dc(), previous);
    DeleteObject(font);
}

PnShaper* make_nothing(FT_FaceRec_*, int32_t) {
    return nullptr;
}
void free_nothing(PnShaper*) {}
int level_nothing(const uint32_t*, uint32_t, uint8_t*, uint8_t*) {
    return 0;
}
const PnShapedGlyph* shape_nothing(PnShaper*, const uint32_t*, uint32_t, uint32_t, uint32_t, int, uint32_t*) {
    return nullptr;
}

TEST(ShapingModule, OnlyATableOfThisBuildAndLayoutIsTaken) {
    // The fields are filled by position, so their order must follow the struct. The four functions
    // do nothing useful, yet the table is accepted: refusal_of answers null for a table it takes
    // and something else for one it refuses, without needing a working shaper.
    const PnShapingModuleTable good{PN_SHAPING_MODULE_VERSION,
                                    sizeof(PnShapingModuleTable),
                                    PN_SHAPING_MODULE_BUILD,
                                    make_nothing,
                                    free_nothing,
                                    level_nothing,
                                    shape_nothing};
    EXPECT_EQ(pn::text::refusal_of(&good), nullptr);
    struct Case {
        const char* what;
        PnShapingModuleTable table;
    };
    // Each entry differs from the good table in exactly one field, so a check that is dropped from
    // refusal_of shows up as one named case.
    const Case refused[] = {
        {"an older layout",
         {good.version - 1, good.size, good.build, make_nothing, free_nothing, level_nothing, shape_nothing}},
        {"a newer layout",
         {good.version + 1, good.size, good.build, make_nothing, free_nothing, level_nothing, shape_nothing}},
        {"a table of another size",
         {good.version, good.size + 8, good.build, make_nothing, free_nothing, level_nothing, shape_nothing}},
        {"another build",
         {good.version, good.size, "0.9", make_nothing, free_nothing, level_nothing, shape_nothing}},
        {"no build",
         {good.version, good.size, nullptr, make_nothing, free_nothing, level_nothing, shape_nothing}},
        {"no make",
         {good.version, good.size, good.build, nullptr, free_nothing, level_nothing, shape_nothing}},
        {"no free",
         {good.version, good.size, good.build, make_nothing, nullptr, level_nothing, shape_nothing}},
        {"no levels",
         {good.version, good.size, good.build, make_nothing, free_nothing, nullptr, shape_nothing}},
        {"no shape",
         {good.version, good.size, good.build, make_nothing, free_nothing, level_nothing, nullptr}},
    };
    for (const Case& c : refused)
        EXPECT_NE(pn::text::refusal_of(&c.table), nullptr) << c.what;
    EXPECT_NE(pn::text::refusal_of(nullptr), nullptr);
    // The module this build made is found in the module folder and its table taken.
    EXPECT_NE(pn::text::load_shaping_module(PN_SHAPING_MODULE_FILE), nullptr);
}

// Without the module a line of Arabic is measured and drawn a character per
// cell, as text of any other script, and standard error is told once however
// much such text there is.
TEST_F(Shaping, WithoutTheModuleArabicIsDrawnOneCharacterPerCell) {
    ASSERT_TRUE(PnSetCodePage(1256));
    const std::string text = "\xE3\xD1\xCD\xC8\xC7 1"; // مرحبا 1
    test::Canvas paper(200, 40);
    const LOGFONTA asked = record(-16);
    HFONT font = CreateFontIndirectA(&asked);
    HGDIOBJ previous = SelectObject(paper.dc(), font);
    SIZE shaped_extent{};
    // Measured while the module is still in use, to be compared further down with the width of the
    // same bytes unshaped.
    ASSERT_TRUE(GetTextExtentPoint32A(paper.dc(), text.data(), int(text.size()), &shaped_extent));

    // The capture starts before anything asks for shaping under the new name, and it spans the
    // question, the measuring and the drawing. A message from any of the three would be caught, so
    // a repeated one would show.
    pn::text::use_shaping_module("pn-no-such-shaping.so");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(needs(text));
    SIZE extent{};
    EXPECT_TRUE(GetTextExtentPoint32A(paper.dc(), text.data(), int(text.size()), &extent));
    EXPECT_TRUE(TextOutA(paper.dc(), 10, 10, text.data(), int(text.size())));
    const std::string told = ::testing::internal::GetCapturedStderr();
    // Each of the seven bytes is measured alone, and the sum is what the whole line must measure
    // when nothing is joined.
    int cells = 0;
    for (char c : text) {
        SIZE cell{};
        ASSERT_TRUE(GetTextExtentPoint32A(paper.dc(), &c, 1, &cell));
        cells += cell.cx;
    }
    // The module name outlives the test, so it is put back before the results are checked. The
    // last call of needs() relies on that too.
    pn::text::use_shaping_module(PN_SHAPING_MODULE_FILE);

    EXPECT_NE(told.find("pn-no-such-shaping.so"), std::string::npos) << told;
    // The first newline is also the last character, so exactly one line was written. An empty
    // capture would satisfy this as well, both sides being npos, which is why the file name is
    // looked for first.
    EXPECT_EQ(told.find('\n'), told.size() - 1) << told;
    EXPECT_EQ(extent.cx, cells);
    EXPECT_NE(extent.cx, shaped_extent.cx) << "joined letters are narrower than apart";
    const test::Box ink = test::ink_box(paper.capture());
    EXPECT_FALSE(ink.empty());
    EXPECT_TRUE(needs(text)) << "the module is looked for again once it is there";
    SelectObject(paper.dc(), previous);
    DeleteObject(font);
}

} // namespace
