// Kept apart: the X headers define macros (None, Status, Bool) that the rest of
// the display's code must not see.
#include "display/sdl/sdl_x11.h"

#include <SDL_syswm.h>

namespace pn::display::sdl {

bool x11_set_mapped(SDL_Window* window, bool mapped) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    if (mapped)
        XMapRaised(info.info.x11.display, info.info.x11.window);
    else
        XUnmapWindow(info.info.x11.display, info.info.x11.window);
    XSync(info.info.x11.display, False);
    return true;
#else
    (void)window;
    (void)mapped;
    return false;
#endif
}

int x11_connection_for_wait(SDL_Window* window, bool& queued) {
    queued = false;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return -1;
    // XPending flushes the requests and counts what was read already.
    queued = XPending(info.info.x11.display) > 0;
    return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
    return -1;
#endif
}

} // namespace pn::display::sdl
