// The button control: push buttons (the default one with its thicker frame),
// check boxes, radio buttons and group boxes. A button is clicked when the mouse
// is released over it after being pressed there, or when Space is released while
// it has the focus; automatic kinds change their check first, then the parent
// hears BN_CLICKED.
#include "gdi/objects.h"
#include "controls/control_common.h"
#include "controls/dialog_state.h"

#include <algorithm>
#include <vector>

namespace pn::controls {

namespace {

// The check box and radio button glyph, square, in pixels.
int box_size() {
    return gdi::scaled_metric(13);
}
// Between the glyph and the text.
int box_gap() {
    return gdi::scaled_metric(4);
}

struct ButtonState {
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    bool focused = false;
    bool tracking_mouse = false;
    bool space_down = false;
    HFONT font = nullptr;
};

StateTable<ButtonState>& buttons() {
    static StateTable<ButtonState> table;
    return table;
}

LONG type_of(HWND window) {
    return style_of(window) & BS_TYPEMASK;
}

bool is_push(LONG type) {
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_USERBUTTON || type == BS_OWNERDRAW;
}

bool is_radio(LONG type) {
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool is_check(LONG type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

enum class Look : uint8_t { Raised, Pushed };

void set_pushed(HWND window, ButtonState& state, Look look) {
    const bool pushed = look == Look::Pushed;
    if (state.pushed != pushed) {
        state.pushed = pushed;
        InvalidateRect(window, nullptr, TRUE);
    }
}

// The other automatic radio buttons of the group lose their check.
void uncheck_group_siblings(HWND window) {
    HWND parent = GetParent(window);
    if (!parent) {
        return;
    }
    std::vector<HWND> siblings;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        siblings.push_back(child);
    }
    auto it = std::find(siblings.begin(), siblings.end(), window);
    if (it == siblings.end()) {
        return;
    }
    size_t index = static_cast<size_t>(it - siblings.begin());
    size_t first = index;
    while (first > 0 && !(style_of(siblings[first]) & WS_GROUP)) {
        --first;
    }
    size_t last = index;
    while (last + 1 < siblings.size() && !(style_of(siblings[last + 1]) & WS_GROUP)) {
        ++last;
    }
    for (size_t i = first; i <= last; ++i) {
        HWND sibling = siblings[i];
        if (sibling != window && buttons().find(sibling) && type_of(sibling) == BS_AUTORADIOBUTTON) {
            SendMessageA(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
}

// In a dialog, the push button with the focus looks like the default one, as
// Enter presses it; the dialog's own default gets its look back when the focus
// leaves the push buttons.
enum class Focus : uint8_t { Arrived, Left };

void show_as_default(HWND window, Focus focus) {
    HWND dialog = GetParent(window);
    DialogState* state = dialog ? find_dialog(dialog) : nullptr;
    if (!state || !is_push(type_of(window))) {
        return;
    }
    HWND default_button = state->default_id ? GetDlgItem(dialog, state->default_id) : nullptr;
    if (focus == Focus::Arrived) {
        if (default_button && default_button != window && type_of(default_button) == BS_DEFPUSHBUTTON) {
            SendMessageA(default_button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        }
        SendMessageA(window, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    } else {
        if (window != default_button) {
            SendMessageA(window, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        }
        if (default_button && type_of(default_button) == BS_PUSHBUTTON) {
            SendMessageA(default_button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        }
    }
}

void click(HWND window, ButtonState& state) {
    switch (type_of(window)) {
    case BS_AUTOCHECKBOX:
        SendMessageA(window, BM_SETCHECK, state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    case BS_AUTO3STATE:
        SendMessageA(window, BM_SETCHECK, (state.check + 1) % 3, 0);
        break;
    case BS_AUTORADIOBUTTON:
        SendMessageA(window, BM_SETCHECK, BST_CHECKED, 0);
        uncheck_group_siblings(window);
        break;
    default:
        break;
    }
    notify_parent(window, BN_CLICKED);
}

UINT text_format(LONG style, UINT horizontal_default) {
    UINT format = DT_SINGLELINE | DT_VCENTER;
    switch (style & BS_CENTER) {
    case BS_LEFT:
        format |= DT_LEFT;
        break;
    case BS_RIGHT:
        format |= DT_RIGHT;
        break;
    case BS_CENTER:
        format |= DT_CENTER;
        break;
    default:
        format |= horizontal_default;
        break;
    }
    return format;
}

void draw_label(HDC dc, const std::string& text, RECT rect, UINT format, bool enabled) {
    SetBkMode(dc, TRANSPARENT);
    draw_control_text(dc, text, rect, format, enabled);
}

void paint_push(HWND window, HDC dc, const ButtonState& state, const std::string& text) {
    LONG style = style_of(window);
    bool enabled = IsWindowEnabled(window);
    RECT rect = fill_background(window, dc, WM_CTLCOLORBTN);
    bool is_default = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    if (is_default) {
        // The default button's thicker frame: one dark line around the raised edge.
        FrameRect(dc, &rect, GetSysColorBrush(COLOR_3DDKSHADOW));
        rect.left += 1;
        rect.top += 1;
        rect.right -= 1;
        rect.bottom -= 1;
    }
    if (state.pushed) {
        FrameRect(dc, &rect, GetSysColorBrush(COLOR_BTNSHADOW));
    } else {
        RECT edge = rect;
        DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
    }
    RECT label = rect;
    if (state.pushed) {
        OffsetRect(&label, 1, 1);
    }
    draw_label(dc, text, label, text_format(style, DT_CENTER), enabled);
    if (state.focused) {
        RECT focus = rect;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(dc, &focus);
    }
}

void paint_group(HWND window, HDC dc, const std::string& text) {
    HBRUSH brush = request_colours(window, dc, WM_CTLCOLORSTATIC);
    RECT rect{};
    GetClientRect(window, &rect);
    SIZE extent{};
    GetTextExtentPoint32A(dc, "M", 1, &extent);
    int text_height = extent.cy;
    // The frame runs through the middle of the caption's line; the caption
    // interrupts it, on a patch of the parent's brush.
    RECT frame = {rect.left, rect.top + text_height / 2, rect.right, rect.bottom};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!text.empty()) {
        RECT caption = {rect.left + 8, rect.top, rect.right - 8, rect.top + text_height};
        RECT measured = caption;
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_SINGLELINE | DT_CALCRECT);
        caption.right = std::min(caption.right, measured.right);
        FillRect(dc, &caption, brush);
        draw_label(dc, text, caption, DT_SINGLELINE | DT_LEFT | DT_TOP, IsWindowEnabled(window));
    }
}

void paint_box(HWND window, HDC dc, const ButtonState& state, const std::string& text) {
    LONG style = style_of(window);
    bool enabled = IsWindowEnabled(window);
    RECT rect = fill_background(window, dc, WM_CTLCOLORSTATIC);
    bool text_on_left = (style & BS_LEFTTEXT) != 0;
    int box_top = rect.top + (rect.bottom - rect.top - box_size()) / 2;
    RECT box{};
    RECT label = rect;
    if (text_on_left) {
        box = {rect.right - box_size(), box_top, rect.right, box_top + box_size()};
        label.right = box.left - box_gap();
    } else {
        box = {rect.left, box_top, rect.left + box_size(), box_top + box_size()};
        label.left = box.right + box_gap();
    }
    UINT glyph = is_radio(style & BS_TYPEMASK) ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    if (state.check == BST_CHECKED || state.check == BST_INDETERMINATE) {
        glyph |= DFCS_CHECKED;
    }
    if (state.pushed) {
        glyph |= DFCS_PUSHED;
    }
    if (!enabled) {
        glyph |= DFCS_INACTIVE;
    }
    DrawFrameControl(dc, &box, DFC_BUTTON, glyph);
    UINT format = text_format(style, DT_LEFT);
    draw_label(dc, text, label, format, enabled);
    if (state.focused && !text.empty()) {
        RECT measured = label;
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_SINGLELINE | DT_CALCRECT);
        int width = measured.right - measured.left;
        int height = measured.bottom - measured.top;
        RECT focus = label;
        if (format & DT_RIGHT) {
            focus.left = label.right - width;
        } else if (format & DT_CENTER) {
            focus.left = label.left + (label.right - label.left - width) / 2;
        }
        focus.right = focus.left + width;
        focus.top = label.top + (label.bottom - label.top - height) / 2;
        focus.bottom = focus.top + height;
        InflateRect(&focus, 1, 1);
        IntersectRect(&focus, &focus, &rect);
        DrawFocusRect(dc, &focus);
    }
}

void paint(HWND window, ButtonState& state) {
    ControlPaint painting(window, state.font);
    HDC dc = painting.dc();
    if (!dc) {
        return;
    }
    std::string text = window_text(window);
    LONG type = type_of(window);
    if (type == BS_GROUPBOX) {
        paint_group(window, dc, text);
    } else if (is_check(type) || is_radio(type)) {
        paint_box(window, dc, state, text);
    } else {
        paint_push(window, dc, state, text);
    }
}

bool inside_client(HWND window, LPARAM lparam) {
    RECT client{};
    GetClientRect(window, &client);
    POINT point = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    return PtInRect(&client, point) != FALSE;
}

} // namespace

LRESULT CALLBACK button_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        buttons().create(window);
        return DefWindowProcA(window, message, wparam, lparam);
    }
    ButtonState* state = buttons().find(window);
    if (!state) {
        return DefWindowProcA(window, message, wparam, lparam);
    }
    LONG type = type_of(window);
    if (LRESULT answer = 0; answer_label_message(window, message, wparam, lparam, state->font, answer)) {
        return answer;
    }
    switch (message) {
    case WM_NCDESTROY:
        buttons().erase(window);
        return DefWindowProcA(window, message, wparam, lparam);
    case WM_NCHITTEST:
        // A group box lets the mouse through to whatever lies under it.
        if (type == BS_GROUPBOX) {
            return HTTRANSPARENT;
        }
        return DefWindowProcA(window, message, wparam, lparam);
    case WM_PAINT:
        paint(window, *state);
        return 0;
    case WM_GETDLGCODE:
        if (type == BS_GROUPBOX) {
            return DLGC_STATIC;
        }
        if (is_radio(type)) {
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        }
        if (type == BS_DEFPUSHBUTTON) {
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        }
        if (is_push(type)) {
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        }
        return DLGC_BUTTON;
    case WM_SETFOCUS:
        state->focused = true;
        show_as_default(window, Focus::Arrived);
        InvalidateRect(window, nullptr, TRUE);
        if (style_of(window) & BS_NOTIFY) {
            notify_parent(window, BN_SETFOCUS);
        }
        return 0;
    case WM_KILLFOCUS:
        state->focused = false;
        state->space_down = false;
        set_pushed(window, *state, Look::Raised);
        show_as_default(window, Focus::Left);
        InvalidateRect(window, nullptr, TRUE);
        if (style_of(window) & BS_NOTIFY) {
            notify_parent(window, BN_KILLFOCUS);
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A quick second click is one more click, never a different event.
        if (type == BS_GROUPBOX) {
            return 0;
        }
        if (GetFocus() != window) {
            SetFocus(window);
            if (!(state = buttons().find(window))) {
                return 0;
            }
        }
        SetCapture(window);
        state->tracking_mouse = true;
        set_pushed(window, *state, Look::Pushed);
        return 0;
    case WM_MOUSEMOVE:
        if (state->tracking_mouse) {
            set_pushed(window, *state, inside_client(window, lparam) ? Look::Pushed : Look::Raised);
        }
        return 0;
    case WM_LBUTTONUP:
        if (state->tracking_mouse) {
            bool clicked = inside_client(window, lparam);
            state->tracking_mouse = false;
            set_pushed(window, *state, Look::Raised);
            if (GetCapture() == window) {
                ReleaseCapture();
            }
            if (clicked) {
                click(window, *state);
            }
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (state->tracking_mouse) {
            state->tracking_mouse = false;
            set_pushed(window, *state, Look::Raised);
        }
        return 0;
    case WM_KEYDOWN:
        if (wparam == VK_SPACE && type != BS_GROUPBOX) {
            state->space_down = true;
            set_pushed(window, *state, Look::Pushed);
            return 0;
        }
        return DefWindowProcA(window, message, wparam, lparam);
    case WM_KEYUP:
        if (wparam == VK_SPACE && state->space_down) {
            state->space_down = false;
            set_pushed(window, *state, Look::Raised);
            click(window, *state);
            return 0;
        }
        return DefWindowProcA(window, message, wparam, lparam);
    case BM_GETCHECK:
        return state->check;
    case BM_SETCHECK: {
        UINT check = static_cast<UINT>(wparam) & 3;
        if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) {
            check = BST_CHECKED;
        }
        if (state->check != check) {
            state->check = check;
            InvalidateRect(window, nullptr, TRUE);
            NotifyWinEvent(EVENT_OBJECT_STATECHANGE, window, OBJID_CLIENT, CHILDID_SELF);
        }
        return 0;
    }
    case BM_GETSTATE:
        return state->check | (state->pushed ? BST_PUSHED : 0) | (state->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        set_pushed(window, *state, wparam != 0 ? Look::Pushed : Look::Raised);
        return 0;
    case BM_SETSTYLE: {
        LONG style = style_of(window);
        SetWindowLongA(window, GWL_STYLE, (style & ~BS_TYPEMASK) | (static_cast<LONG>(wparam) & BS_TYPEMASK));
        if (LOWORD(lparam)) {
            InvalidateRect(window, nullptr, TRUE);
        }
        // Becoming the default button (or no longer) is a state a screen reader tells.
        if ((style & BS_TYPEMASK) != (static_cast<LONG>(wparam) & BS_TYPEMASK)) {
            NotifyWinEvent(EVENT_OBJECT_STATECHANGE, window, OBJID_CLIENT, CHILDID_SELF);
        }
        return 0;
    }
    case BM_CLICK:
        if (IsWindowEnabled(window) && type != BS_GROUPBOX) {
            if (GetFocus() != window) {
                SetFocus(window);
                if (!(state = buttons().find(window))) {
                    return 0;
                }
            }
            click(window, *state);
        }
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

} // namespace pn::controls
