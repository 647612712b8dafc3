// The pictures of the message box's kinds (error, warning, information,
// question), drawn by a small control of their own at the system icon size, so
// the message box needs no image resources.
#pragma once

#include <platform/wintypes.h>

namespace pn::controls {

enum class IconKind : int { None, Error, Warning, Information, Question };

// The control's class; its kind is the window's GWLP_USERDATA.
inline constexpr char kMessageBoxIconClass[] = "PnMessageBoxIcon";
void register_message_box_icon_class();

// Draws the picture of `kind` with its top-left corner at (x, y), `size` pixels square.
void draw_message_icon(HDC dc, IconKind kind, int x, int y, int size);

} // namespace pn::controls
