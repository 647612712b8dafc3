// Messages: sending (a plain, re-entrant call of the window's procedure), the
// posted queue, WM_QUIT, timers and the retrieval that message loops are built
// on. Retrieval order: posted messages, WM_QUIT, input, paints, timers.
#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>

#include "display/display.h"
#include "user/window.h"
#include "user/paint.h"
#include "user/input.h"
#include "user/message.h"

namespace pn::user {
namespace {

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT interval = 0;
    DWORD due = 0;
    TIMERPROC procedure = nullptr;
};

// Never destroyed: windows of static objects may still go away while the process ends.
std::deque<MSG>& g_posted = *new std::deque<MSG>;
bool g_quit_pending = false;
int g_quit_code = 0;
std::vector<Timer>& g_timers = *new std::vector<Timer>;
UINT_PTR g_next_thread_timer_id = 1;
DWORD g_message_time = 0;
POINT g_message_position{};

bool in_range(UINT message, UINT min, UINT max) {
    return (min == 0 && max == 0) || (message >= min && message <= max);
}

bool window_matches(HWND filter, HWND hwnd) {
    if (!filter)
        return true;
    if (filter == reinterpret_cast<HWND>(-1))
        return hwnd == nullptr;
    return hwnd == filter || IsChild(filter, hwnd);
}

bool range_holds_input(UINT min, UINT max) {
    return (min == 0 && max == 0) || (min <= WM_KEYLAST && max >= WM_KEYFIRST) ||
           (min <= WM_MOUSELAST && max >= WM_MOUSEFIRST) ||
           (min <= WM_NCMBUTTONDBLCLK && max >= WM_NCMOUSEMOVE);
}

bool elapsed(DWORD due, DWORD now) {
    return static_cast<int32_t>(now - due) >= 0;
}

void stamp(MSG* msg) {
    if (msg->time == 0)
        msg->time = GetTickCount();
    g_message_time = msg->time;
    g_message_position = msg->pt;
}

} // namespace

void kill_window_timers(HWND hwnd) {
    g_timers.erase(
        std::remove_if(g_timers.begin(), g_timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
        g_timers.end());
    g_posted.erase(
        std::remove_if(g_posted.begin(), g_posted.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
        g_posted.end());
}

// Milliseconds until the next timer is due; -1 when there is none.
int time_to_next_timer() {
    if (g_timers.empty())
        return -1;
    const DWORD now = GetTickCount();
    int64_t soonest = INT32_MAX;
    for (const Timer& timer : g_timers)
        soonest = std::min<int64_t>(
            soonest, elapsed(timer.due, now) ? 0 : int64_t{static_cast<int32_t>(timer.due - now)});
    return static_cast<int>(soonest);
}

// Whether a message found stays in the queue for a later look.
enum class Peek : uint8_t { Keep, Remove };

bool peek_message(MSG* out, HWND filter, UINT min, UINT max, Peek peek) {
    const bool remove = peek == Peek::Remove;
    pump_display();
    for (auto it = g_posted.begin(); it != g_posted.end(); ++it) {
        if (!in_range(it->message, min, max) || !window_matches(filter, it->hwnd))
            continue;
        *out = *it;
        if (remove)
            g_posted.erase(it);
        stamp(out);
        return true;
    }
    if (g_quit_pending && in_range(WM_QUIT, min, max)) {
        *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(g_quit_code), 0, GetTickCount(), g_message_position};
        if (remove)
            g_quit_pending = false;
        stamp(out);
        return true;
    }
    if (!filter && range_holds_input(min, max) && next_input_message(out, remove)) {
        stamp(out);
        return true;
    }
    if (in_range(WM_PAINT, min, max)) {
        Window* within = filter ? window_from_handle(filter) : &desktop();
        // A window whose frame alone is out of date has it drawn here; only a
        // client area that needs painting becomes a WM_PAINT.
        for (int guard = 0; within && guard < 10000; ++guard) {
            Window* window = next_window_to_paint(within);
            if (!window)
                break;
            if (rect_empty(window->update) && !window->erase_pending) {
                window->frame_pending = false;
                send(window, WM_NCPAINT, 1, 0);
                continue;
            }
            *out = MSG{window->handle, WM_PAINT, 0, 0, GetTickCount(), g_message_position};
            stamp(out);
            return true;
        }
    }
    if (in_range(WM_TIMER, min, max)) {
        const DWORD now = GetTickCount();
        for (Timer& timer : g_timers) {
            if (!elapsed(timer.due, now) || !window_matches(filter, timer.hwnd))
                continue;
            *out = MSG{timer.hwnd, WM_TIMER,          timer.id, reinterpret_cast<LPARAM>(timer.procedure),
                       now,        g_message_position};
            if (remove)
                timer.due = now + timer.interval;
            stamp(out);
            return true;
        }
    }
    return false;
}

// Waits until something may have arrived. False when nothing ever will: no
// timer is set and the display has no input left to give.
bool wait_for_anything() {
    present_all();
    const int timer_wait = time_to_next_timer();
    const WaitResult result = wait_for_display(timer_wait);
    if (result == WaitResult::Starved) {
        if (timer_wait < 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(timer_wait));
    }
    return true;
}

} // namespace pn::user

using namespace pn::user;

// The display's clock, so that message times and event times agree.
DWORD GetTickCount() {
    return pn::display::now_ms();
}

DWORD GetMessageTime() {
    return g_message_time;
}

DWORD GetMessagePos() {
    return static_cast<DWORD>(
        MAKELONG(static_cast<WORD>(g_message_position.x), static_cast<WORD>(g_message_position.y)));
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return send(window_from_handle(hwnd), message, wParam, lParam);
}

BOOL InSendMessage() {
    return FALSE;
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !window_from_handle(hwnd))
        return FALSE;
    POINT cursor{};
    GetCursorPos(&cursor);
    g_posted.push_back(MSG{hwnd, message, wParam, lParam, GetTickCount(), cursor});
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    g_quit_pending = true;
    g_quit_code = exitCode;
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!msg)
        return FALSE;
    CallDepth depth;
    return peek_message(msg, hwnd, filterMin, filterMax,
                        (removeFlags & PM_REMOVE) != 0 ? Peek::Remove : Peek::Keep);
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!msg)
        return -1;
    for (;;) {
        // Only the look at the queue counts as a call: while the loop waits (and a
        // headless idle handler runs), records of windows destroyed meanwhile are
        // freed as soon as their own calls end.
        {
            CallDepth depth;
            if (peek_message(msg, hwnd, filterMin, filterMax, Peek::Remove))
                return msg->message != WM_QUIT;
        }
        // With nothing left that could ever arrive, waiting would never end: the
        // loop is told to quit instead (a headless screen without an idle handler).
        if (!wait_for_anything())
            PostQuitMessage(0);
    }
}

BOOL WaitMessage() {
    return wait_for_anything() ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    const UINT key = static_cast<UINT>(msg->wParam);
    const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    UINT character = 0;
    if (msg->message == WM_KEYDOWN) {
        // Printable characters come from the display as text; the keys that type
        // control characters are turned into them here.
        switch (key) {
        case VK_RETURN:
            character = '\r';
            break;
        case VK_ESCAPE:
            character = 0x1B;
            break;
        case VK_BACK:
            character = '\b';
            break;
        case VK_TAB:
            character = '\t';
            break;
        default:
            if (control && key >= 'A' && key <= 'Z')
                character = key - 'A' + 1;
            break;
        }
        if (!character)
            return FALSE;
        g_posted.push_front(MSG{msg->hwnd, WM_CHAR, character, msg->lParam, msg->time, msg->pt});
        return TRUE;
    }
    if (key >= 'A' && key <= 'Z')
        character = shift ? key : key - 'A' + 'a';
    else if ((key >= '0' && key <= '9') || key == VK_SPACE || key == VK_RETURN || key == VK_BACK)
        character = key == VK_RETURN ? '\r' : key == VK_BACK ? '\b' : key;
    if (!character)
        return FALSE;
    g_posted.push_front(MSG{msg->hwnd, WM_SYSCHAR, character, msg->lParam, msg->time, msg->pt});
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg)
        return 0;
    CallDepth depth;
    if (msg->message == WM_TIMER && msg->lParam) {
        const auto procedure = reinterpret_cast<TIMERPROC>(msg->lParam);
        const bool live = std::any_of(g_timers.begin(), g_timers.end(), [&](const Timer& t) {
            return t.hwnd == msg->hwnd && t.id == msg->wParam && t.procedure == procedure;
        });
        if (live)
            procedure(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    Window* window = window_from_handle(msg->hwnd);
    if (!window)
        return 0;
    if (msg->message == WM_PAINT)
        window->painted_since_dispatch = false;
    const LRESULT result = send(window, msg->message, msg->wParam, msg->lParam);
    // A paint handler that did not validate would be asked again forever.
    if (msg->message == WM_PAINT && window_from_handle(msg->hwnd) && !window->painted_since_dispatch) {
        window->update = RECT{};
        window->erase_pending = false;
        window->frame_pending = false;
    }
    return result;
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!procedure)
        return 0;
    CallDepth depth;
    return procedure(hwnd, message, wParam, lParam);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC procedure) {
    if (hwnd && !window_from_handle(hwnd))
        return 0;
    const UINT interval = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    if (!hwnd) {
        const bool known = id && std::any_of(g_timers.begin(), g_timers.end(),
                                             [&](const Timer& t) { return !t.hwnd && t.id == id; });
        if (!known)
            id = g_next_thread_timer_id++;
    }
    for (Timer& timer : g_timers) {
        if (timer.hwnd == hwnd && timer.id == id) {
            timer.interval = interval;
            timer.due = GetTickCount() + interval;
            timer.procedure = procedure;
            return hwnd ? (id ? id : 1) : id;
        }
    }
    g_timers.push_back(Timer{hwnd, id, interval, GetTickCount() + interval, procedure});
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    const auto it = std::find_if(g_timers.begin(), g_timers.end(),
                                 [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == g_timers.end())
        return FALSE;
    g_timers.erase(it);
    return TRUE;
}

void PnRunUntilIdle() {
    // A handler that posts or invalidates on every message would keep this busy
    // for ever; it stops after this many messages all the same.
    for (int count = 0; count < 200000; ++count) {
        MSG msg;
        bool found = false;
        {
            CallDepth depth;
            found = peek_message(&msg, nullptr, 0, 0, Peek::Remove);
        }
        if (!found)
            break;
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (filter_message(&msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    present_all();
}
