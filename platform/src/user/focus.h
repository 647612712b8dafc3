// Focus, activation and capture when a window goes away, hides or is disabled.
#pragma once

#include "user/window.h"

namespace pn::user {

enum class Leaving : uint8_t { Hidden, Disabled, Destroyed };
void window_leaving(Window* window, Leaving how);
HWND activate_window(Window* window, WORD state);

} // namespace pn::user
