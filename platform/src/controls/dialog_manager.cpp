// The dialog manager: dialog windows built from templates, the dialog class's
// window procedure, and the modal loop that nests on the one thread.
#include "controls/dialog_manager.h"

#include "controls/control_common.h"
#include "controls/dialog_state.h"
#include "core/control_kinds.h"
#include "user/window.h"
#include "user/colours.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace pn::controls {

namespace {

// Built on first use, so no start-up order matters. The table owns each state on the heap, so
// creating more dialogs never moves an existing state, and a pointer from it holds until
// DefDlgProcA erases the entry at WM_NCDESTROY.
StateTable<DialogState>& dialog_table() {
    static StateTable<DialogState> table;
    return table;
}

// The state of the dialog being created, adopted by DefDlgProcA at the first
// message the new window receives (WM_NCCREATE comes before CreateWindowExA
// returns the handle).
DialogState* g_pending = nullptr;

// Finds the window's state or, for a window that has none, gives it the pending one. The lookup
// comes first, so dialogs that already exist can receive messages while another is being created
// without taking its state.
DialogState* adopt(HWND window) {
    DialogState* state = dialog_table().find(window);
    if (!state && g_pending) {
        DialogState& adopted = dialog_table().create(window);
        // A copy, because the pending state is a local of create_dialog while the window may live
        // much longer. Clearing g_pending afterwards keeps a second window from adopting the same
        // state and its font.
        adopted = *g_pending;
        g_pending = nullptr;
        state = &adopted;
    }
    return state;
}

// For these messages the dialog procedure's return value is itself the answer, such as a brush.
// For the others it only says whether the message was handled, and the answer is read from
// DWLP_MSGRESULT.
bool returns_value_directly(UINT message) {
    return user::is_control_colour_request(message) || message == WM_INITDIALOG ||
           message == WM_QUERYDRAGICON;
}

// Asks the control itself instead of reading its class, so a custom control that reports a
// push-button code counts too. set_default_id relies on this to keep BM_SETSTYLE away from
// controls it would turn into push buttons.
bool is_push_button(HWND window) {
    LRESULT code = SendMessageA(window, WM_GETDLGCODE, 0, 0);
    return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// Puts the focus back on the control that last had it. If that control is gone, hidden, disabled
// or not inside this dialog, the first tab stop gets it instead. A missing window reads as style
// 0, which fails the WS_VISIBLE test.
void restore_focus(HWND dialog, DialogState& state) {
    HWND target = state.saved_focus;
    LONG style = target && IsWindow(target) ? GetWindowLongA(target, GWL_STYLE) : 0;
    if (!target || !IsChild(dialog, target) || !(style & WS_VISIBLE) || (style & WS_DISABLED)) {
        target = GetNextDlgTabItem(dialog, nullptr, FALSE);
    }
    if (target) {
        SetFocus(target);
    }
}

// Moves the default look from one button to another. With 1 as the default and 2 asked for, button
// 1 is set to BS_PUSHBUTTON before button 2 becomes BS_DEFPUSHBUTTON, so the two do not both show
// it. The id is recorded even when no push button has it, and 0 leaves the dialog without a
// default.
void set_default_id(HWND dialog, DialogState& state, int id) {
    HWND previous = state.default_id ? GetDlgItem(dialog, state.default_id) : nullptr;
    if (previous && is_push_button(previous)) {
        SendMessageA(previous, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
    state.default_id = id;
    HWND next = id ? GetDlgItem(dialog, id) : nullptr;
    if (next && is_push_button(next)) {
        SendMessageA(next, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
}

// What a dialog does with a message its own procedure left unanswered; DefDlgProcA calls it last.
// Messages the dialog manager has no rule for go on to DefWindowProcA.
LRESULT default_dialog_message(HWND dialog, DialogState& state, UINT message, WPARAM wparam, LPARAM lparam) {
    if (user::is_control_colour_request(message)) {
        return reinterpret_cast<LRESULT>(default_colours(reinterpret_cast<HDC>(wparam), message));
    }
    switch (message) {
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wparam);
        // Sent to the dialog itself, so it passes through DefDlgProcA again: the dialog procedure
        // may choose the brush, and if it does not, the colour request branch above answers.
        HBRUSH brush = reinterpret_cast<HBRUSH>(
            SendMessageA(dialog, WM_CTLCOLORDLG, wparam, reinterpret_cast<LPARAM>(dialog)));
        // The procedure's answer comes back unchanged, so one that returns a plain TRUE yields 1,
        // which is no brush. The default colours then stand in.
        if (!brush || GetObjectType(brush) != OBJ_BRUSH) {
            brush = default_colours(dc, WM_CTLCOLORDLG);
        }
        RECT client{};
        GetClientRect(dialog, &client);
        FillRect(dc, &client, brush);
        return 1;
    }
    case WM_SETFONT:
        // Only the font in use changes. owned_font still names the one made from the template, so
        // a font handed in by a caller is not deleted with the dialog.
        state.font = reinterpret_cast<HFONT>(wparam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state.font);
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        // Closing counts as pressing Cancel, so a disabled Cancel button blocks it. With no such
        // control the command is still sent, carrying a null control handle.
        if (cancel && !IsWindowEnabled(cancel)) {
            return 0;
        }
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_NEXTDLGCTL: {
        HWND target = nullptr;
        // A nonzero low word means wparam is the control's handle. Otherwise wparam is a
        // direction: zero for the next tab stop, nonzero for the previous one.
        if (LOWORD(lparam)) {
            target = reinterpret_cast<HWND>(wparam);
        } else {
            target = GetNextDlgTabItem(dialog, GetFocus(), wparam != 0 ? TRUE : FALSE);
        }
        if (target && IsChild(dialog, target)) {
            focus_control(dialog, target, FocusArrival::AsTabStop);
        }
        return 0;
    }
    case DM_GETDEFID:
        // The id goes in the low word and the DC_HASDEFID mark in the high word, so a caller can
        // tell a real answer from the 0 that means no default.
        return state.default_id ? MAKELRESULT(state.default_id, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        set_default_id(dialog, state, static_cast<int>(wparam));
        return TRUE;
    case DM_REPOSITION:
        // A child dialog's position is relative to its parent, so only top-level dialogs are moved
        // onto the screen.
        if (!(style_of(dialog) & WS_CHILD))
            keep_on_screen(dialog);
        return 0;
    case WM_SETFOCUS:
        restore_focus(dialog, state);
        return 0;
    case WM_ACTIVATE:
        // On deactivation the focused control is remembered, but only if it belongs to this
        // dialog. The next activation hands the focus back through restore_focus.
        if (LOWORD(wparam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(dialog, focus)) {
                state.saved_focus = focus;
            }
        } else {
            restore_focus(dialog, state);
        }
        return 0;
    default:
        return DefWindowProcA(dialog, message, wparam, lparam);
    }
}

// Makes the font a template names; the caller owns the result. The resolution comes from a
// screen-compatible context, with 96 used when none can be had or it reports nothing usable.
HFONT create_template_font(const res::DialogFont& font) {
    LOGFONTA record{};
    HDC screen = CreateCompatibleDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) {
        DeleteDC(screen);
    }
    if (dpi <= 0) {
        dpi = 96;
    }
    // Points are 1/72 inch, and a negative height asks for the character height without internal
    // leading. At 96 dpi, 8 points give MulDiv(8, 96, 72) = 11, so lfHeight is -11.
    record.lfHeight = -MulDiv(font.point_size, dpi, 72);
    record.lfWeight = font.weight;
    record.lfItalic = font.italic ? 1 : 0;
    record.lfCharSet = font.charset;
    // At most LF_FACESIZE - 1 characters are copied into the zeroed record, so a longer face name
    // is cut and still ends in a zero byte.
    std::strncpy(record.lfFaceName, font.face.c_str(), LF_FACESIZE - 1);
    return CreateFontIndirectA(&record);
}

std::string item_text(const res::NameOrOrdinal& text) {
    // An ordinal names a resource (an icon static's icon): the control reads it
    // back as "#<id>", which is how resource names spell ordinals.
    if (text.is_ordinal) {
        return "#" + std::to_string(text.ordinal);
    }
    return text.name;
}

// Turns a template's class into a class name. An ordinal that names no known control kind gives an
// empty string, which create_dialog replaces with WC_DIALOG for the dialog itself.
std::string item_class(const res::NameOrOrdinal& window_class) {
    if (window_class.is_ordinal) {
        const ControlKindInfo* kind = control_kind_of_atom(window_class.ordinal);
        const char* name = kind ? kind->class_name : nullptr;
        return name ? name : std::string();
    }
    return window_class.name;
}

} // namespace

// Unlike adopt, this never hands out the pending state. The pointer dies with the window, so code
// that sends messages or creates windows looks the state up again afterwards.
DialogState* find_dialog(HWND window) {
    return dialog_table().find(window);
}

// Horizontal units are quarters of base_x, vertical ones eighths of base_y. The size is rounded
// apart from the position, so equal sizes in units stay equal in pixels wherever they lie. With
// base_x 6, x 5 and cx 5, left is 7.5 rounded to 8 and right is 8 + 8 = 16, whereas converting the
// edge at 10 units would give 15.
RECT map_dialog_units(int x, int y, int cx, int cy, int base_x, int base_y) {
    RECT rect;
    rect.left = MulDiv(x, base_x, 4);
    rect.top = MulDiv(y, base_y, 8);
    rect.right = rect.left + MulDiv(cx, base_x, 4);
    rect.bottom = rect.top + MulDiv(cy, base_y, 8);
    return rect;
}

// Climbs from a child window to the first ancestor without WS_CHILD, since a control cannot own a
// dialog. Null gives null.
HWND top_level_owner(HWND parent) {
    HWND window = parent;
    while (window && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) {
        window = GetParent(window);
    }
    return window;
}

std::span<const uint8_t> find_dialog_resource(HINSTANCE instance, LPCSTR name) {
    HRSRC resource = FindResourceA(instance, name, RT_DIALOG);
    if (!resource && instance) {
        // The module is switched along with the search, because loading and sizing below must use
        // the module the resource was found in.
        instance = nullptr;
        resource = FindResourceA(nullptr, name, RT_DIALOG);
    }
    if (!resource) {
        return {};
    }
    HGLOBAL data = LoadResource(instance, resource);
    const void* bytes = data ? LockResource(data) : nullptr;
    DWORD size = SizeofResource(instance, resource);
    if (!bytes || size == 0) {
        return {};
    }
    return {static_cast<const uint8_t*>(bytes), size};
}

// Builds the dialog hidden, in a fixed order: state, window, frame size, font, controls, label
// fitting, WM_INITDIALOG, focus. Messages sent on the way can destroy the dialog, so its state is
// looked up again between steps and null is returned once it is gone. A modal dialog is returned
// still hidden, for run_modal to show.
HWND create_dialog(HINSTANCE instance, const res::DialogTemplate& dialog_template, HWND owner,
                   DLGPROC procedure, LPARAM param, DialogMode mode) {
    register_classes();
    if (!instance) {
        // The process's own module: its resources are the ones the controls load.
        instance = GetModuleHandleA(nullptr);
    }
    DialogState state;
    state.procedure = procedure;
    if (dialog_template.font) {
        state.owned_font = create_template_font(*dialog_template.font);
    }
    // The stock font is not recorded in owned_font, so it is not deleted with the dialog.
    state.font = state.owned_font ? state.owned_font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    FontMetrics metrics = measure_font(state.font);
    // If the font could not be measured, 6 by 13 keeps the units from collapsing every control to
    // nothing.
    state.base_x = metrics.average_width > 0 ? metrics.average_width : 6;
    state.base_y = metrics.height > 0 ? metrics.height : 13;

    DWORD style = dialog_template.style;
    HWND parent = (style & WS_CHILD) ? owner : top_level_owner(owner);
    RECT client = map_dialog_units(0, 0, dialog_template.cx, dialog_template.cy, state.base_x, state.base_y);
    std::string class_name = item_class(dialog_template.window_class);
    if (class_name.empty()) {
        class_name = WC_DIALOG;
    }

    HFONT owned_font = state.owned_font;
    g_pending = &state;
    // WS_VISIBLE is withheld so that the dialog is not seen while its controls are still being
    // added. The size passed is the client size for now and is corrected once the frame can be
    // measured.
    HWND dialog = CreateWindowExA(dialog_template.ex_style, class_name.c_str(), dialog_template.title.c_str(),
                                  style & ~WS_VISIBLE, 0, 0, client.right, client.bottom, parent, nullptr,
                                  instance, nullptr);
    // A window whose class procedure never reached DefDlgProcA is adopted here.
    DialogState* adopted = dialog ? adopt(dialog) : nullptr;
    // Still set only if no window took the state, in which case the font belongs to nobody else.
    // The pointer is then cleared at once, since it refers to a local of this function.
    bool never_adopted = g_pending != nullptr;
    g_pending = nullptr;
    if (!dialog) {
        // Once adopted, the state and its font went with the window's WM_NCDESTROY.
        if (never_adopted && owned_font) {
            DeleteObject(owned_font);
        }
        return nullptr;
    }

    // The template gives the client area; the frame comes on top of it.
    RECT window_rect{};
    RECT client_rect{};
    GetWindowRect(dialog, &window_rect);
    GetClientRect(dialog, &client_rect);
    // The frame is whatever the window has beyond its client area. A window created at 300 by 200
    // whose client area measures 294 by 171 has a frame of 6 by 29, and is resized to 306 by 229.
    int frame_width = (window_rect.right - window_rect.left) - client_rect.right;
    int frame_height = (window_rect.bottom - window_rect.top) - client_rect.bottom;
    SetWindowPos(dialog, nullptr, 0, 0, client.right + frame_width, client.bottom + frame_height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!(style & WS_CHILD)) {
        centre_on_owner(dialog, parent);
    }
    // Sent as a message so that the dialog procedure hears of the font too; left unanswered, it
    // ends up in state.font again.
    SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(adopted->font), FALSE);

    for (const res::DialogItem& item : dialog_template.items) {
        DialogState* current = find_dialog(dialog);
        if (!current) {
            return nullptr; // destroyed by one of its own controls
        }
        RECT rect = map_dialog_units(item.x, item.y, item.cx, item.cy, current->base_x, current->base_y);
        HFONT font = current->font;
        std::string item_class_name = item_class(item.window_class);
        const ControlKindInfo* item_kind = control_kind_of_class(item_class_name);
        std::string text = item_text(item.text);
        DWORD item_style = item.style | WS_CHILD;
        DWORD item_ex_style = item.ex_style;
        if ((item_style & WS_BORDER) && item_kind && item_kind->kind == ControlKind::Edit) {
            // The three-dimensional look: a bordered edit sits in a sunken edge.
            item_style &= ~WS_BORDER;
            item_ex_style |= WS_EX_CLIENTEDGE;
        }
        // For a child window the menu argument carries the control id. It is cut to 16 bits
        // because WM_COMMAND has only one word for it.
        HWND control = CreateWindowExA(
            item_ex_style, item_class_name.c_str(), text.c_str(), item_style, rect.left, rect.top,
            rect.right - rect.left, rect.bottom - rect.top, dialog,
            reinterpret_cast<HMENU>(static_cast<uintptr_t>(item.id & 0xFFFF)), instance, nullptr);
        if (!control) {
            // A dialog missing one of its controls would mislead whoever drives it.
            DestroyWindow(dialog);
            return nullptr;
        }
        // Each control goes below the ones before it: the children's order is the
        // template's order, which is the tab order.
        SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        current = find_dialog(dialog);
        // The first default push button in template order wins; later ones leave default_id alone.
        // The state is fetched anew because creating the control may have ended the dialog.
        if (current && item_kind && item_kind->kind == ControlKind::Button &&
            (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && !current->default_id) {
            current->default_id = static_cast<int>(item.id & 0xFFFF);
        }
    }

    if (DialogState* built = find_dialog(dialog)) {
        // Done once all controls exist, since a label may only grow into space no visible sibling
        // takes, and before WM_INITDIALOG, so the procedure finds the labels at their fitted
        // sizes.
        widen_cut_labels(dialog, built->font, built->base_x, built->base_y);
    }

    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    LRESULT wants_focus = SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    DialogState* created = find_dialog(dialog);
    if (!IsWindow(dialog) || !created) {
        return nullptr;
    }
    // A dialog may grow while it initialises (a docked banner widens its
    // parent), past the screen's edge where it was centred before.
    if (!(style & WS_CHILD)) {
        keep_on_screen(dialog);
    }
    // A nonzero answer leaves the focus to the dialog manager; zero means the procedure placed it
    // itself, and then that choice is only remembered.
    if (wants_focus) {
        // Asked again because WM_INITDIALOG may have hidden, disabled or added controls since the
        // first search.
        first = GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (first) {
            // Recorded as well as focused, so that the activation which comes with showing the
            // dialog returns to this control.
            created->saved_focus = first;
            focus_control(dialog, first, FocusArrival::AsTabStop);
        }
    } else if (HWND focus = GetFocus(); focus && IsChild(dialog, focus)) {
        created->saved_focus = focus;
    }
    if ((style & WS_VISIBLE) && mode == DialogMode::Modeless) {
        ShowWindow(dialog, SW_SHOWNORMAL);
    }
    return dialog;
}

// Runs a dialog until EndDialog marks it ended, then destroys it and gives back its result. The
// answer is -1 when there is no dialog, when it is destroyed without being ended, or when the
// message loop stops first.
INT_PTR run_modal(HWND dialog, HWND owner) {
    if (!dialog || !find_dialog(dialog)) {
        return -1;
    }
    // Only an owner disabled here is enabled again later. One that was already disabled, perhaps
    // by an outer modal dialog, stays so.
    bool owner_disabled = owner && IsWindow(owner) && IsWindowEnabled(owner);
    if (owner_disabled) {
        EnableWindow(owner, FALSE);
    }
    DialogState* state = find_dialog(dialog);
    // EndDialog may already have been called during WM_INITDIALOG. The dialog is then never shown,
    // the loop below is skipped and the result is returned directly.
    if (!state->ended) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        UpdateWindow(dialog);
    }
    // Looked up on each pass, because the message just dispatched may have destroyed the dialog
    // and freed its state.
    while ((state = find_dialog(dialog)) != nullptr && !state->ended) {
        MSG message{};
        BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got <= 0) {
            // WM_QUIT ends every loop on the way out: pass it on to the next one.
            if (got == 0) {
                PostQuitMessage(static_cast<int>(message.wParam));
            }
            break;
        }
        // Keyboard navigation is taken care of first. Messages for other windows of the thread
        // also arrive here and are dispatched, so those windows keep working while the dialog is
        // open.
        if (!IsDialogMessageA(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    // Must be read before DestroyWindow, which frees the state that holds it.
    INT_PTR result = (state && state->ended) ? state->result : -1;
    // The owner comes back before the dialog goes, so the activation returns to it.
    if (owner_disabled && IsWindow(owner)) {
        EnableWindow(owner, TRUE);
    }
    if (IsWindow(dialog)) {
        ShowWindow(dialog, SW_HIDE);
        DestroyWindow(dialog);
    }
    if (owner_disabled && IsWindow(owner) && IsWindowVisible(owner)) {
        SetActiveWindow(owner);
    }
    return result;
}

} // namespace pn::controls

using namespace pn::controls;

// Offers each message to the dialog procedure first and applies the default behaviour only when
// that returns zero. The new window's first message also makes it adopt the state create_dialog
// prepared, so the procedure sees messages from the window's very beginning.
LRESULT CALLBACK DefDlgProcA(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    DialogState* state = adopt(dialog);
    if (!state) {
        return DefWindowProcA(dialog, message, wparam, lparam);
    }
    LRESULT result = 0;
    bool handled = false;
    if (DLGPROC procedure = state->procedure) {
        // Cleared before each call, so a procedure that handles a message without setting a result
        // answers 0 and not a value left from an earlier message.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        INT_PTR answer = procedure(dialog, message, wparam, lparam);
        if (answer) {
            handled = true;
            if (returns_value_directly(message)) {
                result = answer;
            } else {
                // A destroyed window has no result to read, hence the check.
                result = IsWindow(dialog) ? GetWindowLongPtrA(dialog, DWLP_MSGRESULT) : 0;
            }
        }
        // The procedure may have destroyed the dialog.
        state = find_dialog(dialog);
    }
    // Cleanup runs whether or not the procedure claimed the message, or the state and its font
    // would outlive the window. The font goes first, as erasing the state drops the only handle to
    // it.
    if (message == WM_NCDESTROY) {
        if (state && state->owned_font) {
            DeleteObject(state->owned_font);
        }
        dialog_table().erase(dialog);
        return DefWindowProcA(dialog, message, wparam, lparam);
    }
    if (handled) {
        return result;
    }
    if (!state) {
        return DefWindowProcA(dialog, message, wparam, lparam);
    }
    return default_dialog_message(dialog, *state, message, wparam, lparam);
}

// Only marks the dialog as ended; run_modal notices the mark, then hides and destroys it. A
// modeless dialog therefore stays open until its creator destroys it. FALSE means the window is no
// dialog.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogState* state = find_dialog(dialog);
    if (!state) {
        return FALSE;
    }
    state->ended = true;
    state->result = result;
    // Wakes a modal loop that waits for its next message.
    PostMessageA(dialog, WM_NULL, 0, 0);
    return TRUE;
}

namespace {

INT_PTR modal_from_template(HINSTANCE instance, const pn::res::DialogTemplate& dialog_template, HWND parent,
                            DLGPROC procedure, LPARAM param) {
    // Resolved before creation so that run_modal disables a top-level window, not merely the
    // control or child window the caller passed.
    HWND owner = pn::controls::top_level_owner(parent);
    HWND dialog = create_dialog(instance, dialog_template, owner, procedure, param, DialogMode::Modal);
    if (!dialog) {
        return -1;
    }
    return run_modal(dialog, owner);
}

// An in-memory template comes without its size. Reading stops at the end of a
// well-formed template; this bound keeps a malformed one from running on.
constexpr size_t kIndirectTemplateLimit = 64 * 1024;

std::optional<pn::res::DialogTemplate> parse_indirect(LPCDLGTEMPLATEA dialog_template) {
    if (!dialog_template) {
        return std::nullopt;
    }
    return pn::res::parse_dialog_template(
        {reinterpret_cast<const uint8_t*>(dialog_template), kIndirectTemplateLimit});
}

std::optional<pn::res::DialogTemplate> parse_named(HINSTANCE instance, LPCSTR name) {
    std::span<const uint8_t> bytes = find_dialog_resource(instance, name);
    if (bytes.empty()) {
        return std::nullopt;
    }
    return pn::res::parse_dialog_template(bytes);
}

} // namespace

// The answer is -1 when the template is not found, cannot be parsed or the dialog cannot be built;
// a dialog ended with -1 looks the same to the caller.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR template_name, HWND parent, DLGPROC procedure,
                        LPARAM param) {
    auto parsed = parse_named(instance, template_name);
    return parsed ? modal_from_template(instance, *parsed, parent, procedure, param) : -1;
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialog_template, HWND parent,
                                DLGPROC procedure, LPARAM param) {
    auto parsed = parse_indirect(dialog_template);
    return parsed ? modal_from_template(instance, *parsed, parent, procedure, param) : -1;
}

// Returns as soon as the dialog is built, so the caller's own message loop has to serve it.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR template_name, HWND parent, DLGPROC procedure,
                        LPARAM param) {
    auto parsed = parse_named(instance, template_name);
    return parsed ? create_dialog(instance, *parsed, parent, procedure, param, DialogMode::Modeless)
                  : nullptr;
}

HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialog_template, HWND parent,
                                DLGPROC procedure, LPARAM param) {
    auto parsed = parse_indirect(dialog_template);
    return parsed ? create_dialog(instance, *parsed, parent, procedure, param, DialogMode::Modeless)
                  : nullptr;
}

// Converts in place with the dialog's own base units. Each edge is converted by itself, unlike in
// map_dialog_units: with base_x 6, left 5 and right 10 become 8 and 15. FALSE leaves the rectangle
// untouched.
BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    DialogState* state = find_dialog(dialog);
    if (!state || !rect) {
        return FALSE;
    }
    rect->left = MulDiv(rect->left, state->base_x, 4);
    rect->top = MulDiv(rect->top, state->base_y, 8);
    rect->right = MulDiv(rect->right, state->base_x, 4);
    rect->bottom = MulDiv(rect->bottom, state->base_y, 8);
    return TRUE;
}

// Measured with the system font, so these units generally differ from those of a dialog with its
// own font, for which MapDialogRect is the one to use. The width is in the low word and the height
// in the high word: 8 by 16 gives 0x00100008.
LONG GetDialogBaseUnits() {
    FontMetrics metrics = measure_font(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    return MAKELONG(metrics.average_width, metrics.height);
}
