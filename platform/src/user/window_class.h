// Class lookup for window creation.
#pragma once

#include "core/control_kinds.h"
#include "user/window.h"

namespace pn::user {
// The class of that name for the instance, else a global class of that name.
WindowClass* find_class(LPCSTR name, HINSTANCE instance);
} // namespace pn::user

namespace pn {
// The standard kind of a window's class, or nullptr for a stale handle or a
// window of any other class.
const ControlKindInfo* control_kind_of_window(HWND window);

inline bool is_control_kind(HWND window, ControlKind kind) {
    const ControlKindInfo* info = control_kind_of_window(window);
    return info && info->kind == kind;
}
} // namespace pn
