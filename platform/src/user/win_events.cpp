// Accessibility events: the window system raises one wherever something a screen
// reader reads changes (a window made, shown, focused, renamed, its state or
// place changed), and a custom control raises its own through NotifyWinEvent.
// The listener lives above the controls; this layer only passes the news on.
#include <platform/accessibility.h>

#include <algorithm>

#include "user/window.h"

namespace pn::user {

namespace {

WinEventListener g_listener = nullptr;

} // namespace

void set_win_event_listener(WinEventListener listener) {
    g_listener = listener;
}

void raise_win_event(DWORD event, HWND hwnd, LONG object, LONG child) {
    if (g_listener)
        g_listener(event, hwnd, object, child);
}

} // namespace pn::user

using namespace pn::user;

void NotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild) {
    if (window_from_handle(hwnd))
        raise_win_event(event, hwnd, idObject, idChild);
}

BOOL PnSetAccessibleRole(HWND hwnd, DWORD role) {
    Window* window = window_from_handle(hwnd);
    if (!window || role >= PN_ROLE_COUNT)
        return FALSE;
    if (window->accessible_role != role) {
        window->accessible_role = role;
        // The classic system has no event of its own for a new role; a state
        // change makes a listener read the object again.
        raise_win_event(EVENT_OBJECT_STATECHANGE, hwnd);
    }
    return TRUE;
}

BOOL PnSetAccessibleDescription(HWND hwnd, LPCSTR description) {
    Window* window = window_from_handle(hwnd);
    if (!window)
        return FALSE;
    const std::string text = description ? description : "";
    if (window->accessible_description != text) {
        window->accessible_description = text;
        raise_win_event(EVENT_OBJECT_DESCRIPTIONCHANGE, hwnd);
    }
    return TRUE;
}

int PnGetAccessibleDescription(HWND hwnd, LPSTR buffer, int cchMax) {
    const Window* window = window_from_handle(hwnd);
    if (!window || !buffer || cchMax <= 0)
        return 0;
    const size_t count = std::min(window->accessible_description.size(), static_cast<size_t>(cchMax - 1));
    window->accessible_description.copy(buffer, count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

DWORD PnGetAccessibleRole(HWND hwnd) {
    const Window* window = window_from_handle(hwnd);
    return window ? window->accessible_role : PN_ROLE_PANE;
}

BOOL PnSetAccessibleRange(HWND hwnd, double minimum, double maximum) {
    Window* window = window_from_handle(hwnd);
    if (!window || !(minimum <= maximum))
        return FALSE;
    // Read when asked: the bus has no news of a changed range to pass on.
    window->has_accessible_range = true;
    window->accessible_minimum = minimum;
    window->accessible_maximum = maximum;
    return TRUE;
}

BOOL PnGetAccessibleRange(HWND hwnd, double* minimum, double* maximum) {
    const Window* window = window_from_handle(hwnd);
    if (!window || !window->has_accessible_range)
        return FALSE;
    if (minimum)
        *minimum = window->accessible_minimum;
    if (maximum)
        *maximum = window->accessible_maximum;
    return TRUE;
}
