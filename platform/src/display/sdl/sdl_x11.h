// What SDL2 cannot be told on X11: to map a window without giving it the focus,
// and to outlive a request that names a window it has just destroyed.
#pragma once

#include <SDL.h>

namespace pn::display::sdl {

// Maps or unmaps the window directly on the X server, which keeps the keyboard
// focus where it is (SDL's own showing hands every window the focus when no
// window manager runs, and echoes every held key on the way). False when the
// window is not an X11 window; the caller then uses SDL's way.
bool x11_set_mapped(SDL_Window* window, bool mapped);

// SDL wakes its own wait for events by sending a message to its newest window
// over a second connection to the server. When that window is a pop-up that the
// first connection destroys meanwhile, the server answers BadWindow, and Xlib's
// own handler ends the program. The display names each window it is about to
// destroy here; errors about those windows are ignored, all others go on to the
// handler that was there before. Installed once, with the first call.
void x11_window_going(SDL_Window* window);

// The X connection of the window, to wait on beside other descriptors: -1 when
// the window is not an X11 window. Sends what is buffered first; `queued` says
// whether events already wait in the library's queue (no need to wait then).
int x11_connection_for_wait(SDL_Window* window, bool& queued);

} // namespace pn::display::sdl
