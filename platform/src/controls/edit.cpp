// The single-line edit control. It keeps its text itself (the window record
// gets a copy after every change, for whoever reads it there), scrolls
// horizontally to keep the caret in view, and tells its parent EN_CHANGE after
// every change of its text, whoever made it.
//
// Positions are byte offsets between characters, 0 to the text's length; under
// a code page of several bytes per character they only ever fall between whole
// characters. The selection runs from the anchor to the caret, in either
// direction.
//
// Undo is one level deep, as users of this kind of edit know it: the last
// change can be taken back, and taking it back is itself the change that the
// next undo takes back. A run of typing, of Backspace or of Delete is one change.
//
// On a desktop that keeps a selection beside the clipboard (X), what the user
// selects becomes that selection, and a middle click pastes it.
#include "controls/control_common.h"

#include "core/code_page.h"
#include "display/display.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace pn::controls {

namespace {

// The limit counts bytes of text, without the terminator. It holds until EM_LIMITTEXT sets
// another.
constexpr size_t kDefaultLimit = 30000;
// Both the cap on what EM_LIMITTEXT accepts and what a request of 0 selects.
constexpr size_t kLargestLimit = 0x7FFFFFFE;
// Pixels between the border and the text on either side.
constexpr int kMargin = 1;

// What the last change did, enough to take it back: at `position` it put
// `inserted` bytes where `deleted` was.
struct UndoRecord {
    // Which run a change may join: each kind joins only its own kind, next to it.
    enum class Kind { None, Typing, Backspace, Delete, Other };
    Kind kind = Kind::None;
    size_t position = 0;
    size_t inserted = 0;
    std::string deleted;
};

struct EditState {
    std::string text;
    size_t anchor = 0;
    size_t caret = 0;
    int scroll = 0; // pixels of text scrolled off the left
    size_t limit = kDefaultLimit;
    HFONT font = nullptr;
    FontMetrics metrics;
    bool focused = false;
    bool selecting = false;
    bool modified = false;
    UndoRecord undo;
    // Where and when the last double click selected a word: a third click there
    // soon after selects the whole text, as desktop text fields do.
    bool word_clicked = false;
    DWORD word_click_time = 0;
    POINT word_click_point{};

    size_t selection_start() const { return std::min(anchor, caret); }
    size_t selection_end() const { return std::max(anchor, caret); }
    bool has_selection() const { return anchor != caret; }
    // The first bytes of a character of several bytes typed one at a time.
    std::string pending;
};

size_t next_position(const EditState& state, size_t position) {
    return cp::next(state.text.data(), state.text.size(), position);
}

size_t previous_position(const EditState& state, size_t position) {
    return cp::previous(state.text.data(), state.text.size(), position);
}

// The boundary at or before `position`.
size_t boundary_at(std::string_view text, size_t position) {
    position = std::min(position, text.size());
    return cp::at_boundary(text.data(), text.size(), position)
               ? position
               : cp::previous(text.data(), text.size(), position);
}

// The text an edit takes: `text` cut, between characters, to the limit.
void take_text(EditState& state, const char* text) {
    state.text = text ? text : "";
    if (state.text.size() > state.limit) {
        state.text.resize(boundary_at(state.text, state.limit));
    }
}

// The table is built on first use, by the first edit created, and is shared by all edits.
StateTable<EditState>& edits() {
    static StateTable<EditState> table;
    return table;
}

// The border is part of the client area unless the window system already gave
// the window a non-client one.
bool draws_own_border(HWND window) {
    if (!(style_of(window) & WS_BORDER)) {
        return false;
    }
    RECT outer{};
    RECT inner{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &inner);
    // A client rectangle starts at 0,0, so its right and bottom are its size. Equal sizes mean
    // that no non-client border was taken off, and the edit has to draw one itself.
    return outer.right - outer.left == inner.right && outer.bottom - outer.top == inner.bottom;
}

// The rectangle that text may cover, in client coordinates. With an own border the sides lose 2 +
// 1 = 3 pixels and the top and bottom 2; without one the sides lose 1. Painting, hit testing and
// scrolling share it so that they agree on where the text starts.
RECT text_area(HWND window) {
    RECT area{};
    GetClientRect(window, &area);
    int inset = (draws_own_border(window) ? 2 : 0) + kMargin;
    area.left += inset;
    area.right -= inset;
    if (draws_own_border(window)) {
        area.top += 2;
        area.bottom -= 2;
    }
    // In a window narrower than its insets the edges would cross; an empty area keeps the widths
    // computed from it from going negative.
    if (area.right < area.left) {
        area.right = area.left;
    }
    if (area.bottom < area.top) {
        area.bottom = area.top;
    }
    return area;
}

int text_top(const RECT& area, const EditState& state) {
    int free_space = (area.bottom - area.top) - state.metrics.height;
    // Centres the line vertically. A font taller than the area gives negative free space, and the
    // text then starts at the top and loses its lower part.
    return area.top + std::max(0, free_space / 2);
}

// Pixels from the start of the text, before scrolling; callers subtract state.scroll to get a
// place in the text area.
int x_of(const EditState& state, size_t position) {
    return state.metrics.width_of(std::string_view(state.text).substr(0, position));
}

// The position nearest to pixel x (relative to the start of the text).
size_t position_at(const EditState& state, int x) {
    int left = 0;
    for (size_t i = 0, length = 1; i < state.text.size(); i += length) {
        int width = state.metrics.character_width(state.text, i, length);
        if (x < left + (width + 1) / 2) {
            return i;
        }
        left += width;
    }
    return state.text.size();
}

// The first character that the scrolled text area shows (or the one it cuts),
// and where it starts, in pixels from the start of the text.
std::pair<size_t, int> visible_start(const EditState& state) {
    int left = 0;
    for (size_t i = 0, length = 1; i < state.text.size(); i += length) {
        int width = state.metrics.character_width(state.text, i, length);
        if (left + width > state.scroll) {
            return {i, left};
        }
        left += width;
    }
    return {state.text.size(), left};
}

// Needed after anything that changes the text, the caret, the font or the window's size, as each
// can move the caret out of view.
void scroll_to_caret(HWND window, EditState& state) {
    RECT area = text_area(window);
    int width = std::max<int>(1, area.right - area.left);
    int caret = x_of(state, state.caret);
    int total = x_of(state, state.text.size());
    if (caret - state.scroll < 0) {
        state.scroll = caret;
    } else if (caret - state.scroll > width - 1) {
        // The caret is one pixel wide and must fit inside the area: with a width of 100 and the
        // caret at 150, the scroll becomes 51 and the caret lands on pixel 99, the last one.
        state.scroll = caret - width + 1;
    }
    // Pulls the text back to the right when it got shorter or the window wider, so that no text
    // stays hidden on the left while there is room for it. A text that fits entirely gets a scroll
    // of 0.
    state.scroll = std::clamp(state.scroll, 0, std::max(0, total - width + 1));
}

void sync_window_record(HWND window, const EditState& state) {
    // Calls the default procedure directly. Sending WM_SETTEXT to the window would come back to
    // edit_procedure, which resets the caret and calls changed() again, without end.
    DefWindowProcA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(state.text.c_str()));
}

// The last thing it does is notify: the parent's handler may do anything,
// destroying the edit included, so nothing touches the state after it.
enum class ChangedBy : uint8_t { User, Program };

void changed(HWND window, EditState& state, ChangedBy by) {
    state.modified = by == ChangedBy::User;
    sync_window_record(window, state);
    scroll_to_caret(window, state);
    InvalidateRect(window, nullptr, TRUE);
    notify_parent(window, EN_UPDATE);
    notify_parent(window, EN_CHANGE);
}

bool only_digits(std::string_view text) {
    // An empty text passes, since there is no character to fail the test.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

using UndoKind = UndoRecord::Kind;

// Keeps what a replacement of [start, end) by `inserted` bytes needs for undo,
// joining it to the last change when both are one run of the same kind.
void remember(EditState& state, UndoKind kind, size_t start, size_t end, size_t inserted) {
    UndoRecord& last = state.undo;
    const std::string_view removed = std::string_view(state.text).substr(start, end - start);
    if (kind == last.kind && kind == UndoKind::Typing && start == end &&
        start == last.position + last.inserted) {
        last.inserted += inserted;
        return;
    }
    if (kind == last.kind && kind == UndoKind::Backspace && inserted == 0 && last.inserted == 0 &&
        end == last.position) {
        last.deleted.insert(0, removed);
        last.position = start;
        return;
    }
    if (kind == last.kind && kind == UndoKind::Delete && inserted == 0 && last.inserted == 0 &&
        start == last.position) {
        last.deleted.append(removed);
        return;
    }
    last = UndoRecord{kind, start, inserted, std::string(removed)};
}

// Replaces the selection with `insert`, cut to what the limit leaves room for.
// False when nothing could change. A change of kind None cannot be undone, and
// leaves nothing older to undo.
bool replace_selection(HWND window, EditState& state, std::string insert, UndoKind kind = UndoKind::Other) {
    size_t start = state.selection_start();
    size_t end = state.selection_end();
    size_t kept = state.text.size() - (end - start);
    if (kept + insert.size() > state.limit) {
        // Cut between characters: half of one would corrupt the text.
        insert.resize(boundary_at(insert, state.limit > kept ? state.limit - kept : 0));
        notify_parent(window, EN_MAXTEXT);
    }
    if (insert.empty() && start == end) {
        return false;
    }
    if (!(style_of(window) & ES_AUTOHSCROLL) && !insert.empty()) {
        // Without automatic scrolling the text may not grow past the visible width.
        std::string candidate = state.text;
        candidate.replace(start, end - start, insert);
        RECT area = text_area(window);
        if (state.metrics.width_of(candidate) > area.right - area.left) {
            MessageBeep(0);
            return false;
        }
    }
    if (kind != UndoKind::None)
        remember(state, kind, start, end, insert.size());
    else
        state.undo = {};
    state.text.replace(start, end - start, insert);
    state.anchor = state.caret = start + insert.size();
    changed(window, state, ChangedBy::User);
    return true;
}

bool can_undo(const EditState& state) {
    return state.undo.kind != UndoKind::None;
}

// Puts back what the last change took away and takes away what it put in,
// selecting what came back; what it undid becomes the change to undo next.
bool undo(HWND window, EditState& state) {
    if (!can_undo(state))
        return false;
    const size_t position = std::min(state.undo.position, state.text.size());
    const size_t inserted = std::min(state.undo.inserted, state.text.size() - position);
    std::string back = std::move(state.undo.deleted);
    state.undo = UndoRecord{UndoKind::Other, position, back.size(), state.text.substr(position, inserted)};
    state.text.replace(position, inserted, back);
    state.anchor = position;
    state.caret = position + back.size();
    changed(window, state, ChangedBy::User);
    return true;
}

void copy_selection(const EditState& state) {
    // Copying without a selection leaves the clipboard as it was.
    if (!state.has_selection()) {
        return;
    }
    display::current().set_clipboard_text(
        std::string_view(state.text)
            .substr(state.selection_start(), state.selection_end() - state.selection_start()));
}

// The one line of pasted text that an edit takes; false when it takes none of it.
bool paste_text(HWND window, EditState& state, std::string text) {
    if (style_of(window) & ES_READONLY) {
        return false;
    }
    // One line only: the rest of a multi-line clipboard stays out.
    size_t line_end = text.find_first_of("\r\n");
    if (line_end != std::string::npos) {
        text.resize(line_end);
    }
    if ((style_of(window) & ES_NUMBER) && !only_digits(text)) {
        MessageBeep(0);
        return false;
    }
    return replace_selection(window, state, std::move(text));
}

void paste(HWND window, EditState& state) {
    paste_text(window, state, display::current().clipboard_text());
}

// What the user selected becomes the desktop's selection. Only the user's own
// selecting counts: a dialog that selects an edit's text as the focus arrives
// does not take the selection away from another program.
void offer_selection(const EditState& state) {
    display::Display& display = display::current();
    if (!state.has_selection() || !display.has_primary_selection()) {
        return;
    }
    display.set_primary_selection_text(
        std::string_view(state.text)
            .substr(state.selection_start(), state.selection_end() - state.selection_start()));
}

// A middle click: the desktop's selection goes in where the pointer is.
void paste_selection_at(HWND window, EditState& state, size_t position) {
    display::Display& display = display::current();
    if (!display.has_primary_selection() || (style_of(window) & ES_READONLY)) {
        return;
    }
    std::string text = display.primary_selection_text();
    if (text.empty()) {
        return;
    }
    state.anchor = state.caret = std::min(position, state.text.size());
    paste_text(window, state, std::move(text));
}

// The caret shown where it now is: in view, and told to a screen reader.
void caret_moved(HWND window, EditState& state) {
    scroll_to_caret(window, state);
    show_change(window, EVENT_OBJECT_LOCATIONCHANGE, OBJID_CARET);
}

// Whether the selection's anchor stays where it is as the caret moves, so that
// the selection grows or shrinks, or moves along with the caret to leave none.
enum class Anchor : uint8_t { Moves, Stays };

Anchor anchor_for(bool extend) {
    return extend ? Anchor::Stays : Anchor::Moves;
}

void move_caret(HWND window, EditState& state, size_t position, Anchor anchor) {
    state.caret = std::min(position, state.text.size());
    if (anchor == Anchor::Moves) {
        state.anchor = state.caret;
    }
    caret_moved(window, state);
}

// Arrow keys, Home and End: with Shift the selection goes along, and becomes
// the desktop's selection.
void move_by_key(HWND window, EditState& state, size_t position, bool shift) {
    move_caret(window, state, position, anchor_for(shift));
    if (shift) {
        offer_selection(state);
    }
}

// Everything selected by the user, with Ctrl+A or a triple click.
void select_everything(HWND window, EditState& state) {
    state.anchor = 0;
    move_caret(window, state, state.text.size(), Anchor::Stays);
    offer_selection(state);
}

bool is_space(char c) {
    return c == ' ' || c == '\t';
}

// Skips blanks first and then the word before them: in "one two  " it goes from 9 over the blanks
// to 7, then to 4. Punctuation counts as part of a word.
size_t word_left(const EditState& state, size_t position) {
    while (position > 0 && is_space(state.text[position - 1])) {
        --position;
    }
    while (position > 0 && !is_space(state.text[position - 1])) {
        --position;
    }
    return position;
}

// The mirror order, word first and then blanks, so it stops at the start of the next word: in "one
// two" from 0 to 4.
size_t word_right(const EditState& state, size_t position) {
    size_t size = state.text.size();
    while (position < size && !is_space(state.text[position])) {
        ++position;
    }
    while (position < size && is_space(state.text[position])) {
        ++position;
    }
    return position;
}

// Whether a button press is the third click of a triple click; either way the
// double click before it counts no further.
bool third_click(EditState& state, LPARAM lparam) {
    if (!state.word_clicked)
        return false;
    state.word_clicked = false;
    // The difference is unsigned, so it stays right when the millisecond counter wraps round. The
    // system metrics give the full size of the double click rectangle, hence half of it on either
    // side.
    return GetMessageTime() - state.word_click_time <= GetDoubleClickTime() &&
           std::abs(GET_X_LPARAM(lparam) - state.word_click_point.x) <=
               GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
           std::abs(GET_Y_LPARAM(lparam) - state.word_click_point.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
}

void select_word_at(HWND window, EditState& state, size_t position) {
    size_t start = position;
    size_t end = position;
    while (start > 0 && !is_space(state.text[start - 1])) {
        --start;
    }
    while (end < state.text.size() && !is_space(state.text[end])) {
        ++end;
    }
    state.anchor = start;
    move_caret(window, state, end, Anchor::Stays);
}

// Where Left takes the caret: to the start of a selection that it ends, else a
// character back, or a word with Ctrl.
size_t left_of_caret(const EditState& state, bool shift, bool control) {
    if (!shift && !control && state.has_selection()) {
        return state.selection_start();
    }
    return control ? word_left(state, state.caret) : previous_position(state, state.caret);
}

size_t right_of_caret(const EditState& state, bool shift, bool control) {
    if (!shift && !control && state.has_selection()) {
        return state.selection_end();
    }
    return control ? word_right(state, state.caret) : next_position(state, state.caret);
}

bool key_down(HWND window, EditState& state, WPARAM key) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool control = GetKeyState(VK_CONTROL) < 0;
    bool read_only = (style_of(window) & ES_READONLY) != 0;
    switch (key) {
    case VK_LEFT:
        move_by_key(window, state, left_of_caret(state, shift, control), shift);
        return true;
    case VK_RIGHT:
        move_by_key(window, state, right_of_caret(state, shift, control), shift);
        return true;
    case VK_HOME:
        move_by_key(window, state, 0, shift);
        return true;
    case VK_END:
        move_by_key(window, state, state.text.size(), shift);
        return true;
    case VK_BACK:
        if (read_only) {
            return true;
        }
        if (!state.has_selection() && state.caret > 0) {
            state.anchor = control ? word_left(state, state.caret) : previous_position(state, state.caret);
            replace_selection(window, state, {}, control ? UndoKind::Other : UndoKind::Backspace);
            return true;
        }
        replace_selection(window, state, {});
        return true;
    case VK_DELETE:
        if (shift) {
            SendMessageA(window, WM_CUT, 0, 0);
            return true;
        }
        if (read_only) {
            return true;
        }
        if (!state.has_selection() && state.caret < state.text.size()) {
            state.anchor = next_position(state, state.caret);
            replace_selection(window, state, {}, UndoKind::Delete);
            return true;
        }
        replace_selection(window, state, {});
        return true;
    case VK_INSERT:
        if (control) {
            SendMessageA(window, WM_COPY, 0, 0);
        } else if (shift) {
            SendMessageA(window, WM_PASTE, 0, 0);
        }
        return true;
    default:
        break;
    }
    if (control && !shift) {
        switch (key) {
        case 'A':
            select_everything(window, state);
            return true;
        case 'Z':
            if (!read_only) {
                undo(window, state);
            }
            return true;
        case 'C':
            SendMessageA(window, WM_COPY, 0, 0);
            return true;
        case 'V':
            SendMessageA(window, WM_PASTE, 0, 0);
            return true;
        case 'X':
            SendMessageA(window, WM_CUT, 0, 0);
            return true;
        default:
            break;
        }
    }
    return false;
}

void typed(HWND window, EditState& state, unsigned char c) {
    // A character of several bytes comes a byte at a time and goes in whole; a
    // byte that cannot go on with what is pending drops it.
    if (!state.pending.empty()) {
        const bool continues = cp::state().kind == cp::Kind::Utf8 ? (c & 0xC0) == 0x80 : c >= 0x40;
        if (!continues) {
            state.pending.clear();
        } else {
            state.pending.push_back(static_cast<char>(c));
            if (state.pending.size() < cp::expected_length(static_cast<uint8_t>(state.pending[0]))) {
                return;
            }
            std::string whole;
            whole.swap(state.pending);
            if (cp::read(whole.data(), whole.size()).length != whole.size()) {
                MessageBeep(0);
                return;
            }
            if ((style_of(window) & (ES_READONLY | ES_NUMBER)) || !replace_selection(window, state, whole)) {
                MessageBeep(0);
            }
            return;
        }
    }
    // Control characters come as keys (Backspace, Ctrl+C, ...) and are handled there.
    if (c < 0x20 || c == 0x7F) {
        return;
    }
    if (cp::expected_length(c) > 1) {
        state.pending.assign(1, static_cast<char>(c));
        return;
    }
    LONG style = style_of(window);
    if (style & ES_READONLY) {
        return;
    }
    if ((style & ES_NUMBER) && !(c >= '0' && c <= '9')) {
        MessageBeep(0);
        return;
    }
    std::string character(1, static_cast<char>(c));
    if (style & ES_UPPERCASE) {
        cp::to_upper(character.data(), character.size());
    } else if (style & ES_LOWERCASE) {
        cp::to_lower(character.data(), character.size());
    }
    if (!replace_selection(window, state, character, UndoKind::Typing)) {
        MessageBeep(0);
    }
}

void paint(HWND window, EditState& state) {
    ControlPaint painting(window, state.font);
    HDC dc = painting.dc();
    if (!dc) {
        return;
    }
    LONG style = style_of(window);
    bool enabled = IsWindowEnabled(window);
    UINT request = (!enabled || (style & ES_READONLY)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    RECT client = fill_background(window, dc, request);
    if (draws_own_border(window)) {
        RECT edge = client;
        DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    }
    RECT area = text_area(window);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    int x = area.left - state.scroll;
    int y = text_top(area, state);
    SetBkMode(dc, TRANSPARENT);
    if (!enabled) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    // Only the characters that show are drawn: a long text costs what the
    // visible part costs. [first, last) covers the text area, a character
    // cut by either edge included.
    auto [first, first_x] = visible_start(state);
    size_t last = first;
    for (int right = first_x; last < state.text.size() && x + right < area.right;) {
        size_t bytes = 1;
        right += state.metrics.character_width(state.text, last, bytes);
        last += bytes;
    }
    TextOutA(dc, x + first_x, y, state.text.c_str() + first, static_cast<int>(last - first));
    bool show_selection = state.has_selection() && (state.focused || (style & ES_NOHIDESEL));
    if (show_selection) {
        size_t start = std::max(state.selection_start(), first);
        size_t end = std::min(state.selection_end(), last);
        if (start < end) {
            RECT highlight = {x + x_of(state, start), y, x + x_of(state, end), y + state.metrics.height};
            FillRect(dc, &highlight, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            TextOutA(dc, highlight.left, y, state.text.c_str() + start, static_cast<int>(end - start));
        }
    }
    if (state.focused) {
        PatBlt(dc, x + x_of(state, state.caret), y, 1, std::max(1, state.metrics.height), DSTINVERT);
    }
}

// The entries of the edit's own menu carry the message that does what they say.
constexpr UINT kSelectAllCommand = EM_SETSEL;

// The menu of a right click, Shift+F10 or the menu key: each entry greyed when
// it would do nothing. `lparam` is the screen point, or -1, -1 from the
// keyboard, which puts the menu in the middle of the edit.
LRESULT show_context_menu(HWND window, LPARAM lparam) {
    EditState* state = focus_first(window, edits());
    if (!state) {
        return 0; // whoever heard EN_SETFOCUS destroyed the edit
    }
    const bool writable = !(style_of(window) & ES_READONLY);
    const bool selection = state->has_selection();
    const bool everything_selected =
        state->selection_start() == 0 && state->selection_end() == state->text.size();
    const bool clipboard = writable && !display::current().clipboard_text().empty();
    HMENU menu = CreatePopupMenu();
    if (!menu) {
        return 0;
    }
    auto entry = [menu](bool enabled, UINT command, const char* text) {
        AppendMenuA(menu, MF_STRING | (enabled ? 0 : MF_GRAYED), command, text);
    };
    entry(writable && can_undo(*state), WM_UNDO, "&Undo");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    entry(writable && selection, WM_CUT, "Cu&t");
    entry(selection, WM_COPY, "&Copy");
    entry(clipboard, WM_PASTE, "&Paste");
    entry(writable && selection, WM_CLEAR, "&Delete");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    entry(!state->text.empty() && !everything_selected, kSelectAllCommand, "Select &All");

    POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    if (at.x == -1 && at.y == -1) {
        RECT rect{};
        GetWindowRect(window, &rect);
        at = POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    const UINT command = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
                       at.x, at.y, 0, window, nullptr));
    DestroyMenu(menu);
    // The menu's loop ran everything else; the edit may be gone.
    if (command == 0 || !(state = edits().find(window))) {
        return 0;
    }
    if (command == kSelectAllCommand) {
        SendMessageA(window, EM_SETSEL, 0, -1);
        if ((state = edits().find(window))) {
            offer_selection(*state);
        }
        return 0;
    }
    SendMessageA(window, command, 0, 0);
    return 0;
}

LRESULT set_selection(HWND window, EditState& state, WPARAM wparam, LPARAM lparam) {
    auto start = static_cast<int>(static_cast<INT_PTR>(wparam));
    auto end = static_cast<int>(lparam);
    size_t size = state.text.size();
    if (start == -1) {
        state.anchor = state.caret;
    } else {
        // A position inside a character means the start of it.
        auto clamp = [&state, size](int value) {
            return boundary_at(state.text, value < 0 ? size : std::min(static_cast<size_t>(value), size));
        };
        state.anchor = start < 0 ? 0 : clamp(start);
        state.caret = clamp(end);
    }
    caret_moved(window, state);
    return 0;
}

LRESULT get_selection(const EditState& state, WPARAM wparam, LPARAM lparam) {
    auto start = static_cast<DWORD>(state.selection_start());
    auto end = static_cast<DWORD>(state.selection_end());
    if (wparam) {
        *reinterpret_cast<DWORD*>(wparam) = start;
    }
    if (lparam) {
        *reinterpret_cast<DWORD*>(lparam) = end;
    }
    // The return value has 16 bits for each position; larger ones give -1 and can be read through
    // the pointers alone. A selection of 3 to 7 returns 0x00070003.
    if (start > 0xFFFF || end > 0xFFFF) {
        return -1;
    }
    return MAKELRESULT(start, end);
}

// Where the character at byte `index` begins in the client area, its left and
// the top of the text, as MAKELRESULT(x, y) (x below 0 when scrolled off);
// the end of the text gives where a character typed there would go, so that
// an empty edit and the caret at the end have a place too. -1 past the end.
LRESULT position_of_character(HWND window, const EditState& state, WPARAM index) {
    if (index > state.text.size())
        return -1;
    const RECT area = text_area(window);
    const int x = area.left + x_of(state, boundary_at(state.text, index)) - state.scroll;
    return MAKELRESULT(static_cast<WORD>(static_cast<int16_t>(std::clamp(x, -32768, 32767))),
                       static_cast<WORD>(std::clamp(text_top(area, state), 0, 32767)));
}

// The character nearest the client point in `lparam`: its byte index in the
// low word, the line (always 0) in the high one.
LRESULT character_at_position(HWND window, const EditState& state, LPARAM lparam) {
    const RECT area = text_area(window);
    const size_t position = position_at(state, GET_X_LPARAM(lparam) - area.left + state.scroll);
    return MAKELRESULT(static_cast<WORD>(std::min<size_t>(position, 0xFFFF)), 0);
}

// The text position under a mouse message's point.
size_t position_under(HWND window, const EditState& state, LPARAM lparam) {
    const RECT area = text_area(window);
    return position_at(state, GET_X_LPARAM(lparam) - area.left + state.scroll);
}

LRESULT created(const ControlMessage& message, EditState& state) {
    state.metrics = measure_font(nullptr);
    if (const auto* create = reinterpret_cast<const CREATESTRUCTA*>(message.lparam);
        create && create->lpszName) {
        take_text(state, create->lpszName);
    }
    const LRESULT result = message.pass_on();
    sync_window_record(message.window, state);
    return result;
}

// Text set by a message starts afresh: caret at the start, nothing to undo,
// and not a change of the user's.
LRESULT set_text(HWND window, EditState& state, LPARAM text) {
    take_text(state, reinterpret_cast<const char*>(text));
    state.anchor = state.caret = 0;
    state.scroll = 0;
    state.undo = {};
    changed(window, state, ChangedBy::Program);
    return TRUE;
}

LRESULT focus_changed(HWND window, EditState& state, Focus focus) {
    state.focused = focus == Focus::Arrived;
    if (focus == Focus::Left) {
        state.selecting = false;
    }
    InvalidateRect(window, nullptr, TRUE);
    notify_parent(window, focus == Focus::Arrived ? EN_SETFOCUS : EN_KILLFOCUS);
    return 0;
}

// Alt+Backspace is the older way to undo.
LRESULT system_key(const ControlMessage& message, EditState& state) {
    if (message.wparam != VK_BACK || !(HIWORD(message.lparam) & KF_ALTDOWN)) {
        return message.pass_on();
    }
    if (!(style_of(message.window) & ES_READONLY)) {
        undo(message.window, state);
    }
    return 0;
}

LRESULT system_character(const ControlMessage& message) {
    if (message.wparam == '\b') {
        return 0; // the character of Alt+Backspace, which undid already
    }
    return message.pass_on();
}

// A press puts the caret under the pointer (Shift extends the selection to it)
// and starts selecting by dragging; the third click of a triple click selects
// everything instead.
LRESULT press(const ControlMessage& message) {
    HWND window = message.window;
    EditState* state = focus_first(window, edits());
    if (!state) {
        return 0;
    }
    if (third_click(*state, message.lparam)) {
        select_everything(window, *state);
        return 0;
    }
    move_caret(window, *state, position_under(window, *state, message.lparam),
               anchor_for((message.wparam & MK_SHIFT) != 0));
    state->selecting = true;
    SetCapture(window);
    return 0;
}

LRESULT drag(const ControlMessage& message, EditState& state) {
    if (state.selecting) {
        move_caret(message.window, state, position_under(message.window, state, message.lparam),
                   Anchor::Stays);
    }
    return 0;
}

LRESULT release(HWND window, EditState& state) {
    if (state.selecting) {
        state.selecting = false;
        if (GetCapture() == window) {
            ReleaseCapture();
        }
        offer_selection(state);
    }
    return 0;
}

LRESULT double_click(const ControlMessage& message, EditState& state) {
    state.word_clicked = true;
    state.word_click_time = GetMessageTime();
    state.word_click_point = POINT{GET_X_LPARAM(message.lparam), GET_Y_LPARAM(message.lparam)};
    select_word_at(message.window, state, position_under(message.window, state, message.lparam));
    offer_selection(state);
    return 0;
}

LRESULT middle_press(const ControlMessage& message) {
    if (EditState* state = focus_first(message.window, edits())) {
        paste_selection_at(message.window, *state, position_under(message.window, *state, message.lparam));
    }
    return 0;
}

// A replacement that may not be undone leaves nothing older to undo either.
LRESULT replace_by_message(const ControlMessage& message, EditState& state) {
    const char* text = reinterpret_cast<const char*>(message.lparam);
    replace_selection(message.window, state, text ? text : "",
                      message.wparam ? UndoKind::Other : UndoKind::None);
    return 0;
}

LRESULT set_read_only(HWND window, WPARAM read_only) {
    const LONG style = style_of(window);
    SetWindowLongA(window, GWL_STYLE, read_only ? (style | ES_READONLY) : (style & ~ES_READONLY));
    InvalidateRect(window, nullptr, TRUE);
    return TRUE;
}

LRESULT cut(HWND window, EditState& state) {
    if (!(style_of(window) & ES_READONLY) && state.has_selection()) {
        copy_selection(state);
        replace_selection(window, state, {});
    }
    return 0;
}

LRESULT clear(HWND window, EditState& state) {
    if (!(style_of(window) & ES_READONLY)) {
        replace_selection(window, state, {});
    }
    return 0;
}

LRESULT answer(const ControlMessage& message, EditState& state) {
    HWND window = message.window;
    switch (message.id) {
    case WM_PAINT:
        paint(window, state);
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint fills everything with the parent's brush
    case WM_SETFONT:
    case WM_GETFONT:
        return answer_measured_font(message, state, [&] { scroll_to_caret(window, state); });
    case WM_SETTEXT:
        return set_text(window, state, message.lparam);
    case WM_GETTEXT:
        return copy_text_out(state.text, message.wparam, message.lparam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(state.text.size());
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFOCUS:
        return focus_changed(window, state, Focus::Arrived);
    case WM_KILLFOCUS:
        return focus_changed(window, state, Focus::Left);
    case WM_ENABLE:
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_SIZE:
        scroll_to_caret(window, state);
        return message.pass_on();
    case WM_KEYDOWN:
        return key_down(window, state, message.wparam) ? 0 : message.pass_on();
    case WM_SYSKEYDOWN:
        return system_key(message, state);
    case WM_SYSCHAR:
        return system_character(message);
    case WM_CHAR:
        typed(window, state, static_cast<unsigned char>(message.wparam));
        return 0;
    case WM_LBUTTONDOWN:
        return press(message);
    case WM_MOUSEMOVE:
        return drag(message, state);
    case WM_LBUTTONUP:
        return release(window, state);
    case WM_CAPTURECHANGED:
        state.selecting = false;
        return 0;
    case WM_LBUTTONDBLCLK:
        return double_click(message, state);
    case WM_MBUTTONDOWN:
        return middle_press(message);
    case WM_CONTEXTMENU:
        return show_context_menu(window, message.lparam);
    case EM_SETSEL:
        return set_selection(window, state, message.wparam, message.lparam);
    case EM_GETSEL:
        return get_selection(state, message.wparam, message.lparam);
    case EM_GETCARETINDEX:
        return static_cast<LRESULT>(state.caret);
    case EM_POSFROMCHAR:
        return position_of_character(window, state, message.wparam);
    case EM_CHARFROMPOS:
        return character_at_position(window, state, message.lparam);
    case EM_REPLACESEL:
        return replace_by_message(message, state);
    case EM_CANUNDO:
        return can_undo(state) ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO:
        // A single-line edit answers TRUE whether or not there was anything to undo.
        undo(window, state);
        return TRUE;
    case EM_EMPTYUNDOBUFFER:
        state.undo = {};
        return 0;
    case EM_LIMITTEXT:
        state.limit = message.wparam == 0 ? kLargestLimit : std::min<size_t>(message.wparam, kLargestLimit);
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(state.limit);
    case EM_GETMODIFY:
        return state.modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        state.modified = message.wparam != 0;
        return 0;
    case EM_SCROLLCARET:
        scroll_to_caret(window, state);
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    case EM_SETREADONLY:
        return set_read_only(window, message.wparam);
    case WM_COPY:
        copy_selection(state);
        return 0;
    case WM_CUT:
        return cut(window, state);
    case WM_PASTE:
        paste(window, state);
        return 0;
    case WM_CLEAR:
        return clear(window, state);
    default:
        return message.pass_on();
    }
}

} // namespace

LRESULT CALLBACK edit_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return run_control(edits(), {window, message, wparam, lparam}, created, answer);
}

} // namespace pn::controls
