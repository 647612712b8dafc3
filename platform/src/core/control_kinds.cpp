/*
 * Holds the one constant table of control kinds and finds its rows by kind, template atom or class
 * name. A kind indexes the table directly, which the build verifies, while atoms and names are
 * searched from the first row on. The pointers and references handed out lead into that table, so
 * they stay valid and need no freeing.
 */
#include "core/control_kinds.h"

#include "core/check.h"

#include <platform/controls.h>

#include <array>
#include <strings.h>

namespace pn {

namespace {

// In the order of ControlKind, so that a kind is its own index.
constexpr std::array<ControlKindInfo, static_cast<size_t>(ControlKind::Count)> kKinds = {{
    {ControlKind::Edit, "Edit", 0x81, CS_DBLCLKS, 0, true},
    {ControlKind::Button, "Button", 0x80, 0, 0, true},
    {ControlKind::Static, "Static", 0x82, 0, 0, true},
    {ControlKind::ComboBox, "ComboBox", 0x85, CS_DBLCLKS, 0, true},
    {ControlKind::ComboList, "ComboLBox", 0, CS_SAVEBITS, 0, true},
    {ControlKind::Dialog, WC_DIALOG, 0, CS_SAVEBITS | CS_DBLCLKS, DLGWINDOWEXTRA, true},
    {ControlKind::ListBox, "ListBox", 0x83, 0, 0, false},
    {ControlKind::ScrollBar, "ScrollBar", 0x84, 0, 0, false},
}};

// A kind added to the enum without a row is caught too: the array leaves a zeroed row at the end,
// whose kind reads as Edit (0) instead of its index.
constexpr bool rows_in_kind_order() {
    for (size_t i = 0; i < kKinds.size(); ++i)
        if (static_cast<size_t>(kKinds[i].kind) != i)
            return false;
    return true;
}
static_assert(rows_in_kind_order(), "each control kind's row sits at its own index");

} // namespace

// Includes rows whose `registered` is false, so a caller that registers classes must test that
// field.
std::span<const ControlKindInfo> control_kinds() {
    return kKinds;
}

const ControlKindInfo& control_kind_info(ControlKind kind) {
    const auto index = static_cast<size_t>(kind);
    PN_CHECK(index < kKinds.size(), "a control kind names a row of the table");
    return kKinds[index];
}

const ControlKindInfo* control_kind_of_atom(uint16_t atom) {
    // Kinds without an atom store 0, so a search for 0 would wrongly return the ComboLBox row.
    if (atom == 0)
        return nullptr;
    for (const ControlKindInfo& info : kKinds)
        if (info.template_atom == atom)
            return &info;
    return nullptr;
}

const ControlKindInfo* control_kind_of_class(std::string_view name) {
    for (const ControlKindInfo& info : kKinds) {
        const std::string_view candidate = info.class_name;
        // The sizes must agree first, since comparing only name.size() letters would let "Ed"
        // match "Edit".
        if (candidate.size() == name.size() && strncasecmp(candidate.data(), name.data(), name.size()) == 0)
            return &info;
    }
    return nullptr;
}

} // namespace pn
