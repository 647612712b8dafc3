// 10,000 dialog round trips through the tester, as a user makes them: the colour
// dialog opened from a swatch and cancelled, the About box opened from the
// system menu and closed, the integer message brought up by clearing the size
// edit and dismissed. Windows, menus and drawing objects come back to their
// start and the heap stops growing.
#include <platform/diagnostics.h>
#include <platform/framework.h>
#include <platform/headless.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "heap.h"

namespace {

using namespace test;

HWND Main() {
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

void ClickControl(int id) {
    RECT rect{};
    ::GetWindowRect(::GetDlgItem(Main(), id), &rect);
    PnHeadlessMouseClick((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

void PressWith(UINT modifier, UINT key) {
    PnHeadlessKey(modifier, TRUE);
    PnHeadlessKeyPress(key);
    PnHeadlessKey(modifier, FALSE);
}

struct Counts {
    size_t windows = PnLiveObjects(pn::ObjectKind::Window);
    size_t menus = PnLiveObjects(pn::ObjectKind::Menu);
    size_t drawing = PnLiveDrawingObjects();
    bool operator==(const Counts&) const = default;
};

TEST(Soak, TenThousandDialogRoundTripsLeaveNothingBehind) {
    constexpr int kRoundTrips = 10000;
    // Each round trip is a few user actions; the idle handler plays one action
    // each time the modal loop waits, so every action's messages are handled
    // before the next.
    const std::vector<std::function<void()>> trips[] = {
        {[] { ClickControl(1019); }, [] { PnHeadlessKeyPress(VK_ESCAPE); }},
        // A typed letter reaches the menu as a key and as text, like from the desktop.
        {[] { PressWith(VK_MENU, VK_SPACE); },
         [] {
             PnHeadlessKeyPress('A');
             PnHeadlessText("a");
         },
         [] { PnHeadlessKeyPress(VK_ESCAPE); }},
        {[] { ClickControl(1016); }, [] { PnHeadlessKeyPress(VK_END); }, [] { PnHeadlessKeyPress(VK_BACK); },
         [] { PnHeadlessKeyPress(VK_BACK); }, [] { PnHeadlessKeyPress(VK_RETURN); },
         [] { PnHeadlessText("50"); }},
    };

    const Counts before;
    int trip = 0;
    size_t action = 0;
    int baseline_trip = -1;
    Counts at_baseline;
    size_t heap_at_baseline = 0;
    size_t heap_at_end = 0;
    bool counts_held = true;
    bool done = false;
    // A trip whose dialog never came up would pass without showing anything.
    bool dialog_seen = false;
    int trips_without_dialog[3] = {};
    PnHeadlessSetIdleHandler([&] {
        if (done) {
            PnHeadlessKeyPress(VK_ESCAPE);
            return;
        }
        const auto& actions = trips[trip % 3];
        if (::GetActiveWindow() != Main())
            dialog_seen = true;
        if (action < actions.size()) {
            actions[action++]();
            return;
        }
        // One round trip is over: the tester dialog is alone again.
        action = 0;
        if (!dialog_seen)
            ++trips_without_dialog[trip % 3];
        dialog_seen = false;
        ++trip;
        if (trip == 300) {
            baseline_trip = trip;
            at_baseline = Counts();
            heap_at_baseline = HeapInUse();
        } else if (baseline_trip > 0 && trip % 300 == 0 && !(Counts() == at_baseline)) {
            counts_held = false;
        }
        // What stays in use between trips depends on which dialog came last, so
        // the heap is compared at the same point of the three trips' cycle as the
        // baseline: the last multiple of 300.
        if (trip == kRoundTrips - kRoundTrips % 300)
            heap_at_end = HeapInUse();
        if (trip == kRoundTrips)
            done = true;
    });
    AfxGetApp()->InitInstance();
    PnHeadlessSetIdleHandler({});

    EXPECT_EQ(trip, kRoundTrips);
    EXPECT_EQ(trips_without_dialog[0], 0) << "the colour dialog did not open";
    EXPECT_EQ(trips_without_dialog[1], 0) << "the About box did not open";
    EXPECT_EQ(trips_without_dialog[2], 0) << "the integer message did not come up";
    EXPECT_TRUE(counts_held) << "objects accumulated while the dialogs came and went";
    EXPECT_TRUE(Counts() == before) << "windows " << PnLiveObjects(pn::ObjectKind::Window) << " ("
                                    << before.windows << "), menus " << PnLiveObjects(pn::ObjectKind::Menu)
                                    << " (" << before.menus << "), drawing objects " << PnLiveDrawingObjects()
                                    << " (" << before.drawing << ")";
    EXPECT_LE(heap_at_end, heap_at_baseline + 256 * 1024)
        << "heap grew from " << heap_at_baseline << " to " << heap_at_end << " bytes";
    std::printf("soak: %d dialog round trips; objects at start: %zu windows, %zu menus, %zu drawing; "
                "heap %zu bytes after 300 trips, %zu after %d\n",
                trip, before.windows, before.menus, before.drawing, heap_at_baseline, heap_at_end,
                kRoundTrips - kRoundTrips % 300);
}

} // namespace
