// What the dialog manager keeps for each dialog window beside the window
// system's own record.
#pragma once

#include <platform/windows.h>

#include <string_view>

namespace pn::controls {

struct DialogState {
    DLGPROC procedure = nullptr;
    HFONT font = nullptr;
    HFONT owned_font = nullptr; // the template's font, deleted with the dialog
    int base_x = 0;             // average character width of the font, pixels
    int base_y = 0;             // character height of the font, pixels
    int default_id = 0;         // the default push button's id, 0 for none
    HWND saved_focus = nullptr; // the control to give the focus back to on activation
    bool ended = false;
    INT_PTR result = 0;
};

// The state of a dialog window, or nullptr for any other window.
DialogState* find_dialog(HWND window);

// How the focus arrives at a control.
enum class FocusArrival {
    AsTabStop, // as Tab brings it: an edit gets all its text selected, a radio
               // button of a group stands in for its checked sibling
    Exactly,   // onto that very control and nothing more (an arrow key within a group,
               // one of several buttons that share a mnemonic)
};

// Moves the focus to a control and remembers it as the dialog's focus.
void focus_control(HWND dialog, HWND control, FocusArrival arrival);

// The direct child of `dialog` that holds `window` (itself when it is one).
HWND dialog_child_of(HWND dialog, HWND window);

// The letter that a '&' marks in a control's text, 0 for none ("&&" marks none).
char mnemonic_of(std::string_view text);
// Acts on `letter` as the mnemonic of one of the dialog's controls, case aside.
// False when no visible, enabled label or button carries it.
bool press_mnemonic(HWND dialog, char letter);

} // namespace pn::controls
