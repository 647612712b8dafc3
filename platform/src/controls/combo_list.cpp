// The combo box's drop-down list: a pop-up window of its own ("ComboLBox"), so it
// may reach past the dialog. While it is down it holds the mouse capture: a click
// outside it closes it without a choice, a release over an item chooses that item.
#include "controls/combo_box.h"

#include <algorithm>
#include <string>

namespace pn::controls {

namespace {

// The list window's own state is just this link; items, highlight and scroll position live in the
// ComboState that combos() finds for the handle. While the link is null, combo_list_procedure
// leaves its messages to default processing.
struct ListState {
    HWND combo = nullptr;
};

StateTable<ListState>& lists() {
    static StateTable<ListState> table;
    return table;
}

// The row of an item in the list's client area, whether it shows or not.
RECT item_rect(HWND list, const ComboState& state, int index) {
    RECT client{};
    GetClientRect(list, &client);
    const int top = client.top + 1 + (index - state.top) * state.item_height();
    return RECT{client.left + 1, top, client.right - 1, top + state.item_height()};
}

void paint_list(HWND list, HWND combo, ComboState& state) {
    ControlPaint painting(list, state.font);
    HDC dc = painting.dc();
    if (!dc) {
        return;
    }
    RECT rect = fill_background(list, dc, WM_CTLCOLORLISTBOX, GetParent(combo));
    FrameRect(dc, &rect, GetSysColorBrush(COLOR_WINDOWFRAME));
    COLORREF text_colour = GetTextColor(dc);
    SetBkMode(dc, TRANSPARENT);
    int rows = visible_rows(list, state);
    for (int row = 0; row < rows; ++row) {
        int index = state.top + row;
        if (!state.valid(index)) {
            break;
        }
        RECT line = item_rect(list, state, index);
        if (index == state.hot) {
            FillRect(dc, &line, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            SetTextColor(dc, text_colour);
        }
        const std::string& label = state.items[static_cast<size_t>(index)].text;
        RECT label_rect = {line.left + 2, line.top, line.right, line.bottom};
        DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &label_rect,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    }
}

// Maps a client y to an item index, keeping it among the rows that show. With top 3 and items 16
// high, y 40 gives 3 + 39 / 16 = 5. An empty list still yields top, so callers check valid() on
// the result.
int item_at(HWND list, const ComboState& state, int y) {
    int index = state.top + (y - 1) / state.item_height();
    int last_visible = std::min(state.count(), state.top + visible_rows(list, state)) - 1;
    // The inner max keeps the clamp's bounds in order when there are no items and last_visible is
    // -1.
    return std::clamp(index, state.top, std::max(state.top, last_visible));
}

// A screen reader follows the highlight as it does a focus: the item the user
// would take is the one it speaks.
void announce_hot(const ComboState& state) {
    if (state.dropped && state.valid(state.hot)) {
        NotifyWinEvent(EVENT_OBJECT_FOCUS, state.list, OBJID_CLIENT, state.hot + 1);
        NotifyWinEvent(EVENT_OBJECT_SELECTION, state.list, OBJID_CLIENT, state.hot + 1);
    }
}

void set_hot(ComboState& state, int index) {
    if (index == state.hot || !state.valid(index)) {
        return;
    }
    state.hot = index;
    InvalidateRect(state.list, nullptr, TRUE);
    announce_hot(state);
}

} // namespace

// Two pixels go to the frame, and a row that fits only partly is not counted: a client height of
// 100 with items 16 high gives 98 / 16 = 6.
int visible_rows(HWND list, const ComboState& state) {
    RECT client{};
    GetClientRect(list, &client);
    return std::max(1, static_cast<int>(client.bottom - client.top - 2) / state.item_height());
}

// Scrolls as little as it can: with 5 rows and top 0, highlighting item 9 moves top to 5, so item
// 9 is the last row.
void keep_hot_visible(ComboState& state) {
    if (!state.list || state.hot < 0) {
        return;
    }
    int rows = visible_rows(state.list, state);
    if (state.hot < state.top) {
        state.top = state.hot;
    } else if (state.hot >= state.top + rows) {
        state.top = state.hot - rows + 1;
    }
    // Stops the scroll where the last item fills the last row; a list shorter than its window goes
    // back to top 0.
    state.top = std::clamp(state.top, 0, std::max(0, state.count() - rows));
}

void open_list(HWND combo, ComboState& initial) {
    if (initial.dropped || !initial.list) {
        return;
    }
    notify_parent(combo, CBN_DROPDOWN);
    // The parent's handler may have changed the list, or destroyed the combo box.
    ComboState* current = combos().find(combo);
    if (!current || current->dropped || !current->list) {
        return;
    }
    ComboState& state = *current;
    RECT field{};
    GetWindowRect(combo, &field);
    int rows_wanted = std::max(1, state.count());
    int room = std::max(state.drop_height - field_height(state), state.item_height() + 2);
    int height = std::min(rows_wanted * state.item_height() + 2, room);
    height = std::max(height, state.item_height() + 2);
    int x = field.left;
    int y = field.bottom;
    if (y + height > GetSystemMetrics(SM_CYSCREEN) && field.top - height >= 0) {
        y = field.top - height; // no room below: the list opens upwards
    }
    state.hot = state.selection;
    state.top = 0;
    state.dropped = true;
    state.list_pressed = false;
    SetWindowPos(state.list, nullptr, x, y, field.right - field.left, height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    keep_hot_visible(state);
    InvalidateRect(state.list, nullptr, TRUE);
    InvalidateRect(combo, nullptr, TRUE);
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, combo, OBJID_CLIENT, CHILDID_SELF);
    SetCapture(state.list);
    announce_hot(state);
}

void close_list(HWND combo, ComboState& state, Closing closing) {
    if (!state.dropped) {
        return;
    }
    state.dropped = false;
    state.list_pressed = false;
    ShowWindow(state.list, SW_HIDE);
    if (GetCapture() == state.list) {
        ReleaseCapture();
    }
    InvalidateRect(combo, nullptr, TRUE);
    const bool choose = closing == Closing::Choose;
    bool changed = choose && state.valid(state.hot) && state.hot != state.selection;
    if (changed) {
        state.selection = state.hot;
    }
    // Told once the choice is taken: the focus that comes back to the field is
    // heard with the field's new value.
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, combo, OBJID_CLIENT, CHILDID_SELF);
    if (changed) {
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, combo, OBJID_CLIENT, CHILDID_SELF);
        notify_parent(combo, CBN_SELCHANGE);
    }
    notify_parent(combo, choose ? CBN_SELENDOK : CBN_SELENDCANCEL);
    notify_parent(combo, CBN_CLOSEUP);
}

void move_hot(ComboState& state, int index) {
    if (state.count() == 0) {
        return;
    }
    const int before = state.hot;
    state.hot = std::clamp(index, 0, state.count() - 1);
    keep_hot_visible(state);
    InvalidateRect(state.list, nullptr, TRUE);
    if (state.hot != before) {
        announce_hot(state);
    }
}

void attach_list(HWND list, HWND combo) {
    if (ListState* list_state = lists().find(list))
        list_state->combo = combo;
}

namespace {

LRESULT created(const ControlMessage& message, ListState&) {
    return message.pass_on();
}

int row_under(HWND list, const ComboState& state, LPARAM lparam) {
    return item_at(list, state, GET_Y_LPARAM(lparam));
}

LRESULT track(HWND list, ComboState& state, LPARAM lparam) {
    if (state.dropped && inside_client(list, lparam)) {
        set_hot(state, row_under(list, state, lparam));
    }
    return 0;
}

// A press outside the list (it holds the capture) closes it without a choice.
LRESULT press(HWND list, HWND combo, ComboState& state, LPARAM lparam) {
    if (!state.dropped) {
        return 0;
    }
    if (inside_client(list, lparam)) {
        state.list_pressed = true;
        set_hot(state, row_under(list, state, lparam));
    } else {
        close_list(combo, state, Closing::Cancel);
    }
    return 0;
}

// A release over the list chooses; elsewhere (the press that opened the list,
// released on the field) the list stays up.
LRESULT release(HWND list, HWND combo, ComboState& state, LPARAM lparam) {
    if (state.dropped && inside_client(list, lparam)) {
        const int index = row_under(list, state, lparam);
        if (state.valid(index)) {
            state.hot = index;
        }
        close_list(combo, state, Closing::Choose);
    }
    return 0;
}

LRESULT row_rect(HWND list, const ComboState& state, WPARAM row, LPARAM out) {
    auto* rect = reinterpret_cast<RECT*>(out);
    const int index = static_cast<int>(row);
    if (!rect || !state.valid(index)) {
        return LB_ERR;
    }
    *rect = item_rect(list, state, index);
    return TRUE;
}

LRESULT capture_changed(HWND list, HWND combo, ComboState& state, LPARAM taker) {
    if (state.dropped && reinterpret_cast<HWND>(taker) != list) {
        close_list(combo, state, Closing::Cancel);
    }
    return 0;
}

// The list answers for the combo box it belongs to, whose state it shows; a list
// whose combo box is gone answers nothing of its own.
LRESULT answer(const ControlMessage& message, ListState& list_state) {
    ComboState* state = combos().find(list_state.combo);
    if (!state) {
        return message.pass_on();
    }
    HWND list = message.window;
    HWND combo = list_state.combo;
    const LPARAM lparam = message.lparam;
    switch (message.id) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_MOUSEWHEEL:
        return SendMessageA(combo, message.id, message.wparam, lparam);
    case WM_PAINT:
        paint_list(list, combo, *state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEMOVE:
        return track(list, *state, lparam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return press(list, combo, *state, lparam);
    case WM_LBUTTONUP:
        return release(list, combo, *state, lparam);
    // What the list shows, for those who read it rather than see it: the
    // highlight, the first row shown, and where each row is.
    case LB_GETCURSEL:
        return state->dropped && state->valid(state->hot) ? state->hot : LB_ERR;
    case LB_GETCOUNT:
        return state->count();
    case LB_GETTOPINDEX:
        return state->top;
    case LB_GETITEMHEIGHT:
        return state->item_height();
    case LB_GETITEMRECT:
        return row_rect(list, *state, message.wparam, lparam);
    case CB_GETCOMBOBOXINFO:
        return fill_combo_info(combo, *state, reinterpret_cast<COMBOBOXINFO*>(lparam));
    case WM_CAPTURECHANGED:
        return capture_changed(list, combo, *state, lparam);
    default:
        return message.pass_on();
    }
}

} // namespace

LRESULT CALLBACK combo_list_procedure(HWND list, UINT message, WPARAM wparam, LPARAM lparam) {
    return run_control(lists(), {list, message, wparam, lparam}, created, answer);
}

} // namespace pn::controls
