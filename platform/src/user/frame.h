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

// The frame's drags (frame_drag.cpp) all run one loop that holds the capture
// and hands the input to a tracker; each of the tracker's answers says whether
// the drag goes on.
enum class DragStep { Go, Keep, Cancel };
enum class DragEnd {
    Kept,        // the tracker ended it and keeps what it did
    Cancelled,   // the tracker ended it (Esc) and put things back
    Interrupted, // the capture went, or the queue ended (WM_QUIT)
    Gone,        // the window was destroyed meanwhile
};
class DragTracker {
public:
    virtual ~DragTracker() = default;
    virtual void pointer(POINT screen) = 0;
    virtual DragStep press(POINT screen) = 0;   // a button pressed
    virtual DragStep release(POINT screen) = 0; // the left button released
    virtual DragStep key(UINT virtual_key) = 0;
    virtual void cancel() = 0; // after a Cancel: put back what the drag changed
};
DragEnd run_drag_loop(HWND window, DragTracker& tracker);

// False for a top-level window on a desktop that places windows itself:
// nothing but the desktop's own drag from the caption can move it.
bool window_system_moves(HWND window);
// Moves the window by the mouse from `grab` while the button is down when
// `follow_mouse` is set, else by the arrow keys; true when the move was kept.
bool run_move_loop(HWND window, bool follow_mouse, POINT grab);
// Sizes the window by the edges a WMSZ_ code names, by the mouse from `grab`;
// with 0, by the keyboard, whose first arrow keys pick the edges. True when the
// new size was kept.
bool run_size_loop(HWND window, UINT wmsz, POINT grab);
// The next message of a loop the frame runs itself; false when the loop must end.
bool next_loop_message(MSG& msg);

// What a display that draws no frame of its own (or one that must answer the
// desktop's questions about it) can ask of the frame: the hit-test code at a
// point on the screen, and the system command a press there starts, 0 when none
// (the client area, a disabled box).
int frame_hit_at(HWND window, POINT screen);
UINT frame_command_for_hit(HWND window, int hit);

// Forgets what the frame keeps for a window (its icons, its system menu). The
// window system calls it while the window is destroyed, after WM_NCDESTROY.
void frame_forget_window(HWND window);

} // namespace pn::user
