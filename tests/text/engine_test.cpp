// The text engine on bare surfaces: which face a record gets, how big it comes
// out, where turned text lands, and what the caches spare.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <platform/winconst.h>

#include "canvas.h"
#include "ink.h"
#include "text/font.h"
#include "text/font_match.h"
#include "text/render.h"
#include "text/scaled_text.h"
#include "text/stats.h"

namespace {

using test::Box;
using test::Canvas;
using test::ink_box;

// A zero weight states no preference. The angle goes into both escapement and orientation, so the
// letters turn together with their line.
LOGFONTA record(const char* face, LONG height, LONG weight = 0, BYTE italic = 0, LONG escapement = 0) {
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = italic;
    font.lfEscapement = escapement;
    font.lfOrientation = escapement;
    font.lfCharSet = DEFAULT_CHARSET;
    // Copies at most LF_FACESIZE - 1 characters into a zeroed record, so a longer name is cut and
    // still terminated.
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

// Straight onto the canvas's pixels, below the device context.
void draw(Canvas& paper, const LOGFONTA& font, POINT reference, const std::string& text,
          pn::text::Ink ink = {}) {
    pn::raster::Surface surface = paper.surface();
    // The clip is the whole canvas, so text running over an edge is cut there.
    const pn::text::Canvas canvas = pn::text::bounded(&surface, {0, 0, paper.width(), paper.height()});
    const pn::text::FontView view = pn::text::resolve(font);
    // A failure here returns from this helper only; the test goes on with a blank canvas.
    ASSERT_NE(view.font, nullptr);
    pn::text::draw_run(canvas, view, reference, {0, 0}, reinterpret_cast<const uint8_t*>(text.data()),
                       text.size(), ink, nullptr);
}

// The upright width of a string as the sum of its advances, which the tests use as the length of
// the cell box.
int width_of(const LOGFONTA& font, const std::string& text) {
    const pn::text::FontView view = pn::text::resolve(font);
    int width = 0;
    // Read as unsigned, since a plain char may be negative for bytes from 0x80 up and would not
    // give the byte's own value.
    for (unsigned char c : text)
        width += view.advance(c);
    return width;
}

// The first four fields are the request; the last three are what the chosen face must report.
struct MatchCase {
    const char* face;
    LONG weight;
    BYTE italic;
    BYTE pitch_and_family;
    const char* family;
    bool bold;
    bool is_italic;
};

// The request: the face name and whichever of weight, italic and family it sets.
void PrintTo(const MatchCase& c, std::ostream* out) {
    *out << (*c.face ? c.face : "no face name");
    if (c.weight)
        *out << ", weight " << c.weight;
    if (c.italic)
        *out << ", italic";
    // Hex for the family flags, then back to decimal, because the stream stays in hex for whatever
    // is printed next.
    if (c.pitch_and_family)
        *out << ", family 0x" << std::hex << int{c.pitch_and_family} << std::dec;
}

class FontMatch : public testing::TestWithParam<MatchCase> {};

TEST_P(FontMatch, NameAndStyleWordsPickTheFace) {
    const MatchCase& c = GetParam();
    LOGFONTA font = record(c.face, -14, c.weight, c.italic);
    // Set by hand because record() leaves the family at zero, which states no preference.
    font.lfPitchAndFamily = c.pitch_and_family;
    const pn::text::FontView view = pn::text::resolve(font);
    ASSERT_NE(view.font, nullptr);
    const pn::text::FaceChoice& choice = view.font->choice();
    EXPECT_EQ(choice.family, c.family) << choice.file;
    // Compares the weight of the face that was picked, not the requested one, so a bold request
    // answered with a regular face fails.
    EXPECT_EQ(view.metrics().weight >= FW_BOLD, c.bold) << choice.file;
    EXPECT_EQ(view.metrics().italic, c.is_italic) << choice.file;
    EXPECT_FALSE(choice.embolden) << "the pinned set has real bold faces";
}

// Style words in the name count only while the weight is unset: "Tahoma Bold" with weight 0 gives
// bold, but with FW_NORMAL it gives the regular face. For "Times New Roman" and "Courier" the
// cases pass a family too and expect the serif and fixed-pitch faces.
INSTANTIATE_TEST_SUITE_P(
    Faces, FontMatch,
    testing::Values(MatchCase{"Tahoma Bold", 0, 0, 0, "DejaVu Sans", true, false},
                    MatchCase{"Tahoma", 0, 0, 0, "DejaVu Sans", false, false},
                    MatchCase{"tahoma bold italic", 0, 0, 0, "DejaVu Sans", true, true},
                    MatchCase{"Tahoma Italic", 0, 0, 0, "DejaVu Sans", false, true},
                    MatchCase{"Tahoma", FW_BOLD, 0, 0, "DejaVu Sans", true, false},
                    MatchCase{"Tahoma Bold", FW_NORMAL, 0, 0, "DejaVu Sans", false, false},
                    MatchCase{"MS Sans Serif", 0, 0, 0, "DejaVu Sans", false, false},
                    MatchCase{"DejaVu Sans Mono", 0, 0, 0, "DejaVu Sans Mono", false, false},
                    MatchCase{"DejaVu Serif", 0, 1, 0, "DejaVu Serif", false, true},
                    MatchCase{"DejaVu Sans Bold", 0, 0, 0, "DejaVu Sans", true, false},
                    MatchCase{"Times New Roman", 0, 0, FF_ROMAN, "DejaVu Serif", false, false},
                    MatchCase{"Courier", 0, 0, FIXED_PITCH | FF_MODERN, "DejaVu Sans Mono", false, false},
                    MatchCase{"", 0, 0, 0, "DejaVu Sans", false, false}));

// The parametrised cases are registered under Faces/FontMatch, so this plain test can share the
// name.
TEST(FontMatch, BoldNameDrawsHeavierStrokes) {
    Canvas bold(120, 24), regular(120, 24);
    draw(bold, record("Tahoma Bold", -14), {2, 2}, "Banner");
    draw(regular, record("Tahoma", -14), {2, 2}, "Banner");
    // Asks for over a quarter more ink, so a slight difference in shape is not enough. Multiplying
    // first keeps the integer division exact enough: 101 pixels give a limit of 126.
    EXPECT_GT(test::ink_count(bold.capture()), test::ink_count(regular.capture()) * 5 / 4);
}

TEST(FontSize, NegativeHeightIsTheEmAndPositiveTheCell) {
    struct Case {
        LONG height;
        int em; // expected character height in pixels
    };
    // 8.5 and 11 points at 96 and 120 dots per inch, as the point-size records hold them.
    for (const Case c : {Case{-11, 11}, Case{-14, 14}, Case{-18, 18}, Case{-30, 30}}) {
        const pn::text::FontMetrics m = pn::text::resolve(record("Tahoma", c.height)).metrics();
        EXPECT_EQ(m.height - m.internal_leading, c.em) << c.height;
        EXPECT_EQ(m.ascent + m.descent, m.height);
        // DejaVu's capitals stand 0.729 em high.
        Canvas canvas(60, 60);
        draw(canvas, record("Tahoma", c.height), {4, 4}, "H");
        const Box box = ink_box(canvas.capture());
        EXPECT_NEAR(box.bottom - box.top, 0.729 * c.em, 1.0) << c.height;
        EXPECT_EQ(box.bottom, 4 + m.ascent) << "capitals stand on the baseline";
    }
    for (const LONG cell : {13L, 16L, 21L}) {
        const pn::text::FontMetrics m = pn::text::resolve(record("Tahoma", cell)).metrics();
        EXPECT_EQ(m.height, cell);
        EXPECT_LT(m.height - m.internal_leading, cell);
    }
}

TEST(FontSize, AbsurdHeightsAreClampedNotFatal) {
    // INT32_MIN has no positive counterpart in 32 bits, so turning it into an em height by plain
    // negation would overflow. The small values test the other end, where the height must still
    // stay above zero.
    for (const LONG height : {LONG(INT32_MIN), LONG(INT32_MAX), LONG(-1), LONG(1)}) {
        const pn::text::FontView view = pn::text::resolve(record("Tahoma", height));
        ASSERT_NE(view.font, nullptr) << height;
        EXPECT_GT(view.metrics().height, 0);
        EXPECT_LE(view.metrics().height, 2000);
    }
}

// Where a turned string must land: its cells start at the reference point and lie
// on the side that the angle gives; the pixels are the upright pixels, turned.
struct TurnCase {
    // In tenths of a degree, counterclockwise. The cases include 2700 and 3600 + 900, which must
    // land just where -900 and 900 do.
    LONG escapement;
    // Where upright pixel (0, 0) lands. The -1 entries come from half-open cells: a cell that ends
    // just before the reference point has its nearest pixel one step back.
    int dx, dy;         // upright pixel (u, v) lands at reference + (dx..)
    int ux, uy, vx, vy; // screen step for one pixel along (u) and across (v)
};

void PrintTo(const TurnCase& c, std::ostream* out) {
    *out << "escapement " << c.escapement;
}

class Turning : public testing::TestWithParam<TurnCase> {};

TEST_P(Turning, QuarterTurnsMoveThePixelsExactly) {
    const TurnCase& c = GetParam();
    const std::string text = "Hgj";
    const LOGFONTA upright_font = record("Tahoma", -14);
    const LOGFONTA turned_font = record("Tahoma", -14, 0, 0, c.escapement);
    // Measured on the upright font, because the turned text must fill the same cell, only turned.
    const int width = width_of(upright_font, text);
    const int height = pn::text::resolve(upright_font).metrics().height;

    Canvas upright_canvas(64, 64), turned_canvas(64, 64);
    const POINT reference{30, 30};
    draw(upright_canvas, upright_font, reference, text);
    draw(turned_canvas, turned_font, reference, text);
    const test::Picture upright = upright_canvas.capture(), turned = turned_canvas.capture();

    const Box cell_box = ink_box(upright);
    // Two blank pictures would agree at every pixel, so there has to be ink before the comparison
    // means anything.
    ASSERT_FALSE(cell_box.empty());
    // Shows that the upright ink lies inside its own cell, to the right of and below the reference
    // point, so the scan below is sure to pass over it.
    EXPECT_GE(cell_box.left, reference.x);
    EXPECT_LE(cell_box.right, reference.x + width);
    EXPECT_GE(cell_box.top, reference.y);
    EXPECT_LE(cell_box.bottom, reference.y + height);

    long moved = 0;
    // The range reaches well outside the cell on every side, so blank surroundings are compared as
    // well as the letters.
    for (int v = -30; v < 30; ++v)
        for (int u = -30; u < 30; ++u) {
            const int x = reference.x + u, y = reference.y + v;
            // For 900, upright pixel (3, 2) lands at reference + (2, -4): across becomes
            // rightwards, and along becomes upwards from the row just above the reference.
            const int tx = reference.x + c.dx + u * c.ux + v * c.vx;
            const int ty = reference.y + c.dy + u * c.uy + v * c.vy;
            // Skipped targets are not lost silently: any ink among them leaves the count of moved
            // pixels short below.
            if (tx < 0 || ty < 0 || tx >= 64 || ty >= 64)
                continue;
            ASSERT_EQ(test::pixel(turned, tx, ty), test::pixel(upright, x, y))
                << "upright (" << u << ", " << v << ")\n"
                << test::sketch(upright) << "\n"
                << test::sketch(turned);
            moved += test::inked(upright, x, y);
        }
    // The first count proves that the scan compared every inked upright pixel; the second that the
    // turned picture has no stray ink outside the scanned area.
    EXPECT_EQ(moved, test::ink_count(upright));
    EXPECT_EQ(test::ink_count(turned), test::ink_count(upright));
}

// 900 reads upwards with the letters' tops to the left: the cell occupies
// x in [rx, rx + height), y in [ry - width, ry). -900 reads downwards, tops to
// the right: x in [rx - height, rx), y in [ry, ry + width).
INSTANTIATE_TEST_SUITE_P(Angles, Turning,
                         testing::Values(TurnCase{900, 0, -1, 0, -1, 1, 0},
                                         TurnCase{-900, -1, 0, 0, 1, -1, 0},
                                         TurnCase{2700, -1, 0, 0, 1, -1, 0},
                                         TurnCase{1800, -1, -1, -1, 0, 0, -1},
                                         TurnCase{3600 + 900, 0, -1, 0, -1, 1, 0}));

// At 45 degrees pixels do not map one to one, so only the direction and the rough extent of the
// ink are checked.
TEST(Turning, OtherAnglesRunAlongTheirDirection) {
    Canvas canvas(120, 120);
    // Near the lower left corner, since y grows downwards and the text climbs to the right.
    const POINT reference{10, 100};
    draw(canvas, record("Tahoma", -14, 0, 0, 450), reference, "HHHHHH");
    const Box box = ink_box(canvas.capture());
    ASSERT_FALSE(box.empty());
    // Up and to the right, starting near the reference point.
    EXPECT_GE(box.left, reference.x - 2);
    // The reference is the cell's top left corner, so the turned cell hangs down and to the right
    // of it; the bound allows for that overhang.
    EXPECT_LE(box.bottom, reference.y + 14);
    EXPECT_GT(box.right - box.left, 40);
    EXPECT_GT(box.bottom - box.top, 40);
}

TEST(CodePage, EveryByteHasWidthAndShowsSomething) {
    const LOGFONTA font = record("Tahoma", -14);
    const pn::text::FontView view = pn::text::resolve(font);
    // Byte 1 has no character of its own, so its picture serves as the sample of the substitute
    // box.
    Canvas box_of_byte_1(40, 40);
    draw(box_of_byte_1, font, {4, 4}, std::string(1, '\x01'));
    for (int byte = 0; byte < 256; ++byte) {
        EXPECT_GT(view.advance(uint8_t(byte)), 0) << byte;
        // The space and the no-break space move the pen but leave no ink, so only their advance is
        // checked.
        if (byte == ' ' || byte == 0xA0)
            continue;
        Canvas canvas(40, 40);
        // Built with a length of one, so byte 0 is drawn like the others instead of ending the
        // string.
        draw(canvas, font, {4, 4}, std::string(1, char(byte)));
        EXPECT_GT(test::ink_count(canvas.capture()), 0) << "byte " << byte << " draws nothing";
        // The controls and the five holes of the code page share the substitute box.
        const bool has_no_character = byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D ||
                                      byte == 0x8F || byte == 0x90 || byte == 0x9D;
        // Checks both directions: bytes without a character must look just like the box, and every
        // other byte must differ from it.
        EXPECT_EQ(canvas.capture() == box_of_byte_1.capture(), has_no_character) << byte;
    }
    // Bytes from the upper half are their own characters, not the substitute.
    EXPECT_NE(view.advance(0x80), view.advance(0x01)) << "the euro sign";
}

TEST(Drawing, OpaqueFillsExactlyTheCells) {
    const LOGFONTA font = record("Tahoma", -11);
    const int width = width_of(font, "ab");
    const int height = pn::text::resolve(font).metrics().height;
    // The cells at each angle. At a quarter turn width and height change places: at 900 the box is
    // height wide and reaches width rows up from the reference point.
    struct Case {
        LONG escapement;
        RECT cells; // relative to the reference point
    };
    for (const Case c : {Case{0, {0, 0, width, height}}, Case{900, {0, -width, height, 0}},
                         Case{-900, {-height, 0, 0, width}}}) {
        Canvas canvas(60, 60);
        pn::text::Ink ink;
        ink.text = 0x000000;
        // Neither the text nor the background is white, so a pixel that is not white was painted,
        // by the fill or by a letter.
        ink.background = 0x0000FF;
        ink.opaque = true;
        const POINT reference{30, 30};
        draw(canvas, record("Tahoma", -11, 0, 0, c.escapement), reference, "ab", ink);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) {
                // Half-open on both axes. A fill one pixel too wide, a gap between two cells or a
                // letter reaching over the edge fails at that pixel.
                const bool inside = x >= reference.x + c.cells.left && x < reference.x + c.cells.right &&
                                    y >= reference.y + c.cells.top && y < reference.y + c.cells.bottom;
                ASSERT_EQ(test::pixel(canvas, x, y) != test::kWhite, inside)
                    << c.escapement << " at " << x << ", " << y << "\n"
                    << test::sketch(canvas.capture());
            }
    }
}

TEST(Drawing, ClipAndSurfaceBoundsHold) {
    const LOGFONTA font = record("Tahoma", -14);
    Canvas paper(40, 30);
    pn::raster::Surface surface = paper.surface();
    // A clip smaller than the surface, so the checks can tell the clip from the canvas edge; its
    // right and bottom edges are exclusive.
    const pn::text::Canvas canvas = pn::text::bounded(&surface, {10, 5, 30, 20});
    const pn::text::FontView view = pn::text::resolve(font);
    // Long enough for the summed advances to run far past the surface, while the reference points
    // at the ends of the 32-bit range would overflow plain int sums.
    const std::string text(65536, 'W');
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (const POINT at : {POINT{-5, 0}, POINT{0, 10}, POINT{-3000, -3000}, POINT{INT32_MIN, INT32_MAX},
                           POINT{INT32_MAX, 0}}) {
        pn::text::draw_run(canvas, view, at, {0, 0}, bytes, text.size(), {}, nullptr);
        // The same run turned, so its length builds up along y instead of x.
        pn::text::draw_run(canvas, pn::text::resolve(record("Tahoma", -14, 0, 0, 900)), at, {0, 0}, bytes,
                           text.size(), {}, nullptr);
    }
    const Box box = ink_box(paper.capture());
    // At least one of the runs must have left ink; on a blank canvas the bounds below would prove
    // nothing.
    ASSERT_FALSE(box.empty());
    EXPECT_GE(box.left, 10);
    EXPECT_GE(box.top, 5);
    EXPECT_LE(box.right, 30);
    EXPECT_LE(box.bottom, 20);
}

TEST(Cache, EachGlyphIsRenderedOnceAndTurnedOnce) {
    // A name and size no other test uses, so the counts start from nothing.
    const LOGFONTA upright = record("Cache Probe", -23);
    const LOGFONTA turned = record("Cache Probe", -23, 0, 0, 900);
    const std::string caption = "the quick brown fox jumps over the lazy dog";
    // The caption uses every letter, so each of these 27 glyphs is needed at both angles.
    const size_t distinct = 27; // 26 letters and the space
    Canvas canvas(100, 100);
    // The counters are shared by the whole process, so only their growth during this test is
    // compared.
    const pn::text::Stats before = pn::text::stats();
    // The caption has 43 characters, so three passes draw 129 single glyphs at each angle, and
    // every draw resolves its font again. Anything not cached would push the counts far beyond the
    // expected ones.
    for (int pass = 0; pass < 3; ++pass)
        for (char c : caption) {
            draw(canvas, upright, {0, 0}, std::string(1, c));
            draw(canvas, turned, {50, 90}, std::string(1, c));
        }
    const pn::text::Stats after = pn::text::stats();
    EXPECT_EQ(after.font_matches - before.font_matches, 1u) << "one match serves both angles";
    EXPECT_EQ(after.faces_opened - before.faces_opened, 1u);
    // Counts 27 and not 54: the turned glyphs are made by rotating the upright ones, without
    // rendering them a second time.
    EXPECT_EQ(after.glyph_renders - before.glyph_renders, distinct);
    EXPECT_EQ(after.glyph_rotations - before.glyph_rotations, distinct);
}

// A dialog asks for one face name in several weights and slants: each is a
// match of its own, but the installed fonts are searched for the name once.
TEST(Cache, TheInstalledFontsAreSearchedForANameOnce) {
    struct Case {
        const char* name; // names no other test uses, so the counts start from nothing
        uint64_t lists;   // a family: found at once; else its full name is looked for too
    };
    for (const Case& c : {Case{"DejaVu Sans Mono", 1}, Case{"Search Probe", 2}}) {
        const pn::text::Stats before = pn::text::stats();
        std::vector<std::string> files;
        for (const auto& [weight, italic] : {std::pair{400, false}, {700, false}, {400, true}, {700, true}}) {
            const std::string asked = weight == 700 ? std::string(c.name) : " " + std::string(c.name) + " ";
            files.push_back(pn::text::match_face({asked, weight, italic, 0}).file);
        }
        const pn::text::Stats after = pn::text::stats();
        EXPECT_EQ(after.font_matches - before.font_matches, 4u) << c.name;
        EXPECT_EQ(after.font_lists - before.font_lists, c.lists) << c.name;
        for (const std::string& file : files)
            EXPECT_FALSE(file.empty()) << c.name;
    }
}

// Each size of a font is a face of its own; the file is mapped once for all of
// them, so that its pages count once in the program's memory.
TEST(Cache, AFontFileIsMappedOnceForEverySize) {
    const std::string file = pn::text::match_face({"DejaVu Serif", 400, true, 0}).file;
    ASSERT_FALSE(file.empty());
    Canvas canvas(200, 100);
    for (LONG height : {-11, -17, -29})
        draw(canvas, record("DejaVu Serif", height, 400, 1), {0, 0}, "Size");
    std::ifstream maps("/proc/self/maps");
    int mappings = 0;
    for (std::string line; std::getline(maps, line);)
        mappings +=
            line.size() >= file.size() && line.compare(line.size() - file.size(), file.size(), file) == 0;
    EXPECT_EQ(mappings, 1) << file;
}

// A scaled call takes two fonts, the device one first. When that one is still
// at hand and the second lookup is the one past the budget, the fonts go
// between the two: both must be of the fonts held after it.
TEST(Cache, BothFontsOfAScaledCallAreTheOnesHeldWhenTheSecondLetsTheFontsGo) {
    struct Budget {
        ~Budget() { pn::text::set_glyph_byte_budget(pn::text::kGlyphByteBudget); }
    } restore;
    pn::text::set_glyph_byte_budget(size_t{256} << 10);
    const LOGFONTA device = record("Budget Probe", -400);
    Canvas canvas(600, 500);
    draw(canvas, device, {0, 0}, "WMBQ");
    ASSERT_GT(pn::text::glyph_bytes_held(), size_t{256} << 10) << "four large glyphs";
    LOGFONTA logical = device;
    logical.lfHeight = -200; // -400 at 192 dots an inch
    const pn::gdi::Scale scale{192};
    ASSERT_EQ(pn::text::device_record(logical, scale).lfHeight, device.lfHeight);
    pn::text::FontView logical_view, device_view;
    const uint64_t generation = pn::text::font_generation();
    ASSERT_TRUE(pn::text::scaled_fonts(logical, scale, logical_view, device_view));
    ASSERT_NE(pn::text::font_generation(), generation) << "the fonts were let go in between";
    EXPECT_EQ(pn::text::resolve(device).font, device_view.font);
    EXPECT_EQ(pn::text::resolve(logical).font, logical_view.font);
}

// Glyphs at the largest sizes take a megabyte each: past the budget, the fonts
// go before the next font is looked up, and the text still draws as before.
TEST(Cache, GlyphsPastTheBudgetLetTheFontsGo) {
    // The budget holds for the whole process, so the destructor puts the usual one back however
    // the test ends, a failed assertion included.
    struct Budget {
        ~Budget() { pn::text::set_glyph_byte_budget(pn::text::kGlyphByteBudget); }
    } restore;
    pn::text::set_glyph_byte_budget(size_t{256} << 10);
    const LOGFONTA large = record("Budget Probe", -400);
    // One pixel larger, so it is a different font and its lookup cannot be answered with the first
    // one.
    const LOGFONTA other = record("Budget Probe", -401);
    Canvas canvas(600, 500);
    draw(canvas, large, {0, 0}, "WMBQ");
    // The budget may be exceeded while a run is drawn: the glyphs stay until the next lookup.
    EXPECT_GT(pn::text::glyph_bytes_held(), size_t{256} << 10) << "four large glyphs";
    // Taken while the large font is still held, so a change after the next draw can only come from
    // that draw.
    const uint64_t generation = pn::text::font_generation();
    const pn::text::Stats before = pn::text::stats();
    draw(canvas, other, {0, 0}, "W");
    EXPECT_NE(pn::text::font_generation(), generation) << "the fonts were let go";
    EXPECT_LT(pn::text::glyph_bytes_held(), size_t{256} << 10) << "only the new font's glyph is held";
    // The large font comes back, and draws the same pixels as it did.
    Canvas first(600, 500), again(600, 500);
    // Resolves the large font after it was let go, so its glyph has to be rendered anew.
    draw(first, large, {0, 0}, "W");
    draw(again, large, {0, 0}, "W");
    EXPECT_TRUE(first.capture() == again.capture());
    EXPECT_FALSE(ink_box(first.capture()).empty()) << "the glyph was drawn";
    EXPECT_GT(pn::text::stats().faces_opened, before.faces_opened);
}

} // namespace

namespace {

// Every group width the blender handles (eight, four, single pixels), against
// the blend of each channel rounded to nearest.
TEST(Blending, RoundsEachChannelAlikeInEveryColumn) {
    // A fixed seed gives the same pixels in every run, so a failure can be repeated.
    uint32_t state = 12345;
    const auto next = [&state] {
        // Unsigned arithmetic wraps without undefined behaviour, which the generator relies on.
        state = state * 1664525u + 1013904223u;
        // The lowest bits of such a generator repeat after very few steps, so they are dropped.
        return state >> 8;
    };
    // A row of 21 takes two groups of eight, one of four and one single pixel; the shorter rows
    // cover the other splits, such as 7 as four and three singles.
    for (int count = 1; count <= 21; ++count) {
        for (int trial = 0; trial < 20; ++trial) {
            std::vector<uint32_t> pixels(count), expected(count);
            std::vector<uint8_t> coverage(count);
            const uint32_t colour = next() & 0xFFFFFF;
            for (int i = 0; i < count; ++i) {
                pixels[i] = next() & 0xFFFFFF;
                const uint32_t pick = next() % 4;
                // A quarter of the pixels get no coverage and a quarter get full coverage, the
                // ends where the result must be exactly the old pixel or the colour; the rest get
                // any value.
                coverage[i] = pick == 0 ? 0 : pick == 1 ? 255 : uint8_t(next());
                if (trial == 0)
                    coverage[i] = 0xFF; // whole groups of full coverage
                uint32_t blended = 0;
                for (int shift : {0, 8, 16}) {
                    const double above = (colour >> shift) & 0xFF, below = (pixels[i] >> shift) & 0xFF;
                    // With colour 200, pixel 100 and coverage 128 this is 38300 / 255 = 150.2, so
                    // 150 is expected. As 255 is odd, no value falls exactly between two integers,
                    // and the way ties are rounded does not matter.
                    const double value = (above * coverage[i] + below * (255 - coverage[i])) / 255.0;
                    blended |= uint32_t(std::lround(value)) << shift;
                }
                expected[i] = blended;
            }
            // Blends in place, so the expected values had to be worked out from the old pixels
            // first.
            pn::text::blend_coverage(pixels.data(), coverage.data(), count, colour);
            for (int i = 0; i < count; ++i) {
                for (int shift : {0, 8, 16}) {
                    const int got = (pixels[i] >> shift) & 0xFF, want = (expected[i] >> shift) & 0xFF;
                    // Compared channel by channel, so the message tells which column and which
                    // channel went wrong.
                    ASSERT_EQ(got, want) << "count " << count << " column " << i << " shift " << shift;
                }
                ASSERT_EQ(pixels[i] >> 24, 0u) << "the top byte stays clear";
            }
        }
    }
}

} // namespace
