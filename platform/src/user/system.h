// The frame's sizes, as the system metrics report them; its hit test and drawing are the frame's (frame.h).
#pragma once

#include "user/window.h"

namespace pn::user {

struct FrameInsets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
FrameInsets frame_insets(DWORD style, DWORD ex_style);
int caption_height(DWORD style, DWORD ex_style);
RECT client_from_window(const RECT& window_rect, DWORD style, DWORD ex_style);
// The display's work area in the program's pixels, for the window about to
// maximise (one screen: the same for every window).
RECT work_area_of(const Window* window);

} // namespace pn::user
