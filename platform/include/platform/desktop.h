// Choosing the desktop display: the tester shows its windows on the user's
// desktop, everything else (tests, tools) runs on the headless screen.
#pragma once

#include <string>

#include <platform/wintypes.h>

// Makes the desktop (through SDL2) the display of this process. Call it at
// start-up, before any window exists. On failure the headless screen stays in use,
// the result is FALSE and `failure` (when given) says what was tried, naming the
// display variables looked at (DISPLAY, WAYLAND_DISPLAY).
BOOL PnUseDesktopDisplay(std::string* failure = nullptr);
// TRUE once the program chose its display (the desktop, or the headless screen
// by configuring it); the framework's entry point opens the desktop only otherwise.
BOOL PnDisplayChosen();

// What the framework's entry point does, for a program that writes its own
// main() (to answer options first, say) and then starts as every framework
// application does: run by pennora-shot, on the headless screen with its script
// played; otherwise on the desktop, unless the program chose the headless
// screen. Returns the exit status. It lives in the entry library
// (Pennora::main), whose main() only calls it.
int PnFrameworkMain(int argc, char** argv);

// The id of the program's desktop entry (its .desktop file's name without the
// extension, as "org.example.Program"), which its windows then carry as their
// class (WM_CLASS on X), so that a task bar groups a running program with its
// menu entry. Call it before the first window. Letters, digits, '.', '_' and
// '-' only, at most 255 of them; FALSE (and nothing changed) otherwise. A
// program that names none carries its executable's name.
BOOL PnSetDesktopEntryId(const char* id);
