// Keyboard navigation in dialogs: Tab and Shift+Tab over the tab stops, arrow
// keys inside a group, Enter for the default button, Esc for Cancel and the
// controls' mnemonics. The order is the order of the dialog's children, which
// is the template's order.
#include "controls/control_common.h"
#include "controls/dialog_state.h"

#include <vector>

namespace pn::controls {

namespace {

std::vector<HWND> children_of(HWND dialog) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    return children;
}

// By the window's own style: a dialog that is still hidden has its focus set up
// all the same.
bool can_take_focus(HWND window) {
    LONG style = style_of(window);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

bool is_radio(HWND window) {
    return (SendMessageA(window, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0;
}

// The bounds [first, last] of the group holding children[index]: it starts at the
// nearest child at or before it with WS_GROUP and ends before the next one.
std::pair<size_t, size_t> group_bounds(const std::vector<HWND>& children, size_t index) {
    size_t first = index;
    while (first > 0 && !(style_of(children[first]) & WS_GROUP)) {
        --first;
    }
    size_t last = index;
    while (last + 1 < children.size() && !(style_of(children[last + 1]) & WS_GROUP)) {
        ++last;
    }
    return {first, last};
}

// The focusable checked radio button of children[first..last], or nullptr.
HWND checked_radio_in(const std::vector<HWND>& children, size_t first, size_t last) {
    for (size_t j = first; j <= last; ++j) {
        if (is_radio(children[j]) && can_take_focus(children[j]) &&
            SendMessageA(children[j], BM_GETCHECK, 0, 0) == BST_CHECKED) {
            return children[j];
        }
    }
    return nullptr;
}

// A radio group is one tab stop, and it stands where its checked button is: the
// template marks only the group's first button, but a checked button further
// down must not be reached and left through that first button's place, or
// Shift+Tab from it lands on the group again and can never get out. A group
// with no button checked keeps the stops its buttons carry.
bool is_tab_stop(const std::vector<HWND>& children, size_t index) {
    HWND window = children[index];
    if (!can_take_focus(window)) {
        return false;
    }
    if (!is_radio(window)) {
        return (style_of(window) & WS_TABSTOP) != 0;
    }
    auto [first, last] = group_bounds(children, index);
    bool group_has_stop = false;
    for (size_t j = first; j <= last && !group_has_stop; ++j) {
        group_has_stop = is_radio(children[j]) && (style_of(children[j]) & WS_TABSTOP);
    }
    if (!group_has_stop) {
        return false;
    }
    if (HWND checked = checked_radio_in(children, first, last)) {
        return checked == window;
    }
    return (style_of(window) & WS_TABSTOP) != 0;
}

// Tabbing into a radio group lands on its checked button, if it has one.
HWND checked_radio_of_group(HWND dialog, HWND radio) {
    std::vector<HWND> children = children_of(dialog);
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i] != radio) {
            continue;
        }
        auto [first, last] = group_bounds(children, i);
        HWND checked = checked_radio_in(children, first, last);
        return checked ? checked : radio;
    }
    return radio;
}

void press_default_button(HWND dialog) {
    HWND focus = GetFocus();
    int id = 0;
    HWND button = nullptr;
    if (focus && IsChild(dialog, focus) &&
        (SendMessageA(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        button = focus;
        id = GetDlgCtrlID(focus);
    } else {
        LRESULT definition = SendMessageA(dialog, DM_GETDEFID, 0, 0);
        id = HIWORD(definition) == DC_HASDEFID ? LOWORD(definition) : IDOK;
        button = GetDlgItem(dialog, id);
    }
    if (button && !IsWindowEnabled(button)) {
        return;
    }
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Space and the control characters have keys of their own in a dialog.
bool is_mnemonic_character(WPARAM character) {
    return character > ' ' && character <= 0xFF && character != 0x7F;
}

} // namespace

HWND dialog_child_of(HWND dialog, HWND window) {
    while (window && GetParent(window) != dialog) {
        window = GetParent(window);
    }
    return window;
}

void focus_control(HWND dialog, HWND control, FocusArrival arrival) {
    if (!control) {
        return;
    }
    if (arrival == FocusArrival::AsTabStop && is_radio(control)) {
        control = checked_radio_of_group(dialog, control);
    }
    LRESULT code = SendMessageA(control, WM_GETDLGCODE, 0, 0);
    SetFocus(control);
    if (arrival == FocusArrival::AsTabStop && (code & DLGC_HASSETSEL)) {
        SendMessageA(control, EM_SETSEL, 0, -1);
    }
    if (DialogState* state = find_dialog(dialog)) {
        state->saved_focus = control;
    }
}

} // namespace pn::controls

using namespace pn::controls;

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> children = children_of(dialog);
    if (children.empty()) {
        return nullptr;
    }
    HWND start = control ? dialog_child_of(dialog, control) : nullptr;
    size_t count = children.size();
    size_t index = count; // "before the first" when there is no start
    for (size_t i = 0; i < count; ++i) {
        if (children[i] == start) {
            index = i;
        }
    }
    for (size_t step = 1; step <= count; ++step) {
        size_t i;
        if (index == count) {
            i = previous ? count - step : step - 1;
        } else {
            i = previous ? (index + count - step) % count : (index + step) % count;
        }
        if (is_tab_stop(children, i)) {
            return children[i];
        }
    }
    return start;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> children = children_of(dialog);
    HWND start = control ? dialog_child_of(dialog, control) : nullptr;
    size_t index = children.size();
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i] == start) {
            index = i;
        }
    }
    if (index == children.size()) {
        return children.empty() ? nullptr : children.front();
    }
    auto [first, last] = group_bounds(children, index);
    size_t size = last - first + 1;
    for (size_t step = 1; step < size; ++step) {
        size_t offset = index - first;
        size_t i = first + (previous ? (offset + size - step) % size : (offset + step) % size);
        if (can_take_focus(children[i])) {
            return children[i];
        }
    }
    return start;
}

BOOL IsDialogMessageA(HWND dialog, LPMSG message) {
    if (!message || !dialog || !IsWindow(dialog)) {
        return FALSE;
    }
    if (message->hwnd != dialog && !IsChild(dialog, message->hwnd)) {
        return FALSE;
    }
    if (message->message == WM_SYSCHAR) {
        // Alt and a letter: a control's mnemonic, or else the default handling
        // (Alt+Space opens the system menu there).
        LRESULT code =
            SendMessageA(message->hwnd, WM_GETDLGCODE, message->wParam, reinterpret_cast<LPARAM>(message));
        char letter = static_cast<char>(message->wParam);
        if (!(code & DLGC_WANTMESSAGE) && is_mnemonic_character(message->wParam) &&
            press_mnemonic(dialog, letter)) {
            return TRUE;
        }
    } else if (message->message == WM_KEYDOWN || message->message == WM_CHAR) {
        LRESULT code =
            SendMessageA(message->hwnd, WM_GETDLGCODE, message->wParam, reinterpret_cast<LPARAM>(message));
        bool wants_all = (code & DLGC_WANTMESSAGE) != 0;
        WPARAM key = message->wParam;
        if (message->message == WM_CHAR) {
            // The characters of the keys taken below would only beep in a control.
            if (!wants_all && (key == '\t' || key == '\r' || key == 0x1B) &&
                !(key == '\t' && (code & DLGC_WANTTAB))) {
                return TRUE;
            }
            // A control that types no characters leaves its letters to the mnemonics.
            if (!wants_all && !(code & DLGC_WANTCHARS) && is_mnemonic_character(key) &&
                press_mnemonic(dialog, static_cast<char>(key))) {
                return TRUE;
            }
        } else if (!wants_all) {
            HWND focus = GetFocus();
            if (!focus || !IsChild(dialog, focus)) {
                focus = nullptr;
            }
            switch (key) {
            case VK_TAB:
                if (!(code & DLGC_WANTTAB)) {
                    bool backwards = GetKeyState(VK_SHIFT) < 0;
                    HWND next = GetNextDlgTabItem(dialog, focus, backwards ? TRUE : FALSE);
                    if (next) {
                        focus_control(dialog, next, FocusArrival::AsTabStop);
                    }
                    return TRUE;
                }
                break;
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN:
                if (!(code & DLGC_WANTARROWS)) {
                    BOOL backwards = (key == VK_LEFT || key == VK_UP) ? TRUE : FALSE;
                    HWND next = focus ? GetNextDlgGroupItem(dialog, focus, backwards) : nullptr;
                    if (next && next != focus) {
                        focus_control(dialog, next, FocusArrival::Exactly);
                        // An automatic radio button is chosen by moving onto it.
                        if (is_radio(next)) {
                            SendMessageA(next, BM_CLICK, 0, 0);
                        }
                    }
                    return TRUE;
                }
                break;
            case VK_RETURN:
                press_default_button(dialog);
                return TRUE;
            case VK_ESCAPE: {
                HWND cancel = GetDlgItem(dialog, IDCANCEL);
                if (cancel && !IsWindowEnabled(cancel)) {
                    return TRUE;
                }
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                             reinterpret_cast<LPARAM>(cancel));
                return TRUE;
            }
            case VK_F1:
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(ID_HELP, 0), 0);
                return TRUE;
            default:
                break;
            }
        }
    }
    TranslateMessage(message);
    DispatchMessageA(message);
    return TRUE;
}
