// What SDL2 cannot be told on X11: to map a window without giving it the focus,
// and the screen's density that the desktop announces.
#pragma once

#include <SDL.h>

#include <string_view>

namespace pn::display::sdl {

// Maps or unmaps the window directly on the X server, which keeps the keyboard
// focus where it is (SDL's own showing hands every window the focus when no
// window manager runs, and echoes every held key on the way). False when the
// window is not an X11 window; the caller then uses SDL's way.
bool x11_set_mapped(SDL_Window* window, bool mapped);

// The dots per inch that the desktop gives programs: the X server's `Xft.dpi`
// resource (in RESOURCE_MANAGER, where the desktop's settings put it). 0 when
// it is absent, not X11, or outside the 48 to 480 that the platform shows.
int x11_dots_per_inch();
// The same read from the resources' text ("name:\tvalue" lines); a value with a
// fraction is rounded.
int xft_dots_per_inch(std::string_view resources);

} // namespace pn::display::sdl
