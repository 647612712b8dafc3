// The colour dialog's own controls: a grid of colour swatches, the hue and
// saturation field, the luminance bar and the sample of the current colour. Each
// is a child window class of its own that takes the focus, answers the arrow keys
// and the mouse, and tells its parent about a change with WM_COMMAND (its id and
// kColourChanged). The parent owns the values; the controls read them through the
// pointer in their GWLP_USERDATA.
#pragma once

#include <platform/wintypes.h>

#include "controls/colour_dialog_model.h"

namespace pn::controls {

inline constexpr char kColourGridClass[] = "PnColourGrid";
inline constexpr char kColourFieldClass[] = "PnColourField";
inline constexpr char kLuminanceBarClass[] = "PnLuminanceBar";
inline constexpr char kColourSampleClass[] = "PnColourSample";

inline constexpr WORD kColourChanged = 1;

struct ColourGridModel {
    const COLORREF* colours = nullptr;
    int columns = 8;
    int rows = 1;
    int selected = -1;   // -1: none
    bool custom = false; // the user's own colours, named by their place
};

// The field shows hue across and saturation upwards at the middle luminance; the
// bar shows luminance upwards for the current hue and saturation.
struct ColourPickModel {
    Hls hls;
    COLORREF colour = 0;
};

void register_colour_dialog_classes();

// The dialog changed a grid's selection: the grid shows it and tells a reader.
// A grid answers the list box's questions about its swatches (LB_GETCOUNT,
// LB_GETCURSEL, LB_GETTEXT, LB_GETTEXTLEN, LB_GETITEMRECT), so a reader sees
// each swatch as an item of its own, named by its colour.
void colour_grid_changed(HWND grid);

// Places of things inside the controls, shared with the tests' arithmetic.
RECT colour_grid_cell(const RECT& client, int columns, int rows, int index);
// The hue and saturation of a point of the field, and back.
Hls field_value_at(const RECT& client, POINT point, int luminance);
POINT field_point_of(const RECT& client, const Hls& hls);
int luminance_at(const RECT& client, int y);

} // namespace pn::controls
