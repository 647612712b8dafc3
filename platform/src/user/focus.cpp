// The keyboard focus, the active window and the mouse capture, and where each of
// them goes when its window hides, is disabled or is destroyed.
#include "user/window.h"
#include "user/geometry.h"
#include "user/surfaces.h"
#include "user/focus.h"

namespace pn::user {
namespace {

// Handles are kept, not pointers, because a window may vanish while one of them still names it.
// Readers go through live(), which turns a stale handle into none.
HWND g_focus = nullptr;
HWND g_active = nullptr;
HWND g_capture = nullptr;

// A window in the middle of being destroyed still counts, so it can be told of its losses; only
// Life::Gone is refused.
Window* live(HWND hwnd) {
    Window* window = window_from_handle(hwnd);
    return window && window->life != Life::Gone ? window : nullptr;
}

bool within(const Window* outer, HWND hwnd) {
    const Window* window = window_from_handle(hwnd);
    return window && (window == outer || is_descendant(outer, window));
}

// Accepts a null window, which lets the caller pass an owner that may not exist. Windows inside
// the leaving one are refused, as they go with it.
bool can_activate(const Window* window, const Window* leaving) {
    return window && window != leaving && !is_descendant(leaving, window) && (window->style & WS_VISIBLE) &&
           is_enabled(window) && !(window->style & WS_MINIMIZE) && window->life != Life::Destroying;
}

// The window that takes over when the active one goes: its owner, else the
// topmost window that can be active.
void activate_another(Window* leaving) {
    Window* next = nullptr;
    if (can_activate(leaving->owner, leaving))
        next = leaving->owner;
    for (Window* top : desktop().children) {
        if (next)
            break;
        if (can_activate(top, leaving))
            next = top;
    }
    if (next) {
        activate_window(next, WA_ACTIVE);
        return;
    }
    // Nobody can take over. The old window is told while it is still the active one, and g_active
    // is cleared only if its handlers have not activated another window meanwhile.
    const HWND old = g_active;
    if (Window* window = live(old)) {
        send(window, WM_NCACTIVATE, FALSE, 0);
        send(window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    }
    if (g_active == old)
        g_active = nullptr;
}

} // namespace

// A child stands for its top-level window, and null leaves none active. Returns the window active
// before, or null when the target is disabled.
HWND activate_window(Window* window, WORD state) {
    const HWND old = g_active;
    if (window)
        window = top_level_of(window);
    const HWND hwnd = window ? window->handle : nullptr;
    if (window && !is_enabled(window))
        return nullptr;
    if (old == hwnd)
        return old;
    CallDepth depth;
    if (Window* previous = live(old)) {
        previous->caption_active = false;
        send(previous, WM_NCACTIVATE, FALSE, 0);
        send(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, (previous->style & WS_MINIMIZE) ? 1 : 0),
             reinterpret_cast<LPARAM>(hwnd));
    }
    // Set between the two halves: the old window hears of its loss while still active, the new one
    // of its gain when already active.
    g_active = hwnd;
    // The handlers above may have destroyed the new window, in which case the focus is dropped as
    // if none had been asked for.
    if (!window || !live(hwnd)) {
        if (g_focus)
            SetFocus(nullptr);
        return old;
    }
    raise_to_top(window);
    sync_surface_activation(window);
    raise_win_event(EVENT_SYSTEM_FOREGROUND, hwnd);
    window->caption_active = true;
    send(window, WM_NCACTIVATE, TRUE, 0);
    if (live(hwnd))
        send(window, WM_ACTIVATE, MAKEWPARAM(state, (window->style & WS_MINIMIZE) ? 1 : 0),
             reinterpret_cast<LPARAM>(old));
    // The focus does not stay in a window that is no longer active.
    if (g_active == hwnd && g_focus && !within(window, g_focus))
        SetFocus(nullptr);
    return old;
}

// Capture goes first, then focus, then activation. The focus passes to a usable parent when a
// child is hidden or destroyed, but to nobody when it is disabled; a disabled window also stays
// active.
void window_leaving(Window* window, Leaving how) {
    CallDepth depth;
    if (g_capture && within(window, g_capture))
        ReleaseCapture();
    if (g_focus && within(window, g_focus)) {
        Window* parent = window->is_child() ? window->parent : nullptr;
        if (how != Leaving::Disabled && parent && is_really_visible(parent) && is_enabled(parent) &&
            parent->life == Life::Alive)
            SetFocus(parent->handle);
        else
            SetFocus(nullptr);
    }
    if (how != Leaving::Disabled && g_active == window->handle)
        activate_another(window);
}

} // namespace pn::user

using namespace pn::user;

HWND SetFocus(HWND hwnd) {
    CallDepth depth;
    const HWND old = live(g_focus) ? g_focus : nullptr;
    if (!hwnd) {
        // Cleared before the message, so a handler that asks for the focus finds none.
        g_focus = nullptr;
        if (Window* previous = live(old))
            send(previous, WM_KILLFOCUS, 0, 0);
        return old;
    }
    Window* window = live(hwnd);
    if (!window || window->is_desktop() || !is_enabled(window))
        return nullptr;
    Window* top = top_level_of(window);
    // Activation comes first, since the focus may only lie in the active window. Its handlers can
    // destroy the target, hence the check after it.
    if (top && top->handle != g_active) {
        activate_window(top, WA_ACTIVE);
        if (!live(hwnd))
            return nullptr;
    }
    // Read again because activation may have moved the focus: the default answer to WM_ACTIVATE
    // focuses the top-level window. That window then loses it to the child, while the caller is
    // still given the holder from before the call.
    const HWND current = live(g_focus) ? g_focus : nullptr;
    if (current == hwnd)
        return old;
    if (Window* previous = live(current)) {
        // Sent while g_focus still names the loser, so any change seen afterwards was made by the
        // handler, and its choice stands.
        send(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
        // The handler moved the focus itself.
        if (g_focus != current)
            return old;
    }
    if (!live(hwnd))
        return nullptr;
    g_focus = hwnd;
    raise_win_event(EVENT_OBJECT_FOCUS, hwnd);
    send(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(current), 0);
    return old;
}

HWND GetFocus() {
    return live(g_focus) ? g_focus : nullptr;
}

HWND SetActiveWindow(HWND hwnd) {
    // A null window leaves no window active.
    if (!hwnd)
        return activate_window(nullptr, WA_INACTIVE);
    Window* window = live(hwnd);
    if (!window || window->is_desktop())
        return nullptr;
    return activate_window(window, WA_ACTIVE);
}

HWND GetActiveWindow() {
    return live(g_active) ? g_active : nullptr;
}

HWND GetForegroundWindow() {
    return GetActiveWindow();
}

BOOL SetForegroundWindow(HWND hwnd) {
    Window* window = live(hwnd);
    if (!window)
        return FALSE;
    activate_window(window, WA_ACTIVE);
    // Judged by the outcome, so a disabled window gives FALSE.
    return g_active == top_level_of(window)->handle;
}

HWND SetCapture(HWND hwnd) {
    Window* window = live(hwnd);
    const HWND old = live(g_capture) ? g_capture : nullptr;
    if (!window)
        return old;
    CallDepth depth;
    // Changed before the old holder is told, so its handler already sees the new one. Taking the
    // capture again sends nothing.
    g_capture = hwnd;
    if (old && old != hwnd)
        send(live(old), WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL ReleaseCapture() {
    const HWND old = live(g_capture) ? g_capture : nullptr;
    // Cleared first, so a handler that releases again finds no holder and sends no second message.
    g_capture = nullptr;
    if (old) {
        CallDepth depth;
        send(live(old), WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture() {
    return live(g_capture) ? g_capture : nullptr;
}
