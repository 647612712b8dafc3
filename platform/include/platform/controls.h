// The dialog manager and the standard controls: dialogs built from templates,
// keyboard navigation between their controls, and the helpers that address a
// dialog's controls by id. The control classes themselves ("Edit", "Button",
// "Static", "ComboBox", "ComboLBox") are window classes of the platform, usable
// by any module, and are spoken to with their messages (winconst.h).
#pragma once

#include <platform/wintypes.h>
#include <platform/winconst.h>

// The in-memory dialog template in its plain form, exactly as the resource
// compiler lays it out: 16-bit packing, followed by the menu, class, caption and
// (with DS_SETFONT) font fields, then each item aligned to 4 bytes.
#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
};
struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
};
#pragma pack(pop)
static_assert(sizeof(DLGTEMPLATE) == 18 && sizeof(DLGITEMTEMPLATE) == 18);
typedef DLGTEMPLATE* LPDLGTEMPLATEA;
typedef const DLGTEMPLATE* LPCDLGTEMPLATEA;
typedef LPCDLGTEMPLATEA LPCDLGTEMPLATE;

// The class name of dialogs.
#define WC_DIALOG "#32770"

// Dialog windows built from templates. A modal dialog disables its owner while
// its loop runs and returns the value given to EndDialog, or -1 when the
// template cannot be found or read or the window cannot be made.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR template_name, HWND parent, DLGPROC procedure,
                        LPARAM param);
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialog_template, HWND parent,
                                DLGPROC procedure, LPARAM param);
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR template_name, HWND parent, DLGPROC procedure,
                        LPARAM param);
HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialog_template, HWND parent,
                                DLGPROC procedure, LPARAM param);
#define DialogBoxA(i, t, p, f) DialogBoxParamA(i, t, p, f, 0)
#define DialogBoxParam DialogBoxParamA
#define DialogBoxIndirectParam DialogBoxIndirectParamA
#define CreateDialogA(i, t, p, f) CreateDialogParamA(i, t, p, f, 0)
#define CreateDialogParam CreateDialogParamA
#define CreateDialogIndirectParam CreateDialogIndirectParamA

BOOL EndDialog(HWND dialog, INT_PTR result);
// The window procedure of the dialog class: calls the dialog's own procedure
// first and gives the default handling to whatever that leaves.
LRESULT CALLBACK DefDlgProcA(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
#define DefDlgProc DefDlgProcA
// Handles the keys that move between a dialog's controls and press its buttons;
// returns TRUE when it took the message (the caller then dispatches nothing).
BOOL IsDialogMessageA(HWND dialog, LPMSG message);
#define IsDialogMessage IsDialogMessageA

// A combo box's parts: its field and button in its client coordinates, and the
// windows of the combo box, its field (itself, for a drop-down list) and its
// list. Asked of the combo box or of its list (CB_GETCOMBOBOXINFO).
struct COMBOBOXINFO {
    DWORD cbSize;
    RECT rcItem;
    RECT rcButton;
    DWORD stateButton;
    HWND hwndCombo;
    HWND hwndItem;
    HWND hwndList;
};
typedef COMBOBOXINFO* PCOMBOBOXINFO;
// FALSE unless cbSize is the structure's size and the window is a combo box or
// its list.
BOOL GetComboBoxInfo(HWND combo, PCOMBOBOXINFO info);

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// number * numerator / denominator, rounded half away from zero, computed without
// overflow; -1 when the denominator is 0 or the result does not fit an int. Dialog
// units become pixels through it.
int MulDiv(int number, int numerator, int denominator);
// Dialog units of the dialog's font into pixels.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
// The average character width (low word) and height (high word) of the system font.
LONG GetDialogBaseUnits();

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int buffer_size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first_id, int last_id, int check_id);
#define SendDlgItemMessage SendDlgItemMessageA
#define SetDlgItemText SetDlgItemTextA
#define GetDlgItemText GetDlgItemTextA
