// The headless screen: a virtual screen in memory that tests and tools run the
// window system on. Input injected here goes through the display's event queue,
// exactly the road that a real desktop's input takes, so a test acts as a user
// does and reads back what a user would see.
//
// Waiting. When a message loop would wait for input and nothing is queued, the
// headless screen calls the idle handler (once per wait, never sleeping); the
// handler injects input or ends a dialog, which is how a test drives a modal loop.
// With no handler set, such a wait returns at once reporting that no input will
// ever come, so a loop waiting for input ends instead of hanging.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <platform/wintypes.h>
#include <platform/winconst.h>

enum PnMouseButton {
    PnButtonLeft = 1,
    PnButtonRight = 2,
    PnButtonMiddle = 3,
};

// Sizes the headless screen: 1920 by 1080, 32 bits per pixel and 96 dots per inch
// unless set otherwise. The depth is what GetDeviceCaps(BITSPIXEL) reports; pixels
// stay 32-bit. Sides 1 to 16384, depth 1, 4, 8, 16, 24 or 32, 48 to 480 dots per
// inch; FALSE (and nothing changed) otherwise, or when another display is in use.
// Configuring the headless screen also chooses it: a framework application that
// does so before its entry point runs (in its application object's constructor)
// stays on the headless screen instead of opening the desktop.
BOOL PnHeadlessConfigure(int width, int height, int bits_per_pixel, int dots_per_inch);
// TRUE while the headless screen is the display in use (the default).
BOOL PnHeadlessActive();

// Input, in the screen's device pixels. Each returns FALSE when the headless screen is not
// in use. Keys are the platform's virtual keys; Shift, Ctrl and Alt pressed here
// stay held (GetKeyState sees them) until released.
BOOL PnHeadlessMouseMove(int x, int y);
BOOL PnHeadlessMouseDown(int x, int y, int button = PnButtonLeft);
BOOL PnHeadlessMouseUp(int x, int y, int button = PnButtonLeft);
// A move there, the button down and up.
BOOL PnHeadlessMouseClick(int x, int y, int button = PnButtonLeft);
// The screen's device pixel in the middle of a point that a program sees: on a
// screen that shows the program's windows scaled, what to inject to point at
// something whose place the program reports (GetWindowRect, ClientToScreen).
POINT PnHeadlessDevicePoint(POINT program_point);
// delta in 120ths of a notch, positive away from the user.
BOOL PnHeadlessMouseWheel(int x, int y, int delta);
BOOL PnHeadlessKey(UINT virtual_key, BOOL down);
// Down then up.
BOOL PnHeadlessKeyPress(UINT virtual_key);
// Typed text in code-page bytes, as the desktop sends it besides the key events;
// control characters (below 0x20, and 0x7F) are dropped, as no desktop sends them as text.
BOOL PnHeadlessText(const char* text);
// What the desktop would do to a top-level window: ask it to close, move it,
// minimise or restore it.
BOOL PnHeadlessDesktopClose(HWND window);
BOOL PnHeadlessDesktopMove(HWND window, int x, int y);
BOOL PnHeadlessDesktopMinimise(HWND window);
BOOL PnHeadlessDesktopRestore(HWND window);
// The desktop's resize (a window manager's border, a task bar's Maximise): a
// resize keeps, as a window manager does, to the sizes the window allows (see
// PnHeadlessSizeLimits).
BOOL PnHeadlessDesktopResize(HWND window, int x, int y, int width, int height);
BOOL PnHeadlessDesktopMaximise(HWND window);
// The part of the screen that maximised windows fill (the screen less a
// desktop's panels); null for the whole screen.
BOOL PnHeadlessSetWorkArea(const RECT* area);
// A desktop that alone places top-level windows, moving one only from a drag
// of its caption, as Wayland's compositors do; FALSE (as at start) for one
// that lets the window system place them.
BOOL PnHeadlessDesktopPlacesWindows(BOOL desktop);
// What the window system told the desktop: the sizes a window may be given
// through the desktop (equal for a window of fixed size), and whether it shows
// as maximised.
BOOL PnHeadlessSizeLimits(HWND window, SIZE* minimum, SIZE* maximum);
BOOL PnHeadlessShownMaximised(HWND window);
// What the desktop does when it ends the session, and the desktop display on
// SIGINT or SIGTERM: asks every top-level window that has a close box to close.
BOOL PnHeadlessDesktopQuit();
// Drops input queued and not yet taken by the window system.
void PnHeadlessDiscardInput();

// Called when a message loop would wait with nothing queued (see above). An empty
// function removes it.
void PnHeadlessSetIdleHandler(std::function<void()> handler);

// Pixels are 0x00RRGGBB, rows top to bottom, no padding.
// The whole screen: the visible top-level windows by Z-order over the desktop colour.
BOOL PnHeadlessCaptureScreen(std::vector<uint32_t>& pixels, int& width, int& height);
// One top-level window's own pixels, frame included, whether shown or covered.
// FALSE for a child window or a window that has no surface.
BOOL PnHeadlessCaptureWindow(HWND window, std::vector<uint32_t>& pixels, int& width, int& height);

// PNG files through libpng, 8 bits per channel, no alpha. A picture is written
// beside PATH and renamed over it once complete, so a failed write (FALSE) leaves
// whatever PATH held before.
BOOL PnWritePng(const char* path, const std::vector<uint32_t>& pixels, int width, int height);
BOOL PnReadPng(const char* path, std::vector<uint32_t>& pixels, int& width, int& height);
