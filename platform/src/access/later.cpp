// The queue runs from a thread timer: the message loop dispatches it like any
// other message, so the work runs where the user's own clicks and keys do, never
// inside the bus's dispatch. The timer carries no data of its own; a message
// someone else posts cannot make it run anything that was not queued here.
#include "access/later.h"

#include <deque>
#include <utility>

namespace pn::access {

namespace {

struct Work {
    HWND hwnd;
    std::function<void()> run;
};

// A bound on what one client can pile up between two turns of the loop.
constexpr size_t kMostWaiting = 256;

std::deque<Work>& waiting() {
    static std::deque<Work> queue;
    return queue;
}
UINT_PTR g_timer = 0;

void CALLBACK run_waiting(HWND, UINT, UINT_PTR, DWORD) {
    if (g_timer) {
        KillTimer(nullptr, g_timer);
        g_timer = 0;
    }
    // Work that opens a modal box runs the rest from that box's loop (the timer
    // is set again below), in order, as keys typed meanwhile would be.
    while (!waiting().empty()) {
        Work next = std::move(waiting().front());
        waiting().pop_front();
        if (!waiting().empty() && !g_timer)
            g_timer = SetTimer(nullptr, 0, 0, run_waiting);
        if (IsWindow(next.hwnd))
            next.run();
    }
}

} // namespace

bool do_later(HWND hwnd, std::function<void()> work) {
    if (!IsWindow(hwnd) || waiting().size() >= kMostWaiting)
        return false;
    waiting().push_back(Work{hwnd, std::move(work)});
    if (!g_timer)
        g_timer = SetTimer(nullptr, 0, 0, run_waiting);
    return g_timer != 0;
}

void forget_later() {
    waiting().clear();
    if (g_timer)
        KillTimer(nullptr, g_timer);
    g_timer = 0;
}

} // namespace pn::access
