// The dialog manager's internals: building a dialog window from a template
// record, and the modal loop. The public entry points (DialogBoxParamA and the
// rest) and the framework's CDialog both come through here; the message box
// builds its template in code and does too.
#pragma once

#include <platform/windows.h>

#include "resources/dialog_template.h"

#include <span>

namespace pn::controls {

// Finds a template by name or id in `instance`'s resources (type 5), or in the
// resources of the process when `instance` finds none. Empty when missing.
std::span<const uint8_t> find_dialog_resource(HINSTANCE instance, LPCSTR name);

enum class DialogMode {
    Modal,    // shows itself when its loop starts (run_modal)
    Modeless, // shown at once when its template says visible
};

// Builds the dialog window, its controls and its font, sends WM_INITDIALOG and
// puts the focus where the dialog procedure asks. The window is hidden unless the
// template says visible and the dialog is modeless. nullptr when the window cannot
// be made or the procedure destroys it.
HWND create_dialog(HINSTANCE instance, const res::DialogTemplate& dialog_template, HWND owner,
                   DLGPROC procedure, LPARAM param, DialogMode mode);

// Runs the modal loop of a dialog made by create_dialog as DialogMode::Modal: the
// owner is disabled while it runs, the dialog is destroyed when it ends, and the
// result is what EndDialog was given (-1 when the dialog went away without it).
INT_PTR run_modal(HWND dialog, HWND owner);

// Dialog units into pixels for a dialog of these base units.
RECT map_dialog_units(int x, int y, int cx, int cy, int base_x, int base_y);

// Widens each one-line label whose text, in `font`, runs past its control by
// less than `base_x` pixels, where nothing else stands (see dialog_label_fit.cpp).
void widen_cut_labels(HWND dialog, HFONT font, int base_x, int line_height);

// The owner that a dialog actually gets: the top-level window of `parent`.
HWND top_level_owner(HWND parent);

} // namespace pn::controls
