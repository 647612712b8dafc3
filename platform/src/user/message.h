// What the message queues keep for a window.
#pragma once

#include "user/window.h"

namespace pn::user {

// Timers of a window that goes away.
void kill_window_timers(HWND hwnd);

} // namespace pn::user
