// What a reader asks to be done (a press, an edit, a choice) is done later, from
// the program's own message loop: a bus request returns at once whatever it sets
// off, and a handler that opens a modal box runs its loop outside the request,
// while the bus goes on being answered.
#pragma once

#include <platform/windows.h>

#include <functional>

namespace pn::access {

// Queues `work` for `hwnd`, run in the order asked once the message loop next
// takes its messages; dropped if the window is gone by then. False when too much
// is waiting already (a client asking faster than the program can do).
bool do_later(HWND hwnd, std::function<void()> work);
// Runs nothing more of what waits and lets it go.
void forget_later();

} // namespace pn::access
