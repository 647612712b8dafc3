// DefWindowProcA: what a window does with a message its own procedure leaves
// alone. The window frame takes the non-client, system-command and icon messages
// first (frame_default_message); what it leaves is answered here.
#include <algorithm>
#include <cstring>

#include "user/frame.h"
#include "user/geometry.h"
#include "user/window.h"
#include "user/paint.h"
#include "user/surfaces.h"
#include "user/system.h"
#include "user/colours.h"

namespace pn::user {
namespace {

UINT size_kind(const Window* window) {
    // Minimised is tested first, so a window with both bits set reports SIZE_MINIMIZED.
    if (window->style & WS_MINIMIZE)
        return SIZE_MINIMIZED;
    if (window->style & WS_MAXIMIZE)
        return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

LRESULT copy_text(const Window* window, WPARAM capacity, LPARAM buffer) {
    // A capacity of 0 must leave here, since taking 1 from it below would wrap to a huge count.
    if (capacity == 0 || !buffer)
        return 0;
    // The capacity includes the terminator: with capacity 5, "Window" is copied as "Wind" plus the
    // NUL, and 4 is returned.
    const size_t count = std::min(window->text.size(), static_cast<size_t>(capacity) - 1);
    char* out = reinterpret_cast<char*>(buffer);
    std::memcpy(out, window->text.data(), count);
    out[count] = '\0';
    return static_cast<LRESULT>(count);
}

void set_text(Window* window, LPCSTR text) {
    // A null pointer or a resource number in place of a pointer cannot be read as a string, so
    // either one empties the text.
    window->text = text && !IS_INTRESOURCE(text) ? text : "";
    if (window->is_top_level())
        sync_surface_title(window);
    invalidate_frame(window);
}

} // namespace

} // namespace pn::user

using namespace pn::user;

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = window_from_handle(hwnd);
    if (!window)
        return 0;
    CallDepth depth;
    LRESULT result = 0;
    // Some messages are split by state: the frame takes WM_PAINT only while the window is
    // minimised, and otherwise it reaches the switch below.
    if (frame_default_message(hwnd, message, wParam, lParam, &result))
        return result;
    if (is_control_colour_request(message))
        return reinterpret_cast<LRESULT>(control_colour(message, reinterpret_cast<HDC>(wParam)));
    switch (message) {
    case WM_NCCREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (create && create->lpszName)
            set_text(window, create->lpszName);
        // FALSE here would make the window's creation fail.
        return TRUE;
    }
    case WM_NCCALCSIZE: {
        if (!lParam)
            return 0;
        // Both forms are converted in place: the rectangle arrives as the window's and leaves as
        // the client area's. With wParam set, it is the first in the structure.
        RECT* rect =
            wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
        *rect = client_from_window(*rect, window->style, window->ex_style);
        return 0;
    }
    case WM_SETTEXT:
        set_text(window, reinterpret_cast<LPCSTR>(lParam));
        raise_win_event(EVENT_OBJECT_NAMECHANGE, hwnd);
        return TRUE;
    case WM_GETTEXT:
        return copy_text(window, wParam, lParam);
    case WM_GETTEXTLENGTH:
        // The terminator is not counted, so a caller needs room for one more to fetch the whole
        // text.
        return static_cast<LRESULT>(window->text.size());
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_NCACTIVATE:
        // Frame painting reads this flag to pick the caption's colours, so it is set before the
        // frame is invalidated.
        window->caption_active = wParam != 0;
        invalidate_frame(window);
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // The empty pair validates the update region; without it WM_PAINT would keep coming back.
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return erase_background(window, reinterpret_cast<HDC>(wParam));
    case WM_CTLCOLOR:
        // The older single message carries the control's kind in the high word of lParam. Kind 1,
        // an edit control, gives WM_CTLCOLORMSGBOX + 1, which is WM_CTLCOLOREDIT.
        return reinterpret_cast<LRESULT>(
            control_colour(WM_CTLCOLORMSGBOX + HIWORD(lParam), reinterpret_cast<HDC>(wParam)));
    case WM_SETCURSOR:
        // The parent is asked before the class cursor is used, and a non-zero answer means it has
        // dealt with the cursor. A parent that is itself a child asks its own parent in the same
        // way.
        if (window->is_child() && SendMessageA(window->parent->handle, WM_SETCURSOR, wParam, lParam))
            return TRUE;
        if (LOWORD(lParam) == HTCLIENT && window->window_class && window->window_class->registered.hCursor) {
            SetCursor(window->window_class->registered.hCursor);
            return TRUE;
        }
        return FALSE;
    case WM_MOUSEACTIVATE:
        if (window->is_child()) {
            // A non-zero answer from the parent, such as MA_NOACTIVATE, overrides the default
            // below.
            const LRESULT answer = SendMessageA(window->parent->handle, WM_MOUSEACTIVATE, wParam, lParam);
            if (answer)
                return answer;
        }
        return MA_ACTIVATE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !(window->style & WS_MINIMIZE))
            SetFocus(hwnd);
        return 0;
    case WM_GETMINMAXINFO: {
        // The window system fills in the defaults before it asks; a caller that
        // asks with nothing filled in gets them here.
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        // A non-zero width in either field counts as filled in, so limits already there are not
        // overwritten.
        if (!limits || limits->ptMaxSize.x != 0 || limits->ptMaxTrackSize.x != 0)
            return 0;
        *limits = tracking_limits(window);
        return 0;
    }
    case WM_WINDOWPOSCHANGING: {
        // A window with a sizing border keeps to its tracking sizes, whoever
        // sizes it (its own calls, the desktop); minimised and maximised sizes
        // are the system's.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        if (!pos || (pos->flags & SWP_NOSIZE) || !(window->style & WS_THICKFRAME) ||
            (window->style & (WS_MINIMIZE | WS_MAXIMIZE)))
            return 0;
        const MINMAXINFO limits = tracking_limits(window);
        // The window may be gone once its limits have been worked out; the proposed size is then
        // left alone.
        if (!window_from_handle(hwnd))
            return 0;
        // std::clamp needs its upper bound to be no lower than the lower one, so the minimum wins
        // a conflict: with minimum 200 and maximum 150, a width of 180 becomes 200.
        pos->cx = std::clamp<int>(pos->cx, limits.ptMinTrackSize.x,
                                  std::max(limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x));
        pos->cy = std::clamp<int>(pos->cy, limits.ptMinTrackSize.y,
                                  std::max(limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y));
        return 0;
    }
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!pos)
            return 0;
        // WM_MOVE and WM_SIZE are sent from here, so a procedure that keeps WM_WINDOWPOSCHANGED to
        // itself does not get them from this code.
        if (!(pos->flags & SWP_NOCLIENTMOVE))
            SendMessageA(hwnd, WM_MOVE, 0,
                         MAKELPARAM(static_cast<WORD>(window->client_rect.left),
                                    static_cast<WORD>(window->client_rect.top)));
        // The WM_MOVE handler may have destroyed the window, so the handle is looked up again
        // before its style and client area are read.
        if (!(pos->flags & SWP_NOCLIENTSIZE) && window_from_handle(hwnd))
            SendMessageA(hwnd, WM_SIZE, size_kind(window),
                         MAKELPARAM(rect_width(window->client_rect), rect_height(window->client_rect)));
        return 0;
    }
    case WM_SETICON: {
        // Any wParam other than ICON_BIG selects the small icon. The slot is a reference, so the
        // old handle is saved before it is overwritten, then returned to the sender; nothing here
        // destroys it.
        HICON& slot = wParam == ICON_BIG ? window->big_icon : window->small_icon;
        const HICON old = slot;
        slot = reinterpret_cast<HICON>(lParam);
        if (window->is_top_level())
            sync_surface_icon(window);
        invalidate_frame(window);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
        if (wParam == ICON_BIG)
            return reinterpret_cast<LRESULT>(window->big_icon);
        // A missing small icon is answered with the big one, but a request for the big one has no
        // such fallback.
        return reinterpret_cast<LRESULT>(window->small_icon ? window->small_icon : window->big_icon);
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window.
        if (wParam == VK_F4 && (HIWORD(lParam) & KF_ALTDOWN)) {
            // Posted, not sent, so the close starts after this key message has returned. It
            // travels as a system command, which the application can refuse before it turns into
            // WM_CLOSE.
            if (Window* top = top_level_of(window))
                PostMessageA(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        // Shift+F10 asks for the context menu from the keyboard, as the menu key does.
        if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0 && !(HIWORD(lParam) & KF_ALTDOWN))
            SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
        return 0;
    // An lParam of -1 in WM_CONTEXTMENU tells the receiver that the keyboard asked and there is no
    // pointer position.
    case WM_KEYUP:
        if (wParam == VK_APPS)
            SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
        return 0;
    case WM_CANCELMODE:
        // Capture held by another window is left alone.
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_RBUTTONUP: {
        // WM_CONTEXTMENU carries screen coordinates, while the button message gives client ones.
        // By default a child passes the request on to its parent, with wParam still naming the
        // window clicked.
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &point);
        SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(point.x, point.y));
        return 0;
    }
    // TRUE lets a minimised window be opened again.
    case WM_QUERYOPEN:
        return TRUE;
    case WM_SETREDRAW:
        // A window told not to redraw is, to the painting, not shown; it keeps its
        // place and its parent is not repainted under it.
        if (wParam)
            window->style |= WS_VISIBLE;
        else
            window->style &= ~WS_VISIBLE;
        // Only the style bit changes and nothing is invalidated, so a caller that turns redrawing
        // back on must ask for the repaint itself.
        return 0;
    default:
        return 0;
    }
}
