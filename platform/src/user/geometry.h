// The window's geometry changes and where its parts lie on its top-level surface.
#pragma once

#include "user/window.h"

namespace pn::user {

// `flags` are SWP_ flags.
BOOL set_window_pos(Window* window, HWND insert_after, int x, int y, int width, int height, UINT flags);
void raise_to_top(Window* window);
// set_window_pos's own flag: the window changed between minimised, maximised
// and restored, which it hears in WM_SIZE even when its client size stayed.
inline constexpr UINT kSwpStateChanged = 0x8000;
// The window's maximised place and its tracking sizes: the defaults, as the
// window's WM_GETMINMAXINFO leaves or changes them.
MINMAXINFO tracking_limits(Window* window);
// Which rectangle of a window a context or a geometry question is about.
enum class Area : uint8_t {
    Client,
    Window, // the frame and the client area
};
// The part of a window that shows on its top-level surface, in surface
// coordinates: its rectangle (client or whole) cut by every ancestor's client area.
RECT visible_part_on_surface(const Window* window, Area area);
// Where a window's client (or whole-window) origin lies on its top-level surface.
POINT origin_on_surface(const Window* window, Area area);

} // namespace pn::user
