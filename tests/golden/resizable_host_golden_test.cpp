// The resizable host of examples/ as a user sees it: at its first size, and
// after its bottom-right corner was dragged out, each compared whole with its
// golden picture; after the drag the banner spans the new width and the
// controls have followed.
#include "frame_fixture.h"
#include "golden.h"
#include "host_layout.h"
#include "host_window.h"

namespace {

using namespace test;

// Opens the host, records its picture and layout, drags the corner with headless mouse input, then
// examines the same window again. Most expected values are differences from the first layout, so
// that layout must be read before the drag. Messages are run until idle after opening and after
// the release, so pictures and rectangles are taken once pending work is done.
constexpr golden::Allowance kHostText{48, 40};

class ResizableHostGolden : public testing::Test {
protected:
    // Runs after a failed assertion too, when the window may not exist. Pumping comes after the
    // destruction, so messages it leaves are handled before the next test.
    void TearDown() override {
        if (m_host.GetSafeHwnd())
            m_host.DestroyWindow();
        PnRunUntilIdle();
        drain_quit();
    }
    CResizableHost m_host;
};

TEST_F(ResizableHostGolden, RefitsWhenItsCornerIsDragged) {
    ASSERT_TRUE(m_host.Open(100, 80, false));
    PnRunUntilIdle();
    HWND window = m_host.GetSafeHwnd();
    golden::expect_matches_golden("resizable-host", capture_window(window), kHostText);
    shoot(window, "resizable-host-before.png");
    const HostLayout before = parse_host_layout(m_host.DescribeLayout());

    RECT rect{};
    GetWindowRect(window, &rect);
    // A window rectangle's right and bottom lie just outside it, so subtracting 2 lands one pixel
    // in from the last column and row.
    const POINT corner{rect.right - 2, rect.bottom - 2};
    PnHeadlessMouseDown(corner.x, corner.y);
    PnHeadlessMouseMove(corner.x + 80, corner.y + 40);
    // Offsets count from the grab point, not the previous move: the drag totals 160 by 90, not 240
    // by 130.
    PnHeadlessMouseMove(corner.x + 160, corner.y + 90);
    PnHeadlessMouseUp(corner.x + 160, corner.y + 90);
    PnRunUntilIdle();
    RECT after_rect{};
    GetWindowRect(window, &after_rect);
    EXPECT_EQ(after_rect.right - after_rect.left, rect.right - rect.left + 160);
    EXPECT_EQ(after_rect.bottom - after_rect.top, rect.bottom - rect.top + 90);
    golden::expect_matches_golden("resizable-host-dragged", capture_window(window), kHostText);
    shoot(window, "resizable-host-after.png");

    const HostLayout after = parse_host_layout(m_host.DescribeLayout());
    const RECT client = after.at("client");
    const RECT banner = after.at("banner");
    EXPECT_EQ(banner.left, 0);
    EXPECT_EQ(banner.top, 0);
    EXPECT_EQ(banner.right, client.right) << "the strip spans the new width";
    EXPECT_EQ(banner.bottom, before.at("banner").bottom) << "and keeps its thickness";
    const RECT close = after.at("close"), close_before = before.at("close");
    EXPECT_EQ(close.left - close_before.left, 160) << "the button keeps to the corner";
    EXPECT_EQ(close.top - close_before.top, 90);
    const RECT name = after.at("name"), name_before = before.at("name");
    EXPECT_EQ(name.left, name_before.left);
    // With the left edge unmoved, this makes the field 160 wider.
    EXPECT_EQ(name.right - name_before.right, 160) << "the field stretches";
}

} // namespace
