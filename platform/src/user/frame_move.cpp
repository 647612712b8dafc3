// Moving a window (the Move system command): either the mouse drags it from
// the point where the caption was pressed until the button is released, or the
// arrow keys step it, Enter keeping the new place and Esc putting it back. The
// window moves as the input arrives, so what the user sees is where it lands.
#include <platform/user.h>

#include "user/frame.h"

namespace pn::user {

namespace {

constexpr int kKeyboardStep = 8;

void move_to(HWND window, POINT top_left) {
    SetWindowPos(window, nullptr, top_left.x, top_left.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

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

// Returns false when the move was cancelled and the window put back.
bool run_move_loop(HWND window, bool follow_mouse, POINT grab) {
    RECT start{};
    if (!GetWindowRect(window, &start))
        return false;
    const POINT origin{start.left, start.top};
    POINT place = origin;
    // The mouse moves the window by as much as the pointer moves from the last
    // place seen; from the keyboard, the first movement only picks the window up.
    bool have_pointer = follow_mouse;
    POINT pointer = grab;

    SendMessageA(window, WM_ENTERSIZEMOVE, 0, 0);
    SetCapture(window);
    bool accepted = true;
    bool done = false;
    while (!done && GetCapture() == window && IsWindow(window)) {
        MSG msg{};
        if (!next_loop_message(msg))
            break;
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
            if (have_pointer) {
                place.x += msg.pt.x - pointer.x;
                place.y += msg.pt.y - pointer.y;
            }
            have_pointer = true;
            pointer = msg.pt;
            move_to(window, place);
            break;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
        case WM_LBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
            if (follow_mouse && (msg.message == WM_LBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN))
                break;
            done = true;
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            switch (msg.wParam) {
            case VK_LEFT:
                place.x -= kKeyboardStep;
                break;
            case VK_RIGHT:
                place.x += kKeyboardStep;
                break;
            case VK_UP:
                place.y -= kKeyboardStep;
                break;
            case VK_DOWN:
                place.y += kKeyboardStep;
                break;
            case VK_RETURN:
                done = true;
                break;
            case VK_ESCAPE:
                accepted = false;
                done = true;
                break;
            default:
                break;
            }
            if (!done)
                move_to(window, place);
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_CHAR:
        case WM_SYSCHAR:
            break;
        default:
            DispatchMessageA(&msg);
            break;
        }
    }
    if (GetCapture() == window)
        ReleaseCapture();
    if (!IsWindow(window))
        return false;
    if (!accepted)
        move_to(window, origin);
    SendMessageA(window, WM_EXITSIZEMOVE, 0, 0);
    return accepted;
}

} // namespace pn::user
