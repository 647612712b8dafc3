// The system menu and the public pop-up calls. A window's system menu is built
// from its styles; GetSystemMenu(FALSE) hands out the window's own copy, which
// the application may extend, and the states of its standard entries are brought
// up to date each time it opens (Restore only for a minimised window, and so on).
#include <platform/menus.h>
#include <platform/user.h>

#include "user/frame.h"
#include "user/frame_state.h"
#include "user/menu_model.h"
#include "user/menu_tracker.h"

namespace pn::user {

namespace {

HMENU build_system_menu(HWND window) {
    const DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr)
        return nullptr;
    const bool boxes = (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0 && (style & WS_CHILD) == 0;
    if (boxes)
        AppendMenuA(menu, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenuA(menu, MF_STRING, SC_MOVE, "&Move");
    // A window with boxes shows Size greyed when it has no sizing border.
    if (boxes || (style & WS_THICKFRAME))
        AppendMenuA(menu, MF_STRING, SC_SIZE, "&Size");
    if (boxes) {
        AppendMenuA(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
        AppendMenuA(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    }
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | MF_DEFAULT, SC_CLOSE, "&Close\tAlt+F4");
    if (Menu* record = menu_from_handle(menu))
        record->system_owner = window;
    return menu;
}

void update_system_menu_states(HWND window, HMENU menu) {
    const DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    const bool iconic = IsIconic(window) != FALSE;
    const bool zoomed = IsZoomed(window) != FALSE;
    auto enable = [&](UINT command, bool on) { EnableMenuItem(menu, command, on ? MF_ENABLED : MF_GRAYED); };
    enable(SC_RESTORE, iconic || zoomed);
    // Greyed where the desktop alone moves the window: it does so only from a
    // drag of the caption.
    enable(SC_MOVE, !zoomed && window_system_moves(window));
    enable(SC_SIZE, (style & WS_THICKFRAME) != 0 && !iconic && !zoomed);
    enable(SC_MINIMIZE, (style & WS_MINIMIZEBOX) != 0 && !iconic);
    enable(SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) != 0 && !zoomed);
}

bool has_system_menu(HWND window) {
    return IsWindow(window) && (GetWindowLongA(window, GWL_STYLE) & WS_SYSMENU) != 0;
}

} // namespace

UINT track_system_menu(HWND window, POINT at, MenuStart start, UINT align_flags) {
    if (!has_system_menu(window) || menu_tracking())
        return 0;
    FrameState* state = frame_state(window);
    // The stored handle is tested because the application receives it from GetSystemMenu and may
    // have destroyed the menu. Without a live copy, a temporary menu is built for this one showing
    // and destroyed afterwards.
    HMENU own = state != nullptr && IsMenu(state->system_menu) ? state->system_menu : nullptr;
    HMENU menu = own != nullptr ? own : build_system_menu(window);
    if (menu == nullptr)
        return 0;
    update_system_menu_states(window, menu);
    TrackRequest request;
    request.menu = menu;
    request.at = at;
    request.flags = align_flags;
    request.owner = window;
    request.system_menu = true;
    request.start = start;
    TrackResult result = track_menu(request);
    if (own == nullptr)
        DestroyMenu(menu);
    // The tracker dispatches messages while it runs, so the window may be gone by the time a
    // command comes back.
    if (result.command != 0 && IsWindow(window)) {
        POINT cursor{};
        GetCursorPos(&cursor);
        // The cursor position goes along with a choice made by mouse; a keyboard choice sends 0
        // instead.
        LPARAM where = result.by_keyboard ? 0 : MAKELPARAM(cursor.x, cursor.y);
        PostMessageA(window, WM_SYSCOMMAND, result.command, where);
    }
    return result.command;
}

} // namespace pn::user

HMENU WINAPI GetSystemMenu(HWND hWnd, BOOL bRevert) {
    using namespace pn::user;
    if (!has_system_menu(hWnd))
        return nullptr;
    FrameState* state = frame_state(hWnd);
    if (state == nullptr)
        return nullptr;
    // Reverting discards the window's own copy and returns null. The next call with FALSE builds a
    // new one from the current styles.
    if (bRevert) {
        if (IsMenu(state->system_menu))
            DestroyMenu(state->system_menu);
        state->system_menu = nullptr;
        return nullptr;
    }
    if (!IsMenu(state->system_menu))
        state->system_menu = build_system_menu(hWnd);
    return state->system_menu;
}

BOOL WINAPI TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hWnd, LPTPMPARAMS) {
    using namespace pn::user;
    // One menu can be tracked at a time, so a call made from a handler during tracking fails here.
    if (!IsMenu(hMenu) || !IsWindow(hWnd) || menu_tracking())
        return FALSE;
    TrackRequest request;
    request.menu = hMenu;
    request.at = POINT{x, y};
    request.flags = uFlags;
    request.owner = hWnd;
    TrackResult result = track_menu(request);
    // With TPM_RETURNCMD the result is the chosen command, or 0 when the menu was dismissed, and
    // no WM_COMMAND is posted. Without it, TRUE says that the call got as far as tracking, not
    // that something was chosen.
    if (uFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(result.command);
    if (result.command != 0 && !(uFlags & TPM_NONOTIFY))
        PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(result.command, 0), 0);
    return TRUE;
}

BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*) {
    return TrackPopupMenuEx(hMenu, uFlags, x, y, hWnd, nullptr);
}

// Just asks for the end: the windows are closed by track_menu when its loop sees the request, so
// they still exist when this returns.
BOOL WINAPI EndMenu() {
    if (!pn::user::menu_tracking())
        return FALSE;
    pn::user::end_menu_tracking();
    return TRUE;
}
