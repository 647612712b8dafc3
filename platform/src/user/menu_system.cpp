// The system menu of a window and pop-up tracking: first versions that fail
// cleanly until the window system underneath them is in place.
#include <platform/menus.h>

HMENU WINAPI GetSystemMenu(HWND, BOOL) { return nullptr; }

BOOL WINAPI TrackPopupMenu(HMENU, UINT, int, int, int, HWND, const RECT*) { return FALSE; }

BOOL WINAPI TrackPopupMenuEx(HMENU, UINT, int, int, HWND, LPTPMPARAMS) { return FALSE; }

BOOL WINAPI EndMenu() { return FALSE; }
