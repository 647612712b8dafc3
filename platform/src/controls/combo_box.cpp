// The drop-down-list combo box: a field showing the chosen item and a button,
// and a list that drops down as a pop-up window of its own ("ComboLBox"), so it
// may reach past the dialog. Only the user's choices notify CBN_SELCHANGE;
// selections made by messages (CB_SETCURSEL, CB_SELECTSTRING) are silent.
//
// While the list is down it holds the mouse capture: a click outside it closes
// it without a choice, a release over an item chooses that item.
#include "controls/control_common.h"
#include "controls/dialog_manager.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace pn::controls {

namespace {

struct Item {
    std::string text;
    LPARAM data = 0;
};

struct ComboState {
    std::vector<Item> items;
    int selection = -1;
    int hot = -1; // the highlighted item of the dropped list
    int top = 0;  // the first item the list shows
    bool dropped = false;
    bool focused = false;
    bool list_pressed = false;
    HWND list = nullptr;
    int drop_height = 0; // the whole height with the list down, from the creation height
    HFONT font = nullptr;
    FontMetrics metrics;

    int count() const { return static_cast<int>(items.size()); }
    bool valid(int index) const { return index >= 0 && index < count(); }
    int item_height() const { return std::max(1, metrics.height); }
};

struct ListState {
    HWND combo = nullptr;
};

StateTable<ComboState>& combos() {
    static StateTable<ComboState> table;
    return table;
}

StateTable<ListState>& lists() {
    static StateTable<ListState> table;
    return table;
}

int field_height(const ComboState& state) {
    // The sunken edge (2 each side) and a pixel of air above and below the text.
    return state.item_height() + 6;
}

void fit_field(HWND combo, const ComboState& state) {
    RECT rect{};
    GetWindowRect(combo, &rect);
    SetWindowPos(combo, nullptr, 0, 0, rect.right - rect.left, field_height(state),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int visible_rows(HWND list, const ComboState& state) {
    RECT client{};
    GetClientRect(list, &client);
    return std::max(1, static_cast<int>(client.bottom - client.top - 2) / state.item_height());
}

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
}

void close_list(HWND combo, ComboState& state, bool choose) {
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
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, combo, OBJID_CLIENT, CHILDID_SELF);
    bool changed = choose && state.valid(state.hot) && state.hot != state.selection;
    if (changed) {
        state.selection = state.hot;
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, combo, OBJID_CLIENT, CHILDID_SELF);
        notify_parent(combo, CBN_SELCHANGE);
    }
    notify_parent(combo, choose ? CBN_SELENDOK : CBN_SELENDCANCEL);
    notify_parent(combo, CBN_CLOSEUP);
}

// A choice of the user's while the list is up: only the highlight moves.
void move_hot(ComboState& state, int index) {
    if (state.count() == 0) {
        return;
    }
    state.hot = std::clamp(index, 0, state.count() - 1);
    keep_hot_visible(state);
    InvalidateRect(state.list, nullptr, TRUE);
}

// A choice of the user's with the list closed: takes effect and notifies.
void choose(HWND combo, ComboState& state, int index) {
    if (state.count() == 0) {
        return;
    }
    index = std::clamp(index, 0, state.count() - 1);
    if (index == state.selection) {
        return;
    }
    state.selection = index;
    InvalidateRect(combo, nullptr, TRUE);
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, combo, OBJID_CLIENT, CHILDID_SELF);
    notify_parent(combo, CBN_SELCHANGE);
}

int find_item(const ComboState& state, int start, const char* text, bool exact) {
    if (!text || state.count() == 0) {
        return CB_ERR;
    }
    int first = state.valid(start) ? start + 1 : 0;
    for (int step = 0; step < state.count(); ++step) {
        int i = (first + step) % state.count();
        const std::string& item = state.items[static_cast<size_t>(i)].text;
        bool match = exact ? compare_without_case(item, text) == 0 : starts_with_without_case(item, text);
        if (match) {
            return i;
        }
    }
    return CB_ERR;
}

int next_starting_with(const ComboState& state, int from, unsigned char letter) {
    char prefix[2] = {static_cast<char>(letter), '\0'};
    return find_item(state, from, prefix, false);
}

void draw_arrow(HDC dc, const RECT& button, bool enabled, bool pushed) {
    // A solid triangle pointing down: rows of 7, 5, 3 and 1 pixels.
    int centre_x = (button.left + button.right) / 2 + (pushed ? 1 : 0);
    int top = (button.top + button.bottom) / 2 - 2 + (pushed ? 1 : 0);
    HBRUSH brush = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    for (int row = 0; row < 4; ++row) {
        RECT line = {centre_x - 3 + row, top + row, centre_x + 4 - row, top + row + 1};
        FillRect(dc, &line, brush);
    }
}

void paint_field(HWND combo, ComboState& state) {
    ControlPaint painting(combo, state.font);
    HDC dc = painting.dc();
    if (!dc) {
        return;
    }
    bool enabled = IsWindowEnabled(combo);
    RECT rect = fill_background(combo, dc, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
    DrawEdge(dc, &rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    RECT button = rect;
    button.left = std::max(rect.left, rect.right - GetSystemMetrics(SM_CXVSCROLL));
    FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
    RECT button_edge = button;
    if (state.dropped) {
        FrameRect(dc, &button_edge, GetSysColorBrush(COLOR_BTNSHADOW));
    } else {
        DrawEdge(dc, &button_edge, EDGE_RAISED, BF_RECT);
    }
    draw_arrow(dc, button, enabled, state.dropped);

    RECT text = {rect.left + 1, rect.top + 1, button.left - 1, rect.bottom - 1};
    bool highlighted = state.focused && !state.dropped && enabled;
    if (highlighted) {
        FillRect(dc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    if (state.valid(state.selection)) {
        const std::string& label = state.items[static_cast<size_t>(state.selection)].text;
        RECT label_rect = {text.left + 2, text.top, text.right, text.bottom};
        UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT;
        SetBkMode(dc, TRANSPARENT);
        draw_control_text(dc, label, label_rect, format, enabled);
    }
    if (highlighted) {
        DrawFocusRect(dc, &text);
    }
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
        RECT line = {rect.left + 1, rect.top + 1 + row * state.item_height(), rect.right - 1,
                     rect.top + 1 + (row + 1) * state.item_height()};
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

int item_at(HWND list, const ComboState& state, int y) {
    int index = state.top + (y - 1) / state.item_height();
    int last_visible = std::min(state.count(), state.top + visible_rows(list, state)) - 1;
    return std::clamp(index, state.top, std::max(state.top, last_visible));
}

bool inside(HWND window, LPARAM lparam) {
    RECT client{};
    GetClientRect(window, &client);
    POINT point = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    return PtInRect(&client, point) != FALSE;
}

bool key_down(HWND combo, ComboState& state, WPARAM key) {
    int page = state.list ? visible_rows(state.list, state) : 1;
    if (state.dropped) {
        switch (key) {
        case VK_UP:
        case VK_LEFT:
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
            move_hot(state, state.hot - page + 1);
            return true;
        case VK_NEXT:
            move_hot(state, state.hot + page - 1);
            return true;
        case VK_RETURN:
        case VK_F4:
            close_list(combo, state, true);
            return true;
        case VK_ESCAPE:
            close_list(combo, state, false);
            return true;
        case VK_TAB: {
            // Tab takes the highlighted entry and moves on, as it would with the list closed.
            bool backwards = GetKeyState(VK_SHIFT) < 0;
            HWND parent = GetParent(combo);
            close_list(combo, state, true);
            if (parent) {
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

LRESULT insert_item(HWND combo, ComboState& state, int index, const char* text) {
    Item item{text ? text : "", 0};
    if (index < 0 || index > state.count()) {
        return CB_ERR;
    }
    state.items.insert(state.items.begin() + index, std::move(item));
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

LRESULT add_item(HWND combo, ComboState& state, const char* text) {
    int index = state.count();
    if ((style_of(combo) & CBS_SORT) && text) {
        auto it = std::upper_bound(state.items.begin(), state.items.end(), std::string_view(text),
                                   [](std::string_view value, const Item& item) {
                                       return compare_without_case(value, item.text) < 0;
                                   });
        index = static_cast<int>(it - state.items.begin());
    }
    return insert_item(combo, state, index, text);
}

} // namespace

LRESULT CALLBACK combo_procedure(HWND combo, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        ComboState& state = combos().create(combo);
        state.metrics = measure_font(nullptr);
        if (const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam)) {
            state.drop_height = create->cy;
        }
        return DefWindowProcA(combo, message, wparam, lparam);
    }
    ComboState* state = combos().find(combo);
    if (!state) {
        return DefWindowProcA(combo, message, wparam, lparam);
    }
    switch (message) {
    case WM_CREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
        HWND list =
            CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ComboLBox", "", WS_POPUP, 0, 0, 1, 1,
                            top_level_owner(combo), nullptr, create ? create->hInstance : nullptr, nullptr);
        state = combos().find(combo);
        if (!list || !state) {
            return -1;
        }
        state->list = list;
        if (ListState* list_state = lists().find(list)) {
            list_state->combo = combo;
        }
        fit_field(combo, *state);
        return 0;
    }
    case WM_DESTROY:
        if (state->list) {
            HWND list = state->list;
            state->dropped = false;
            state->list = nullptr;
            DestroyWindow(list);
        }
        return DefWindowProcA(combo, message, wparam, lparam);
    case WM_NCDESTROY:
        combos().erase(combo);
        return DefWindowProcA(combo, message, wparam, lparam);
    case WM_PAINT:
        paint_field(combo, *state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wparam);
        state->metrics = measure_font(state->font);
        fit_field(combo, *state);
        if (LOWORD(lparam)) {
            InvalidateRect(combo, nullptr, TRUE);
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_ENABLE:
        if (!wparam) {
            close_list(combo, *state, false);
        }
        InvalidateRect(combo, nullptr, TRUE);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_WANTARROWS | (state->dropped ? DLGC_WANTMESSAGE : 0);
    case WM_SETFOCUS:
        state->focused = true;
        InvalidateRect(combo, nullptr, TRUE);
        notify_parent(combo, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        state->focused = false;
        InvalidateRect(combo, nullptr, TRUE);
        close_list(combo, *state, false);
        notify_parent(combo, CBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (GetFocus() != combo) {
            SetFocus(combo);
            if (!(state = combos().find(combo))) {
                return 0;
            }
        }
        if (state->dropped) {
            close_list(combo, *state, false);
        } else {
            open_list(combo, *state);
        }
        return 0;
    case WM_KEYDOWN:
        if (key_down(combo, *state, wparam)) {
            return 0;
        }
        return DefWindowProcA(combo, message, wparam, lparam);
    case WM_MOUSEWHEEL: {
        // A notch away from the user moves up the list: scrolling it while it is
        // down, choosing the entry above while it is closed.
        int notches = static_cast<SHORT>(HIWORD(wparam)) / 120;
        if (notches == 0) {
            return 0;
        }
        if (state->dropped) {
            int rows = visible_rows(state->list, *state);
            state->top = std::clamp(state->top - notches * 3, 0, std::max(0, state->count() - rows));
            InvalidateRect(state->list, nullptr, TRUE);
        } else {
            choose(combo, *state, (state->selection < 0 ? 0 : state->selection) - notches);
        }
        return 0;
    }
    case WM_SYSKEYDOWN:
        if (wparam == VK_DOWN || wparam == VK_UP) {
            if (state->dropped) {
                close_list(combo, *state, true);
            } else {
                open_list(combo, *state);
            }
            return 0;
        }
        return DefWindowProcA(combo, message, wparam, lparam);
    case WM_CHAR: {
        auto letter = static_cast<unsigned char>(wparam);
        if (letter < 0x20) {
            return 0;
        }
        if (state->dropped) {
            int index = next_starting_with(*state, state->hot, letter);
            if (index != CB_ERR) {
                move_hot(*state, index);
            }
        } else {
            int index = next_starting_with(*state, state->selection, letter);
            if (index != CB_ERR) {
                choose(combo, *state, index);
            }
        }
        return 0;
    }
    case WM_GETTEXT: {
        char* buffer = reinterpret_cast<char*>(lparam);
        if (!buffer || wparam == 0) {
            return 0;
        }
        std::string text = state->valid(state->selection) ? state->items[size_t(state->selection)].text : "";
        size_t count = std::min(text.size(), static_cast<size_t>(wparam) - 1);
        text.copy(buffer, count);
        buffer[count] = '\0';
        return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
        return state->valid(state->selection)
                   ? static_cast<LRESULT>(state->items[size_t(state->selection)].text.size())
                   : 0;
    case WM_SETTEXT: {
        int index = find_item(*state, -1, reinterpret_cast<const char*>(lparam), true);
        if (index == CB_ERR) {
            return CB_ERR;
        }
        state->selection = index;
        InvalidateRect(combo, nullptr, TRUE);
        return TRUE;
    }
    case CB_ADDSTRING:
        return add_item(combo, *state, reinterpret_cast<const char*>(lparam));
    case CB_INSERTSTRING: {
        auto index = static_cast<int>(static_cast<INT_PTR>(wparam));
        return insert_item(combo, *state, index == -1 ? state->count() : index,
                           reinterpret_cast<const char*>(lparam));
    }
    case CB_DELETESTRING: {
        auto index = static_cast<int>(static_cast<INT_PTR>(wparam));
        if (!state->valid(index)) {
            return CB_ERR;
        }
        state->items.erase(state->items.begin() + index);
        if (state->selection == index) {
            state->selection = -1;
        } else if (state->selection > index) {
            --state->selection;
        }
        if (state->hot >= state->count()) {
            state->hot = state->count() - 1;
        }
        InvalidateRect(combo, nullptr, TRUE);
        return state->count();
    }
    case CB_RESETCONTENT:
        close_list(combo, *state, false);
        state->items.clear();
        state->selection = -1;
        state->hot = -1;
        state->top = 0;
        InvalidateRect(combo, nullptr, TRUE);
        return CB_OKAY;
    case CB_GETCOUNT:
        return state->count();
    case CB_GETCURSEL:
        return state->valid(state->selection) ? state->selection : CB_ERR;
    case CB_SETCURSEL: {
        auto index = static_cast<int>(static_cast<INT_PTR>(wparam));
        state->selection = state->valid(index) ? index : -1;
        InvalidateRect(combo, nullptr, TRUE);
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, combo, OBJID_CLIENT, CHILDID_SELF);
        return state->valid(index) ? index : CB_ERR;
    }
    case CB_GETLBTEXT: {
        auto index = static_cast<int>(static_cast<INT_PTR>(wparam));
        char* buffer = reinterpret_cast<char*>(lparam);
        if (!state->valid(index) || !buffer) {
            return CB_ERR;
        }
        const std::string& text = state->items[static_cast<size_t>(index)].text;
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
    }
    case CB_GETLBTEXTLEN: {
        auto index = static_cast<int>(static_cast<INT_PTR>(wparam));
        return state->valid(index) ? static_cast<LRESULT>(state->items[size_t(index)].text.size()) : CB_ERR;
    }
    case CB_FINDSTRING:
        return find_item(*state, static_cast<int>(static_cast<INT_PTR>(wparam)),
                         reinterpret_cast<const char*>(lparam), false);
    case CB_FINDSTRINGEXACT:
        return find_item(*state, static_cast<int>(static_cast<INT_PTR>(wparam)),
                         reinterpret_cast<const char*>(lparam), true);
    case CB_SELECTSTRING: {
        int index = find_item(*state, static_cast<int>(static_cast<INT_PTR>(wparam)),
                              reinterpret_cast<const char*>(lparam), false);
        if (index != CB_ERR) {
            state->selection = index;
            InvalidateRect(combo, nullptr, TRUE);
            NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, combo, OBJID_CLIENT, CHILDID_SELF);
        }
        return index;
    }
    case CB_GETITEMDATA: {
        auto index = static_cast<int>(static_cast<INT_PTR>(wparam));
        return state->valid(index) ? state->items[static_cast<size_t>(index)].data : CB_ERR;
    }
    case CB_SETITEMDATA: {
        auto index = static_cast<int>(static_cast<INT_PTR>(wparam));
        if (!state->valid(index)) {
            return CB_ERR;
        }
        state->items[static_cast<size_t>(index)].data = lparam;
        return TRUE;
    }
    case CB_SHOWDROPDOWN:
        if (wparam) {
            open_list(combo, *state);
        } else {
            close_list(combo, *state, false);
        }
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return state->dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        auto* rect = reinterpret_cast<RECT*>(lparam);
        if (!rect) {
            return CB_ERR;
        }
        GetWindowRect(combo, rect);
        rect->bottom = rect->top + std::max(state->drop_height, field_height(*state));
        return TRUE;
    }
    case CB_LIMITTEXT:
        return TRUE;
    default:
        return DefWindowProcA(combo, message, wparam, lparam);
    }
}

LRESULT CALLBACK combo_list_procedure(HWND list, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        lists().create(list);
        return DefWindowProcA(list, message, wparam, lparam);
    }
    ListState* list_state = lists().find(list);
    ComboState* state = list_state ? combos().find(list_state->combo) : nullptr;
    if (message == WM_NCDESTROY) {
        lists().erase(list);
        return DefWindowProcA(list, message, wparam, lparam);
    }
    if (!state) {
        return DefWindowProcA(list, message, wparam, lparam);
    }
    HWND combo = list_state->combo;
    switch (message) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_MOUSEWHEEL:
        return SendMessageA(combo, message, wparam, lparam);
    case WM_PAINT:
        paint_list(list, combo, *state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEMOVE:
        if (state->dropped && inside(list, lparam)) {
            int index = item_at(list, *state, GET_Y_LPARAM(lparam));
            if (index != state->hot && state->valid(index)) {
                state->hot = index;
                InvalidateRect(list, nullptr, TRUE);
            }
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!state->dropped) {
            return 0;
        }
        if (inside(list, lparam)) {
            state->list_pressed = true;
            int index = item_at(list, *state, GET_Y_LPARAM(lparam));
            if (state->valid(index)) {
                state->hot = index;
                InvalidateRect(list, nullptr, TRUE);
            }
        } else {
            close_list(combo, *state, false);
        }
        return 0;
    case WM_LBUTTONUP:
        // A release over the list chooses; elsewhere (the press that opened the
        // list, released on the field) the list stays up.
        if (state->dropped && inside(list, lparam)) {
            int index = item_at(list, *state, GET_Y_LPARAM(lparam));
            if (state->valid(index)) {
                state->hot = index;
            }
            close_list(combo, *state, true);
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (state->dropped && reinterpret_cast<HWND>(lparam) != list) {
            close_list(combo, *state, false);
        }
        return 0;
    default:
        return DefWindowProcA(list, message, wparam, lparam);
    }
}

} // namespace pn::controls
