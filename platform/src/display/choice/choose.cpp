// Which desktop the process shows its windows on. A Wayland session gets the
// Wayland display when its compositor answers; X gets the SDL one. PENNORA_DISPLAY
// names either outright ("wayland", "x11"), for a session that offers both.
#include <platform/desktop.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "display/sdl/sdl_display.h"
#include "display/wayland/wayland_open.h"

BOOL PnDisplayChosen() {
    return pn::display::chosen() ? TRUE : FALSE;
}

// Every failure returns before set_current, so the display in use stays as it was; `failure` may
// be null and is written only on failure.
BOOL PnUseDesktopDisplay(std::string* failure) {
    const char* named = std::getenv("PENNORA_DISPLAY");
    const std::string_view choice = named ? named : "";
    if (!choice.empty() && choice != "wayland" && choice != "x11") {
        if (failure)
            *failure = "PENNORA_DISPLAY=\"" + std::string(choice) + "\" names no display: wayland or x11";
        return FALSE;
    }
    std::string wayland_failure;
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    // Naming wayland tries it even without WAYLAND_DISPLAY; with nothing named, that variable must
    // be set and non-empty. Naming x11 skips this block.
    if (choice == "wayland" || (choice.empty() && socket && *socket)) {
        if (auto display = pn::display::wayland::open_wayland(wayland_failure)) {
            pn::display::set_current(std::move(display));
            return TRUE;
        }
        // Without an explicit choice, a failed Wayland attempt falls through to SDL, its reason
        // kept in case SDL fails too.
        if (choice == "wayland") {
            if (failure)
                *failure = wayland_failure + " (PENNORA_DISPLAY=\"wayland\")";
            return FALSE;
        }
    }
    std::string why;
    auto display = pn::display::sdl::SdlDisplay::open(why);
    if (!display) {
        if (failure)
            *failure = wayland_failure.empty() ? why : why + "; " + wayland_failure;
        return FALSE;
    }
    pn::display::set_current(std::move(display));
    return TRUE;
}

// A refused id leaves the earlier one in place; 255 characters pass, 256 do not.
BOOL PnSetDesktopEntryId(const char* id) {
    if (!id || !*id)
        return FALSE;
    const std::string_view text(id);
    if (text.size() > 255)
        return FALSE;
    for (const char c : text) {
        // Explicit ranges keep the test independent of the locale; a space, a slash or a byte
        // above 127 is refused.
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '.' || c == '_' || c == '-';
        if (!allowed)
            return FALSE;
    }
    pn::display::set_desktop_entry_id(std::string(text));
    return TRUE;
}
