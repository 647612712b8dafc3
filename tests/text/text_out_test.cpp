// The text calls on device contexts, through the public interface: where ink
// lands, that widths and drawing agree byte for byte, that a context keeps its
// settings, and that bad handles and arguments fail cleanly.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <platform/afx_gdi.h>
#include <platform/diagnostics.h>
#include <platform/gdi.h>
#include <platform/text.h>
#include <platform/winconst.h>

#include "canvas.h"
#include "ink.h"
#include "recorder.h"
#include "screen_settings.h"
#include "gdi/objects.h"
#include "gdi/window_dc.h"
#include "text/font.h"

namespace {

using test::Box;
using test::Canvas;
using test::ink_box;
using test::Picture;
using test::pixel;

// Escapement and orientation get the same value, in tenths of a degree, so 900 turns the line and
// its letters together by a quarter turn anticlockwise. The copy stops one short of the array's
// size, and the zeroed record supplies the terminator for a long name.
LOGFONTA record(const char* face, LONG height, LONG escapement = 0) {
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfEscapement = escapement;
    font.lfOrientation = escapement;
    font.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

// Selects a font made from a record for the life of the object, as a paint does.
class Selected {
public:
    // The font is made in the initialiser list and selected in the body, so m_previous holds what
    // the context had before. An object of this class has to be declared after its canvas, so that
    // it is destroyed while the context still exists.
    Selected(HDC dc, const LOGFONTA& font) : m_dc(dc), m_font(CreateFontIndirectA(&font)) {
        m_previous = SelectObject(dc, m_font);
    }
    // The previous font goes back first, so the font is no longer selected in the context when it
    // is deleted.
    ~Selected() {
        SelectObject(m_dc, m_previous);
        DeleteObject(m_font);
    }
    // A copy would select the previous font and delete the same handle a second time.
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;
    HFONT font() const { return m_font; }

private:
    HDC m_dc;
    HFONT m_font;
    HGDIOBJ m_previous;
};

TEXTMETRICA metrics_of(HDC dc) {
    TEXTMETRICA metrics{};
    EXPECT_TRUE(GetTextMetricsA(dc, &metrics));
    return metrics;
}

SIZE extent_of(HDC dc, const std::string& text) {
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32A(dc, text.data(), int(text.size()), &size));
    return size;
}

// Right and bottom are exclusive in both rectangles, so ink that reaches the last row or column of
// the rectangle still counts as inside.
bool inside(const Box& box, const RECT& rect) {
    return box.left >= rect.left && box.top >= rect.top && box.right <= rect.right &&
           box.bottom <= rect.bottom;
}

std::string box_text(const Box& box) {
    return "(" + std::to_string(box.left) + ", " + std::to_string(box.top) + ", " +
           std::to_string(box.right) + ", " + std::to_string(box.bottom) + ")";
}

struct SideCase {
    LONG escapement;
    const char* reads;
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the parameter in its
// output. Without it the struct would be printed as raw bytes.
void PrintTo(const SideCase& c, std::ostream* out) {
    *out << c.escapement << " (" << c.reads << ")";
}

class InkSide : public testing::TestWithParam<SideCase> {};

// The cell starts at the reference point and lies, for 900, on the larger-x side
// reading upwards; for -900 on the smaller-x side reading downwards.
TEST_P(InkSide, CellsStartAtTheReferencePointOnTheGivenSide) {
    const SideCase& c = GetParam();
    Canvas paper(100, 100);
    SetBkMode(paper.dc(), TRANSPARENT);
    const std::string text = "Wall";
    Selected font(paper.dc(), record("Tahoma", -14, c.escapement));
    const SIZE extent = extent_of(paper.dc(), text);
    // The reference point is the middle of the paper, which leaves room on every side for the
    // cell, whichever way the line turns.
    const int x = 50, y = 50;
    ASSERT_TRUE(TextOutA(paper.dc(), x, y, text.data(), int(text.size())));
    const Box box = ink_box(paper.capture());
    ASSERT_FALSE(box.empty());

    RECT cell{};
    int gap_along = 0, gap_across = 0; // from the cell's start and top edges to the ink
    // The expected cell is built from the unturned extent. With an extent of 24 by 17 at (50, 50),
    // the cell is (50, 50, 74, 67) for 0, (50, 26, 67, 50) for 900 and (33, 50, 50, 74) for -900.
    // Width and height change places once the line is turned.
    switch (c.escapement) {
    case 0:
        cell = {x, y, x + extent.cx, y + extent.cy};
        gap_along = box.left - x, gap_across = box.top - y;
        break;
    case 900:
        cell = {x, y - extent.cx, x + extent.cy, y};
        // A line reading upwards starts at the cell's bottom edge, so the gap along it is measured
        // from there, and the tops of its letters face the left edge.
        gap_along = y - box.bottom, gap_across = box.left - x;
        break;
    case -900:
        cell = {x - extent.cy, y, x, y + extent.cx};
        gap_along = box.top - y, gap_across = x - box.right;
        break;
    }
    EXPECT_TRUE(inside(box, cell)) << c.reads << ": ink " << box_text(box) << "\n"
                                   << test::sketch(paper.capture());
    // Lying inside the cell is not enough, since a line drawn from the wrong end or upside down
    // would do so too. The small gaps tie the first letter and the letters' tops to their proper
    // edges.
    EXPECT_LE(gap_along, 2) << c.reads << ": the first letter stands at the reference point";
    EXPECT_LE(gap_across, 4) << c.reads << ": the letters' tops face the reference point's side";
}

INSTANTIATE_TEST_SUITE_P(Escapements, InkSide,
                         testing::Values(SideCase{0, "left to right"}, SideCase{900, "bottom to top"},
                                         SideCase{-900, "top to bottom"}));

// A caption drawn one byte per call, moved on by the width table, must look
// exactly like the same bytes drawn in one call: for every byte, controls too.
TEST(CharWidths, AgreeWithTheAdvanceOfTextOutForEveryByte) {
    struct Case {
        const char* face;
        LONG height;
        LONG escapement;
    };
    for (const Case c : {Case{"Tahoma", -11, 0}, Case{"Tahoma Bold", -14, 0}, Case{"Tahoma", -11, 900}}) {
        Canvas one_call(48, 48), two_calls(48, 48);
        Selected font_one(one_call.dc(), record(c.face, c.height, c.escapement));
        Selected font_two(two_calls.dc(), record(c.face, c.height, c.escapement));
        // An opaque second call would paint over the first glyph's overhang.
        SetBkMode(one_call.dc(), TRANSPARENT);
        SetBkMode(two_calls.dc(), TRANSPARENT);
        int widths[256];
        // Filled with -1 so that an entry the call leaves unwritten fails the check for a positive
        // width below.
        std::fill(std::begin(widths), std::end(widths), -1);
        ASSERT_TRUE(GetCharWidthA(two_calls.dc(), 0, 255, widths));
        for (int byte = 0; byte < 256; ++byte) {
            ASSERT_GT(widths[byte], 0) << byte;
            one_call.fill(test::kWhite), two_calls.fill(test::kWhite);
            const char pair[2] = {char(byte), 'H'};
            // The point is low on the 48-pixel canvas because the case turned by 900 runs upwards
            // from it.
            const int x = 6, y = 40;
            TextOutA(one_call.dc(), x, y, pair, 2);
            TextOutA(two_calls.dc(), x, y, pair, 1);
            // The second letter is moved by hand along the writing direction: to larger x for a
            // level line, to smaller y for one turned by 900.
            if (c.escapement == 0)
                TextOutA(two_calls.dc(), x + widths[byte], y, pair + 1, 1);
            else
                TextOutA(two_calls.dc(), x, y - widths[byte], pair + 1, 1);
            ASSERT_EQ(one_call.capture().pixels, two_calls.capture().pixels)
                << c.face << " " << c.escapement << ", byte " << byte;
            SIZE extent{};
            GetTextExtentPoint32A(two_calls.dc(), pair, 2, &extent);
            // The extent of a pair is the plain sum of two table entries, so no kerning between
            // letters may enter the measuring either.
            ASSERT_EQ(extent.cx, widths[byte] + widths[int('H')]);
        }
    }
}

// The widths are those of the hinted outlines, each rounded to whole pixels
// as the hints fit it, not the face's design widths rounded afterwards (which
// make these one pixel narrower).
TEST(CharWidths, AreTheHintedAdvances) {
    struct Case {
        const char* face;
        LONG height;
        char byte;
        int width;
    };
    const Case cases[] = {
        {"DejaVu Sans", -11, ' ', 4},
        {"DejaVu Sans", -11, ',', 4},
        {"DejaVu Sans", -11, '.', 4},
        {"DejaVu Sans Bold", -14, 'e', 10},
    };
    for (const Case& c : cases) {
        Canvas paper(40, 20);
        Selected font(paper.dc(), record(c.face, c.height));
        int width = -1;
        // The cast goes through uint8_t so that a byte above 0x7F would give a code up to 255 and
        // not a huge unsigned value.
        ASSERT_TRUE(GetCharWidthA(paper.dc(), UINT(uint8_t(c.byte)), UINT(uint8_t(c.byte)), &width));
        EXPECT_EQ(width, c.width) << c.face << " " << c.height << " '" << c.byte << "'";
        // Three of the same character measure exactly three whole advances, for example 12 for a
        // width of 4. A fraction carried along the run would show up here.
        EXPECT_EQ(extent_of(paper.dc(), std::string(3, c.byte)).cx, 3 * c.width);
    }
}

// Hinting moves upright stems and bars onto whole pixels: the straight
// letters of the dialog and title faces are drawn in pure ink, with no grey
// fringe beside a stem.
TEST(Glyphs, StemsLandOnWholePixels) {
    for (const auto& [face, height] : {std::pair{"DejaVu Sans", -11}, std::pair{"DejaVu Sans Bold", -14}}) {
        Canvas paper(60, 24);
        Selected font(paper.dc(), record(face, height));
        SetBkMode(paper.dc(), TRANSPARENT);
        // These four letters consist of upright stems and level bars alone. Curves or slanted
        // strokes would need grey pixels whatever the hinting does.
        ASSERT_TRUE(TextOutA(paper.dc(), 2, 2, "lHIE", 4));
        const Picture picture = paper.capture();
        // A blank picture would pass the check for pure black and white, so ink has to be there
        // first.
        ASSERT_GT(test::ink_count(picture), 0);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                ASSERT_TRUE(pixel(picture, x, y) == RGB(0, 0, 0) || pixel(picture, x, y) == test::kWhite)
                    << face << ": grey at (" << x << ", " << y << ")\n"
                    << test::sketch(picture);
    }
}

TEST(CharWidths, PartialRangesAndBadRanges) {
    Canvas paper(8, 8);
    Selected font(paper.dc(), record("Tahoma", -11));
    int all[256];
    ASSERT_TRUE(GetCharWidthA(paper.dc(), 0, 255, all));
    int some[3] = {-1, -1, -1};
    ASSERT_TRUE(GetCharWidth32A(paper.dc(), 'a', 'c', some));
    // The range includes both ends and is written from the start of the buffer: asking for 'a' to
    // 'c' fills three entries, with 'a' at index 0 and 'c' at index 2.
    EXPECT_EQ(some[0], all[int('a')]);
    EXPECT_EQ(some[2], all[int('c')]);
    int untouched[2] = {-7, -7};
    // Three requests are refused: a range that runs backwards, one that goes past byte 255, and
    // one without a buffer. The -7 read afterwards shows that a refusal writes nothing.
    EXPECT_FALSE(GetCharWidthA(paper.dc(), 'b', 'a', untouched));
    EXPECT_FALSE(GetCharWidthA(paper.dc(), 250, 256, untouched));
    EXPECT_FALSE(GetCharWidthA(paper.dc(), 0, 1, nullptr));
    EXPECT_EQ(untouched[0], -7);
}

TEST(Heights, PointFontsAt96And120DotsPerInch) {
    struct Case {
        int dots_per_inch;
        int tenths;
        const char* face;
        LONG height;
        LONG weight;
    };
    const test::ScreenSettings settings; // puts back the caps set below from the screen
    // The height is tenths of a point times dots per inch over 720, with the fraction dropped. At
    // 96 dots, 110 tenths give 14.67 and so 14, and 85 give 11.33 and so 11. At 120 dots they give
    // 18.33 and 14.17, so 18 and 14. Rounding to nearest would turn the first into 15.
    for (const Case c :
         {Case{96, 110, "Tahoma Bold", -14, FW_BOLD}, Case{96, 85, "Tahoma", -11, FW_NORMAL},
          Case{120, 110, "Tahoma Bold", -18, FW_BOLD}, Case{120, 85, "Tahoma", -14, FW_NORMAL}}) {
        pn::gdi::set_screen_caps(32, c.dots_per_inch, c.dots_per_inch);
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(c.tenths, c.face));
        LOGFONTA logged{};
        // GetObjectA returns the number of bytes it copied, so equality with the record's size
        // means that the whole record was filled in.
        ASSERT_EQ(GetObjectA(font.m_hObject, sizeof logged, &logged), int(sizeof logged));
        EXPECT_EQ(logged.lfHeight, c.height) << c.face << " at " << c.dots_per_inch;
        Canvas paper(8, 8);
        HGDIOBJ previous = SelectObject(paper.dc(), font.m_hObject);
        const TEXTMETRICA metrics = metrics_of(paper.dc());
        // The font is taken out of the context before the CFont and the canvas go out of scope at
        // the end of the round.
        SelectObject(paper.dc(), previous);
        // The cell height less the internal leading is the character height, which is what a
        // negative lfHeight asks for: a record of -14 must give 14 here.
        EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, -c.height) << "the character height";
        EXPECT_EQ(metrics.tmAscent + metrics.tmDescent, metrics.tmHeight);
        EXPECT_EQ(metrics.tmWeight, c.weight) << c.face;
    }
}

TEST(Metrics, DescribeTheSelectedFont) {
    Canvas paper(8, 8);
    Selected font(paper.dc(), record("MS Sans Serif", -11));
    const TEXTMETRICA metrics = metrics_of(paper.dc());
    EXPECT_GT(metrics.tmAveCharWidth, 3);
    EXPECT_GE(metrics.tmMaxCharWidth, metrics.tmAveCharWidth);
    EXPECT_EQ(metrics.tmItalic, 0);
    EXPECT_EQ(metrics.tmFirstChar, 0);
    EXPECT_EQ(metrics.tmLastChar, 255);
    EXPECT_TRUE(metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) << "set means variable pitch";
    // The dialog units are worked out from a record alone, without a context, and have to agree
    // with the height that a context reports for the same record.
    const SIZE base = pn::text::dialog_base_units(record("MS Sans Serif", -11));
    EXPECT_EQ(base.cy, metrics.tmHeight);
    EXPECT_GE(base.cx, 5);
    EXPECT_LE(base.cx, 7);

    // An empty string has no width but still has the height of a line, so a caller stacking lines
    // need not treat it apart.
    EXPECT_EQ(extent_of(paper.dc(), "").cx, 0);
    EXPECT_EQ(extent_of(paper.dc(), "").cy, metrics.tmHeight);
    // The length is one more than 16 bits can hold. A count cut to 16 bits would become 0 and the
    // width with it.
    const std::string long_text(65536, 'i');
    int widths[256];
    GetCharWidthA(paper.dc(), 0, 255, widths);
    EXPECT_EQ(extent_of(paper.dc(), long_text).cx, 65536 * widths[int('i')]);
}

TEST(TextCalls, LeaveTheContextAsTheyFoundIt) {
    Canvas paper(120, 60);
    HDC dc = paper.dc();
    Selected font(dc, record("Tahoma", -11));
    // Both modes are gone through, since a call that switched the background mode for its own use
    // and failed to put it back would be noticed in only one of them.
    for (const int mode : {OPAQUE, TRANSPARENT}) {
        SetBkMode(dc, mode);
        SetBkColor(dc, RGB(1, 2, 3));
        SetTextColor(dc, RGB(200, 100, 50));
        SetTextAlign(dc, TA_LEFT | TA_TOP);
        MoveToEx(dc, 7, 9, nullptr);
        // The count is taken with the test's own font already selected, so a font that one of the
        // calls below makes and keeps would raise it.
        const size_t fonts = PnLiveObjects(pn::ObjectKind::Font);

        TextOutA(dc, 3, 3, "text", 4);
        RECT rect{0, 0, 60, 30};
        ExtTextOutA(dc, 3, 3, ETO_OPAQUE | ETO_CLIPPED, &rect, "text", 4, nullptr);
        DrawTextA(dc, "&text", -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        DrawTextA(dc, "text", -1, &rect, DT_CALCRECT | DT_WORDBREAK);
        int widths[256];
        GetCharWidthA(dc, 0, 255, widths);
        metrics_of(dc);
        extent_of(dc, "text");

        EXPECT_EQ(GetBkMode(dc), mode);
        EXPECT_EQ(GetBkColor(dc), RGB(1, 2, 3));
        EXPECT_EQ(GetTextColor(dc), RGB(200, 100, 50));
        EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font.font());
        EXPECT_EQ(GetTextAlign(dc), UINT(TA_LEFT | TA_TOP));
        // The current position must stay at (7, 9) because TA_UPDATECP is not set. Only with that
        // flag does drawing text move it.
        POINT position{};
        GetCurrentPositionEx(dc, &position);
        EXPECT_EQ(position.x, 7);
        EXPECT_EQ(position.y, 9);
        EXPECT_EQ(PnLiveObjects(pn::ObjectKind::Font), fonts) << "no font object left behind";
    }
}

TEST(TextCalls, PaintsThatMakeTheirFontsLeaveNoObjectBehind) {
    // The count is taken before the canvas exists and compared after the inner block has closed,
    // so the canvas's own objects have to be gone as well as the fonts.
    const size_t before = PnLiveDrawingObjects();
    {
        Canvas paper(60, 60);
        // The angles include 450, a slant of 45 degrees, besides the level line and both quarter
        // turns.
        for (const LONG escapement : {0, 900, -900, 450}) {
            Selected font(paper.dc(), record("Tahoma Bold", -14, escapement));
            TextOutA(paper.dc(), 30, 30, "Title", 5);
            RECT rect{0, 0, 60, 60};
            DrawTextA(paper.dc(), "Title", 5, &rect, DT_WORDBREAK);
        }
    }
    EXPECT_EQ(PnLiveDrawingObjects(), before);
}

TEST(TextCalls, BadHandlesAndArgumentsFailWithoutEffect) {
    HDC deleted = CreateCompatibleDC(nullptr);
    DeleteDC(deleted);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    // Four kinds of bad handle are tried: null, a context that has been deleted, a live object of
    // another kind, and a number that none of the calls here returned.
    const HDC bad_handles[] = {nullptr, deleted, reinterpret_cast<HDC>(brush),
                               reinterpret_cast<HDC>(0x123456)};
    for (HDC dc : bad_handles) {
        // The outputs start at recognisable values, so the checks at the end of the round can tell
        // that a failed call wrote nothing to them.
        int widths[2] = {-5, -5};
        TEXTMETRICA metrics{};
        metrics.tmHeight = -5;
        SIZE size{-5, -5};
        RECT rect{0, 0, 10, 10};
        EXPECT_FALSE(TextOutA(dc, 0, 0, "a", 1));
        EXPECT_FALSE(ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, "a", 1, nullptr));
        EXPECT_FALSE(GetCharWidthA(dc, 'a', 'b', widths));
        EXPECT_FALSE(GetTextMetricsA(dc, &metrics));
        EXPECT_FALSE(GetTextExtentPoint32A(dc, "a", 1, &size));
        EXPECT_EQ(DrawTextA(dc, "a", 1, &rect, DT_CALCRECT), 0);
        // The alignment calls report failure with GDI_ERROR and not with zero, because zero is a
        // real alignment, TA_LEFT with TA_TOP.
        EXPECT_EQ(SetTextAlign(dc, TA_BASELINE), UINT(GDI_ERROR));
        EXPECT_EQ(GetTextAlign(dc), UINT(GDI_ERROR));
        EXPECT_EQ(widths[0], -5);
        EXPECT_EQ(metrics.tmHeight, -5);
        EXPECT_EQ(size.cx, -5);
        EXPECT_EQ(rect.right, 10);
    }
    DeleteObject(brush);

    Canvas paper(20, 20);
    SIZE size{};
    RECT rect{0, 0, 10, 10};
    EXPECT_FALSE(TextOutA(paper.dc(), 0, 0, "abc", -1));
    EXPECT_FALSE(TextOutA(paper.dc(), 0, 0, nullptr, 3));
    // Null text is accepted when the length is zero, since there is nothing to read. The same
    // pointer with a length of 3 is refused.
    EXPECT_TRUE(TextOutA(paper.dc(), 0, 0, nullptr, 0));
    EXPECT_FALSE(ExtTextOutA(paper.dc(), 0, 0, 0, nullptr, nullptr, 2, nullptr));
    EXPECT_FALSE(GetTextExtentPoint32A(paper.dc(), "abc", -2, &size));
    EXPECT_FALSE(GetTextExtentPoint32A(paper.dc(), "abc", 3, nullptr));
    EXPECT_FALSE(GetTextMetricsA(paper.dc(), nullptr));
    // A length of -1 tells DrawTextA to read up to the terminator. Other negative lengths have no
    // such meaning, so -2 is refused.
    EXPECT_EQ(DrawTextA(paper.dc(), "abc", -2, &rect, 0), 0);
    EXPECT_EQ(DrawTextA(paper.dc(), "abc", 3, nullptr, 0), 0);
    EXPECT_EQ(ink_box(paper.capture()).empty(), true) << "nothing drawn by a refused call";
}

// With an opaque background the filled cells show exactly where the text's box
// went, whatever the glyphs look like.
struct AlignCase {
    UINT align;
    int dx_widths; // the box's left edge, in halves of the text's width left of x
    int dy;        // 0 top, 1 ascent above, 2 cell height above
};

TEST(TextOut, AlignmentMovesTheBoxAndOpaqueFillsIt) {
    for (const AlignCase c :
         {AlignCase{TA_LEFT | TA_TOP, 0, 0}, AlignCase{TA_RIGHT, 2, 0}, AlignCase{TA_CENTER, 1, 0},
          AlignCase{TA_BASELINE, 0, 1}, AlignCase{TA_BOTTOM | TA_RIGHT, 2, 2}}) {
        Canvas paper(100, 60);
        // The opaque blue cells count as ink, so the ink box is the text's whole box and can be
        // compared exactly, where glyph outlines would leave gaps at its edges.
        SetBkMode(paper.dc(), OPAQUE);
        SetBkColor(paper.dc(), RGB(0, 0, 255));
        Selected font(paper.dc(), record("Tahoma", -11));
        SetTextAlign(paper.dc(), c.align);
        const SIZE extent = extent_of(paper.dc(), "Hi there");
        const TEXTMETRICA metrics = metrics_of(paper.dc());
        const int x = 50, y = 30;
        TextOutA(paper.dc(), x, y, "Hi there", 8);
        // A width of 41 puts the left edge at 50 for left alignment, at 50 - 20 = 30 for centred
        // text, where the division drops the half, and at 50 - 41 = 9 for right alignment.
        const int left = x - (c.dx_widths == 2 ? extent.cx : c.dx_widths == 1 ? extent.cx / 2 : 0);
        const int top = y - (c.dy == 2 ? metrics.tmHeight : c.dy == 1 ? metrics.tmAscent : 0);
        const Box box = ink_box(paper.capture());
        EXPECT_EQ(box.left, left) << c.align;
        EXPECT_EQ(box.top, top) << c.align;
        EXPECT_EQ(box.right, left + extent.cx) << c.align;
        EXPECT_EQ(box.bottom, top + metrics.tmHeight) << c.align;
    }
}

TEST(TextOut, PlainTextLooksAsWithEveryOptionSpelledOut) {
    // Plain transparent text takes a shorter way to the glyphs; the same text
    // asked for with a clip rectangle as large as the canvas goes the whole way,
    // and must leave the same pixels: under a clip, on rows and columns held
    // back by a gradient, turned, and for each vertical alignment.
    struct Case {
        LONG escapement;
        UINT align;
        bool held;
        bool clipped;
    };
    for (const Case c :
         {Case{0, TA_TOP, false, false}, Case{0, TA_BASELINE, true, false}, Case{900, TA_BOTTOM, true, true},
          Case{900, TA_TOP, false, true}, Case{-900, TA_BASELINE, true, false}}) {
        // Each call builds its own canvas from the same settings, so the two pictures can differ
        // only through the text call that was chosen.
        const auto draw = [&](bool spelled_out) {
            Canvas paper(90, 90, RGB(240, 240, 200));
            if (c.held) {
                const COLORREF bands[] = {RGB(10, 20, 30), RGB(200, 100, 50), RGB(90, 90, 250)};
                const RECT all = paper.rect();
                PnFillBands(paper.dc(), &all, bands, 3, c.escapement != 0 ? TRUE : FALSE);
            }
            if (c.clipped)
                IntersectClipRect(paper.dc(), 10, 20, 70, 60);
            SetBkMode(paper.dc(), TRANSPARENT);
            SetTextColor(paper.dc(), RGB(200, 0, 20));
            SetTextAlign(paper.dc(), c.align);
            Selected font(paper.dc(), record("Tahoma", -11, c.escapement));
            const RECT everywhere = paper.rect();
            // The clip spans x from 10 to 70 and y from 20 to 60. The run at 40 therefore starts
            // within it, while those at 12 and 70 start outside and may be cut wholly or in part.
            for (const int at : {12, 40, 70}) {
                if (spelled_out)
                    ExtTextOutA(paper.dc(), at, at, ETO_CLIPPED, &everywhere, "Hig", 3, nullptr);
                else
                    TextOutA(paper.dc(), at, at, "Hig", 3);
            }
            return paper.capture().pixels;
        };
        EXPECT_EQ(draw(false), draw(true)) << c.escapement << " " << c.align;
    }
}

TEST(TextOut, PlainTextAtAnyScaleLooksAsDrawnTheWholeWayAndAsOneCallPerLine) {
    // Random runs on bitmaps made for scaled windows (1 to 2, the fractional
    // phases among them), over rows held down or across or nothing, turned or
    // not, under a clip or not. Plain text takes a short way to the glyphs at
    // every scale; it must leave the pixels of the same text asked for with a
    // clip rectangle as large as the bitmap, which goes the whole way. At a
    // multiple of 90 degrees a caption drawn a character at a time, each at the
    // sum of the widths before it, must also be the same run drawn at once.
    std::mt19937 random(20270104);
    // Both ends are included, so pick(0, 4) reaches all five entries of an array of five. The
    // fixed seed gives the same rounds on every run with the same standard library.
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    // Over the usual 96 these make scales of 1, 1.25, 1.5, 1.75 and 2.
    const int dots_choices[] = {96, 120, 144, 168, 192};
    const LONG escapements[] = {0, 900, -900, 1800, 450};
    const UINT aligns[] = {TA_TOP, TA_BASELINE, TA_BOTTOM};
    enum class Held { Nothing, RowsDown, RowsAcross };
    for (int round = 0; round < 60; ++round) {
        const int dots = dots_choices[pick(0, 4)];
        const LONG escapement = escapements[pick(0, 4)];
        const UINT align = aligns[pick(0, 2)];
        const Held held = static_cast<Held>(pick(0, 2));
        const bool clipped = pick(0, 3) == 0;
        const int width = pick(20, 70), height = pick(20, 70);
        std::string text;
        // About one character in six comes from the upper half of the code page and the others are
        // printable ASCII. Control characters are left out.
        for (int count = pick(1, 10); count > 0; --count)
            text += static_cast<char>(pick(0, 5) == 0 ? pick(0x80, 0xFF) : pick(0x20, 0x7E));
        // The start may lie up to ten pixels off the left or top edge, or right on the far ones,
        // so that runs cut by the bitmap's borders are among the cases.
        const POINT at{pick(-10, width), pick(-10, height)};
        enum class Way { Plain, WholeWay, PerCharacter };
        const auto draw = [&](Way way) {
            uint32_t tiny = 0;
            // The window surface is a single pixel because nothing is drawn on it. The window
            // context is there to pass its scale on to the memory context and bitmap made from it.
            // It works on these two locals, so it has to be released before they go.
            pn::raster::Surface screen{&tiny, 1, 1, 1};
            HDC window = pn::gdi::create_window_dc(&screen, POINT{0, 0}, {0, 0, 1, 1}, pn::gdi::Scale{dots});
            HDC dc = CreateCompatibleDC(window);
            HBITMAP bitmap = CreateCompatibleBitmap(window, width, height);
            HGDIOBJ old = SelectObject(dc, bitmap);
            const RECT all{0, 0, width, height};
            PnFillSolidRect(dc, &all, RGB(240, 240, 200));
            const COLORREF bands[] = {RGB(10, 20, 30), RGB(200, 100, 50), RGB(90, 90, 250)};
            if (held != Held::Nothing) {
                const RECT strip{0, 0, held == Held::RowsDown ? width : 3,
                                 held == Held::RowsDown ? 3 : height};
                PnFillBands(dc, &strip, bands, 3, held == Held::RowsDown ? TRUE : FALSE);
            }
            if (clipped)
                IntersectClipRect(dc, width / 4, height / 4, width - 3, height - 2);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(200, 0, 20));
            SetTextAlign(dc, align);
            Selected font(dc, record("Tahoma", -11, escapement));
            if (way == Way::WholeWay) {
                // The clip rectangle is the whole bitmap, so it cuts off nothing that the bitmap's
                // edges would not cut anyway. It only makes the call take the longer way.
                ExtTextOutA(dc, at.x, at.y, ETO_CLIPPED, &all, text.data(), static_cast<UINT>(text.size()),
                            nullptr);
            } else if (way == Way::Plain) {
                TextOutA(dc, at.x, at.y, text.data(), static_cast<int>(text.size()));
            } else {
                int widths[256];
                GetCharWidthA(dc, 0, 255, widths);
                int along = 0;
                for (const char c : text) {
                    // The distance covered so far is laid along the writing direction. After
                    // widths of 6 and 5 the third character stands 11 to the right for 0, 11 up
                    // for 900, 11 down for -900 and 11 to the left for 1800.
                    const POINT cell = escapement == 0      ? POINT{along, 0}
                                       : escapement == 900  ? POINT{0, -along}
                                       : escapement == -900 ? POINT{0, along}
                                                            : POINT{-along, 0};
                    TextOutA(dc, at.x + cell.x, at.y + cell.y, &c, 1);
                    // Where char is signed, a byte such as 0xE9 would be a negative index and read
                    // in front of the table, hence the cast.
                    along += widths[static_cast<unsigned char>(c)];
                }
            }
            // The pixels are read back through the context, so this has to happen while the bitmap
            // is still selected into it.
            std::vector<COLORREF> seen;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    seen.push_back(GetPixel(dc, x, y));
            SelectObject(dc, old);
            DeleteObject(bitmap);
            DeleteDC(dc);
            pn::gdi::release_window_dc(window);
            return seen;
        };
        // The trace spells out everything that was drawn by lot, so a failing round can be rebuilt
        // from the message alone.
        SCOPED_TRACE("at " + std::to_string(dots) + " dots, turned " + std::to_string(escapement) +
                     ", align " + std::to_string(align) + ", held " + std::to_string(static_cast<int>(held)) +
                     (clipped ? ", clipped" : "") + ", \"" + text + "\" at " + std::to_string(at.x) + "," +
                     std::to_string(at.y));
        const std::vector<COLORREF> plain = draw(Way::Plain);
        EXPECT_EQ(plain, draw(Way::WholeWay));
        // The 45-degree case is left out, since its steps from one character to the next do not
        // fall on whole pixels. The remainder is zero for 0, 900, -900 and 1800.
        if (escapement % 900 == 0) {
            EXPECT_EQ(plain, draw(Way::PerCharacter));
        }
    }
}

TEST(TextOut, ARecorderSeesPlainTextWithoutChangingAPixel) {
    // Watched or not, a caption drawn a character at a time over held rows
    // leaves the same pixels; watched, each call is in the log as it was made.
    const auto draw = [](bool watched) {
        std::optional<test::Recorder> recorder;
        Canvas paper(40, 90, RGB(240, 240, 200));
        if (watched)
            recorder.emplace(paper.dc());
        const COLORREF bands[] = {RGB(10, 20, 30), RGB(200, 100, 50), RGB(90, 90, 250)};
        const RECT all = paper.rect();
        PnFillBands(paper.dc(), &all, bands, 3, TRUE);
        SetBkMode(paper.dc(), TRANSPARENT);
        SetTextColor(paper.dc(), RGB(200, 0, 20));
        Selected font(paper.dc(), record("Tahoma", -11, 900));
        // Five calls climb from y = 80 in steps of 7, to 73, 66, 59 and 52. The index wraps at 4,
        // so the fifth letter is W again, in the same form as the first but at another place.
        for (int y = 80, index = 0; index < 5; ++index, y -= 7)
            TextOutA(paper.dc(), 12, y, &"Wavy"[index % 4], 1);
        std::vector<std::string> log;
        // The log stays empty for the unwatched drawing, so only its pixels are used below.
        if (recorder)
            for (const pn::gdi::RecordedCall& call : recorder->calls_of(pn::gdi::DrawingCall::Text))
                log.push_back(call.text + "@" + std::to_string(call.values[0]) + "," +
                              std::to_string(call.values[1]) + " " + std::to_string(call.colour));
        return std::pair{paper.capture().pixels, log};
    };
    const auto [watched, log] = draw(true);
    EXPECT_EQ(watched, draw(false).first);
    const std::string red = std::to_string(RGB(200, 0, 20));
    EXPECT_EQ(log, (std::vector<std::string>{"W@12,80 " + red, "a@12,73 " + red, "v@12,66 " + red,
                                             "y@12,59 " + red, "W@12,52 " + red}));
}

TEST(TextOut, AFontKeptSelectedDrawsTheSameAfterTheFontsAreLetGo) {
    // A font object remembers what its record resolved to; once the cache has
    // let every font go, it must look again rather than draw from what was.
    struct Budget {
        // The budget is shared by every test in the process. The destructor puts it back even when
        // the ASSERT further down leaves the test early.
        ~Budget() { pn::text::set_glyph_byte_budget(pn::text::kGlyphByteBudget); }
    } restore;
    // This is 256 KiB, small enough for the very large glyphs below to go past it.
    pn::text::set_glyph_byte_budget(size_t{256} << 10);
    Canvas before(800, 500), after(800, 500);
    const LOGFONTA large = record("Tahoma", -400);
    HFONT kept = CreateFontIndirectA(&large);
    SetBkMode(before.dc(), TRANSPARENT);
    SetBkMode(after.dc(), TRANSPARENT);
    HGDIOBJ previous = SelectObject(before.dc(), kept);
    TextOutA(before.dc(), 0, 0, "WMBQ", 4);
    SelectObject(before.dc(), previous);
    // Read after the kept font has been drawn with, so it is the generation in which that font was
    // resolved.
    const uint64_t generation = pn::text::font_generation();
    {
        // A height of -401 makes this another record than the kept one, so it needs a font and
        // glyphs of its own.
        Selected other(after.dc(), record("Tahoma", -401));
        TextOutA(after.dc(), 0, 0, "QB", 2); // past the budget: every font goes first
    }
    // If the fonts had not been let go, the comparison at the end would pass without testing
    // anything, so this has to hold before going on.
    ASSERT_NE(pn::text::font_generation(), generation);
    // The letters used to push the fonts out are wiped off, so that both canvases hold only what
    // the kept font has drawn.
    after.fill(RGB(255, 255, 255));
    previous = SelectObject(after.dc(), kept);
    TextOutA(after.dc(), 0, 0, "WMBQ", 4);
    SelectObject(after.dc(), previous);
    DeleteObject(kept);
    EXPECT_TRUE(before.capture() == after.capture());
}

TEST(TextOut, AFontDeletedWhileSelectedDrawsAsTheWholeWayDoes) {
    // A caption's calls keep what the selected font resolved to from one call
    // to the next. Deleted while still selected, another font made in its
    // place, the next call must not draw with what was kept: it draws what
    // the whole way draws for a context whose font has gone.
    const auto draw = [](bool whole_way) {
        Canvas paper(60, 30);
        SetBkMode(paper.dc(), TRANSPARENT);
        const RECT all = paper.rect();
        const LOGFONTA large = record("Tahoma", -20);
        HFONT font = CreateFontIndirectA(&large);
        HGDIOBJ previous = SelectObject(paper.dc(), font);
        // This first letter makes the context resolve its font, which gives the next call
        // something out of date to fall back on.
        TextOutA(paper.dc(), 2, 2, "W", 1);
        DeleteObject(font);
        const LOGFONTA small = record("Tahoma", -9);
        // The new font is made after the old one has been deleted, so it may take over the freed
        // place. Its height is -9 against -20, so a letter drawn with either font could not be
        // mistaken for the other.
        HFONT other = CreateFontIndirectA(&small);
        // The first letter is wiped off, so the comparison covers only what is drawn after the
        // deletion.
        paper.fill(RGB(255, 255, 255));
        if (whole_way)
            ExtTextOutA(paper.dc(), 2, 2, ETO_CLIPPED, &all, "W", 1, nullptr);
        else
            TextOutA(paper.dc(), 2, 2, "W", 1);
        SelectObject(paper.dc(), previous);
        DeleteObject(other);
        return paper.capture().pixels;
    };
    EXPECT_EQ(draw(false), draw(true));
}

TEST(TextOut, TransparentModeLeavesTheBackground) {
    Canvas paper(100, 40);
    SetBkMode(paper.dc(), TRANSPARENT);
    SetBkColor(paper.dc(), RGB(0, 0, 255));
    SetTextColor(paper.dc(), RGB(255, 0, 0));
    Selected font(paper.dc(), record("Tahoma", -11));
    TextOutA(paper.dc(), 5, 5, "Hi there", 8);
    long solid = 0;
    for (int y = 0; y < paper.height(); ++y)
        for (int x = 0; x < paper.width(); ++x) {
            // The background colour is set to blue and yet must appear nowhere, not even blended
            // to full strength beside a letter.
            EXPECT_NE(pixel(paper, x, y), RGB(0, 0, 255));
            solid += pixel(paper, x, y) == RGB(255, 0, 0);
        }
    EXPECT_GT(solid, 10) << "the stems are in the text colour";
}

TEST(TextOut, UpdateCurrentPositionMovesAlongTheText) {
    Canvas paper(100, 40);
    Selected font(paper.dc(), record("Tahoma", -11));
    SetBkMode(paper.dc(), OPAQUE);
    // Black opaque cells turn the ink box into the exact extent of the runs.
    SetBkColor(paper.dc(), RGB(0, 0, 0));
    MoveToEx(paper.dc(), 10, 5, nullptr);
    SetTextAlign(paper.dc(), TA_UPDATECP);
    const SIZE ab = extent_of(paper.dc(), "ab");
    // The point (70, 30) is ignored under TA_UPDATECP. With a width of 12 for "ab", the first call
    // covers 10 to 22 and the second 22 to 34, and the position ends at 34.
    TextOutA(paper.dc(), 70, 30, "ab", 2);
    TextOutA(paper.dc(), 70, 30, "ab", 2);
    POINT position{};
    GetCurrentPositionEx(paper.dc(), &position);
    EXPECT_EQ(position.x, 10 + 2 * ab.cx);
    EXPECT_EQ(position.y, 5);
    const Box box = ink_box(paper.capture());
    EXPECT_EQ(box.left, 10) << "drawn at the current position, not at x, y";
    EXPECT_EQ(box.right, 10 + 2 * ab.cx);
    EXPECT_EQ(box.top, 5);

    SetTextAlign(paper.dc(), TA_UPDATECP | TA_RIGHT);
    TextOutA(paper.dc(), 0, 0, "ab", 2);
    GetCurrentPositionEx(paper.dc(), &position);
    EXPECT_EQ(position.x, 10 + ab.cx) << "right-aligned text ends at the position and moves it back";

    // A position far out stays representable however long the text.
    SetTextAlign(paper.dc(), TA_UPDATECP);
    // The position starts three short of the largest 32-bit value, so adding the width of even one
    // W would overflow. A result that had wrapped round would be negative.
    MoveToEx(paper.dc(), INT32_MAX - 3, 0, nullptr);
    const std::string long_text(4096, 'W');
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(TextOutA(paper.dc(), 0, 0, long_text.data(), int(long_text.size())));
    GetCurrentPositionEx(paper.dc(), &position);
    EXPECT_GT(position.x, 0);
}

TEST(ExtTextOut, OpaqueRectangleAndClipping) {
    Canvas paper(100, 40);
    Selected font(paper.dc(), record("Tahoma", -14));
    SetBkMode(paper.dc(), TRANSPARENT);
    SetBkColor(paper.dc(), RGB(0, 255, 0));
    // The text starts at (15, 5), outside the rectangle, and its four wide letters are cut by it.
    // ETO_OPAQUE fills the rectangle even in transparent mode, so the ink box is exactly the
    // rectangle.
    const RECT rect{20, 10, 40, 20};
    ExtTextOutA(paper.dc(), 15, 5, ETO_OPAQUE | ETO_CLIPPED, &rect, "WWWW", 4, nullptr);
    const Picture picture = paper.capture();
    const Box box = ink_box(picture);
    EXPECT_EQ(box.left, 20);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.right, 40);
    EXPECT_EQ(box.bottom, 20);
    EXPECT_EQ(pixel(picture, 20, 10) == RGB(0, 255, 0) || pixel(picture, 20, 10) != test::kWhite, true);
}

TEST(TextCalls, LeaveWhatExcludeClipRectCutOutAsEveryOtherDrawingCallDoes) {
    // Each call drawn once on a context with a hole cut in its clip and once
    // without: inside the hole nothing changes, and everywhere else the two
    // pictures agree. A caption's one-character calls and opaque runs both.
    const RECT hole{20, 8, 52, 26};
    const RECT box{4, 4, 86, 30};
    struct Case {
        const char* name;
        LONG escapement;
        bool held; // drawn over a gradient's held rows
        // The lambdas below capture nothing and so convert to this plain function pointer. That is
        // why the rectangle reaches them as an argument.
        void (*draw)(HDC, const RECT&);
    };
    const Case cases[] = {
        {"plain, one call per character", 0, false,
         [](HDC dc, const RECT&) {
             // Eight letters stand nine pixels apart, from x = 6 to x = 69, so some fall before
             // the hole, some across it and some after it.
             int x = 6;
             for (const char c : std::string("WWWWWWWW")) {
                 TextOutA(dc, x, 10, &c, 1);
                 x += 9;
             }
         }},
        {"plain, over held rows, turned", 900, true,
         [](HDC dc, const RECT&) {
             for (int x = 20; x < 60; x += 12)
                 TextOutA(dc, x, 28, "WWWW", 4);
         }},
        {"opaque", 0, false,
         [](HDC dc, const RECT&) {
             SetBkMode(dc, OPAQUE);
             TextOutA(dc, 6, 12, "Wide banner", 11);
         }},
        {"opaque rectangle, clipped", 0, false,
         [](HDC dc, const RECT& rect) {
             ExtTextOutA(dc, 6, 12, ETO_OPAQUE | ETO_CLIPPED, &rect, "Wide banner", 11, nullptr);
         }},
        {"formatted, underlined", 0, false,
         [](HDC dc, const RECT& rect) {
             // DrawTextA takes a rectangle it may write to, so it gets a copy and the shared one
             // stays as it is for the other cases.
             RECT within = rect;
             DrawTextA(dc, "&Wide banner", -1, &within, DT_SINGLELINE | DT_VCENTER);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto draw = [&](bool cut) {
            Canvas paper(90, 34, RGB(240, 240, 200));
            if (c.held) {
                const COLORREF bands[] = {RGB(10, 20, 30), RGB(200, 100, 50), RGB(90, 90, 250)};
                const RECT all = paper.rect();
                PnFillBands(paper.dc(), &all, bands, 3, TRUE);
            }
            if (cut) {
                // A rectangle with a piece cut from its middle is no longer a single rectangle,
                // and the return value says so.
                EXPECT_EQ(ExcludeClipRect(paper.dc(), hole.left, hole.top, hole.right, hole.bottom),
                          COMPLEXREGION);
            }
            // Transparent mode is the default for the cases. The opaque one switches the mode
            // inside its own draw function, which runs after this.
            SetBkMode(paper.dc(), TRANSPARENT);
            SetBkColor(paper.dc(), RGB(0, 160, 0));
            SetTextColor(paper.dc(), RGB(200, 0, 20));
            Selected font(paper.dc(), record("Tahoma", -14, c.escapement));
            c.draw(paper.dc(), box);
            return paper.capture();
        };
        // The same paper without text serves as the reference. Where bands were painted the
        // background is not one colour, so a pixel counts as inked when it differs from this
        // picture and not from a fixed colour.
        const Picture untouched = [&] {
            Canvas paper(90, 34, RGB(240, 240, 200));
            if (c.held) {
                const COLORREF bands[] = {RGB(10, 20, 30), RGB(200, 100, 50), RGB(90, 90, 250)};
                const RECT all = paper.rect();
                PnFillBands(paper.dc(), &all, bands, 3, TRUE);
            }
            return paper.capture();
        }();
        const Picture whole = draw(false), cut = draw(true);
        int inked_in_hole = 0, inked_in_cut_hole = 0, differing_outside = 0;
        for (int y = 0; y < 34; ++y)
            for (int x = 0; x < 90; ++x) {
                // The hole's right and bottom edges are exclusive, as in the clip call: (20, 8)
                // belongs to it and (52, 26) does not.
                const bool in_hole = x >= hole.left && x < hole.right && y >= hole.top && y < hole.bottom;
                if (in_hole) {
                    inked_in_hole += pixel(whole, x, y) != pixel(untouched, x, y);
                    inked_in_cut_hole += pixel(cut, x, y) != pixel(untouched, x, y);
                } else {
                    differing_outside += pixel(cut, x, y) != pixel(whole, x, y);
                }
            }
        EXPECT_GT(inked_in_hole, 20) << "the text crosses the hole";
        EXPECT_EQ(inked_in_cut_hole, 0);
        EXPECT_EQ(differing_outside, 0);
    }
}

TEST(TextOut, MonochromeSurfacesGetNoGreys) {
    // With two colours to choose from, every pixel at a letter's edge has to come out fully black
    // or fully white.
    Canvas paper(60, 30, test::kWhite, pn::gdi::PixelFormat::Monochrome);
    Selected font(paper.dc(), record("Tahoma", -14));
    SetBkMode(paper.dc(), TRANSPARENT);
    TextOutA(paper.dc(), 3, 3, "Banner", 6);
    long ink = 0;
    for (int y = 0; y < paper.height(); ++y)
        for (int x = 0; x < paper.width(); ++x) {
            const COLORREF colour = pixel(paper, x, y);
            ASSERT_TRUE(colour == RGB(0, 0, 0) || colour == RGB(255, 255, 255)) << std::hex << colour;
            ink += colour == RGB(0, 0, 0);
        }
    EXPECT_GT(ink, 20);
}

struct DrawCase {
    UINT format;
    int horizontal; // 0 left, 1 centre, 2 right
    int vertical;   // 0 top, 1 centre, 2 bottom
};

TEST(DrawText, AlignsTheLineInTheRectangle) {
    // The last case asks for DT_VCENTER without DT_SINGLELINE and expects the text at the top,
    // because vertical alignment applies only to single-line drawing.
    for (const DrawCase c :
         {DrawCase{DT_LEFT, 0, 0}, DrawCase{DT_CENTER, 1, 0}, DrawCase{DT_RIGHT, 2, 0},
          DrawCase{DT_SINGLELINE | DT_VCENTER | DT_CENTER, 1, 1},
          DrawCase{DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, 2, 2}, DrawCase{DT_VCENTER, 0, 0}}) {
        Canvas paper(120, 60);
        Selected font(paper.dc(), record("Tahoma", -11));
        SetBkMode(paper.dc(), OPAQUE);
        SetBkColor(paper.dc(), RGB(0, 0, 0));
        RECT rect{10, 5, 110, 55};
        const SIZE extent = extent_of(paper.dc(), "Banner");
        const int returned = DrawTextA(paper.dc(), "Banner", -1, &rect, c.format);
        // The rectangle is 100 by 50. A text of 37 by 13 stands at x = 10, at 10 + 63 / 2 = 41 or
        // at 110 - 37 = 73, and its top at 5, at 5 + 37 / 2 = 23 or at 55 - 13 = 42.
        const int left = c.horizontal == 0   ? 10
                         : c.horizontal == 1 ? 10 + (100 - extent.cx) / 2
                                             : 110 - extent.cx;
        const int top = c.vertical == 0 ? 5 : c.vertical == 1 ? 5 + (50 - extent.cy) / 2 : 55 - extent.cy;
        const Box box = ink_box(paper.capture());
        EXPECT_EQ(box.left, left) << c.format;
        EXPECT_EQ(box.top, top) << c.format;
        EXPECT_EQ(box.right, left + extent.cx) << c.format;
        EXPECT_EQ(box.bottom, top + extent.cy) << c.format;
        // The return value runs from the rectangle's top to the text's bottom, not just over the
        // line's height: 13 for such a text at the top, but 50 when it stands at the bottom.
        EXPECT_EQ(returned, top - 5 + extent.cy) << c.format;
    }
}

TEST(DrawText, CalcRectMeasuresWithoutDrawing) {
    Canvas paper(120, 60);
    Selected font(paper.dc(), record("Tahoma", -11));
    const TEXTMETRICA metrics = metrics_of(paper.dc());
    const SIZE word = extent_of(paper.dc(), "banner");
    // The width holds one word and four pixels more, which is too little for two. The space
    // therefore breaks the first line and the newline ends the second, which makes three. The
    // rectangle starts with no height, since measuring has to supply it.
    RECT rect{10, 5, 10 + word.cx + 4, 5};
    const int height = DrawTextA(paper.dc(), "banner banner\nbanner", -1, &rect, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(height, 3 * metrics.tmHeight);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 5);
    // The right edge moves in from the four spare pixels to the end of the widest line, while left
    // and top stay where they were.
    EXPECT_EQ(rect.right, 10 + word.cx);
    EXPECT_EQ(rect.bottom, 5 + 3 * metrics.tmHeight);
    EXPECT_TRUE(ink_box(paper.capture()).empty());
}

TEST(DrawText, PrefixUnderlinesOneLetterAndClippingHolds) {
    Canvas plain(80, 30), marked(80, 30);
    Selected plain_font(plain.dc(), record("Tahoma", -11));
    Selected marked_font(marked.dc(), record("Tahoma", -11));
    SetBkMode(plain.dc(), TRANSPARENT);
    SetBkMode(marked.dc(), TRANSPARENT);
    RECT rect{2, 2, 78, 28};
    DrawTextA(plain.dc(), "File", -1, &rect, DT_SINGLELINE);
    // The ampersand is not drawn and takes no room. It only marks the i for underlining, so apart
    // from that line the two pictures must match.
    DrawTextA(marked.dc(), "F&ile", -1, &rect, DT_SINGLELINE);
    const TEXTMETRICA metrics = metrics_of(plain.dc());
    int widths[256];
    GetCharWidthA(plain.dc(), 0, 255, widths);
    const Picture a = plain.capture(), b = marked.capture();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x) {
            if (pixel(a, x, y) == pixel(b, x, y))
                continue;
            EXPECT_GT(y, 2 + metrics.tmAscent - 1) << "only below the baseline";
            // With widths of 6 for F and 3 for i, the underline may touch columns 8 to 10 only.
            EXPECT_GE(x, 2 + widths[int('F')]);
            EXPECT_LT(x, 2 + widths[int('F')] + widths[int('i')]) << "only under the i";
        }
    // Two equal pictures would pass every check in the loop, so this makes sure that there is an
    // underline at all.
    EXPECT_NE(a, b);

    Canvas clipped(80, 30);
    Selected clipped_font(clipped.dc(), record("Tahoma", -14));
    // The rectangle is ten pixels high and the characters fourteen, and six letters W are wider
    // than its twenty columns. Without clipping the ink would leave it both below and to the
    // right.
    RECT small{10, 10, 30, 20};
    DrawTextA(clipped.dc(), "WWWWWW", -1, &small, DT_SINGLELINE);
    EXPECT_TRUE(inside(ink_box(clipped.capture()), small));
    // Drawn over the clipped text on the same canvas: any ink outside the rectangle now can only
    // come from this call.
    DrawTextA(clipped.dc(), "WWWWWW", -1, &small, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_FALSE(inside(ink_box(clipped.capture()), small));
}

} // namespace
