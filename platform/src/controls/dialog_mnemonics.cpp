// Keyboard mnemonics in dialogs: the letter after '&' in a label's or a
// button's text takes the user to that control, with Alt held or, when the
// focused control types no characters, without. Labels hand the focus on to
// the control they stand before; buttons are clicked. A letter that several
// controls share only moves the focus among them, so that no press of it does
// something the user could not see coming.
#include "controls/control_common.h"
#include "controls/dialog_state.h"
#include "user/window_class.h"

#include <vector>

namespace pn::controls {

namespace {

enum class MnemonicKind { None, Label, Button };

bool is_text_static(LONG style) {
    switch (style & SS_TYPEMASK) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        return !(style & SS_NOPREFIX);
    default:
        return false;
    }
}

bool is_static_class(HWND window) {
    return is_control_kind(window, ControlKind::Static);
}

MnemonicKind mnemonic_kind(HWND control) {
    LRESULT code = SendMessageA(control, WM_GETDLGCODE, 0, 0);
    if (code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)) {
        return MnemonicKind::Button;
    }
    if (code & DLGC_STATIC) {
        // Pictures and lines have no text to mark; a group box (a button of the
        // static kind) always reads its prefix.
        if (is_static_class(control) && !is_text_static(style_of(control))) {
            return MnemonicKind::None;
        }
        return MnemonicKind::Label;
    }
    return MnemonicKind::None;
}

bool takes_input(HWND control) {
    LONG style = style_of(control);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

bool same_letter(char left, char right) {
    return compare_without_case(std::string_view(&left, 1), std::string_view(&right, 1)) == 0;
}

} // namespace

char mnemonic_of(std::string_view text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') {
            continue;
        }
        if (text[i + 1] != '&') {
            return text[i + 1];
        }
        ++i; // "&&" shows one ampersand and marks nothing
    }
    return 0;
}

bool press_mnemonic(HWND dialog, char letter) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    HWND focus = GetFocus();
    HWND current = focus && IsChild(dialog, focus) ? dialog_child_of(dialog, focus) : nullptr;
    size_t start = children.size();
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i] == current) {
            start = i;
        }
    }
    // The matches in the order the user meets them from the focus on, so that
    // pressing a shared letter again goes to the next one.
    std::vector<std::pair<HWND, MnemonicKind>> matches;
    for (size_t step = 1; step <= children.size(); ++step) {
        size_t i = start == children.size() ? step - 1 : (start + step) % children.size();
        HWND child = children[i];
        if (!takes_input(child)) {
            continue;
        }
        MnemonicKind kind = mnemonic_kind(child);
        if (kind == MnemonicKind::None) {
            continue;
        }
        char marked = mnemonic_of(window_text(child));
        if (marked && same_letter(marked, letter)) {
            matches.emplace_back(child, kind);
        }
    }
    if (matches.empty()) {
        return false;
    }
    auto [chosen, kind] = matches.front();
    if (kind == MnemonicKind::Label) {
        HWND labelled = GetNextDlgTabItem(dialog, chosen, FALSE);
        if (labelled && labelled != chosen) {
            focus_control(dialog, labelled, FocusArrival::AsTabStop);
        }
    } else if (matches.size() == 1) {
        // Focuses the button and clicks it, as the mouse would: a check box
        // toggles, a radio button is chosen, the parent hears BN_CLICKED.
        SendMessageA(chosen, BM_CLICK, 0, 0);
    } else {
        focus_control(dialog, chosen, FocusArrival::Exactly);
    }
    return true;
}

} // namespace pn::controls
