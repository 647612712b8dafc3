// The platform's window system: window classes, windows and their geometry,
// messages and timers, painting, input, focus and activation, system metrics and
// the system colours.
//
// Limits and conventions of this window system:
// - Window widths and heights are kept in [0, PN_MAX_WINDOW_EXTENT]; positions
//   saturate at +-PN_MAX_WINDOW_POSITION. A larger request is clamped, never
//   wrapped, so no surface of an impossible size is ever asked for.
// - Rectangles are half-open: right and bottom are outside.
// - The system colours are one fixed classic scheme:
//     button face, menu, scroll bar, borders     RGB(192, 192, 192)
//     button shadow, grey text, app workspace    RGB(128, 128, 128)
//     3D light                                   RGB(223, 223, 223)
//     button highlight, window, highlight text   RGB(255, 255, 255)
//     window text, button text, menu text, frame,
//     3D dark shadow, info text                  RGB(0, 0, 0)
//     highlight, active caption                  RGB(0, 0, 128)
//     inactive caption                           RGB(128, 128, 128)
//     caption text                               RGB(255, 255, 255)
//     inactive caption text                      RGB(192, 192, 192)
//     desktop                                    RGB(0, 128, 128)
//     info background                            RGB(255, 255, 225)
//     hot-tracking                               RGB(0, 0, 255)
//     caption gradients (active, inactive)       RGB(16, 132, 208), RGB(181, 181, 181)
// - The frame sizes that GetSystemMetrics reports are the ones the window
//   system draws: border 1, dialog frame 3, sizing frame 4, 3D edge 2, caption
//   19 (18 of bar and a 1-pixel line), icons 32 and 16.
#pragma once

#include <platform/wintypes.h>
#include <platform/winconst.h>

#define PN_MAX_WINDOW_EXTENT 32767
#define PN_MAX_WINDOW_POSITION 1000000

#define HWND_DESKTOP ((HWND)0)
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)

// Window classes, registered per module instance (CS_GLOBALCLASS: for all).
ATOM RegisterClassA(const WNDCLASSA* wndClass);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA wndClass);
int GetClassNameA(HWND hwnd, LPSTR className, int maxCount);
#define RegisterClass RegisterClassA
#define UnregisterClass UnregisterClassA
#define GetClassInfo GetClassInfoA
#define GetClassName GetClassNameA

// Windows.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
#define CreateWindowA(className, windowName, style, x, y, width, height, parent, menu, instance, param)      \
    CreateWindowExA(0, className, windowName, style, x, y, width, height, parent, menu, instance, param)
#define CreateWindowEx CreateWindowExA
#define CreateWindow CreateWindowA
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
HWND GetDesktopWindow();
HWND GetParent(HWND hwnd);
HWND SetParent(HWND child, HWND newParent);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetTopWindow(HWND hwnd);
HWND GetAncestor(HWND hwnd, UINT flags);
#define GA_PARENT 1
#define GA_ROOT 2
#define GA_ROOTOWNER 3
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
int GetWindowTextA(HWND hwnd, LPSTR buffer, int maxCount);
int GetWindowTextLengthA(HWND hwnd);
#define SetWindowText SetWindowTextA
#define GetWindowText GetWindowTextA
#define GetWindowTextLength GetWindowTextLengthA
LONG GetWindowLongA(HWND hwnd, int index);
LONG SetWindowLongA(HWND hwnd, int index, LONG value);
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value);
#define GetWindowLong GetWindowLongA
#define SetWindowLong SetWindowLongA
#define GetWindowLongPtr GetWindowLongPtrA
#define SetWindowLongPtr SetWindowLongPtrA
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL BringWindowToTop(HWND hwnd);

// Geometry. Window rectangles are in screen coordinates, client rectangles
// start at (0, 0).
BOOL GetWindowRect(HWND hwnd, LPRECT rect);
BOOL GetClientRect(HWND hwnd, LPRECT rect);
BOOL ScreenToClient(HWND hwnd, LPPOINT point);
BOOL ClientToScreen(HWND hwnd, LPPOINT point);
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM value);
BOOL EnumWindows(WNDENUMPROC callback, LPARAM value);
HWND WindowFromPoint(POINT point);
HWND ChildWindowFromPoint(HWND parent, POINT point);
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);

// Messages.
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Waits for a message. When nothing could ever arrive (no timer is set and the
// display will have no more input: the headless screen without an idle handler)
// the loop is sent WM_QUIT instead of waiting for ever, so it ends; that WM_QUIT
// stays for the loops outside it, as any other does.
BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL WaitMessage();
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcA(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL InSendMessage();
DWORD GetMessageTime();
DWORD GetMessagePos();
DWORD GetTickCount();
#define SendMessage SendMessageA
#define PostMessage PostMessageA
#define GetMessage GetMessageA
#define PeekMessage PeekMessageA
#define DispatchMessage DispatchMessageA
#define DefWindowProc DefWindowProcA
#define CallWindowProc CallWindowProcA

// Timers. A timer's WM_TIMER is generated when the queue has nothing else;
// one is pending per timer at most.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC procedure);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// Painting. The update area of a window is kept as one bounding rectangle.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);

// Input, focus and activation.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
SHORT GetKeyState(int virtualKey);
SHORT GetAsyncKeyState(int virtualKey);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);
BOOL GetCursorPos(LPPOINT point);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
UINT GetDoubleClickTime();
BOOL MessageBeep(UINT type);

// System metrics and colours (see the scheme above).
int GetSystemMetrics(int index);
// SPI_GETWORKAREA: the part of the screen that maximised windows fill, into
// the RECT that `param` points to. Other actions are not kept: FALSE.
BOOL SystemParametersInfoA(UINT action, UINT ui_param, void* param, UINT win_ini);
// A program that calls this before it makes its first window sees the screen's
// real density: LOGPIXELSY, point-size fonts and dialog units follow it, and
// the system metrics are scaled by it. Any other program works at 96 dots per
// inch and its windows are shown scaled to the screen.
BOOL SetProcessDPIAware();
BOOL IsProcessDPIAware();
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);

// Processes every pending input event, posted message, due timer and paint, hands
// what was painted to the display, and returns. Tests call it after injecting
// input; it never waits. WM_QUIT stays in the queue for the loop that owns it.
void PnRunUntilIdle();
