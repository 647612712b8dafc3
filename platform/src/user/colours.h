// The default answers to background and control-colour requests.
#pragma once

#include "user/window.h"

namespace pn::user {

LRESULT erase_background(Window* window, HDC dc);
HBRUSH control_colour(UINT message, HDC dc);
// The control-colour requests of every kind, WM_CTLCOLORMSGBOX to
// WM_CTLCOLORSTATIC: their numbers lie in one run.
constexpr bool is_control_colour_request(UINT message) {
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

} // namespace pn::user
