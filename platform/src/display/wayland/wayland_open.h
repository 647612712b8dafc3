// Opening the Wayland display, for the start-up choice between the desktops;
// this header names nothing of Wayland's own.
#pragma once

#include <memory>
#include <string>

#include "display/display.h"

namespace pn::display::wayland {

// Connects to the compositor that WAYLAND_DISPLAY names and checks that it
// offers what the display needs; on failure returns nullptr and says why.
std::unique_ptr<Display> open_wayland(std::string& failure);

} // namespace pn::display::wayland
