// The window system's accessibility events turned into ATK's signals, which the
// bridge sends on the bus: a screen reader hears the focus move, a window open,
// turn active and close, a radio button become checked, an edit's text change.
// Only objects a reader has asked about (or whose parent it knows) speak: a
// window nobody has seen yet has nothing to tell.
#include <algorithm>
#include <string>

#include "access/events.h"
#include "access/objects.h"
#include "core/code_page.h"
#include "text/utf8.h"
#include "user/window_class.h"

namespace pn::access {

namespace {

// Finds what differs between a window now and what was last told about it, and signals the
// difference. on_win_event sorts an event first by the part it concerns and then by its kind, and
// passes it to a tell_ function. States, text and caret are compared with the told_ fields of the
// object, which object_for fills when it makes one. g_focus and g_active remember the latest
// windows so that the one losing the focus or the activation can be told too. open_menu() is
// shared with states_of and has to be set before menu states are compared.
HWND g_focus = nullptr;
HWND g_active = nullptr;

// The window signals exist only on types with the AtkWindow interface, so objects of other types
// are passed over.
void emit_window_signal(Accessible* object, const char* signal) {
    if (ATK_IS_WINDOW(object))
        g_signal_emit_by_name(object, signal);
}

void tell_states(Accessible* object) {
    if (!object)
        return;
    const guint64 now = states_of(object);
    const guint64 changed = now ^ object->told_states;
    object->told_states = now;
    for (int state = 0; state < 64; ++state) {
        const guint64 bit = guint64{1} << state;
        // The bus's client library knows no event for the default button moving
        // (it rejects one, twice a Tab); readers find it in the states they read.
        if (state == ATK_STATE_DEFAULT)
            continue;
        if (changed & bit)
            atk_object_notify_state_change(ATK_OBJECT(object), static_cast<AtkStateType>(state),
                                           (now & bit) != 0);
    }
}

// A combo box's list and entries change with the combo box.
void tell_combo_parts(HWND combo) {
    tell_states(object_if_made(Kind::ComboList, combo));
    // A count of 0 or CB_ERR skips the loop, so a window that is not a combo box does no harm
    // here. Entries without an object are passed over and none are made.
    const int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        tell_states(object_if_made(Kind::ListItem, combo, i));
}

// The items of a control made of cells change with the control's selection and
// focus.
void tell_cells(HWND hwnd) {
    if (!has_cells(hwnd))
        return;
    const int count = child_count(object_for(Kind::Window, hwnd));
    for (int i = 0; i < count; ++i)
        tell_states(object_if_made(Kind::Cell, hwnd, i));
}

// The caret of an edit moved (by a key, a click or the program), and with it
// perhaps the selection: a selection that grows, shrinks, moves, appears or
// goes is news; no selection before and none after is not.
void tell_caret(Accessible* object) {
    const auto [from, to] = selection_of(object->hwnd);
    const bool had = object->told_selection_start != object->told_selection_end;
    const bool moved = from != object->told_selection_start || to != object->told_selection_end;
    object->told_selection_start = from;
    object->told_selection_end = to;
    const gint caret = caret_of(object->hwnd);
    if (caret != object->told_caret) {
        object->told_caret = caret;
        g_signal_emit_by_name(object, "text-caret-moved", caret);
    }
    if (moved && (had || from != to))
        g_signal_emit_by_name(object, "text-selection-changed");
}

// What changed in an edit, as one removal and one insertion at the first
// character that differs, told in characters. The common ends are found over
// bytes and then narrowed to whole characters: a character that differs only
// in its trail byte is removed and inserted whole.
void tell_text(Accessible* object) {
    const std::string now = code_page_text(object->hwnd);
    const std::string before = object->told_text ? object->told_text : "";
    if (now == before)
        return;
    g_free(object->told_text);
    object->told_text = g_strdup(now.c_str());
    size_t prefix = 0;
    while (prefix < now.size() && prefix < before.size() && now[prefix] == before[prefix])
        ++prefix;
    // The bytes before `prefix` are the same in both, so are their characters.
    while (prefix > 0 && !cp::at_boundary(now.data(), now.size(), prefix))
        --prefix;
    size_t suffix = 0;
    while (suffix < now.size() - prefix && suffix < before.size() - prefix &&
           now[now.size() - 1 - suffix] == before[before.size() - 1 - suffix])
        ++suffix;
    while (suffix > 0 && !(cp::at_boundary(now.data(), now.size(), now.size() - suffix) &&
                           cp::at_boundary(before.data(), before.size(), before.size() - suffix)))
        --suffix;
    const std::string removed = before.substr(prefix, before.size() - prefix - suffix);
    const std::string inserted = now.substr(prefix, now.size() - prefix - suffix);
    const gint position = characters_in(now, prefix);
    if (!removed.empty())
        g_signal_emit_by_name(object, "text-remove", position, characters_in(removed, removed.size()),
                              text::utf8_from_code_page(removed).c_str());
    if (!inserted.empty())
        g_signal_emit_by_name(object, "text-insert", position, characters_in(inserted, inserted.size()),
                              text::utf8_from_code_page(inserted).c_str());
    tell_caret(object);
}

void tell_added(HWND hwnd) {
    const bool top_level = !(GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD);
    Accessible* parent = top_level ? application_object() : object_if_made(Kind::Window, GetParent(hwnd));
    // The window has to be in the list before the check below and before its index is looked up,
    // since both read that list.
    if (top_level)
        add_top_level(hwnd);
    // A child is announced only if its parent has an object. A top-level window still missing from
    // the list is a part window, which add_top_level refuses.
    if (!parent || (top_level && !is_published_top_level(hwnd)))
        return;
    Accessible* object = object_for(Kind::Window, hwnd);
    if (!object)
        return;
    g_signal_emit_by_name(parent, "children-changed::add", atk_object_get_index_in_parent(ATK_OBJECT(object)),
                          object);
}

void tell_removed(HWND hwnd) {
    Accessible* object = object_if_made(Kind::Window, hwnd);
    if (object) {
        // Read once, before remove_top_level below makes the answer false.
        const bool top_level = is_published_top_level(hwnd);
        if (top_level) {
            // A window that closes while active is told as deactivated first, so a listener sees
            // the two signals in order.
            if (g_active == hwnd)
                emit_window_signal(object, "deactivate");
            emit_window_signal(object, "destroy");
        }
        Accessible* parent = top_level ? application_object() : object_if_made(Kind::Window, GetParent(hwnd));
        // Sent while the window is still in the list, because its index is searched there. An
        // index of -1, when it is not found, is sent as 0.
        if (parent)
            g_signal_emit_by_name(parent, "children-changed::remove",
                                  std::max(0, atk_object_get_index_in_parent(ATK_OBJECT(object))), object);
    }
    remove_top_level(hwnd);
    // The menu state and the remembered handles are cleared, so a later window given the same
    // handle value is not taken for the old one.
    if (open_menu().owner == hwnd)
        open_menu() = OpenMenu{};
    if (g_focus == hwnd)
        g_focus = nullptr;
    if (g_active == hwnd)
        g_active = nullptr;
    // Comes last, as it gives up the registry's reference to the object that the signals above
    // still use.
    forget_window(hwnd);
}

void tell_focus(HWND hwnd) {
    const HWND before = g_focus;
    g_focus = hwnd;
    if (before && before != hwnd && IsWindow(before)) {
        tell_states(object_if_made(Kind::Window, before));
        tell_cells(before);
    }
    tell_states(object_for(Kind::Window, hwnd));
}

// The chosen item of a control made of cells moved, or took the focus with its
// control (index -1: only the choice changed). An item nobody asked about yet is
// made now, and its new states told all the same.
void tell_cell_choice(HWND hwnd, int index) {
    Accessible* control = object_if_made(Kind::Window, hwnd);
    if (!control)
        return;
    Accessible* item = nullptr;
    if (index >= 0) {
        const bool fresh = !object_if_made(Kind::Cell, hwnd, index);
        item = object_for(Kind::Cell, hwnd, index);
        if (item && fresh)
            item->told_states &= ~((guint64{1} << ATK_STATE_FOCUSED) | (guint64{1} << ATK_STATE_SELECTED) |
                                   (guint64{1} << ATK_STATE_CHECKED));
    }
    tell_states(control);
    tell_cells(hwnd);
    if (item)
        g_signal_emit_by_name(control, "active-descendant-changed", item);
}

// A reader hears of a window before it hears it become active, however the
// window system ordered showing and activating.
void tell_created(Accessible* object) {
    if (object->told_created)
        return;
    object->told_created = true;
    emit_window_signal(object, "create");
}

void tell_activation(HWND hwnd) {
    const HWND before = g_active;
    g_active = hwnd;
    if (Accessible* previous = before && before != hwnd ? object_if_made(Kind::Window, before) : nullptr) {
        emit_window_signal(previous, "deactivate");
        tell_states(previous);
    }
    if (Accessible* object = is_published_top_level(hwnd) ? object_for(Kind::Window, hwnd) : nullptr) {
        tell_created(object);
        emit_window_signal(object, "activate");
        tell_states(object);
    }
}

void tell_shown(HWND hwnd, bool shown) {
    Accessible* object = object_if_made(Kind::Window, hwnd);
    if (!object)
        return;
    if (shown && is_published_top_level(hwnd))
        tell_created(object);
    else if (!shown)
        object->told_created = false;
    tell_states(object);
}

void tell_bounds(HWND hwnd) {
    Accessible* object = object_if_made(Kind::Window, hwnd);
    if (!object)
        return;
    const RECT rect = device_extents(object);
    AtkRectangle bounds{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    g_signal_emit_by_name(object, "bounds-changed", &bounds);
}

// Says what changed only when it did: a control may tell on every paint.
bool changed(gchar*& told, const std::string& now) {
    if (told && now == told)
        return false;
    g_free(told);
    told = g_strdup(now.c_str());
    return true;
}

void tell_name(HWND hwnd) {
    Accessible* object = object_if_made(Kind::Window, hwnd);
    if (!object)
        return;
    if (object->told_text)
        tell_text(object);
    else if (changed(object->told_name, name_of(object)))
        g_object_notify(G_OBJECT(object), "accessible-name");
}

// The highlight moved in an open combo list: the row it reached is focused and
// selected for the reader, the row it left is no longer. A row nobody asked
// about yet is made now, and its new states told all the same.
void tell_list_highlight(HWND list, int index) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (!GetComboBoxInfo(list, &info) || !object_if_made(Kind::Window, info.hwndCombo))
        return;
    const HWND combo = info.hwndCombo;
    const bool fresh = !object_if_made(Kind::ListItem, combo, index);
    Accessible* item = object_for(Kind::ListItem, combo, index);
    if (item && fresh)
        item->told_states &= ~((guint64{1} << ATK_STATE_FOCUSED) | (guint64{1} << ATK_STATE_SELECTED));
    tell_states(object_if_made(Kind::Window, combo));
    tell_combo_parts(combo);
    if (Accessible* owner = object_for(Kind::ComboList, combo); owner && item) {
        g_signal_emit_by_name(owner, "active-descendant-changed", item);
        g_signal_emit_by_name(owner, "selection-changed");
    }
}

void tell_description(HWND hwnd) {
    Accessible* object = object_if_made(Kind::Window, hwnd);
    if (object && changed(object->told_description, description_of(object)))
        g_object_notify(G_OBJECT(object), "accessible-description");
}

// The system menu opened, closed or moved its highlight: the menu and the items
// that changed say so.
void tell_menu(HWND hwnd, HWND owner, int item) {
    const OpenMenu before = open_menu();
    // The new state is stored before the states are compared, as states_of reads it; the copy
    // above keeps the item that loses the highlight.
    open_menu() = OpenMenu{owner, item};
    // On closing, owner is null but before.owner is not, so the menu is still told that it no
    // longer shows.
    tell_states(owner || before.owner ? object_for(Kind::SystemMenu, hwnd) : nullptr);
    if (before.item >= 0 && before.owner)
        tell_states(object_if_made(Kind::MenuItem, before.owner, before.item));
    if (owner && item >= 0)
        tell_states(object_for(Kind::MenuItem, hwnd, item));
}

} // namespace

void on_win_event(DWORD event, HWND hwnd, LONG object_id, LONG child) {
    if (object_id == OBJID_SYSMENU) {
        if (event == EVENT_SYSTEM_MENUPOPUPSTART)
            tell_menu(hwnd, hwnd, -1);
        else if (event == EVENT_SYSTEM_MENUPOPUPEND)
            tell_menu(hwnd, nullptr, -1);
        else if (event == EVENT_OBJECT_FOCUS && open_menu().owner == hwnd)
            tell_menu(hwnd, hwnd, child - 1);
        return;
    }
    if (object_id == OBJID_CLIENT &&
        (event == EVENT_OBJECT_SELECTION || (event == EVENT_OBJECT_FOCUS && child > 0)) && has_cells(hwnd)) {
        tell_cell_choice(hwnd, event == EVENT_OBJECT_FOCUS ? child - 1 : -1);
        return;
    }
    if (object_id == OBJID_CLIENT && child > 0 && is_control_kind(hwnd, ControlKind::ComboList)) {
        if (event == EVENT_OBJECT_FOCUS)
            tell_list_highlight(hwnd, child - 1);
        return;
    }
    if (object_id == OBJID_CARET) {
        if (Accessible* object = object_if_made(Kind::Window, hwnd); object && object->told_text)
            tell_caret(object);
        return;
    }
    switch (event) {
    case EVENT_OBJECT_CREATE:
        tell_added(hwnd);
        break;
    case EVENT_OBJECT_DESTROY:
        tell_removed(hwnd);
        break;
    case EVENT_OBJECT_SHOW:
    case EVENT_OBJECT_HIDE:
        tell_shown(hwnd, event == EVENT_OBJECT_SHOW);
        break;
    case EVENT_OBJECT_FOCUS:
        tell_focus(hwnd);
        break;
    case EVENT_SYSTEM_FOREGROUND:
        tell_activation(hwnd);
        break;
    case EVENT_OBJECT_STATECHANGE:
        if (Accessible* object = object_if_made(Kind::Window, hwnd)) {
            tell_states(object);
            // The same event says a custom control claimed a new role.
            if (const AtkRole role = role_of(object); role != object->told_role) {
                object->told_role = role;
                g_object_notify(G_OBJECT(object), "accessible-role");
            }
        }
        tell_combo_parts(hwnd);
        break;
    case EVENT_OBJECT_NAMECHANGE:
        tell_name(hwnd);
        break;
    case EVENT_OBJECT_DESCRIPTIONCHANGE:
        tell_description(hwnd);
        break;
    case EVENT_OBJECT_VALUECHANGE:
        if (Accessible* object = object_if_made(Kind::Window, hwnd); object && ATK_IS_SELECTION(object))
            g_signal_emit_by_name(object, "selection-changed");
        if (Accessible* list = object_if_made(Kind::ComboList, hwnd))
            g_signal_emit_by_name(list, "selection-changed");
        tell_combo_parts(hwnd);
        break;
    case EVENT_OBJECT_LOCATIONCHANGE:
        tell_bounds(hwnd);
        break;
    default:
        break;
    }
}

// Resets what this code remembers between events; the objects themselves are released by
// forget_everything.
void forget_events() {
    g_focus = nullptr;
    g_active = nullptr;
    open_menu() = OpenMenu{};
}

} // namespace pn::access
