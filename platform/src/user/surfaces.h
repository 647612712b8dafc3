// The display surfaces of top-level windows, kept in step with the windows.
#pragma once

#include "display/display.h"
#include "user/window.h"

namespace pn::user {

void create_surface(Window* window);
void destroy_surface(Window* window);
// The desktop that asked for a size hears the one the window took even when the
// window's pixels keep their size.
enum class SizeAnswer : uint8_t { WhenResized, Always };

void sync_surface_geometry(Window* window, SizeAnswer answer = SizeAnswer::WhenResized);
void sync_surface_visibility(Window* window);
// What the desktop may do to the window's size (its tracking limits when it has
// a sizing border, else only its size) and whether it shows maximised.
void sync_surface_limits(Window* window);
// The shape of the pointer: the cursor handed to SetCursor, when it is one of
// the standard ones; the arrow for any other.
void sync_surface_cursor(HCURSOR cursor);
void sync_surface_order();
void sync_surface_title(Window* window);
void sync_surface_icon(Window* window);
// The window system activated the window: the desktop gives its surface the keyboard.
void sync_surface_activation(Window* window);
Window* window_of_surface(uint32_t surface_id);
// A display event's screen points in the program's own pixels: the display
// reports device pixels, which differ on a scaled screen.
void to_logical(display::Event& event);

// A rectangle on the screen in the program's pixels (a window's, or a part of
// one inside `hwnd`'s top-level window) as the desktop shows it: in device
// pixels, placed where that window's surface really is. What assistive
// technology is told, for it points, magnifies and routes on the device screen.
RECT device_rect_on_screen(HWND hwnd, const RECT& logical);

// Where the top-level surfaces' changed areas wait for present.
void add_dirty(Window* top_level, const RECT& rect_on_surface);

} // namespace pn::user
