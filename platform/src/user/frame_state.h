// What the frame keeps per window beside the window system's own record: the
// window's own copy of its system menu. Entries go when the window does
// (frame_forget_window).
#pragma once

#include <platform/wintypes.h>

namespace pn::user {

struct FrameState {
    HMENU system_menu = nullptr; // the copy GetSystemMenu(FALSE) handed out
};

// The window's entry, made on first use. Null for a window that does not exist.
FrameState* frame_state(HWND window);

} // namespace pn::user
