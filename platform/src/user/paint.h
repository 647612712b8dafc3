// The painting bookkeeping: update areas, which window paints next, presenting.
#pragma once

#include "user/window.h"

namespace pn::user {

// Whether the background is erased before the next paint of the area.
enum class Background : uint8_t { Keep, Erase };

void invalidate_client(Window* window, const RECT* rect, Background background);
void invalidate_frame(Window* window);
void invalidate_all(Window* window); // frame, client and every descendant
void invalidate_in_parent(Window* parent, const RECT& rect_in_parent_client);
Window* next_window_to_paint(Window* within);
bool paint_pending();
void present_all();
void forget_window_painting(Window* window);
// Contexts out on a view keep the clip they were made with; this keeps it inside
// the pixels the view now describes (none, once the window is gone).
void clamp_contexts(const raster::Surface* view);

} // namespace pn::user
