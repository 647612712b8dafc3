// The message box: a modal dialog built in code with the look of the other
// dialogs (the dialog font, a modal frame, push buttons in a row), the icon of its
// kind and its text wrapped to a readable width. It is owned by the window given,
// or by the active one, and gives the focus back to where it was when it ends.
#include <platform/windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gdi/objects.h"
#include "controls/control_common.h"
#include "controls/dialog_manager.h"
#include "controls/message_box_icons.h"
#include "user/frame_theme.h"

namespace pn::controls {

namespace {

// pixels between the frame and the content
int margin() {
    return gdi::scaled_metric(11);
}
// between the icon and the text
int icon_gap() {
    return gdi::scaled_metric(12);
}
int button_width() {
    return gdi::scaled_metric(75);
}
int button_height() {
    return gdi::scaled_metric(23);
}
int button_gap() {
    return gdi::scaled_metric(6);
}
// wider texts wrap at word breaks
int maximum_text_width() {
    return gdi::scaled_metric(380);
}
constexpr int kTextId = 0xFFFF;
constexpr int kIconId = 0xFFFE;

struct ButtonSpec {
    int id;
    const char* text;
};

struct MessageBoxSetup {
    std::string text;
    std::vector<ButtonSpec> buttons;
    int default_button = 0; // index into buttons
    IconKind icon = IconKind::None;
    bool cancel_allowed = false; // Esc and Close have a button to stand for
    int cancel_id = IDCANCEL;
};

bool buttons_for(UINT type, std::vector<ButtonSpec>* buttons) {
    switch (type & MB_TYPEMASK) {
    case MB_OK:
        *buttons = {{IDOK, "OK"}};
        return true;
    case MB_OKCANCEL:
        *buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
        return true;
    case MB_ABORTRETRYIGNORE:
        *buttons = {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
        return true;
    case MB_YESNOCANCEL:
        *buttons = {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
        return true;
    case MB_YESNO:
        *buttons = {{IDYES, "&Yes"}, {IDNO, "&No"}};
        return true;
    case MB_RETRYCANCEL:
        *buttons = {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
        return true;
    default:
        return false;
    }
}

IconKind icon_for(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return IconKind::Error;
    case MB_ICONQUESTION:
        return IconKind::Question;
    case MB_ICONEXCLAMATION:
        return IconKind::Warning;
    case MB_ICONASTERISK:
        return IconKind::Information;
    default:
        return IconKind::None;
    }
}

// Places the icon, the text and the buttons in pixels once the dialog and its
// font exist, and sizes the dialog round them.
void lay_out(HWND dialog, const MessageBoxSetup& setup) {
    HWND text_window = GetDlgItem(dialog, kTextId);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old_font = font != nullptr ? SelectObject(dc, font) : nullptr;
    RECT text_box{0, 0, maximum_text_width(), 0};
    DrawTextA(dc, setup.text.c_str(), static_cast<int>(setup.text.size()), &text_box,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    if (old_font != nullptr)
        SelectObject(dc, old_font);
    DeleteDC(dc);

    const int text_width = std::max<int>(text_box.right - text_box.left, 1);
    const int text_height = std::max<int>(text_box.bottom - text_box.top, metrics.tmHeight);
    const int icon_size = setup.icon != IconKind::None ? GetSystemMetrics(SM_CXICON) : 0;
    const int content_height = std::max(text_height, icon_size);
    const int text_left = margin() + (icon_size > 0 ? icon_size + icon_gap() : 0);
    const int text_top = margin() + (content_height - text_height) / 2;

    const int button_count = static_cast<int>(setup.buttons.size());
    const int buttons_width = button_count * button_width() + (button_count - 1) * button_gap();
    const int content_width = std::max(text_left + text_width + margin(), buttons_width + 2 * margin());
    const int buttons_top = margin() + content_height + margin();
    const int client_width = content_width;
    const int client_height = buttons_top + button_height() + margin();

    if (icon_size > 0)
        MoveWindow(GetDlgItem(dialog, kIconId), margin(), margin() + (content_height - icon_size) / 2,
                   icon_size, icon_size, FALSE);
    MoveWindow(text_window, text_left, text_top, text_width, text_height, FALSE);
    int x = (client_width - buttons_width) / 2;
    for (const ButtonSpec& button : setup.buttons) {
        MoveWindow(GetDlgItem(dialog, button.id), x, buttons_top, button_width(), button_height(), FALSE);
        x += button_width() + button_gap();
    }

    // The dialog keeps its frame; the client area is what was laid out above,
    // centred on the owner (or the screen).
    RECT window_rect{0, 0, client_width, client_height};
    AdjustWindowRectEx(&window_rect, static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE)));
    const int width = window_rect.right - window_rect.left;
    const int height = window_rect.bottom - window_rect.top;
    POINT position = centred_position(GetWindow(dialog, GW_OWNER), width, height);
    SetWindowPos(dialog, nullptr, position.x, position.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK message_box_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* setup = reinterpret_cast<MessageBoxSetup*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        setup = reinterpret_cast<MessageBoxSetup*>(lparam);
        SetWindowLongPtrA(dialog, DWLP_USER, lparam);
        SetWindowLongPtrA(GetDlgItem(dialog, kIconId), GWLP_USERDATA, static_cast<LONG_PTR>(setup->icon));
        lay_out(dialog, *setup);
        if (!setup->cancel_allowed) // nothing for the Close button to stand for
            EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_GRAYED);
        SetFocus(GetDlgItem(dialog, setup->buttons[static_cast<size_t>(setup->default_button)].id));
        return FALSE; // the focus is set
    }
    case WM_COMMAND: {
        if (setup == nullptr || HIWORD(wparam) != BN_CLICKED)
            return FALSE;
        int id = LOWORD(wparam);
        if (id == IDCANCEL && lparam == 0) {
            // Esc or Close: only when a button stands for it.
            if (!setup->cancel_allowed)
                return TRUE;
            id = setup->cancel_id;
        }
        for (const ButtonSpec& button : setup->buttons) {
            if (button.id == id) {
                EndDialog(dialog, id);
                return TRUE;
            }
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

res::DialogItem item(uint32_t style, const char* window_class, const std::string& text, uint32_t id) {
    res::DialogItem entry;
    entry.style = WS_CHILD | WS_VISIBLE | style;
    entry.id = id;
    entry.window_class = res::NameOrOrdinal::from_name(window_class);
    entry.text = res::NameOrOrdinal::from_name(text);
    return entry;
}

} // namespace

} // namespace pn::controls

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    using namespace pn::controls;
    MessageBoxSetup setup;
    if (!buttons_for(uType, &setup.buttons))
        return 0;
    if (hWnd != nullptr && !IsWindow(hWnd))
        return 0;
    setup.text = lpText != nullptr ? lpText : "";
    setup.icon = icon_for(uType);
    const int default_index = static_cast<int>((uType & MB_DEFMASK) >> 8);
    setup.default_button = default_index < static_cast<int>(setup.buttons.size()) ? default_index : 0;
    for (const ButtonSpec& button : setup.buttons) {
        if (button.id == IDCANCEL)
            setup.cancel_allowed = true;
    }
    if (setup.buttons.size() == 1) { // a lone OK also answers Esc and Close
        setup.cancel_allowed = true;
        setup.cancel_id = IDOK;
    }
    register_message_box_icon_class();

    pn::res::DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    dialog.title = lpCaption != nullptr ? lpCaption : "Error";
    dialog.font = pn::res::DialogFont{8, 0, false, 1, "MS Sans Serif"};
    if (setup.icon != IconKind::None)
        dialog.items.push_back(item(0, kMessageBoxIconClass, "", kIconId));
    dialog.items.push_back(item(SS_LEFT | SS_NOPREFIX, "Static", setup.text, kTextId));
    for (size_t i = 0; i < setup.buttons.size(); ++i) {
        const bool is_default = static_cast<int>(i) == setup.default_button;
        uint32_t style =
            WS_TABSTOP | (is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | (i == 0 ? WS_GROUP : 0);
        dialog.items.push_back(
            item(style, "Button", setup.buttons[i].text, static_cast<uint32_t>(setup.buttons[i].id)));
    }

    HWND owner = hWnd != nullptr ? hWnd : GetActiveWindow();
    HWND focus_before = GetFocus();
    MessageBeep(uType & MB_ICONMASK);
    HWND box = create_dialog(nullptr, dialog, owner, message_box_procedure, reinterpret_cast<LPARAM>(&setup),
                             DialogMode::Modal);
    if (box == nullptr)
        return 0;
    PnSetAccessibleRole(box, PN_ROLE_ALERT);
    INT_PTR result = run_modal(box, top_level_owner(owner));
    if (focus_before != nullptr && IsWindow(focus_before) && IsWindowEnabled(focus_before))
        SetFocus(focus_before);
    return result < 0 ? 0 : static_cast<int>(result);
}
