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

// What one button keeps between messages. The kind, caption and enabled state are not here; they
// are read from the window whenever they are needed.
struct ButtonState {
    // One of BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE. The third stays only on the two
    // three-state kinds, since set_check turns it into a plain check on others.
    UINT check = BST_UNCHECKED;
    // The look as drawn, changed through set_pushed alone so that a change also repaints. It does
    // not say whether a click is under way; tracking_mouse and space_down do.
    bool pushed = false;
    bool focused = false;
    // True from a mouse press on the button until its release or the loss of the capture, even
    // while the pointer is outside and the button looks raised.
    bool tracking_mouse = false;
    bool space_down = false;
    HFONT font = nullptr;
};

// One table for all buttons, made on first use. Besides holding state it tells which windows are
// buttons: uncheck_group_siblings skips a sibling that has no entry.
StateTable<ButtonState>& buttons() {
    static StateTable<ButtonState> table;
    return table;
}

// The kind is a number in the low style bits, not a set of flags, so it must be compared whole.
// BS_AUTORADIOBUTTON (9) contains the bit of BS_DEFPUSHBUTTON (1), and a bit test would mix them
// up.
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

// Repaints only on a real change, so the stream of mouse moves during a press, or a repeating
// Space key, does not redraw the button each time.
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
    // The list is taken in the parent's child order, which is what defines a group, and is
    // complete before any message goes out.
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
    // Walks back to the sibling that carries WS_GROUP, which belongs to the group it opens;
    // without one the group starts at the first child. With WS_GROUP on children 0 and 3 of five
    // and the window at 1, first becomes 0.
    while (first > 0 && !(style_of(siblings[first]) & WS_GROUP)) {
        --first;
    }
    size_t last = index;
    // Walks forward and stops before the next WS_GROUP, which opens another group. In the same
    // example last becomes 2, so child 3 keeps its check.
    while (last + 1 < siblings.size() && !(style_of(siblings[last + 1]) & WS_GROUP)) {
        ++last;
    }
    for (size_t i = first; i <= last; ++i) {
        HWND sibling = siblings[i];
        // The table lookup comes before the type test because the low style bits mean something
        // else in other window classes. Plain BS_RADIOBUTTON siblings are left to the program.
        if (sibling != window && buttons().find(sibling) && type_of(sibling) == BS_AUTORADIOBUTTON) {
            SendMessageA(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
}

// In a dialog, the push button with the focus looks like the default one, as
// Enter presses it; the dialog's own default gets its look back when the focus
// leaves the push buttons.
void show_as_default(HWND window, Focus focus) {
    HWND dialog = GetParent(window);
    // Outside a dialog there is no default button to show, and check boxes, radio buttons and
    // group boxes leave the look as it is.
    DialogState* state = dialog ? find_dialog(dialog) : nullptr;
    if (!state || !is_push(type_of(window))) {
        return;
    }
    // An id of 0 means the dialog has no default button, and the steps below then touch only the
    // window itself.
    HWND default_button = state->default_id ? GetDlgItem(dialog, state->default_id) : nullptr;
    if (focus == Focus::Arrived) {
        // The dialog's own default gives up the look first, so two buttons do not show it
        // together. Its default_id stays, which is how the look finds its way back later.
        if (default_button && default_button != window && type_of(default_button) == BS_DEFPUSHBUTTON) {
            SendMessageA(default_button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        }
        SendMessageA(window, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    } else {
        // The window loses the look unless it is the dialog's default itself. When focus goes from
        // one push button to another, the default gets the look back here and gives it up again as
        // the second one hears of its focus.
        if (window != default_button) {
            SendMessageA(window, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        }
        if (default_button && type_of(default_button) == BS_PUSHBUTTON) {
            SendMessageA(default_button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        }
    }
}

// Shared by mouse, Space and BM_CLICK. The check is changed by sending BM_SETCHECK to the window
// itself, so it takes the same path as a program's own request, with the same repaint and event.
void click(HWND window, ButtonState& state) {
    switch (type_of(window)) {
    case BS_AUTOCHECKBOX:
        SendMessageA(window, BM_SETCHECK, state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    case BS_AUTO3STATE:
        // Steps through the three states by number: unchecked (0), checked (1), indeterminate (2),
        // then 0 again.
        SendMessageA(window, BM_SETCHECK, (state.check + 1) % 3, 0);
        break;
    case BS_AUTORADIOBUTTON:
        SendMessageA(window, BM_SETCHECK, BST_CHECKED, 0);
        uncheck_group_siblings(window);
        break;
    default:
        break;
    }
    // This comes last, and the callers here do not touch the state after it, because the parent
    // may do anything in answer, even destroy the button.
    notify_parent(window, BN_CLICKED);
}

UINT text_format(LONG style, UINT horizontal_default) {
    UINT format = DT_SINGLELINE | DT_VCENTER;
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so it serves as the mask for both bits. With
    // neither set, the caller's default applies: centred on push buttons, left beside a check box
    // or radio button.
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
        // The raised or sunken edge, the label and the focus rectangle all move in by one pixel,
        // so that they do not cover the dark frame just drawn.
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
        // The label moves one pixel right and down with the press; the focus rectangle stays, as
        // it is taken from rect.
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
    // The line height comes from a sample letter, not the caption, so the frame sits at the same
    // height when the caption is empty. A height of 16 puts its top edge at 8.
    int text_height = extent.cy;
    // The frame runs through the middle of the caption's line; the caption
    // interrupts it, on a patch of the parent's brush.
    RECT frame = {rect.left, rect.top + text_height / 2, rect.right, rect.bottom};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!text.empty()) {
        RECT caption = {rect.left + 8, rect.top, rect.right - 8, rect.top + text_height};
        RECT measured = caption;
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_SINGLELINE | DT_CALCRECT);
        // The patch is as wide as the text, so the frame line goes on right after it. A caption
        // that is too long is cut 8 pixels before the right edge.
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
    // Centres the glyph in the height: a 13 pixel glyph in a 21 pixel control starts 4 pixels
    // down.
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
    // The indeterminate state is drawn with the same mark as the checked one.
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
        // Only the size of the measured text is used; its place is worked out below from the same
        // format the label was drawn with.
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_SINGLELINE | DT_CALCRECT);
        int width = measured.right - measured.left;
        int height = measured.bottom - measured.top;
        RECT focus = label;
        // DT_LEFT is 0 and cannot be tested for, so left-aligned text is the case where neither
        // branch runs and focus.left stays at the label's edge.
        if (format & DT_RIGHT) {
            focus.left = label.right - width;
        } else if (format & DT_CENTER) {
            // For a label from 17 to 117 and text 40 wide this gives 17 + (100 - 40) / 2 = 47, and
            // a right edge of 87.
            focus.left = label.left + (label.right - label.left - width) / 2;
        }
        focus.right = focus.left + width;
        focus.top = label.top + (label.bottom - label.top - height) / 2;
        focus.bottom = focus.top + height;
        InflateRect(&focus, 1, 1);
        // The rectangle was widened by a pixel on each side and the text may be longer than the
        // control, so it is cut back to the client area.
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
        // Kinds that are neither group box, check box nor radio button are all drawn as push
        // buttons.
        paint_box(window, dc, state, text);
    } else {
        paint_push(window, dc, state, text);
    }
}

LRESULT hit_test(const ControlMessage& message) {
    // A group box lets the mouse through to whatever lies under it.
    if (type_of(message.window) == BS_GROUPBOX) {
        return HTTRANSPARENT;
    }
    return message.pass_on();
}

// Tells the dialog code what sort of control this is. The default button must be tested before
// is_push, which is true for it as well; check boxes get the plain DLGC_BUTTON at the end.
LRESULT dialog_code(HWND window) {
    const LONG type = type_of(window);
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
}

LRESULT focus_changed(HWND window, ButtonState& state, Focus focus) {
    state.focused = focus == Focus::Arrived;
    if (focus == Focus::Left) {
        // Losing the focus abandons a Space press: when the key comes up later, key_up finds
        // space_down false and does not click.
        state.space_down = false;
        set_pushed(window, state, Look::Raised);
    }
    show_as_default(window, focus);
    InvalidateRect(window, nullptr, TRUE);
    // The parent hears of focus changes only from buttons with BS_NOTIFY.
    if (style_of(window) & BS_NOTIFY) {
        notify_parent(window, focus == Focus::Arrived ? BN_SETFOCUS : BN_KILLFOCUS);
    }
    return 0;
}

// A quick second press is one more click, never a different event.
LRESULT press(HWND window) {
    if (type_of(window) == BS_GROUPBOX) {
        return 0;
    }
    // The state is looked up through focus_first rather than passed in, since moving the focus
    // runs other windows' code. A null result ends the press before the capture is taken.
    ButtonState* state = focus_first(window, buttons());
    if (!state) {
        return 0;
    }
    SetCapture(window);
    state->tracking_mouse = true;
    set_pushed(window, *state, Look::Pushed);
    return 0;
}

// While the press lasts, the button rises when the pointer leaves and sinks when it returns.
// Tracking goes on either way, so coming back before the release still clicks.
LRESULT track(const ControlMessage& message, ButtonState& state) {
    if (state.tracking_mouse) {
        set_pushed(message.window, state,
                   inside_client(message.window, message.lparam) ? Look::Pushed : Look::Raised);
    }
    return 0;
}

LRESULT release(const ControlMessage& message, ButtonState& state) {
    if (!state.tracking_mouse) {
        return 0;
    }
    const bool clicked = inside_client(message.window, message.lparam);
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this window:
    // capture_lost then finds no press to cancel.
    state.tracking_mouse = false;
    set_pushed(message.window, state, Look::Raised);
    if (GetCapture() == message.window) {
        ReleaseCapture();
    }
    if (clicked) {
        click(message.window, state);
    }
    return 0;
}

// Something else took the capture in the middle of a press. The press ends without a click, and a
// later button release is ignored.
LRESULT capture_lost(HWND window, ButtonState& state) {
    if (state.tracking_mouse) {
        state.tracking_mouse = false;
        set_pushed(window, state, Look::Raised);
    }
    return 0;
}

LRESULT key_down(const ControlMessage& message, ButtonState& state) {
    if (message.wparam != VK_SPACE || type_of(message.window) == BS_GROUPBOX) {
        return message.pass_on();
    }
    state.space_down = true;
    set_pushed(message.window, state, Look::Pushed);
    return 0;
}

LRESULT key_up(const ControlMessage& message, ButtonState& state) {
    // Space must have gone down on this button too: a key pressed elsewhere and released here
    // after the focus moved is passed on and clicks nothing.
    if (message.wparam != VK_SPACE || !state.space_down) {
        return message.pass_on();
    }
    state.space_down = false;
    set_pushed(message.window, state, Look::Raised);
    click(message.window, state);
    return 0;
}

// Stores and shows the check but does not tell the parent, so a program setting a check gets no
// BN_CLICKED. Other radio buttons are untouched too; click clears those.
LRESULT set_check(HWND window, ButtonState& state, WPARAM wparam) {
    const LONG type = type_of(window);
    UINT check = static_cast<UINT>(wparam) & 3;
    // A two-state kind has no third state: BST_INDETERMINATE (2) sent to an automatic check box is
    // stored as BST_CHECKED (1).
    if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) {
        check = BST_CHECKED;
    }
    if (state.check != check) {
        state.check = check;
        show_change(window, EVENT_OBJECT_STATECHANGE);
    }
    return 0;
}

LRESULT get_state(const ButtonState& state) {
    // The check takes the low two bits, with the pushed (4) and focus (8) bits above it: a checked
    // button that has the focus answers 1 + 8 = 9.
    return state.check | (state.pushed ? BST_PUSHED : 0) | (state.focused ? BST_FOCUS : 0);
}

LRESULT set_style(const ControlMessage& message) {
    const LONG style = style_of(message.window);
    const LONG type = static_cast<LONG>(message.wparam) & BS_TYPEMASK;
    // Only the kind is replaced. Text alignment, BS_NOTIFY, WS_GROUP and the other style bits
    // stay, so show_as_default can switch the look back and forth without losing them.
    SetWindowLongA(message.window, GWL_STYLE, (style & ~BS_TYPEMASK) | type);
    if (LOWORD(message.lparam)) {
        InvalidateRect(message.window, nullptr, TRUE);
    }
    // Becoming the default button (or no longer) is a state a screen reader tells.
    if ((style & BS_TYPEMASK) != type) {
        NotifyWinEvent(EVENT_OBJECT_STATECHANGE, message.window, OBJID_CLIENT, CHILDID_SELF);
    }
    return 0;
}

// A click asked for by a message is the user's: the focus comes first.
LRESULT click_by_message(HWND window) {
    if (!IsWindowEnabled(window) || type_of(window) == BS_GROUPBOX) {
        return 0;
    }
    // As in press, the state comes from focus_first, and a null result means no click. No pushed
    // look is shown on this path.
    if (ButtonState* state = focus_first(window, buttons())) {
        click(window, *state);
    }
    return 0;
}

LRESULT created(const ControlMessage& message, ButtonState&) {
    return message.pass_on();
}

LRESULT answer(const ControlMessage& message, ButtonState& state) {
    HWND window = message.window;
    // Messages common to controls with a caption are offered here first, along with the button's
    // font; one that is answered does not reach the switch.
    if (LRESULT result = 0;
        answer_label_message(window, message.id, message.wparam, message.lparam, state.font, result)) {
        return result;
    }
    switch (message.id) {
    case WM_NCHITTEST:
        return hit_test(message);
    case WM_PAINT:
        paint(window, state);
        return 0;
    case WM_GETDLGCODE:
        return dialog_code(window);
    case WM_SETFOCUS:
        return focus_changed(window, state, Focus::Arrived);
    case WM_KILLFOCUS:
        return focus_changed(window, state, Focus::Left);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return press(window);
    case WM_MOUSEMOVE:
        return track(message, state);
    case WM_LBUTTONUP:
        return release(message, state);
    case WM_CAPTURECHANGED:
        return capture_lost(window, state);
    case WM_KEYDOWN:
        return key_down(message, state);
    case WM_KEYUP:
        return key_up(message, state);
    case BM_GETCHECK:
        return state.check;
    case BM_SETCHECK:
        return set_check(window, state, message.wparam);
    case BM_GETSTATE:
        return get_state(state);
    case BM_SETSTATE:
        // Changes the look alone: neither tracking_mouse nor space_down is set, so no click
        // follows from it.
        set_pushed(window, state, message.wparam != 0 ? Look::Pushed : Look::Raised);
        return 0;
    case BM_SETSTYLE:
        return set_style(message);
    case BM_CLICK:
        return click_by_message(window);
    default:
        return message.pass_on();
    }
}

} // namespace

LRESULT CALLBACK button_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return run_control(buttons(), {window, message, wparam, lparam}, created, answer);
}

} // namespace pn::controls
