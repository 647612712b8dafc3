// What a program tells assistive technology (a screen reader) beyond what the
// window system knows by itself. The standard controls need none of this: their
// roles, names and states come from their classes, styles and texts. A custom
// control is named by its window text; these calls give it a role and a
// description, and NotifyWinEvent tells listeners that something they read
// changed where the window system cannot see it.
#pragma once

#include <platform/wintypes.h>
#include <platform/winconst.h>

// Sent to a window when assistive technology reads its name or its description,
// so that a custom control whose name is not its window text answers from what
// it shows at the time of asking (wParam: the buffer's size in characters,
// lParam: the buffer). A window that answers copies its text, cut to wParam - 1
// characters and ended by a zero, and returns the length copied; 0 lets the
// window text name it (and PnSetAccessibleDescription's text describe it). A
// control tells that either may have changed with EVENT_OBJECT_NAMECHANGE or
// EVENT_OBJECT_DESCRIPTIONCHANGE; listeners that find it unchanged say nothing.
#define WM_PN_GETACCESSIBLENAME 0x03F0
#define WM_PN_GETACCESSIBLEDESCRIPTION 0x03F1

// The role a custom control claims.
#define PN_ROLE_PANE 0   // a plain area (every window of an unknown class)
#define PN_ROLE_BANNER 1 // decoration docked along its window's edge, naming what the window is for
#define PN_ROLE_ALERT 2  // a window that tells something and waits for an answer (the message box)
#define PN_ROLE_COUNT 3  // one past the last role above: a new role moves it, and the call takes it

// Raises an accessibility event (EVENT_OBJECT_NAMECHANGE, ...) for a window's
// object (OBJID_WINDOW, OBJID_CLIENT) or one of its children (idChild, from 1).
void WINAPI NotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild);

// FALSE for a stale handle or an unknown role. Both raise their change events
// when the value changes.
BOOL WINAPI PnSetAccessibleRole(HWND hwnd, DWORD role);
// A null description removes it.
BOOL WINAPI PnSetAccessibleDescription(HWND hwnd, LPCSTR description);
// The description as set, into `buffer` (cut to cchMax - 1 characters); the
// length copied, 0 when none.
int WINAPI PnGetAccessibleDescription(HWND hwnd, LPSTR buffer, int cchMax);
DWORD WINAPI PnGetAccessibleRole(HWND hwnd);
// The numbers a control that holds one (an edit of digits) takes, where the
// program knows them better than the control's length limit tells. FALSE for a
// stale handle or a minimum above the maximum; the getter FALSE while none is set.
BOOL WINAPI PnSetAccessibleRange(HWND hwnd, double minimum, double maximum);
BOOL WINAPI PnGetAccessibleRange(HWND hwnd, double* minimum, double* maximum);
