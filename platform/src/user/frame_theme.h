// What the frame, the menus and the system's small dialogs share of the classic
// look: their fonts and a few drawing steps. Fonts made here are ordinary counted
// objects; every caller deletes what it creates before it returns.
#pragma once

#include <platform/wintypes.h>

namespace pn::user {

enum class FontWeight { Normal, Bold };

// The user interface font ("MS Sans Serif" at 8 points for the screen's dots per
// inch) in the weight asked for.
HFONT create_ui_font(FontWeight weight);

// A one-pixel-high or -wide rectangle in a system colour: the frame's lines.
void fill_with_system_colour(HDC dc, const RECT& rect, int colour_index);

// The etched line that separates groups of menu entries: a shadow line with a
// highlight line under it, across `rect` at its vertical middle.
void draw_etched_line(HDC dc, const RECT& rect);

} // namespace pn::user
