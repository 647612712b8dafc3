// The frame's modal drags: moving a window, sizing it, and holding a caption
// button down. All three run the one loop below, which holds the mouse capture
// and hands the pointer, the button and the keys to a tracker, while every
// other message (paints above all, so the window is seen as it goes) is
// dispatched as the application's own loop would.
#include <platform/user.h>

#include <algorithm>

#include "user/frame.h"

namespace pn::user {

namespace {

constexpr int kKeyboardStep = 8;

void move_to(HWND window, POINT top_left) {
    SetWindowPos(window, nullptr, top_left.x, top_left.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The window's rectangle as SetWindowPos takes it: in its parent's client
// coordinates (the screen's for a top-level window).
RECT in_parent(HWND window, RECT on_screen) {
    HWND parent = (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
    if (parent != nullptr)
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&on_screen), 2);
    return on_screen;
}

// Which edges a WMSZ_ code moves.
struct Edges {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    bool any() const { return left || top || right || bottom; }
};

Edges edges_of(UINT wmsz) {
    Edges edges;
    edges.left = wmsz == WMSZ_LEFT || wmsz == WMSZ_TOPLEFT || wmsz == WMSZ_BOTTOMLEFT;
    edges.right = wmsz == WMSZ_RIGHT || wmsz == WMSZ_TOPRIGHT || wmsz == WMSZ_BOTTOMRIGHT;
    edges.top = wmsz == WMSZ_TOP || wmsz == WMSZ_TOPLEFT || wmsz == WMSZ_TOPRIGHT;
    edges.bottom = wmsz == WMSZ_BOTTOM || wmsz == WMSZ_BOTTOMLEFT || wmsz == WMSZ_BOTTOMRIGHT;
    return edges;
}

UINT wmsz_of(const Edges& edges) {
    if (edges.top)
        return edges.left ? WMSZ_TOPLEFT : edges.right ? WMSZ_TOPRIGHT : WMSZ_TOP;
    if (edges.bottom)
        return edges.left ? WMSZ_BOTTOMLEFT : edges.right ? WMSZ_BOTTOMRIGHT : WMSZ_BOTTOM;
    return edges.left ? WMSZ_LEFT : edges.right ? WMSZ_RIGHT : 0;
}

class MoveTracker final : public DragTracker {
public:
    MoveTracker(HWND window, bool follow_mouse, POINT grab)
        : m_window(window), m_follow_mouse(follow_mouse), m_have_pointer(follow_mouse), m_pointer(grab) {
        RECT start{};
        GetWindowRect(window, &start);
        start = in_parent(window, start);
        m_origin = POINT{start.left, start.top};
        m_place = m_origin;
    }

    void pointer(POINT screen) override {
        // The mouse moves the window by as much as the pointer moves from the
        // last place seen; from the keyboard, the first movement only picks the
        // window up.
        if (m_have_pointer) {
            m_place.x += screen.x - m_pointer.x;
            m_place.y += screen.y - m_pointer.y;
        }
        m_have_pointer = true;
        m_pointer = screen;
        move_to(m_window, m_place);
    }
    DragStep press(POINT) override { return m_follow_mouse ? DragStep::Go : DragStep::Keep; }
    DragStep release(POINT) override { return DragStep::Keep; }
    DragStep key(UINT virtual_key) override {
        switch (virtual_key) {
        case VK_LEFT:
            m_place.x -= kKeyboardStep;
            break;
        case VK_RIGHT:
            m_place.x += kKeyboardStep;
            break;
        case VK_UP:
            m_place.y -= kKeyboardStep;
            break;
        case VK_DOWN:
            m_place.y += kKeyboardStep;
            break;
        case VK_RETURN:
            return DragStep::Keep;
        case VK_ESCAPE:
            return DragStep::Cancel;
        default:
            return DragStep::Go;
        }
        move_to(m_window, m_place);
        return DragStep::Go;
    }
    void cancel() override { move_to(m_window, m_origin); }

private:
    HWND m_window;
    bool m_follow_mouse;
    bool m_have_pointer;
    POINT m_pointer;
    POINT m_origin{};
    POINT m_place{};
};

class SizeTracker final : public DragTracker {
public:
    // `wmsz` 0: from the keyboard, where the first arrow key picks the edge.
    SizeTracker(HWND window, UINT wmsz, POINT grab)
        : m_window(window), m_edges(edges_of(wmsz)), m_follow_mouse(wmsz != 0),
          m_corner_stays(!window_system_moves(window)), m_pointer(grab) {
        GetWindowRect(window, &m_start);
        m_rect = m_start;
        MINMAXINFO limits{};
        limits.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        limits.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
        SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
        m_min = limits.ptMinTrackSize;
        m_max = POINT{std::max(limits.ptMaxTrackSize.x, m_min.x), std::max(limits.ptMaxTrackSize.y, m_min.y)};
    }

    void pointer(POINT screen) override {
        if (!m_edges.any()) {
            m_pointer = screen;
            return;
        }
        const POINT delta{screen.x - m_pointer.x, screen.y - m_pointer.y};
        m_pointer = screen;
        shift(delta);
    }
    DragStep press(POINT) override { return m_follow_mouse ? DragStep::Go : DragStep::Keep; }
    DragStep release(POINT) override { return DragStep::Keep; }
    DragStep key(UINT virtual_key) override {
        POINT delta{};
        switch (virtual_key) {
        case VK_LEFT:
        case VK_RIGHT:
            // The first horizontal arrow picks the edge it points to; where
            // the desktop keeps the window's top-left corner (it moves windows
            // only from a press of the pointer), the right or bottom edge
            // whichever way the arrow points, so that the edge picked is the
            // edge that goes.
            if (!m_edges.left && !m_edges.right) {
                (virtual_key == VK_LEFT && !m_corner_stays ? m_edges.left : m_edges.right) = true;
                return DragStep::Go;
            }
            delta.x = virtual_key == VK_LEFT ? -kKeyboardStep : kKeyboardStep;
            break;
        case VK_UP:
        case VK_DOWN:
            if (!m_edges.top && !m_edges.bottom) {
                (virtual_key == VK_UP && !m_corner_stays ? m_edges.top : m_edges.bottom) = true;
                return DragStep::Go;
            }
            delta.y = virtual_key == VK_UP ? -kKeyboardStep : kKeyboardStep;
            break;
        case VK_RETURN:
            return DragStep::Keep;
        case VK_ESCAPE:
            return DragStep::Cancel;
        default:
            return DragStep::Go;
        }
        shift(delta);
        return DragStep::Go;
    }
    void cancel() override { place(m_start); }

private:
    // Moves the chosen edges, keeps the size within the window's tracking
    // limits with the opposite edges in place, lets the window see and change
    // the result (WM_SIZING) and puts it there.
    void shift(POINT delta) {
        m_wanted.left += m_edges.left ? delta.x : 0;
        m_wanted.right += m_edges.right ? delta.x : 0;
        m_wanted.top += m_edges.top ? delta.y : 0;
        m_wanted.bottom += m_edges.bottom ? delta.y : 0;
        RECT rect{m_start.left + m_wanted.left, m_start.top + m_wanted.top, m_start.right + m_wanted.right,
                  m_start.bottom + m_wanted.bottom};
        const LONG width = std::clamp<LONG>(rect.right - rect.left, m_min.x, m_max.x);
        const LONG height = std::clamp<LONG>(rect.bottom - rect.top, m_min.y, m_max.y);
        if (m_edges.left)
            rect.left = rect.right - width;
        else
            rect.right = rect.left + width;
        if (m_edges.top)
            rect.top = rect.bottom - height;
        else
            rect.bottom = rect.top + height;
        SendMessageA(m_window, WM_SIZING, wmsz_of(m_edges), reinterpret_cast<LPARAM>(&rect));
        if (!IsWindow(m_window))
            return;
        if (rect.left == m_rect.left && rect.top == m_rect.top && rect.right == m_rect.right &&
            rect.bottom == m_rect.bottom)
            return;
        place(rect);
    }
    void place(const RECT& on_screen) {
        m_rect = on_screen;
        const RECT rect = in_parent(m_window, on_screen);
        SetWindowPos(m_window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }

    HWND m_window;
    Edges m_edges;
    bool m_follow_mouse;
    bool m_corner_stays;
    POINT m_pointer;
    RECT m_start{};
    RECT m_rect{};
    RECT m_wanted{}; // how far each edge has been asked to move from the start
    POINT m_min{};
    POINT m_max{};
};

} // namespace

// The next message for a loop the frame runs inside the application's own (a
// drag, a press on a caption button). False when that loop has to end: the
// queue failed, or WM_QUIT came, which goes back on the queue so the loop that
// owns it still sees it.
bool next_loop_message(MSG& msg) {
    if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
        if (msg.message == WM_QUIT)
            PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
    }
    return true;
}

DragEnd run_drag_loop(HWND window, DragTracker& tracker) {
    SetCapture(window);
    DragStep step = DragStep::Go;
    // The loop also ends when the capture goes (WM_CANCELMODE, another window
    // taking it) or the window does: the drag is then neither kept nor undone.
    bool interrupted = true;
    while (GetCapture() == window && IsWindow(window)) {
        MSG msg{};
        if (!next_loop_message(msg))
            break;
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
            tracker.pointer(msg.pt);
            break;
        case WM_LBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
            step = tracker.press(msg.pt);
            break;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
            step = tracker.release(msg.pt);
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            step = tracker.key(static_cast<UINT>(msg.wParam));
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_CHAR:
        case WM_SYSCHAR:
        case WM_RBUTTONUP:
        case WM_NCRBUTTONUP:
            break; // the keyboard and the other buttons wait while a drag runs
        default:
            DispatchMessageA(&msg);
            break;
        }
        if (step != DragStep::Go) {
            interrupted = false;
            break;
        }
    }
    if (GetCapture() == window)
        ReleaseCapture();
    if (!IsWindow(window))
        return DragEnd::Gone;
    if (interrupted)
        return DragEnd::Interrupted;
    if (step == DragStep::Cancel) {
        tracker.cancel();
        return DragEnd::Cancelled;
    }
    return DragEnd::Kept;
}

bool run_move_loop(HWND window, bool follow_mouse, POINT grab) {
    MoveTracker tracker(window, follow_mouse, grab);
    SendMessageA(window, WM_ENTERSIZEMOVE, 0, 0);
    const DragEnd end = run_drag_loop(window, tracker);
    if (end != DragEnd::Gone)
        SendMessageA(window, WM_EXITSIZEMOVE, 0, 0);
    return end == DragEnd::Kept;
}

bool run_size_loop(HWND window, UINT wmsz, POINT grab) {
    if (wmsz > WMSZ_BOTTOMRIGHT)
        wmsz = 0;
    SizeTracker tracker(window, wmsz, grab);
    SendMessageA(window, WM_ENTERSIZEMOVE, 0, 0);
    const DragEnd end = run_drag_loop(window, tracker);
    if (end != DragEnd::Gone)
        SendMessageA(window, WM_EXITSIZEMOVE, 0, 0);
    return end == DragEnd::Kept;
}

} // namespace pn::user
