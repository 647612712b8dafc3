// The listener the accessibility layer sets on the window system.
#pragma once

#include <platform/wintypes.h>

namespace pn::access {

void on_win_event(DWORD event, HWND hwnd, LONG object, LONG child);
void forget_events();

} // namespace pn::access
