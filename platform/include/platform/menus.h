// The platform's menus, the message box and the colour dialog.
//
// Menus are handles of the platform's handle table: a null, stale or made-up
// HMENU gets the call's failure result. A menu owns the pop-up menus that are
// entered into it: destroying the menu (or deleting the entry) destroys them,
// removing the entry hands the pop-up back to the caller. A pop-up can be entered
// into one menu at a time, and never into itself or one of its own entries.
#pragma once

#include <platform/wintypes.h>
#include <platform/winconst.h>

struct TPMPARAMS {
    UINT cbSize;
    RECT rcExclude;
};
typedef TPMPARAMS* LPTPMPARAMS;

HMENU WINAPI CreateMenu();
HMENU WINAPI CreatePopupMenu();
// Destroys the menu and every pop-up entered into it. A pop-up that is itself an
// entry of another menu leaves that menu first, so no menu keeps a dead entry.
BOOL WINAPI DestroyMenu(HMENU hMenu);
BOOL WINAPI IsMenu(HMENU hMenu);

// uFlags: MF_STRING (text in lpNewItem), MF_SEPARATOR, MF_POPUP (uIDNewItem is
// the pop-up's HMENU), with MF_GRAYED / MF_DISABLED / MF_CHECKED / MF_DEFAULT.
BOOL WINAPI AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
// Inserts before the entry named by uPosition (MF_BYCOMMAND or MF_BYPOSITION); a
// position past the end appends.
BOOL WINAPI InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
BOOL WINAPI ModifyMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
BOOL WINAPI RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
BOOL WINAPI DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);

// Both return the entry's previous state (MF_GRAYED/MF_DISABLED, MF_CHECKED), or
// (UINT)-1 when there is no such entry.
BOOL WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
DWORD WINAPI CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);

// -1 for a handle that is not a menu.
int WINAPI GetMenuItemCount(HMENU hMenu);
// (UINT)-1 for a pop-up entry or a position out of range; 0 for a separator.
UINT WINAPI GetMenuItemID(HMENU hMenu, int nPos);
HMENU WINAPI GetSubMenu(HMENU hMenu, int nPos);
// Copies at most cchMax - 1 bytes and a terminator; with a null buffer returns
// the text's length. 0 when there is no such entry.
int WINAPI GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags);
// The entry's MF_ flags; for a pop-up the high byte holds its entry count.
// (UINT)-1 when there is no such entry.
UINT WINAPI GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);

// The window's own copy of its system menu, made on first use, or with bRevert
// TRUE the standard one back (the copy is destroyed; returns NULL). NULL for a
// window without WS_SYSMENU.
HMENU WINAPI GetSystemMenu(HWND hWnd, BOOL bRevert);

// Shows the menu as a pop-up at (x, y) on the screen and tracks it with the mouse
// and the keyboard until an entry is chosen or the menu is dismissed. The chosen
// command goes to hWnd as WM_COMMAND, or comes back as the result with
// TPM_RETURNCMD (0 when nothing was chosen).
BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd,
                           const RECT* prcRect);
BOOL WINAPI TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hWnd, LPTPMPARAMS lptpm);
// Dismisses the menu being tracked, if any.
BOOL WINAPI EndMenu();
// The screen rectangle of an entry (by position) of a menu while it is shown;
// FALSE while it is not. A shown menu's window (class "#32768") answers
// MN_GETHMENU with the menu it shows.
BOOL WINAPI GetMenuItemRect(HWND hWnd, HMENU hMenu, UINT uItem, LPRECT lprcItem);

// A modal message box owned by hWnd (the active window when hWnd is NULL).
// Returns the id of the button that closed it, 0 when it could not be shown.
int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

// The modal colour dialog. TRUE when the user chose a colour with OK (it is in
// rgbResult, and the custom colours in *lpCustColors may have changed); FALSE
// after Cancel, Esc or Close, with the record untouched.
BOOL WINAPI ChooseColorA(LPCHOOSECOLORA lpcc);
