/*
 * Reports whether a display has been chosen, and makes the SDL desktop display current, keeping
 * the existing one if opening fails.
 */
#include <platform/desktop.h>

#include "display/sdl/sdl_display.h"

BOOL PnDisplayChosen() {
    return pn::display::chosen() ? TRUE : FALSE;
}

BOOL PnUseDesktopDisplay(std::string* failure) {
    std::string why;
    auto display = pn::display::sdl::SdlDisplay::open(why);
    if (!display) {
        if (failure)
            *failure = why;
        return FALSE;
    }
    pn::display::set_current(std::move(display));
    return TRUE;
}
