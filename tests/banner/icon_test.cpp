// The icon's place for each edge and alignment, the room it takes from the text
// rectangle, and where the title goes then.
#include "banner_host.h"
#include "bands.h"
#include "canvas.h"
#include "icons.h"

namespace {

using namespace test;

// The drawing methods are called directly on a recording canvas and m_nPosition is set by hand, so
// no banner window is created. An icon's place takes two flags: ALIGN_LEFT or ALIGN_RIGHT picks
// the start or the far end along the title's reading direction, and ALIGN_TOP, ALIGN_CENTER or
// ALIGN_BOTTOM the place across it. A left banner reads upwards, so its start is at the bottom.
constexpr UINT kLeft = TQPennoraWnd::ALIGN_LEFT;
constexpr UINT kRight = TQPennoraWnd::ALIGN_RIGHT;
constexpr UINT kCenter = TQPennoraWnd::ALIGN_CENTER;
constexpr UINT kTop = TQPennoraWnd::ALIGN_TOP;
constexpr UINT kBottom = TQPennoraWnd::ALIGN_BOTTOM;

HICON MakeIcon(int width, int height) {
    return test::make_blank_icon(width, height);
}

// What one DrawBannerIcon call did. When drawn is false, only rect carries a result.
struct Placed {
    bool drawn;
    CPoint at;
    CRect rect;
};

// Runs DrawBannerIcon alone and reads the position back from the recorded call. The client must
// start at 0, 0, because its right and bottom serve as the canvas size.
Placed PlaceIcon(TQPennoraWnd& banner, const CRect& client) {
    Canvas canvas(client.right, client.bottom);
    test::Recorder recorder(canvas.dc());
    CRect rect = client;
    // rect goes in as the whole client and is cut down in place; working on a copy keeps the
    // caller's client intact for comparison.
    banner.DrawBannerIcon(canvas.cdc(), &rect);
    const auto icons = recorder.calls_of(DrawingCall::DrawIcon);
    EXPECT_LE(icons.size(), 1u);
    if (icons.empty()) {
        return {false, CPoint(), rect};
    }
    EXPECT_EQ(icons[0].handle, static_cast<void*>(banner.m_hIcon));
    return {true, CPoint(icons[0].values[0], icons[0].values[1]), rect};
}

// Owns the icons for the length of a test. Banners get them with the ownership argument false, so
// destroying them is left to TearDown.
class IconPlacement : public ::testing::Test {
protected:
    void SetUp() override {
        m_icon32 = MakeIcon(32, 32);
        m_icon31 = MakeIcon(31, 31);
        ASSERT_NE(m_icon32, nullptr);
    }
    void TearDown() override {
        ::DestroyIcon(m_icon32);
        ::DestroyIcon(m_icon31);
    }
    HICON m_icon32 = nullptr;
    HICON m_icon31 = nullptr;
};

const CRect kVertical(0, 0, 50, 400);
const CRect kHorizontal(0, 0, 300, 50);

// Worked with the default edge offset of 5, 3 and the 32 pixel icon. Left banner, start, centre: y
// = 400 - 3 - 32 = 365 and x = 25 - 16 = 9, so the text keeps 0 to 365. Top banner, far end,
// bottom: x = 300 - 5 - 32 = 263 and y = 50 - 32 - 1 = 17, which leaves the last row to the edge
// line.
TEST_F(IconPlacement, EdgesAndAlignments) {
    struct Case {
        const char* name;
        UINT edge;
        UINT align;
        CPoint at;
        CRect rect; // the text rectangle afterwards
    } const cases[] = {
        {"left, start, centre", L, kLeft | kCenter, CPoint(9, 365), CRect(0, 0, 50, 365)},
        {"left, far end, top", L, kRight | kTop, CPoint(0, 3), CRect(0, 35, 50, 400)},
        {"left, start, bottom", L, kLeft | kBottom, CPoint(17, 365), CRect(0, 0, 50, 365)},
        {"right, start, top", R, kLeft | kTop, CPoint(18, 3), CRect(0, 35, 50, 400)},
        {"right, far end, bottom", R, kRight | kBottom, CPoint(1, 365), CRect(0, 0, 50, 365)},
        {"right, far end, centre", R, kRight | kCenter, CPoint(9, 365), CRect(0, 0, 50, 365)},
        {"top, start, top", T, kLeft | kTop, CPoint(5, 1), CRect(37, 0, 300, 50)},
        {"top, far end, bottom", T, kRight | kBottom, CPoint(263, 17), CRect(0, 0, 263, 50)},
        {"bottom, start, centre", B, kLeft | kCenter, CPoint(5, 9), CRect(37, 0, 300, 50)},
        // Without an across flag: against the left of a vertical banner, the top
        // of a horizontal one.
        {"left, far end alone", L, kRight, CPoint(0, 3), CRect(0, 35, 50, 400)},
        {"right, far end alone", R, kRight, CPoint(0, 365), CRect(0, 0, 50, 365)},
        {"top, far end alone", T, kRight, CPoint(263, 0), CRect(0, 0, 263, 50)},
        {"left, start alone", L, kLeft, CPoint(0, 365), CRect(0, 0, 50, 365)},
        // Both along flags: the start wins; several across flags: top, then centre.
        {"both along flags", T, kLeft | kRight | kBottom, CPoint(5, 17), CRect(37, 0, 300, 50)},
        {"top and centre", L, kLeft | kTop | kCenter, CPoint(0, 365), CRect(0, 0, 50, 365)},
        {"centre and bottom", T, kRight | kCenter | kBottom, CPoint(263, 9), CRect(0, 0, 263, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQPennoraWnd banner;
        ASSERT_TRUE(banner.SetBannerIcon(m_icon32, c.align, false));
        banner.m_nPosition = c.edge;
        const Placed placed = PlaceIcon(banner, (c.edge & (L | R)) ? kVertical : kHorizontal);
        EXPECT_TRUE(placed.drawn);
        EXPECT_EQ(placed.at, c.at);
        EXPECT_EQ(placed.rect, c.rect);
    }
}

// The 31 pixel icon is what tells the two formulas apart: (50 - 31) / 2 is 9 in integers, while 50
// / 2 - 31 / 2 is 10. With 32 pixels both give 9.
TEST_F(IconPlacement, CentringHalvesEachTermSeparately) {
    TQPennoraWnd banner;
    banner.SetBannerIcon(m_icon31, kLeft | kCenter, false);
    banner.m_nPosition = L;
    // 25 - 15, not (50 - 31) / 2.
    EXPECT_EQ(PlaceIcon(banner, kVertical).at.x, 10);
}

// The icon, the edge and the along flag are each needed. With one of them missing nothing is drawn
// and the text keeps the whole client.
TEST_F(IconPlacement, NoPlaceNoIcon) {
    struct Case {
        const char* name;
        HICON icon;
        UINT edge;
        UINT align;
    } const cases[] = {
        {"no icon", nullptr, L, kLeft | kCenter},
        {"no edge", m_icon32, 0, kLeft | kCenter},
        {"no along flag", m_icon32, T, kCenter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQPennoraWnd banner;
        banner.SetBannerIcon(c.icon, c.align, false);
        banner.m_nPosition = c.edge;
        const Placed placed = PlaceIcon(banner, kVertical);
        EXPECT_FALSE(placed.drawn);
        EXPECT_EQ(placed.rect, kVertical);
    }
}

// DrawBannerText has the icon placed first and starts from the rectangle that is left. Left
// banner: the text ends at 365, and 365 - 3 = 362. Right: 35 + 3 = 38, with x = 50 - 5 = 45. Top:
// 37 + 5 = 42.
TEST_F(IconPlacement, TitleStartsAnEdgeOffsetBeyondTheIcon) {
    struct Case {
        UINT edge;
        UINT align;
        CRect client;
        CPoint title;
    } const cases[] = {
        {L, kLeft | kCenter, kVertical, CPoint(5, 362)},
        {R, kLeft | kTop, kVertical, CPoint(45, 38)},
        {T, kLeft | kTop, kHorizontal, CPoint(42, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "edge " << c.edge);
        TQPennoraWnd banner;
        banner.SetBannerIcon(m_icon32, c.align, false);
        banner.m_nPosition = c.edge;
        Canvas canvas(c.client.right, c.client.bottom);
        test::Recorder recorder(canvas.dc());
        banner.DrawBannerText(canvas.cdc(), c.client);
        // The icon comes first, then the title.
        ASSERT_GE(recorder.calls().size(), 2u);
        const auto icons = recorder.calls_of(DrawingCall::DrawIcon);
        const auto texts = recorder.calls_of(DrawingCall::Text);
        ASSERT_EQ(icons.size(), 1u);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(CPoint(texts[0].values[0], texts[0].values[1]), c.title);
        EXPECT_EQ(recorder.calls().front().call, DrawingCall::DrawIcon);
    }
}

TEST_F(IconPlacement, CaptionWrapsBeforeAnIconAtTheFarEnd) {
    TQPennoraWnd banner;
    banner.SetBannerIcon(m_icon32, kRight | kTop, false);
    banner.m_nPosition = L;
    banner.m_strTitle = "";
    // To fit 200 letters into the 365 pixels left beside the icon, each would have to be narrower
    // than 2 pixels, so the caption must wrap.
    banner.m_strCaption = CString('W', 200);
    Canvas canvas(50, 400);
    test::Recorder recorder(canvas.dc());
    banner.DrawBannerText(canvas.cdc(), kVertical);
    // Upwards on a left banner: no character is started above the icon's side.
    for (const RecordedCall& call : recorder.calls_of(DrawingCall::Text)) {
        if (!call.text.empty()) {
            // 35 is the lower side of the icon: offset 3 plus height 32.
            EXPECT_GT(call.values[1], 35);
        }
    }
}

} // namespace
