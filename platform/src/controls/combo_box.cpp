// The drop-down-list combo box: a field showing the chosen item and a button,
// and a list that drops down as a pop-up window of its own ("ComboLBox"), so it
// may reach past the dialog. Only the user's choices notify CBN_SELCHANGE;
// selections made by messages (CB_SETCURSEL, CB_SELECTSTRING) are silent.
// The list is in combo_list.cpp.
#include "controls/combo_box.h"
#include "controls/control_common.h"
#include "controls/dialog_manager.h"
#include "core/code_page.h"
#include "core/control_kinds.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace pn::controls {

namespace {

// Keeps the window's place and width and sets only its height, to the single line that
// field_height gives for the current font. It runs when the list has been created and again when
// the font changes.
void fit_field(HWND combo, const ComboState& state) {
    RECT rect{};
    GetWindowRect(combo, &rect);
    SetWindowPos(combo, nullptr, 0, 0, rect.right - rect.left, field_height(state),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A choice of the user's with the list closed: takes effect and notifies.
void choose(HWND combo, ComboState& state, int index) {
    // With no items the clamp below would get an upper bound of -1 under its lower bound of 0,
    // which std::clamp does not allow.
    if (state.count() == 0) {
        return;
    }
    // Callers pass the index they would like, even past either end. With 5 items and entry 4
    // chosen, Down asks for 5, which is clamped back to 4 and then ends below as no change, so the
    // parent hears nothing.
    index = std::clamp(index, 0, state.count() - 1);
    if (index == state.selection) {
        return;
    }
    // The selection is stored before anyone is told, so a parent that answers CBN_SELCHANGE with
    // CB_GETCURSEL reads the new choice.
    state.selection = index;
    show_change(combo, EVENT_OBJECT_VALUECHANGE);
    notify_parent(combo, CBN_SELCHANGE);
}

// Both ignore case: a whole match is what selecting a string asks for, a prefix
// what typing the first letters does.
enum class Match : uint8_t { Prefix, Whole };

// Looks at each item once, beginning after `start` and wrapping round, so `start` itself comes
// last. With 5 items and start 3 the order is 4, 0, 1, 2, 3. A start that names no item, such as
// -1, begins at item 0. Null text or an empty list gives CB_ERR.
int find_item(const ComboState& state, int start, const char* text, Match match) {
    if (!text || state.count() == 0) {
        return CB_ERR;
    }
    int first = state.valid(start) ? start + 1 : 0;
    for (int step = 0; step < state.count(); ++step) {
        // The remainder also covers a start on the last item: with 5 items and start 4, first is 5
        // and the first item looked at is 0.
        int i = (first + step) % state.count();
        const std::string& item = state.items[static_cast<size_t>(i)].text;
        const bool found = match == Match::Whole ? compare_without_case(item, text) == 0
                                                 : starts_with_without_case(item, text);
        if (found) {
            return i;
        }
    }
    return CB_ERR;
}

// Since find_item tries `from` last, typing the same letter again steps through the entries that
// begin with it and wraps to the first. It gives back `from` itself only when no other entry
// matches.
int next_starting_with(const ComboState& state, int from, const std::string& character) {
    return find_item(state, from, character.c_str(), Match::Prefix);
}

// The whole character that a typed byte completes, or nothing yet: a
// character of several bytes comes a byte at a time.
std::optional<std::string> typed_character(ComboState& state, unsigned char byte) {
    // Bytes already pending mean this byte continues a character, whatever its own value; the
    // length is judged by the first byte alone. For a two-byte character the first call stores the
    // lead byte and returns nothing, and the second returns both bytes.
    if (!state.pending.empty()) {
        state.pending.push_back(static_cast<char>(byte));
        if (state.pending.size() < pn::cp::expected_length(static_cast<uint8_t>(state.pending[0]))) {
            return std::nullopt;
        }
        std::string whole;
        // The swap leaves pending empty, so the next byte typed starts a new character.
        whole.swap(state.pending);
        return whole;
    }
    if (pn::cp::expected_length(byte) > 1) {
        state.pending.assign(1, static_cast<char>(byte));
        return std::nullopt;
    }
    return std::string(1, static_cast<char>(byte));
}

// The field inside its sunken edge, split into the text and the button.
void field_parts(const RECT& client, RECT& text, RECT& button) {
    // The 2 pixels on each side are the sunken edge. For a client area of 100 by 24 and a scroll
    // bar width of 17, inner is (2, 2, 98, 22), the button starts at 81 and the text is (3, 3, 80,
    // 21).
    RECT inner = {client.left + 2, client.top + 2, client.right - 2, client.bottom - 2};
    button = inner;
    // In a window narrower than the button, the button shrinks to the inner width and does not run
    // over the left edge.
    button.left = std::max(inner.left, inner.right - GetSystemMetrics(SM_CXVSCROLL));
    text = {inner.left + 1, inner.top + 1, button.left - 1, inner.bottom - 1};
}

void paint_field(HWND combo, ComboState& state) {
    ControlPaint painting(combo, state.font);
    HDC dc = painting.dc();
    if (!dc) {
        return;
    }
    bool enabled = IsWindowEnabled(combo);
    RECT rect = fill_background(combo, dc, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
    RECT text{};
    RECT button{};
    // The parts are worked out before DrawEdge, because BF_ADJUST shrinks rect by the edge that
    // field_parts already allows for.
    field_parts(rect, text, button);
    DrawEdge(dc, &rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    // Dropped, the button lies flat under a shadow line and its arrow sinks.
    DrawFrameControl(dc, &button, DFC_SCROLL,
                     DFCS_SCROLLCOMBOBOX | (state.dropped ? DFCS_PUSHED | DFCS_FLAT : 0) |
                         (enabled ? 0 : DFCS_INACTIVE));

    // While the list is down the field gives up its highlight, and a disabled field never shows
    // one.
    bool highlighted = state.focused && !state.dropped && enabled;
    if (highlighted) {
        FillRect(dc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    if (state.valid(state.selection)) {
        const std::string& label = state.items[static_cast<size_t>(state.selection)].text;
        RECT label_rect = {text.left + 2, text.top, text.right, text.bottom};
        // DT_NOPREFIX draws an ampersand in an entry as it is, where it would otherwise underline
        // the next letter.
        UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT;
        SetBkMode(dc, TRANSPARENT);
        draw_control_text(dc, label, label_rect, format, enabled);
    }
    if (highlighted) {
        DrawFocusRect(dc, &text);
    }
}

// Returns true when the key was used; for false the caller passes the message on. With the list
// down the keys move only the highlight, and the choice waits for Enter, F4 or Tab. With it closed
// each move goes through choose and notifies the parent at once.
bool key_down(HWND combo, ComboState& state, WPARAM key) {
    // The list's row count sets the page step even while the list is closed. Without a list the
    // page is 1, so the page keys ask for the present entry and nothing changes.
    int page = state.list ? visible_rows(state.list, state) : 1;
    if (state.dropped) {
        switch (key) {
        case VK_UP:
        case VK_LEFT:
            // With nothing highlighted yet, either arrow goes to the first entry.
            move_hot(state, state.hot < 0 ? 0 : state.hot - 1);
            return true;
        case VK_DOWN:
        case VK_RIGHT:
            move_hot(state, state.hot < 0 ? 0 : state.hot + 1);
            return true;
        case VK_HOME:
            move_hot(state, 0);
            return true;
        case VK_END:
            move_hot(state, state.count() - 1);
            return true;
        case VK_PRIOR:
            // A page moves one row less than is visible, so one row stays in common: with 8 rows
            // and entry 10 highlighted, Page Up asks for 3.
            move_hot(state, state.hot - page + 1);
            return true;
        case VK_NEXT:
            move_hot(state, state.hot + page - 1);
            return true;
        case VK_RETURN:
        case VK_F4:
            close_list(combo, state, Closing::Choose);
            return true;
        case VK_ESCAPE:
            close_list(combo, state, Closing::Cancel);
            return true;
        case VK_TAB: {
            // Tab takes the highlighted entry and moves on, as it would with the list closed.
            bool backwards = GetKeyState(VK_SHIFT) < 0;
            HWND parent = GetParent(combo);
            close_list(combo, state, Closing::Choose);
            if (parent) {
                // The FALSE in lparam marks wparam as a direction, 1 for the previous control and
                // 0 for the next, and not as a window handle.
                SendMessageA(parent, WM_NEXTDLGCTL, backwards ? 1 : 0, FALSE);
            }
            return true;
        }
        default:
            return false;
        }
    }
    switch (key) {
    case VK_UP:
    case VK_LEFT:
        choose(combo, state, state.selection < 0 ? 0 : state.selection - 1);
        return true;
    case VK_DOWN:
    case VK_RIGHT:
        choose(combo, state, state.selection < 0 ? 0 : state.selection + 1);
        return true;
    case VK_HOME:
        choose(combo, state, 0);
        return true;
    case VK_END:
        choose(combo, state, state.count() - 1);
        return true;
    case VK_PRIOR:
        choose(combo, state, state.selection - page + 1);
        return true;
    case VK_NEXT:
        choose(combo, state, state.selection + page - 1);
        return true;
    case VK_F4:
        open_list(combo, state);
        return true;
    default:
        return false;
    }
}

// Accepts 0 up to and including the count, where the count itself means the end; anything else is
// CB_ERR. Null text is stored as an empty entry, and the item's data starts at 0.
LRESULT insert_item(HWND combo, ComboState& state, int index, const char* text) {
    Item item{text ? text : "", 0};
    if (index < 0 || index > state.count()) {
        return CB_ERR;
    }
    state.items.insert(state.items.begin() + index, std::move(item));
    // Keeps the same entry chosen when one goes in at or before it: with entry 2 chosen, inserting
    // at 1 makes it 3. No selection is -1, which is below every index accepted here, so it stays
    // -1.
    if (state.selection >= index) {
        ++state.selection;
    }
    if (state.dropped && state.hot >= index) {
        ++state.hot;
    }
    InvalidateRect(combo, nullptr, TRUE);
    if (state.dropped) {
        InvalidateRect(state.list, nullptr, TRUE);
    }
    return index;
}

// Without CBS_SORT, or with null text, the item goes to the end. With CBS_SORT the search relies
// on the items being in order already, an order that CB_INSERTSTRING does not keep up.
LRESULT add_item(HWND combo, ComboState& state, const char* text) {
    int index = state.count();
    if ((style_of(combo) & CBS_SORT) && text) {
        // upper_bound finds the place after any equal entries, so duplicates stay in the order
        // they were added. Adding "PEAR" to "apple", "pear", "plum" gives index 2.
        auto it = std::upper_bound(state.items.begin(), state.items.end(), std::string_view(text),
                                   [](std::string_view value, const Item& item) {
                                       return compare_without_case(value, item.text) < 0;
                                   });
        index = static_cast<int>(it - state.items.begin());
    }
    return insert_item(combo, state, index, text);
}

LRESULT delete_item(HWND combo, ComboState& state, int index) {
    if (!state.valid(index)) {
        return CB_ERR;
    }
    state.items.erase(state.items.begin() + index);
    // Deleting the chosen entry leaves nothing chosen, without telling the parent. Deleting one
    // before it moves the index down to follow its entry: with 3 chosen, deleting 1 leaves 2.
    if (state.selection == index) {
        state.selection = -1;
    } else if (state.selection > index) {
        --state.selection;
    }
    if (state.hot >= state.count()) {
        state.hot = state.count() - 1;
    }
    InvalidateRect(combo, nullptr, TRUE);
    return state.count();
}

LRESULT reset_content(HWND combo, ComboState& state) {
    // The list is closed while the items are still there, so close_list runs with indices that
    // match them.
    close_list(combo, state, Closing::Cancel);
    state.items.clear();
    state.selection = -1;
    state.hot = -1;
    state.top = 0;
    InvalidateRect(combo, nullptr, TRUE);
    return CB_OKAY;
}

// A selection made by a message: shown and told to a screen reader, but not
// to the parent, as only the user's choices are.
void select_silently(HWND combo, ComboState& state, int index) {
    state.selection = index;
    show_change(combo, EVENT_OBJECT_VALUECHANGE);
}

} // namespace

// The caller must set cbSize first, or nothing is filled in. The rectangles are in client
// coordinates. The combo box names itself as hwndItem because it draws the field itself and has no
// edit window.
BOOL fill_combo_info(HWND combo, const ComboState& state, COMBOBOXINFO* info) {
    if (!info || info->cbSize != sizeof(COMBOBOXINFO)) {
        return FALSE;
    }
    RECT client{};
    GetClientRect(combo, &client);
    field_parts(client, info->rcItem, info->rcButton);
    info->stateButton = state.dropped ? STATE_SYSTEM_PRESSED : 0;
    info->hwndCombo = combo;
    info->hwndItem = combo;
    info->hwndList = state.list;
    return TRUE;
}

namespace {

// The messages that read and change the items of the list. Most name an item by
// its index in wparam (-1 for the end where one is inserted).
LRESULT item_message(HWND combo, ComboState& state, UINT message, WPARAM wparam, LPARAM lparam) {
    // The signed cast brings back the -1 that callers send in the unsigned wparam.
    const auto index = static_cast<int>(static_cast<INT_PTR>(wparam));
    switch (message) {
    case CB_ADDSTRING:
        return add_item(combo, state, reinterpret_cast<const char*>(lparam));
    case CB_INSERTSTRING:
        return insert_item(combo, state, index == -1 ? state.count() : index,
                           reinterpret_cast<const char*>(lparam));
    case CB_DELETESTRING:
        return delete_item(combo, state, index);
    case CB_RESETCONTENT:
        return reset_content(combo, state);
    case CB_GETCOUNT:
        return state.count();
    case CB_GETCURSEL:
        return state.valid(state.selection) ? state.selection : CB_ERR;
    case CB_SETCURSEL:
        // An index that names no item clears the selection, so sending -1 to clear it works and
        // still returns CB_ERR.
        select_silently(combo, state, state.valid(index) ? index : -1);
        return state.valid(index) ? index : CB_ERR;
    case CB_GETLBTEXT: {
        char* buffer = reinterpret_cast<char*>(lparam);
        if (!state.valid(index) || !buffer) {
            return CB_ERR;
        }
        const std::string& text = state.items[static_cast<size_t>(index)].text;
        // The extra byte is the terminating zero, which the returned length leaves out. The
        // caller's buffer must hold the length from CB_GETLBTEXTLEN plus one.
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
    }
    case CB_GETLBTEXTLEN:
        return state.valid(index) ? static_cast<LRESULT>(state.items[size_t(index)].text.size()) : CB_ERR;
    case CB_FINDSTRING:
        return find_item(state, index, reinterpret_cast<const char*>(lparam), Match::Prefix);
    case CB_FINDSTRINGEXACT:
        return find_item(state, index, reinterpret_cast<const char*>(lparam), Match::Whole);
    case CB_SELECTSTRING: {
        const int found = find_item(state, index, reinterpret_cast<const char*>(lparam), Match::Prefix);
        // When no entry matches, the present selection stays.
        if (found != CB_ERR) {
            select_silently(combo, state, found);
        }
        return found;
    }
    case CB_GETITEMDATA:
        // Stored data of -1 looks the same to the caller as CB_ERR.
        return state.valid(index) ? state.items[static_cast<size_t>(index)].data : CB_ERR;
    case CB_SETITEMDATA: {
        if (!state.valid(index)) {
            return CB_ERR;
        }
        state.items[static_cast<size_t>(index)].data = lparam;
        return TRUE;
    }
    default:
        return DefWindowProcA(combo, message, wparam, lparam);
    }
}

LRESULT created(const ControlMessage& message, ComboState& state) {
    state.metrics = measure_font(nullptr);
    if (const auto* create = reinterpret_cast<const CREATESTRUCTA*>(message.lparam)) {
        // The height asked for at creation is the height with the list down. It is kept here
        // because fit_field cuts the window itself to the field, after which the window no longer
        // shows it.
        state.drop_height = create->cy;
    }
    return message.pass_on();
}

// The list is a pop-up of its own, owned by the combo box's top-level window
// so that it may reach past the dialog.
LRESULT create_list(const ControlMessage& message) {
    HWND combo = message.window;
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(message.lparam);
    // Created without WS_VISIBLE and at a token size of 1 by 1, so nothing appears on the screen
    // at this point.
    HWND list = CreateWindowExA(
        WS_EX_TOOLWINDOW | WS_EX_TOPMOST, control_kind_info(ControlKind::ComboList).class_name, "", WS_POPUP,
        0, 0, 1, 1, top_level_owner(combo), nullptr, create ? create->hInstance : nullptr, nullptr);
    // Looked up only now because CreateWindowExA runs window procedures before it returns.
    ComboState* state = combos().find(combo);
    if (!list || !state) {
        // Answering WM_CREATE with -1 makes the creation of the combo box itself fail.
        return -1;
    }
    state->list = list;
    attach_list(list, combo);
    fit_field(combo, *state);
    return 0;
}

LRESULT destroy_list(const ControlMessage& message, ComboState& state) {
    if (state.list) {
        HWND list = state.list;
        // The state is cleared before DestroyWindow, which sends messages before it returns; one
        // that leads back to this combo box finds no list and nothing dropped.
        state.dropped = false;
        state.list = nullptr;
        DestroyWindow(list);
    }
    return message.pass_on();
}

LRESULT enabled_changed(HWND combo, ComboState& state, WPARAM enabled) {
    // A disabled combo box gets no keys or clicks to close its list with, so the list is closed
    // here, without a choice.
    if (!enabled) {
        close_list(combo, state, Closing::Cancel);
    }
    InvalidateRect(combo, nullptr, TRUE);
    return 0;
}

LRESULT focus_changed(HWND combo, ComboState& state, Focus focus) {
    state.focused = focus == Focus::Arrived;
    InvalidateRect(combo, nullptr, TRUE);
    // The list closes before CBN_KILLFOCUS goes out, so the parent hears of the lost focus with
    // the list already dealt with. Moving away cancels the highlight; Tab differs because key_down
    // closes the list with a choice before it moves the focus.
    if (focus == Focus::Left) {
        close_list(combo, state, Closing::Cancel);
    }
    notify_parent(combo, focus == Focus::Arrived ? CBN_SETFOCUS : CBN_KILLFOCUS);
    return 0;
}

// Opens the list, or closes it as `closing` says.
void toggle_list(HWND combo, ComboState& state, Closing closing) {
    if (state.dropped) {
        close_list(combo, state, closing);
    } else {
        open_list(combo, state);
    }
}

LRESULT press(HWND combo) {
    // Works on the state that focus_first hands back, and does nothing when it hands back none.
    if (ComboState* state = focus_first(combo, combos())) {
        toggle_list(combo, *state, Closing::Cancel);
    }
    return 0;
}

// A notch away from the user moves up the list: scrolling it while it is down,
// choosing the entry above while it is closed.
LRESULT wheel(HWND combo, ComboState& state, WPARAM wparam) {
    // HIWORD is unsigned, so the cast to SHORT restores the sign of a turn towards the user. One
    // notch is 120; a smaller turn divides to 0 and is dropped, not saved up for the next message.
    const int notches = static_cast<SHORT>(HIWORD(wparam)) / 120;
    if (notches == 0) {
        return 0;
    }
    if (state.dropped) {
        const int rows = visible_rows(state.list, state);
        // Three rows to a notch: a delta of -240 is -2 notches and moves top down by 6. With 20
        // entries and 8 rows top stops at 12. The inner max keeps the upper bound at 0 when all
        // the entries fit.
        state.top = std::clamp(state.top - notches * 3, 0, std::max(0, state.count() - rows));
        InvalidateRect(state.list, nullptr, TRUE);
    } else {
        choose(combo, state, (state.selection < 0 ? 0 : state.selection) - notches);
    }
    return 0;
}

// Alt+Down and Alt+Up open the list and close it with the highlighted choice.
LRESULT system_key(const ControlMessage& message, ComboState& state) {
    // Other Alt combinations must be passed on, or the system's own keys, such as Alt+F4, would
    // stop working here.
    if (message.wparam != VK_DOWN && message.wparam != VK_UP) {
        return message.pass_on();
    }
    toggle_list(message.window, state, Closing::Choose);
    return 0;
}

// A typed letter moves to the next entry that starts with it: the highlight in
// the dropped list, the choice in the field.
LRESULT typed(HWND combo, ComboState& state, unsigned char byte) {
    // Drops control characters such as the ones Enter, Escape and Backspace produce, which
    // key_down has dealt with or left alone. Inside an unfinished character the byte is kept,
    // since it belongs to that character.
    if (byte < 0x20 && state.pending.empty()) {
        return 0;
    }
    const std::optional<std::string> letter = typed_character(state, byte);
    if (!letter) {
        return 0;
    }
    if (state.dropped) {
        const int index = next_starting_with(state, state.hot, *letter);
        if (index != CB_ERR) {
            move_hot(state, index);
        }
    } else {
        const int index = next_starting_with(state, state.selection, *letter);
        if (index != CB_ERR) {
            choose(combo, state, index);
        }
    }
    return 0;
}

// The field's text is the chosen entry's.
std::string_view field_text(const ComboState& state) {
    return state.valid(state.selection) ? std::string_view(state.items[size_t(state.selection)].text)
                                        : std::string_view();
}

// Setting the text chooses the entry of that whole text, quietly; no entry of
// it, nothing changes.
LRESULT set_text(HWND combo, ComboState& state, LPARAM text) {
    // Starting at -1 searches from the top, so the first of several equal entries is chosen. Null
    // text finds nothing and returns CB_ERR.
    const int index = find_item(state, -1, reinterpret_cast<const char*>(text), Match::Whole);
    if (index == CB_ERR) {
        return CB_ERR;
    }
    state.selection = index;
    InvalidateRect(combo, nullptr, TRUE);
    return TRUE;
}

LRESULT show_drop_down(HWND combo, ComboState& state, WPARAM show) {
    if (show) {
        open_list(combo, state);
    } else {
        close_list(combo, state, Closing::Cancel);
    }
    return TRUE;
}

LRESULT dropped_rect(HWND combo, const ComboState& state, LPARAM out) {
    auto* rect = reinterpret_cast<RECT*>(out);
    if (!rect) {
        return CB_ERR;
    }
    GetWindowRect(combo, rect);
    // The rectangle is in screen coordinates and covers the field and the list together. For a
    // combo box created 120 high with a 22-pixel field, the bottom is top + 120; one created lower
    // than its field gets the field's height.
    rect->bottom = rect->top + std::max(state.drop_height, field_height(state));
    return TRUE;
}

LRESULT answer(const ControlMessage& message, ComboState& state) {
    HWND combo = message.window;
    switch (message.id) {
    case WM_CREATE:
        return create_list(message);
    case WM_DESTROY:
        return destroy_list(message, state);
    case WM_PAINT:
        paint_field(combo, state);
        return 0;
    case WM_ERASEBKGND:
        // paint_field fills the whole background, so claiming the erase as done avoids a flicker
        // before each paint.
        return 1;
    case WM_SETFONT:
    case WM_GETFONT:
        // A new font changes the height of the field, so the window is fitted again.
        return answer_measured_font(message, state, [&] { fit_field(combo, state); });
    case WM_ENABLE:
        return enabled_changed(combo, state, message.wparam);
    case WM_GETDLGCODE:
        // DLGC_WANTMESSAGE asks the dialog for every key while the list is down, so Enter, Escape
        // and Tab reach key_down. With the list closed they stay with the dialog, for its default
        // button, Cancel and moving between controls.
        return DLGC_WANTCHARS | DLGC_WANTARROWS | (state.dropped ? DLGC_WANTMESSAGE : 0);
    case WM_SETFOCUS:
        return focus_changed(combo, state, Focus::Arrived);
    case WM_KILLFOCUS:
        return focus_changed(combo, state, Focus::Left);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The second press of a quick pair arrives as a double click and counts as a press of its
        // own, so a double click opens the list and closes it again.
        return press(combo);
    case WM_KEYDOWN:
        return key_down(combo, state, message.wparam) ? 0 : message.pass_on();
    case WM_MOUSEWHEEL:
        return wheel(combo, state, message.wparam);
    case WM_SYSKEYDOWN:
        return system_key(message, state);
    case WM_CHAR:
        return typed(combo, state, static_cast<unsigned char>(message.wparam));
    case WM_GETTEXT:
        return copy_text_out(field_text(state), message.wparam, message.lparam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(field_text(state).size());
    case WM_SETTEXT:
        return set_text(combo, state, message.lparam);
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
    case CB_DELETESTRING:
    case CB_RESETCONTENT:
    case CB_GETCOUNT:
    case CB_GETCURSEL:
    case CB_SETCURSEL:
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN:
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_SELECTSTRING:
    case CB_GETITEMDATA:
    case CB_SETITEMDATA:
        return item_message(combo, state, message.id, message.wparam, message.lparam);
    case CB_SHOWDROPDOWN:
        return show_drop_down(combo, state, message.wparam);
    case CB_GETDROPPEDSTATE:
        return state.dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT:
        return dropped_rect(combo, state, message.lparam);
    case CB_GETCOMBOBOXINFO:
        return fill_combo_info(combo, state, reinterpret_cast<COMBOBOXINFO*>(message.lparam));
    case CB_LIMITTEXT:
        // There is no text to type into, so a limit is accepted and has no effect.
        return TRUE;
    default:
        return message.pass_on();
    }
}

} // namespace

// run_control ties each window to its state in combos(): `created` takes the creation values into
// a new state, and `answer` handles the messages.
LRESULT CALLBACK combo_procedure(HWND combo, UINT message, WPARAM wparam, LPARAM lparam) {
    return run_control(combos(), {combo, message, wparam, lparam}, created, answer);
}

} // namespace pn::controls

using namespace pn::controls;

BOOL GetComboBoxInfo(HWND combo, PCOMBOBOXINFO info) {
    if (!info || !IsWindow(combo)) {
        return FALSE;
    }
    // The combo box fills the structure in its own procedure, where its state is at hand. Only an
    // answer of exactly TRUE counts as success, so a window that answers this message with 0 or an
    // error code yields FALSE.
    return SendMessageA(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(info)) == TRUE ? TRUE : FALSE;
}
