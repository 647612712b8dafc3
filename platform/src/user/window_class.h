// Class lookup for window creation.
#pragma once

#include "user/window.h"

namespace pn::user {
// The class of that name for the instance, else a global class of that name.
WindowClass* find_class(LPCSTR name, HINSTANCE instance);
} // namespace pn::user
