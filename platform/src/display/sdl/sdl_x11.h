// What SDL2 cannot be told on X11: to map a window without giving it the focus,
// to outlive a request that names a window it has just destroyed, and to read
// the screen's density that the desktop announces.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pn::display::sdl {

// Maps or unmaps the window directly on the X server, which keeps the keyboard
// focus where it is (SDL's own showing hands every window the focus when no
// window manager runs, and echoes every held key on the way). False when the
// window is not an X11 window; the caller then uses SDL's way.
enum class Mapping : uint8_t { Unmapped, Mapped };
bool x11_set_mapped(SDL_Window* window, Mapping mapping);

// SDL shows an X11 window by waiting, without any limit, for the server to say
// it was mapped; under a window manager that is slow to map it, or never does
// (it may drop a map request that races with its own unmanaging of the
// window), the whole program would freeze there. This maps the window first and
// waits at most `timeout_ms` for it to be mapped, which makes SDL's own wait
// return at once. False only when it is an X11 window that was not mapped in
// time: the caller must not ask SDL to show it then (SDL hears of the mapping
// when the window manager gets to it). True for windows of other drivers.
bool x11_map_before_showing(SDL_Window* window, int timeout_ms);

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

// True when a window manager has announced itself on the window's screen (the
// root's _NET_SUPPORTING_WM_CHECK names a window that names itself back).
bool x11_window_manager_runs(SDL_Window* window);

// The window's class (WM_CLASS: instance and class both `id`).
void x11_set_class(SDL_Window* window, const std::string& id);
// _NET_WM_ICON with every image (0xAARRGGBB, width * height each). False when
// the window is not an X11 window; the caller then uses SDL's way.
struct X11Icon {
    const uint32_t* argb = nullptr;
    int width = 0;
    int height = 0;
};
bool x11_set_icons(SDL_Window* window, const std::vector<X11Icon>& icons);
// A dialog of `owner`: WM_TRANSIENT_FOR it and _NET_WM_WINDOW_TYPE_DIALOG.
void x11_set_owner(SDL_Window* window, SDL_Window* owner);

// What the display reads of the X server before SDL opens it, over a connection
// of its own, closed again at once.
struct X11Desktop {
    // The dots per inch that the desktop gives programs: the X server's
    // `Xft.dpi` resource (in RESOURCE_MANAGER, where the desktop's settings put
    // it). 0 when it is absent or outside the 48 to 480 that the platform shows.
    int dots_per_inch = 0;
    // Whether a key of the keyboard's map starts a compose sequence.
    bool keyboard_composes = true;
};
// False when there is no X server to read (DISPLAY names none that answers).
bool x11_read_desktop(X11Desktop& desktop);

// Xlib's input method reads the locale's whole table of compose sequences as it
// is opened, which SDL does as it opens the display: thousands of sequences, a
// sixth of the program's start-up, for a keyboard that may have no key to begin
// one with. A key that can begin a sequence is a dead key or the compose key.
bool keys_compose(const unsigned long* keysyms, size_t count);
// The table is read unless nothing can use it: the keyboard has no key to begin
// a sequence, the user named no table of their own (XCOMPOSEFILE, an XCompose
// file in the configuration folder or ~/.XCompose), and XMODIFIERS names no
// input method, which may do its own composing or hand it back.
bool compose_table_wanted(bool keyboard_composes);
// Holds XCOMPOSEFILE at an empty table while it lives, when the table is not
// wanted, so that SDL's input method reads nothing; what was there comes back
// after. The method still turns every key into its text.
class NoComposeTable {
public:
    explicit NoComposeTable(bool wanted);
    ~NoComposeTable();
    NoComposeTable(const NoComposeTable&) = delete;
    NoComposeTable& operator=(const NoComposeTable&) = delete;

private:
    bool m_replaced = false;
};
// The same read from the resources' text ("name:\tvalue" lines); a value with a
// fraction is rounded. A value that is no plain decimal number or lies outside
// 48 to 480 gives 0 and says why in `complaint`.
int xft_dots_per_inch(std::string_view resources, std::string* complaint = nullptr);

// The desktop's names of a key (its keysym at the shift level held, the
// keysym's name and the X key code), looked up in the keyboard map of the
// window's connection. False, and nothing set, when the window is not an X11
// window or the key has no keysym.
bool x11_key_names(SDL_Window* window, const SDL_Keysym& key, bool shifted, uint32_t& symbol, uint32_t& code,
                   std::string& name);

} // namespace pn::display::sdl
