// What SDL2 cannot be told on X11: to map a window without giving it the focus.
#pragma once

#include <SDL.h>

namespace pn::display::sdl {

// Maps or unmaps the window directly on the X server, which keeps the keyboard
// focus where it is (SDL's own showing hands every window the focus when no
// window manager runs, and echoes every held key on the way). False when the
// window is not an X11 window; the caller then uses SDL's way.
bool x11_set_mapped(SDL_Window* window, bool mapped);

// The X connection of the window, to wait on beside other descriptors: -1 when
// the window is not an X11 window. Sends what is buffered first; `queued` says
// whether events already wait in the library's queue (no need to wait then).
int x11_connection_for_wait(SDL_Window* window, bool& queued);

} // namespace pn::display::sdl
