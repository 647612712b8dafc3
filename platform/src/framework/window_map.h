// The framework's side of the window system: which object a window belongs to,
// the message being handled (what CWnd::Default repeats), and the object that the
// next created window is handed to.
#pragma once

#include <platform/user.h>

class CWnd;

namespace pn::framework {

struct CurrentMessage {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

CWnd* permanent_object(HWND hwnd);
void map_object(HWND hwnd, CWnd* object);
// Ends the object's mapping (only its own) and clears its handle, which it returns.
HWND unmap_object(CWnd* object);
CWnd* temporary_object(HWND hwnd);
const CurrentMessage& current_message();
void set_current_message(const CurrentMessage& message);
void hook(CWnd* object);
bool unhook();

} // namespace pn::framework
