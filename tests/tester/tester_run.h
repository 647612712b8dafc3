// Runs the real tester application on the headless screen and drives it as a
// user does: every step injects mouse or keyboard input, and its check runs once
// the tester has handled all of it (the next time the message loop would wait).
// Checks read back what a user sees: the controls' texts and states and the
// pixels of the banner and the windows.
#pragma once

#include <platform/diagnostics.h>
#include <platform/framework.h>
#include <platform/headless.h>

#include <PennoraWnd.h>

#include "picture.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace test {

struct Step {
    std::string what;            // names the step in failure messages
    std::function<void()> act;   // injects input; may be empty
    std::function<void()> check; // runs after the tester has handled the input; may be empty
};

struct RunResult {
    bool ended_by_steps = false; // the tester ended by itself after the last step's input
    bool all_checks_ran = false;
    size_t windows_left = 0;         // beyond those alive before the run
    size_t drawing_objects_left = 0; // the same for DCs, bitmaps, brushes, pens, fonts, icons...
    size_t menus_left = 0;
};

// Runs the tester application once through the framework's start-up, with
// whatever idle handler the caller set, and leaves the headless screen as it
// found it: no idle handler, no input and no message waiting.
void run_tester_application();

// Starts the tester through the framework's start-up and plays the steps. When
// the steps do not end it, the runner presses Esc and then asks the desktop to
// close it, so a run always ends.
RunResult run_tester(const std::vector<Step>& steps);

// Every run has to play all its checks and leave no window, drawing object or
// menu behind.
inline void expect_clean(const RunResult& run) {
    EXPECT_TRUE(run.all_checks_ran);
    EXPECT_EQ(run.windows_left, 0u) << "windows left behind";
    EXPECT_EQ(run.drawing_objects_left, 0u) << "drawing objects left behind";
    EXPECT_EQ(run.menus_left, 0u) << "menus left behind";
}

// The tester dialog while it runs, and its controls.
HWND tester();
HWND control(int id);
// The window the user works in: a nested dialog or message box while one is open.
HWND active();

std::string text_of(HWND window);
inline std::string text_of(int id) {
    return text_of(control(id));
}
RECT window_rect(HWND window);   // screen coordinates
RECT rect_in_parent(HWND child); // a child window's rectangle in its parent's client coordinates
bool is_checked(int id);
std::vector<std::string> list_entries(int combo_id);
std::string list_selection(int combo_id);

// Input, as a user gives it.
void click(HWND window);
inline void click(int id) {
    click(control(id));
}
void press(UINT virtual_key);
void press_with(UINT modifier, UINT virtual_key);
void type(const char* text);
// Selects the whole text of an edit with the mouse and keyboard (click, End, Shift+Home).
void select_all_in(HWND edit);
inline void select_all_in(int id) {
    select_all_in(control(id));
}
// Opens a drop-down list, walks to the entry with that text and takes it.
void choose(int combo_id, const std::string& entry);

// The hosted banner, found through its window, and its pixels on the dialog.
TQPennoraWnd& banner();
Picture capture_banner();
// A child control's pixels as they stand on its top-level window's surface.
Picture capture_control(HWND child);
// A rectangle of the composed screen.
Picture capture_screen_rect(const RECT& rect);

} // namespace test
