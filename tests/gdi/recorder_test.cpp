/*
 * Checks that drawing calls are logged with their arguments while a recorder is alive, either for
 * every context or for one chosen context, and that logging stops when the recorder is destroyed.
 */
#include <gtest/gtest.h>

#include <platform/gdi.h>

#include "canvas.h"
#include "recorder.h"

namespace {

using pn::gdi::DrawingCall;

TEST(Recorder, LogsTheLogicalArgumentsOfEveryContextOrOfOne) {
    test::Canvas first(10, 10), second(10, 10);
    test::Recorder everything;
    test::Recorder only_second(second.dc());
    const RECT rect{1, 2, 3, 4};
    PnFillSolidRect(first.dc(), &rect, RGB(5, 6, 7));
    MoveToEx(second.dc(), 0, 9, nullptr);
    LineTo(second.dc(), 10, 9);
    HDC memory = CreateCompatibleDC(second.dc());
    BitBlt(second.dc(), 0, 0, 10, 10, memory, 0, 0, SRCCOPY);
    DeleteDC(memory);

    // The fill, the move, the line and the blit make four; creating and deleting the memory
    // context add no entries.
    ASSERT_EQ(everything.calls().size(), 4u);
    const pn::gdi::RecordedCall& fill = everything.calls()[0];
    EXPECT_EQ(fill.call, DrawingCall::FillSolidRect);
    EXPECT_EQ(fill.dc, first.dc());
    // The values are the rectangle's edges, not its size, which would have ended in 2, 2.
    EXPECT_EQ(fill.values, (std::vector<long>{1, 2, 3, 4}));
    EXPECT_EQ(fill.colour, RGB(5, 6, 7));

    // The fill went to the first canvas, so this recorder holds one call fewer and its indexes
    // start at the move.
    ASSERT_EQ(only_second.calls().size(), 3u);
    EXPECT_EQ(only_second.calls()[0].call, DrawingCall::MoveTo);
    EXPECT_EQ(only_second.calls()[1].values, (std::vector<long>{10, 9}));
    EXPECT_EQ(only_second.calls()[1].colour, RGB(0, 0, 0)) << "the pen's colour";
    const auto blits = only_second.calls_of(DrawingCall::BitBlt);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].values, (std::vector<long>{0, 0, 10, 10, 0, 0, static_cast<long>(SRCCOPY)}));
}

TEST(Recorder, RecordsNothingOnceGone) {
    test::Canvas canvas(2, 2);
    { test::Recorder recorder; }
    EXPECT_FALSE(pn::gdi::recording(canvas.dc()));
    test::Recorder other(nullptr);
    EXPECT_TRUE(pn::gdi::recording(canvas.dc())) << "no context named records them all";
}

} // namespace
