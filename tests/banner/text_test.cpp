// The title and the caption: reference points on each edge, the caption's lines
// and columns, wrapping between characters, and the context left as it was.
#include <platform/diagnostics.h>

#include "banner_host.h"
#include "bands.h"
#include "canvas.h"

namespace {

using namespace test;

// One recorded text call: its reference point and its characters. Two are equal when both match,
// so comparing vectors of them checks place, content and drawing order together.
struct Text {
    CPoint at;
    std::string text;
    bool operator==(const Text& other) const { return at == other.at && text == other.text; }
};

// GoogleTest finds this printer by argument-dependent lookup, so it must stay in the same
// namespace as Text. Without it a failed comparison would not show the string and the point in
// readable form.
void PrintTo(const Text& t, std::ostream* out) {
    *out << "\"" << t.text << "\" at (" << t.at.x << ", " << t.at.y << ")";
}

// Takes the reference point from the first two values of each recorded text call and keeps the
// calls in the order they were made.
std::vector<Text> TextsOf(const test::Recorder& recorder) {
    std::vector<Text> texts;
    for (const RecordedCall& call : recorder.calls_of(DrawingCall::Text)) {
        texts.push_back({CPoint(call.values[0], call.values[1]), call.text});
    }
    return texts;
}

// The texts drawn by DrawBannerText on a canvas of the rectangle's size.
std::vector<Text> Draw(TQPennoraWnd& banner, const CRect& rect) {
    // The canvas reaches from the origin to the rectangle's right and bottom, so a rectangle that
    // starts below the origin still lies within it.
    Canvas canvas(rect.right, rect.bottom);
    // The recorder must be attached before the banner draws, and read while the canvas still
    // exists.
    test::Recorder recorder(canvas.dc());
    banner.DrawBannerText(canvas.cdc(), rect);
    return TextsOf(recorder);
}

// The caption font's width table, as the banner reads it.
std::vector<int> CaptionWidths(TQPennoraWnd& banner) {
    Canvas canvas(4, 4);
    LOGFONTA record = banner.m_lfCaption;
    // Widths are measured along an upright font. The record is a copy, so clearing its angles
    // leaves the banner's own font record as it was.
    record.lfEscapement = record.lfOrientation = 0;
    CFont font;
    font.CreateFontIndirect(&record);
    CFont* old = canvas.cdc()->SelectObject(&font);
    // The range 0 to 255 is inclusive at both ends, so the table needs 256 entries. It is indexed
    // by the byte's unsigned value.
    std::vector<int> widths(256);
    ::GetCharWidthA(canvas.dc(), 0, 255, widths.data());
    // The old font goes back first, because a font must not be deleted while it is selected into a
    // context.
    canvas.cdc()->SelectObject(old);
    font.DeleteObject();
    return widths;
}

TEST(BannerText, ReferencePointsOnEachEdge) {
    // The second caption line lies 11 further from the title, the caption font's height: 27 + 11 =
    // 38 at the top, 23 + 11 = 34 on the left, 27 - 11 = 16 on the right. The left edge counts y
    // from the bottom, as in 400 - 3 = 397 and 400 - 13 = 387.
    struct Case {
        UINT edge;
        CRect rect;
        CPoint title, caption, second;
    } const cases[] = {
        {T, CRect(0, 0, 300, 50), CPoint(5, 3), CPoint(9, 27), CPoint(9, 38)},
        {B, CRect(0, 0, 300, 50), CPoint(5, 3), CPoint(9, 27), CPoint(9, 38)},
        {L, CRect(0, 0, 50, 400), CPoint(5, 397), CPoint(23, 387), CPoint(34, 387)},
        {R, CRect(0, 0, 50, 400), CPoint(45, 3), CPoint(27, 13), CPoint(16, 13)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "edge " << c.edge);
        TQPennoraWnd banner;
        // The expected points have the heights 14 and 11 built in. If the default fonts change,
        // the test stops here and not at a puzzling list of wrong coordinates.
        ASSERT_EQ(banner.m_lfTitle.lfHeight, -14);
        ASSERT_EQ(banner.m_lfCaption.lfHeight, -11);
        banner.m_nPosition = c.edge;
        // One letter per line, so each caption line shows up as exactly one recorded call.
        banner.m_strCaption = "A\nB";
        banner.m_crTitle = RGB(200, 0, 0);
        banner.m_crCaption = RGB(0, 0, 200);
        const std::vector<Text> expected = {
            {c.title, "This is the sample title"}, {c.caption, "A"}, {c.second, "B"}};
        // Draw would return places and strings without colours, so this test keeps its own
        // recorder to look at the calls afterwards.
        Canvas canvas(c.rect.right, c.rect.bottom);
        test::Recorder recorder(canvas.dc());
        banner.DrawBannerText(canvas.cdc(), c.rect);
        EXPECT_EQ(TextsOf(recorder), expected);
        // The title in its colour, every caption character in the caption's.
        const auto calls = recorder.calls_of(DrawingCall::Text);
        // Checked with ASSERT because the lines below index three calls.
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0].colour, RGB(200, 0, 0));
        EXPECT_EQ(calls[1].colour, RGB(0, 0, 200));
        EXPECT_EQ(calls[2].colour, RGB(0, 0, 200));
    }
}

TEST(BannerText, EscapementFollowsTheEdgeLastPainted) {
    // The angles are in tenths of a degree, so -900 and 900 are quarter turns. The turned edges
    // alternate with the level ones, so an angle left over from the edge before shows up as a
    // wrong 0.
    struct Case {
        UINT edge;
        LONG escapement;
    } const cases[] = {{R, -900}, {T, 0}, {L, 900}, {B, 0}};
    // One banner serves every case on purpose. A fresh one for each edge could not show that the
    // angle is set back.
    TQPennoraWnd banner;
    for (const Case& c : cases) {
        banner.m_nPosition = c.edge;
        Draw(banner, CRect(0, 0, 60, 60));
        for (const LOGFONTA* record : {&banner.m_lfTitle, &banner.m_lfCaption}) {
            EXPECT_EQ(record->lfEscapement, c.escapement);
            EXPECT_EQ(record->lfOrientation, c.escapement);
        }
    }
}

TEST(BannerText, EmptyTexts) {
    TQPennoraWnd banner;
    banner.m_nPosition = T;
    // The title keeps its default here. An empty caption must add no call at all, not even one
    // with an empty string, since exactly one text is expected.
    banner.m_strCaption = "";
    std::vector<Text> texts = Draw(banner, CRect(0, 0, 300, 50));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], (Text{CPoint(5, 3), "This is the sample title"}));

    // Without a title the caption stands where it would stand with one.
    banner.m_strTitle = "";
    banner.m_strCaption = "A";
    texts = Draw(banner, CRect(0, 0, 300, 50));
    // A call with an empty string is allowed for the empty title, so such calls are dropped before
    // comparing. The tests below do the same.
    std::erase_if(texts, [](const Text& t) { return t.text.empty(); });
    EXPECT_EQ(texts, (std::vector<Text>{{CPoint(9, 27), "A"}}));
}

TEST(BannerText, CarriageReturnsAreSkippedAndLineFeedsBreak) {
    TQPennoraWnd banner;
    banner.m_nPosition = T;
    banner.m_strTitle = "";
    // A is on the first line at 27 and B on the second at 38. The line at 49 stays empty between
    // the two line feeds, so C lands at 27 + 3 * 11 = 60. The carriage return gives neither a
    // character nor a step to the side.
    banner.m_strCaption = "A\r\nB\n\nC";
    std::vector<Text> texts = Draw(banner, CRect(0, 0, 300, 50));
    std::erase_if(texts, [](const Text& t) { return t.text.empty(); });
    const std::vector<Text> expected = {{CPoint(9, 27), "A"}, {CPoint(9, 38), "B"}, {CPoint(9, 60), "C"}};
    EXPECT_EQ(texts, expected);
}

TEST(BannerText, CaptionWrapsBetweenCharactersAtTheFarSide) {
    TQPennoraWnd banner;
    const std::vector<int> w = CaptionWidths(banner);
    const int a = w['A'];
    // The rectangles below are built from this width. With a width of zero no letter would ever
    // reach the far side.
    ASSERT_GT(a, 0);
    banner.m_strTitle = "";
    banner.m_strCaption = "AAAAA";
    // Room for two letters after the start on every edge: the third one wraps.
    struct Case {
        UINT edge;
        CRect rect;
        std::vector<CPoint> at;
    };
    const int sx = 9, sy = 27; // top: (L + 5 + 4, T + 3 + 10 + 14)
    // Each rectangle is one pixel too short for three letters. At the top the third would end at 9
    // + 3a while the right side is 9 + 3a - 1. On the left it would end at 87 - 3a, one above the
    // top of 88 - 3a. Five letters therefore fall into lines of two, two and one.
    const Case cases[] = {
        {T,
         CRect(0, 0, sx + 2 * a + a - 1, 50),
         {{sx, sy}, {sx + a, sy}, {sx, sy + 11}, {sx + a, sy + 11}, {sx, sy + 22}}},
        // Left: the caption starts at (23, B - 13) and runs upwards; T is the limit.
        {L,
         CRect(0, 100 - 13 - 3 * a + 1, 50, 100),
         {{23, 87}, {23, 87 - a}, {34, 87}, {34, 87 - a}, {45, 87}}},
        // Right: it starts at (R - 23, T + 13) and runs downwards; B is the limit.
        {R, CRect(0, 0, 50, 13 + 3 * a - 1), {{27, 13}, {27, 13 + a}, {16, 13}, {16, 13 + a}, {5, 13}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "edge " << c.edge);
        banner.m_nPosition = c.edge;
        std::vector<Text> texts = Draw(banner, c.rect);
        std::erase_if(texts, [](const Text& t) { return t.text.empty(); });
        std::vector<Text> expected;
        for (const CPoint& at : c.at) {
            expected.push_back({at, "A"});
        }
        EXPECT_EQ(texts, expected);
    }
}

TEST(BannerText, LineFullBeforeALineFeedLeavesOneEmptyLine) {
    TQPennoraWnd banner;
    const std::vector<int> w = CaptionWidths(banner);
    // With a width of zero the right side computed below would lie one pixel before the end of B,
    // and B itself would wrap.
    ASSERT_GT(w['\n'], 0) << "the line feed needs a width of its own for this case";
    banner.m_nPosition = T;
    banner.m_strTitle = "";
    banner.m_strCaption = "AB\nC";
    // A and B fit; the line feed's own width would cross the far side.
    const int right = 9 + w['A'] + w['B'] + w['\n'] - 1;
    std::vector<Text> texts = Draw(banner, CRect(0, 0, right, 50));
    std::erase_if(texts, [](const Text& t) { return t.text.empty(); });
    const std::vector<Text> expected = {
        {CPoint(9, 27), "A"}, {CPoint(9 + w['A'], 27), "B"}, {CPoint(9, 49), "C"}};
    EXPECT_EQ(texts, expected);
}

TEST(BannerText, NarrowRectanglePutsEveryCharacterOnALineOfItsOwn) {
    TQPennoraWnd banner;
    banner.m_nPosition = T;
    banner.m_strTitle = "";
    banner.m_strCaption = "WiW";
    // Narrower than any character: each is drawn at the start of its own line.
    std::vector<Text> texts = Draw(banner, CRect(0, 0, 9, 50));
    std::erase_if(texts, [](const Text& t) { return t.text.empty(); });
    const std::vector<Text> expected = {{CPoint(9, 27), "W"}, {CPoint(9, 38), "i"}, {CPoint(9, 49), "W"}};
    EXPECT_EQ(texts, expected);
}

TEST(BannerText, HighBytesAreMeasuredByTheirOwnWidth) {
    TQPennoraWnd banner;
    const std::vector<int> w = CaptionWidths(banner);
    banner.m_nPosition = T;
    banner.m_strTitle = "";
    // Where char is signed these bytes are negative numbers. The second and third points come out
    // right only if the widths are looked up by the unsigned values 0xC0 and 0xE9.
    banner.m_strCaption = "\xC0\xE9\xFF";
    std::vector<Text> texts = Draw(banner, CRect(0, 0, 300, 50));
    std::erase_if(texts, [](const Text& t) { return t.text.empty(); });
    const std::vector<Text> expected = {{CPoint(9, 27), "\xC0"},
                                        {CPoint(9 + w[0xC0], 27), "\xE9"},
                                        {CPoint(9 + w[0xC0] + w[0xE9], 27), "\xFF"}};
    EXPECT_EQ(texts, expected);
}

TEST(BannerText, TitleIsNeverWrappedNorCut) {
    TQPennoraWnd banner;
    banner.m_nPosition = T;
    banner.m_strTitle = "A title far longer than the narrow banner it is drawn on";
    banner.m_strCaption = "";
    const std::vector<Text> texts = Draw(banner, CRect(0, 0, 40, 50));
    // One call holding the whole string is what shows that the title was neither split nor
    // shortened. How much of it is visible on the 40 pixels is not examined.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "A title far longer than the narrow banner it is drawn on");
}

TEST(BannerText, PositionsWithoutOneEdgeDrawNoText) {
    // No edge at all, two pairs of edges, and a value that matches none of the four.
    for (UINT position : {0u, L | T, R | B, 0x10u}) {
        SCOPED_TRACE(position);
        TQPennoraWnd banner;
        banner.m_nPosition = position;
        // A marker that none of the edges would set. Finding it unchanged shows that the font
        // record is left alone too when nothing is drawn.
        banner.m_lfTitle.lfEscapement = 123;
        EXPECT_TRUE(Draw(banner, CRect(0, 0, 50, 50)).empty());
        EXPECT_EQ(banner.m_lfTitle.lfEscapement, 123);
    }
}

TEST(BannerText, ContextLeavesAsItCame) {
    for (UINT edge : {L, T, R, B}) {
        TQPennoraWnd banner;
        banner.m_nPosition = edge;
        banner.m_crTitle = RGB(200, 0, 0);
        banner.m_crCaption = RGB(0, 200, 0);
        Canvas canvas(60, 60);
        CDC* dc = canvas.cdc();
        dc->SetBkMode(OPAQUE);
        // A colour unlike either of the banner's, so one left behind by the title or the caption
        // would be noticed.
        dc->SetTextColor(RGB(1, 2, 3));
        CFont font;
        font.CreatePointFont(90, "DejaVu Sans", nullptr);
        CFont* old = dc->SelectObject(&font);
        // Counted after the test's own font exists, so that font is in both counts and a
        // difference can come only from the drawing between them.
        const size_t objects = PnLiveDrawingObjects();

        banner.DrawBannerText(dc, canvas.rect());

        EXPECT_EQ(dc->GetBkMode(), OPAQUE);
        EXPECT_EQ(dc->GetTextColor(), RGB(1, 2, 3));
        // Compares the handle and not the font's looks, so a similar font left selected would fail
        // as well.
        EXPECT_EQ(::GetCurrentObject(dc->m_hDC, OBJ_FONT), font.GetSafeHandle());
        EXPECT_EQ(PnLiveDrawingObjects(), objects);
        // The test's font must leave the context before it is deleted.
        dc->SelectObject(old);
        font.DeleteObject();
    }
}

} // namespace
