// The window frame's default processing. Until the window tree underneath is in
// place it handles nothing, so the window system's own defaults apply.
#include "user/frame.h"

namespace pn::user {

bool frame_default_message(HWND, UINT, WPARAM, LPARAM, LRESULT*) { return false; }

void frame_forget_window(HWND) {}

} // namespace pn::user
