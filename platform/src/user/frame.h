// Where the window system's default processing hands over to the window frame:
// the non-client area (hit testing, drawing, the caption's mouse handling), the
// system menu, moving and minimising, and the window's icons. DefWindowProcA asks
// frame_default_message first and keeps its own handling for whatever the frame
// leaves alone.
#pragma once

#include <platform/wintypes.h>

namespace pn::user {

// Default processing of the frame's messages: WM_NCHITTEST, WM_NCPAINT,
// WM_NCLBUTTONDOWN (on the frame's parts), WM_NCLBUTTONDBLCLK,
// WM_NCRBUTTONDOWN/UP, WM_CONTEXTMENU, WM_SYSCOMMAND, WM_SYSCHAR,
// WM_ICONERASEBKGND, WM_QUERYDRAGICON, and WM_PAINT of a minimised window; it
// watches WM_NCDESTROY. Returns true with *result set when it handled the
// message, false to let the caller's default run.
bool frame_default_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);

// The move loop (frame_move.cpp): moves the window by the mouse from `grab`
// while the button is down when `follow_mouse` is set, else by the arrow keys;
// true when the move was kept.
bool run_move_loop(HWND window, bool follow_mouse, POINT grab);
// The next message of a loop the frame runs itself; false when the loop must end.
bool next_loop_message(MSG& msg);

// Forgets what the frame keeps for a window (its icons, its system menu). The
// window system calls it while the window is destroyed, after WM_NCDESTROY.
void frame_forget_window(HWND window);

} // namespace pn::user
