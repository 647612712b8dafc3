// The standard control kinds, listed once. The template reader names them by
// atom, the dialog manager and the controls by class name, the accessibility
// layer by what a window is (user/window_class.h: control_kind_of_window); all
// of them read this table, so a new kind is one row here and a procedure beside
// the others (controls/control_common.cpp, which fails to build until the row
// has one).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include <platform/windows.h>

namespace pn {

// In the order the platform registers the classes.
enum class ControlKind : uint8_t {
    Edit,
    Button,
    Static,
    ComboBox,
    ComboList, // the drop-down list a combo box opens
    Dialog,
    ListBox,
    ScrollBar,
    Count,
};

struct ControlKindInfo {
    ControlKind kind;
    const char* class_name;
    uint16_t template_atom; // how a dialog template names it; 0 when none does
    UINT class_style;       // of the class the platform registers; 0 extra bits
    int extra_bytes;
    bool registered; // false for the kinds a template may name but the platform lacks
};

std::span<const ControlKindInfo> control_kinds();
const ControlKindInfo& control_kind_info(ControlKind kind);

// The kind of a template atom, or nullptr for an ordinal that names none.
const ControlKindInfo* control_kind_of_atom(uint16_t atom);
// The kind whose class name `name` is (compared without case, as class names
// are), or nullptr for any other class.
const ControlKindInfo* control_kind_of_class(std::string_view name);
} // namespace pn
