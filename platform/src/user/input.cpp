// Input: the display's events become window messages. An event is turned into
// messages only when a loop asks for input, one event at a time, so that what an
// earlier message changed (the focus, the capture, the active window) decides
// where the next one goes.
#include <cstdlib>
#include <deque>

#include "display/display.h"
#include "user/window.h"
#include "user/geometry.h"
#include "user/surfaces.h"
#include "user/focus.h"
#include "user/input.h"

namespace pn::user {
namespace {

// Never destroyed: windows of static objects may still go away while the process ends.
std::deque<display::Event>& g_events = *new std::deque<display::Event>;
// Messages wait here after an event has been resolved. One event may give none, one or several: a
// text event gives one for each byte.
std::deque<MSG>& g_messages = *new std::deque<MSG>;
BYTE g_key_state[256] = {};   // as of the last input message taken from the queue
BYTE g_async_state[256] = {}; // as of the last event the display delivered
// This follows the mouse events as they are resolved, so it can lag behind events that are still
// waiting in g_events.
POINT g_cursor{};
HCURSOR g_cursor_shape = nullptr;

// The last button press, kept for recognising a double click. A null hwnd means there is none to
// pair with.
struct Click {
    HWND hwnd = nullptr;
    UINT message = 0;
    DWORD time = 0;
    POINT point{};
};
Click g_last_click;
KeyListener g_key_listener = nullptr;
// A key press a listener took: the characters it types go with it.
bool g_key_taken = false;

void set_state(BYTE* table, UINT key, bool down) {
    if (key >= 256)
        return;
    // Bit 0x80 says the key is down and bit 0x01 flips on each fresh press. From 0x00 a press
    // gives 0x81, the release 0x01, the next press 0x80 and its release 0x00. A repeated press
    // while the key is held leaves the toggle alone.
    if (down && !(table[key] & 0x80))
        table[key] ^= 0x01; // toggled on every press
    table[key] = static_cast<BYTE>((table[key] & 0x01) | (down ? 0x80 : 0));
}

UINT generic_key(UINT key) {
    switch (key) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return key;
    }
}

UINT button_key(display::MouseButton button) {
    switch (button) {
    case display::MouseButton::Left:
        return VK_LBUTTON;
    case display::MouseButton::Right:
        return VK_RBUTTON;
    case display::MouseButton::Middle:
        return VK_MBUTTON;
    default:
        return 0;
    }
}

void note_async(const display::Event& event) {
    switch (event.type) {
    case display::EventType::KeyDown:
    case display::EventType::KeyUp: {
        const bool down = event.type == display::EventType::KeyDown;
        set_state(g_async_state, event.virtual_key, down);
        // For a key without a left and right form this sets the same entry twice. That does no
        // harm, as the second call finds the key already in that state and does not toggle it.
        set_state(g_async_state, generic_key(event.virtual_key), down);
        break;
    }
    case display::EventType::MouseDown:
    case display::EventType::MouseUp:
        set_state(g_async_state, button_key(event.button), event.type == display::EventType::MouseDown);
        break;
    default:
        break;
    }
}

WPARAM mouse_key_flags() {
    WPARAM flags = 0;
    // The flags come from g_key_state rather than the newer asynchronous table, so they match the
    // message's place in the sequence of input.
    if (g_key_state[VK_LBUTTON] & 0x80)
        flags |= MK_LBUTTON;
    if (g_key_state[VK_RBUTTON] & 0x80)
        flags |= MK_RBUTTON;
    if (g_key_state[VK_MBUTTON] & 0x80)
        flags |= MK_MBUTTON;
    if (g_key_state[VK_SHIFT] & 0x80)
        flags |= MK_SHIFT;
    if (g_key_state[VK_CONTROL] & 0x80)
        flags |= MK_CONTROL;
    return flags;
}

enum class Part : uint8_t { Client, Frame };
enum class Clicks : uint8_t { Single, Double };

// Client messages for each button, then the non-client ones: down, up, double click.
UINT mouse_message(display::EventType type, display::MouseButton button, Part part, Clicks clicks) {
    const bool client = part == Part::Client;
    if (type == display::EventType::MouseMove)
        return client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
    UINT down = WM_LBUTTONDOWN;
    if (button == display::MouseButton::Right)
        down = WM_RBUTTONDOWN;
    else if (button == display::MouseButton::Middle)
        down = WM_MBUTTONDOWN;
    // The three messages of a button are consecutive, so a right release is 0x0204 + 1 = 0x0205.
    // For the frame the same distance is counted from WM_NCLBUTTONDOWN: 0x0205 - 0x0201 + 0x00A1 =
    // 0x00A5, the non-client right release.
    UINT message = down + (type == display::EventType::MouseUp ? 1 : clicks == Clicks::Double ? 2 : 0);
    if (!client)
        message = message - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN;
    return message;
}

void queue(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const display::Event& event) {
    g_messages.push_back(MSG{hwnd, message, wParam, lParam, event.time_ms, POINT{event.x, event.y}});
}

bool is_double_click(HWND hwnd, UINT down_message, const display::Event& event) {
    const Click last = g_last_click;
    // Each press is recorded before it is compared, so a press that fails the test becomes the
    // first half of the next pair. The distance allowed is half the system metric either way: a
    // metric of 4 permits 2 pixels.
    g_last_click = Click{hwnd, down_message, event.time_ms, POINT{event.x, event.y}};
    if (last.hwnd != hwnd || last.message != down_message ||
        event.time_ms - last.time > GetDoubleClickTime() ||
        std::abs(event.x - last.point.x) > GetSystemMetrics(SM_CXDOUBLECLK) / 2 ||
        std::abs(event.y - last.point.y) > GetSystemMetrics(SM_CYDOUBLECLK) / 2)
        return false;
    g_last_click = Click{}; // a third click starts again
    return true;
}

void resolve_mouse(const display::Event& event) {
    g_cursor = POINT{event.x, event.y};
    const POINT point{event.x, event.y};
    // Buttons enter the key state here, before the message is built, so a press carries its own
    // button in the flags and a release does not. Keys differ: theirs changes when the message is
    // taken from the queue.
    if (event.type == display::EventType::MouseDown || event.type == display::EventType::MouseUp)
        set_state(g_key_state, button_key(event.button), event.type == display::EventType::MouseDown);

    if (event.type == display::EventType::MouseWheel) {
        // The wheel goes to the window with the focus, or else the active one, wherever the
        // pointer is. Its point stays in screen coordinates.
        HWND target = GetFocus() ? GetFocus() : GetActiveWindow();
        if (target && is_enabled(window_from_handle(target)))
            queue(target, WM_MOUSEWHEEL, MAKEWPARAM(mouse_key_flags(), static_cast<WORD>(event.wheel_delta)),
                  MAKELPARAM(point.x, point.y), event);
        return;
    }

    const bool down = event.type == display::EventType::MouseDown;
    const UINT down_message =
        mouse_message(display::EventType::MouseDown, event.button, Part::Client, Clicks::Single);
    LRESULT hit = HTCLIENT;
    // A captured mouse skips the hit test, the activation and WM_SETCURSOR. The hit stays
    // HTCLIENT, so the window gets client messages even for points outside it.
    HWND target = GetCapture();
    if (!target) {
        target = WindowFromPoint(point);
        Window* window = window_from_handle(target);
        if (!window)
            return;
        Window* top = top_level_of(window);
        // A window disabled under a modal dialog takes no input; a click on it
        // brings the dialog forward instead.
        if (!top || !is_enabled(top)) {
            if (down && top)
                if (Window* popup = window_from_handle(GetWindow(top->handle, GW_ENABLEDPOPUP)))
                    activate_window(popup, WA_ACTIVE);
            return;
        }
        hit = send(window, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
        const UINT raw_message = mouse_message(event.type, event.button,
                                               hit == HTCLIENT ? Part::Client : Part::Frame, Clicks::Single);
        if (down && top->handle != GetActiveWindow()) {
            // Only a press in a window that is not active asks this question. The two answers that
            // eat the click end here, so no button message is queued for it.
            const LRESULT answer = send(window, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->handle),
                                        MAKELPARAM(static_cast<WORD>(hit), raw_message));
            if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) && window_from_handle(top->handle))
                activate_window(top, WA_CLICKACTIVE);
            if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT)
                return;
        }
        // Activation runs handlers that may destroy the target, so it is looked up before
        // WM_SETCURSOR and again after it.
        if (!window_from_handle(target))
            return;
        send(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
             MAKELPARAM(static_cast<WORD>(hit), raw_message));
        if (!window_from_handle(target))
            return;
    }
    Window* window = window_from_handle(target);
    if (!window)
        return;
    const bool client = hit == HTCLIENT;
    bool double_click = false;
    if (down) {
        const bool wants =
            !client || (window->window_class && (window->window_class->registered.style & CS_DBLCLKS));
        // Adding 0x1000 gives frame presses a value of their own, so a press on the frame and one
        // in the client area do not pair up. is_double_click stands first in the expression
        // because it must record every press, even for a window that wants no double clicks.
        double_click = is_double_click(target, client ? down_message : down_message + 0x1000, event) && wants;
    }
    const UINT message = mouse_message(event.type, event.button, client ? Part::Client : Part::Frame,
                                       double_click ? Clicks::Double : Clicks::Single);
    if (client) {
        // Client messages carry client coordinates; the frame ones below carry screen coordinates
        // and the hit code. Each coordinate is cut to 16 bits, so -5 travels as 0xFFFB.
        POINT local = point;
        ScreenToClient(target, &local);
        queue(target, message, mouse_key_flags(),
              MAKELPARAM(static_cast<WORD>(local.x), static_cast<WORD>(local.y)), event);
    } else {
        queue(target, message, static_cast<WPARAM>(hit),
              MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)), event);
    }
}

void resolve_key(const display::Event& event) {
    const bool down = event.type == display::EventType::KeyDown;
    if (g_key_listener) {
        const bool taken = g_key_listener(event);
        // Only a press sets this flag. A release must not touch it, or the text event of a taken
        // key could lose its mark.
        if (down)
            g_key_taken = taken;
        if (taken) {
            // A taken key queues no message, so the state that next_input_message would otherwise
            // update has to be set here.
            set_state(g_key_state, event.virtual_key, down);
            set_state(g_key_state, generic_key(event.virtual_key), down);
            return;
        }
    }
    HWND target = GetFocus();
    const bool no_focus = target == nullptr;
    if (!target)
        target = GetActiveWindow();
    const UINT key = event.virtual_key;
    Window* window = window_from_handle(target);
    if (!window || !is_enabled(window)) {
        // No window takes it, but the key is down (or up) all the same.
        set_state(g_key_state, key, down);
        set_state(g_key_state, generic_key(key), down);
        return;
    }
    // The Alt key's own event counts as Alt whether or not the modifier is set in it.
    const bool alt = (event.modifiers & display::ModifierAlt) != 0 || generic_key(key) == VK_MENU;
    const bool control = (event.modifiers & display::ModifierControl) != 0;
    // Alt with Control counts as ordinary input, while F10 and any key pressed when no window has
    // the focus become system keys.
    const bool system = (alt && !control) || key == VK_F10 || no_focus;
    UINT message = down ? WM_KEYDOWN : WM_KEYUP;
    if (system)
        message = down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    // An event is resolved only when g_messages is empty, so this state already includes the
    // earlier key messages.
    const bool was_down = key < 256 && (g_key_state[key] & 0x80) != 0;
    // The low bits are a repeat count of 1. Bit 29 marks Alt, bit 30 a key that was already down
    // and bit 31 a release: a first press gives 0x00000001, a held key 0x40000001 and a release
    // 0xC0000001.
    LPARAM flags = 1;
    if (alt && !control)
        flags |= LPARAM{1} << 29;
    if (!down || was_down || event.repeat)
        flags |= LPARAM{1} << 30;
    if (!down)
        flags |= LPARAM{1} << 31;
    queue(target, message, key, static_cast<LPARAM>(static_cast<uint32_t>(flags)), event);
}

void resolve_text(const display::Event& event) {
    if (g_key_taken) {
        g_key_taken = false;
        return;
    }
    const HWND target = GetFocus();
    Window* window = window_from_handle(target);
    if (!window || !is_enabled(window))
        return;
    // One message goes out per byte, so a character of two bytes arrives as two messages. The cast
    // to BYTE keeps 0xE9 as 0xE9; a signed char would widen to a negative number.
    for (const char byte : event.text)
        queue(target, WM_CHAR, static_cast<BYTE>(byte), 1, event);
}

void resolve(const display::Event& event) {
    Window* surface_window = window_of_surface(event.surface);
    switch (event.type) {
    case display::EventType::MouseMove:
    case display::EventType::MouseDown:
    case display::EventType::MouseUp:
    case display::EventType::MouseWheel:
        resolve_mouse(event);
        break;
    case display::EventType::KeyDown:
    case display::EventType::KeyUp:
        resolve_key(event);
        break;
    case display::EventType::Text:
        resolve_text(event);
        break;
    case display::EventType::FocusGained:
        if (surface_window && is_enabled(surface_window))
            activate_window(surface_window, WA_ACTIVE);
        else if (surface_window)
            if (Window* popup = window_from_handle(GetWindow(surface_window->handle, GW_ENABLEDPOPUP)))
                activate_window(popup, WA_ACTIVE);
        break;
    case display::EventType::FocusLost:
        // If another window has become active in the meantime, a late loss for the old one must
        // not deactivate it.
        if (surface_window && GetActiveWindow() == surface_window->handle)
            activate_window(nullptr, WA_INACTIVE);
        break;
    case display::EventType::CloseRequest:
        // The request is queued as a system command, so the window can still refuse it. A disabled
        // window ignores it.
        if (surface_window && is_enabled(surface_window))
            queue(surface_window->handle, WM_SYSCOMMAND, SC_CLOSE, 0, event);
        break;
    case display::EventType::Moved:
        if (surface_window)
            set_window_pos(surface_window, nullptr, event.x, event.y, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    case display::EventType::Resized:
        // Kept to the window's tracking sizes on the way (WM_WINDOWPOSCHANGING);
        // a size it refuses goes back to the desktop.
        if (surface_window && !(surface_window->style & WS_MINIMIZE)) {
            const HWND hwnd = surface_window->handle;
            set_window_pos(surface_window, nullptr, event.x, event.y, event.width, event.height,
                           SWP_NOZORDER | SWP_NOACTIVATE);
            if (window_from_handle(hwnd))
                sync_surface_geometry(surface_window, SizeAnswer::Always);
        }
        break;
    case display::EventType::Minimised:
        if (surface_window)
            ShowWindow(surface_window->handle, SW_SHOWMINNOACTIVE);
        break;
    case display::EventType::Maximised:
        // Only a window that has a maximise box may be maximised; the desktop
        // learns that it was not.
        if (surface_window && (surface_window->style & WS_MAXIMIZEBOX) && is_enabled(surface_window))
            ShowWindow(surface_window->handle, SW_SHOWMAXIMIZED);
        else if (surface_window && surface_window->surface_id)
            display::current().set_maximised(surface_window->surface_id, surface_window->surface_maximised);
        break;
    case display::EventType::Restored:
        if (surface_window)
            ShowWindow(surface_window->handle, SW_RESTORE);
        break;
    case display::EventType::QuitRequest:
        // Every window with a close box is asked to close, topmost first, as if
        // the user closed each: an owner disabled under a dialog too, so that a
        // program whose dialogs nest ends as it would by hand. A mode that holds
        // the mouse (a menu, a drop-down list, a drag) ends first, as it would
        // for the click on a close box; it would otherwise keep its loop running.
        if (HWND capture = GetCapture())
            SendMessageA(capture, WM_CANCELMODE, 0, 0);
        // The messages are queued, not sent, so no close handler runs while the list is being
        // walked.
        for (Window* top : desktop().children)
            if ((top->style & WS_VISIBLE) && (top->style & WS_SYSMENU))
                queue(top->handle, WM_CLOSE, 0, 0, event);
        break;
    case display::EventType::Exposed:
        if (surface_window)
            add_dirty(surface_window, RECT{0, 0, rect_width(surface_window->window_rect),
                                           rect_height(surface_window->window_rect)});
        break;
    }
}

void take(std::vector<display::Event>& events) {
    for (display::Event& event : events) {
        // The event is put into logical coordinates before anything reads it. The asynchronous key
        // state is updated on arrival, even though the event may wait a long time to be resolved.
        to_logical(event);
        note_async(event);
        g_events.push_back(std::move(event));
    }
}

} // namespace

void set_key_state(UINT virtual_key, bool down) {
    set_state(g_key_state, virtual_key, down);
}

void set_key_listener(KeyListener listener) {
    g_key_listener = listener;
    // Text waiting to be swallowed belonged to the previous listener's key press, so the mark is
    // cleared when the listener changes.
    g_key_taken = false;
}

void pump_display() {
    std::vector<display::Event> events;
    display::current().pump_events(0, events);
    take(events);
}

WaitResult wait_for_display(int timeout_ms) {
    // Input already waiting must be reported before the display is asked, or the call could sleep
    // on top of it. A negative timeout waits without limit. Activity does not promise a message,
    // since an event may resolve to none.
    if (!g_events.empty() || !g_messages.empty())
        return WaitResult::Activity;
    std::vector<display::Event> events;
    const display::PumpResult result =
        display::current().pump_events(timeout_ms < 0 ? display::Forever : timeout_ms, events);
    take(events);
    switch (result) {
    case display::PumpResult::Events:
        return WaitResult::Activity;
    case display::PumpResult::TimedOut:
        return WaitResult::TimedOut;
    case display::PumpResult::Starved:
        return WaitResult::Starved;
    }
    return WaitResult::TimedOut;
}

bool next_input_message(MSG* out, bool remove) {
    CallDepth depth;
    while (g_messages.empty() && !g_events.empty()) {
        const display::Event event = std::move(g_events.front());
        // The event is moved out and removed before it is resolved, because resolving runs window
        // handlers, which may ask for input themselves and must not meet the same event again.
        g_events.pop_front();
        resolve(event);
    }
    if (g_messages.empty())
        return false;
    *out = g_messages.front();
    if (remove) {
        g_messages.pop_front();
        // Character messages lie in the key range but carry a character, not a key code: an 'a' is
        // 0x61, which as a key is VK_NUMPAD1. Peeking without removal leaves the key state as it
        // was.
        if (out->message >= WM_KEYFIRST && out->message <= WM_KEYLAST && out->message != WM_CHAR &&
            out->message != WM_SYSCHAR) {
            const bool down = out->message == WM_KEYDOWN || out->message == WM_SYSKEYDOWN;
            set_state(g_key_state, static_cast<UINT>(out->wParam), down);
            set_state(g_key_state, generic_key(static_cast<UINT>(out->wParam)), down);
        }
    }
    return true;
}

} // namespace pn::user

using namespace pn::user;

SHORT GetKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey >= 256)
        return 0;
    const BYTE state = g_key_state[virtualKey];
    // A key that is down and toggled, 0x81 in the table, is returned as 0x8001, so callers can
    // test for a negative value or for the low bit.
    return static_cast<SHORT>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey >= 256)
        return 0;
    // Only the down bit is reported; the toggle kept in this table is left out.
    return static_cast<SHORT>((g_async_state[virtualKey] & 0x80) ? 0x8000 : 0);
}

BOOL GetCursorPos(LPPOINT point) {
    if (!point)
        return FALSE;
    *point = g_cursor;
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
    const HCURSOR old = g_cursor_shape;
    g_cursor_shape = cursor;
    // The surfaces are told only when the shape differs, so setting the same cursor on each mouse
    // move costs nothing there.
    if (cursor != old)
        sync_surface_cursor(cursor);
    return old;
}

HCURSOR GetCursor() {
    return g_cursor_shape;
}
