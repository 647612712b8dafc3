// The pop-up menu tracker: shows a menu (and the pop-ups it opens) as top-level
// pop-up windows and runs its own message loop until an entry is chosen or the
// menu is dismissed. The loop takes the keyboard and mouse messages itself and
// dispatches everything else, so windows behind the menu keep painting.
#pragma once

#include <platform/wintypes.h>

namespace pn::user {

enum class MenuStart {
    Mouse,    // nothing selected until the mouse goes over an entry
    Keyboard, // the first enabled entry selected, as after Alt+Space
};

struct TrackRequest {
    HMENU menu = nullptr;
    POINT at{};               // where the menu's top-left corner goes on the screen
    UINT flags = 0;           // TPM_ alignment flags
    HWND owner = nullptr;     // receives the menu's notifications
    bool system_menu = false; // tells WM_INITMENUPOPUP that this is a system menu
    MenuStart start = MenuStart::Mouse;
};

struct TrackResult {
    UINT command = 0; // 0 when nothing was chosen
    bool by_keyboard = false;
};

TrackResult track_menu(const TrackRequest& request);

// Tracks the window's system menu at `at` (TPM_ alignment flags) and posts the
// command chosen as WM_SYSCOMMAND; returns it, or 0.
UINT track_system_menu(HWND window, POINT at, MenuStart start, UINT align_flags);

// True while a menu is being tracked (menus do not nest).
bool menu_tracking();
void end_menu_tracking();

} // namespace pn::user
