// The pop-up menu tracker. Each open level (the menu and every pop-up opened
// from it) is a top-level pop-up window of the class "#32768" that never takes
// the activation or the focus; the tracker owns the mouse capture and reads the
// keyboard straight from the queue, the way the window system's own menu loop
// does, so the window that opened the menu keeps its focus throughout.
#include "gdi/objects.h"
#include "user/menu_tracker.h"
#include "user/window.h"

#include <platform/gdi.h>
#include <platform/menus.h>
#include <platform/rects.h>
#include <platform/text.h>
#include <platform/user.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "user/frame_theme.h"
#include "user/menu_model.h"

namespace pn::user {

namespace {

// Runs one pop-up menu from its first notification to its last. track_menu checks the request,
// keeps a Tracker on its own stack, opens the first level and pulls messages until something sets
// `done` or the loop breaks off. Keys and characters act on the deepest level, while a mouse point
// is matched against the levels by hit; both paths lead to select, which tells the owner, and to
// choose, which stores the command. The levels form a stack that grows and shrinks at its end, and
// g_tracker lets the window procedure reach it.
constexpr char kMenuClass[] = "#32768";

// Layout of one level, in pixels of its window. The frame is a raised edge and
// one pixel of face colour; the left column holds the check mark, the right one
// the arrow of a pop-up entry.
int frame_size() {
    return gdi::scaled_metric(3);
}
// lay_out adds the column widths into the level's width and paint_level takes them off again to
// place text and marks, so both must go on reading the same functions.
int check_column() {
    return gdi::scaled_metric(18);
}
int arrow_column() {
    return gdi::scaled_metric(16);
}
int accelerator_gap() {
    return gdi::scaled_metric(16);
}
int separator_height() {
    return gdi::scaled_metric(9);
}

// `items` runs parallel to the menu's entries: index i in one is index i in the other, and
// `selected` indexes both, with -1 for no selection. `origin` has to match the real window
// position, because hit turns screen points into window coordinates by subtracting it.
struct Level {
    HMENU menu = nullptr;
    HWND window = nullptr;
    int selected = -1;
    std::vector<RECT> items; // one per entry, in window coordinates
    POINT origin{};          // the window's place on the screen
    SIZE size{};
};

// levels[0] is the menu itself and the last element is the deepest open pop-up. Setting `done`
// closes nothing by itself; the loop in track_menu sees it and does the teardown.
struct Tracker {
    TrackRequest request;
    std::vector<Level> levels;
    HFONT font = nullptr;
    HFONT bold_font = nullptr;
    int item_height = 18;
    bool done = false;
    TrackResult result;
};

// Points at the local Tracker of the running track_menu call and is null otherwise, so it also
// serves as the flag that refuses a second menu.
Tracker* g_tracker = nullptr;

// Splits at the first tab: "Open\tCtrl+O" gives "Open" and "Ctrl+O". Without a tab the second part
// is empty, which the callers take to mean that there is no accelerator.
std::pair<std::string, std::string> split_accelerator(const std::string& text) {
    size_t tab = text.find('\t');
    if (tab == std::string::npos)
        return {text, std::string()};
    return {text.substr(0, tab), text.substr(tab + 1)};
}

// DT_CALCRECT makes DrawTextA size the box and draw nothing. The result depends on the font
// selected into `dc`, so the caller selects it first.
SIZE measure_text(HDC dc, const std::string& text) {
    RECT box{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_SINGLELINE | DT_CALCRECT);
    return SIZE{box.right - box.left, box.bottom - box.top};
}

// Works in two passes: the first finds the widest label and the widest accelerator, the second
// stacks one box per entry, all of the same width. Separators get a box too, which keeps the
// indices in step with the menu.
void lay_out(Tracker& tracker, Level& level) {
    Menu* menu = menu_from_handle(level.menu);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old_font = SelectObject(dc, tracker.font);
    int text_width = 0, accelerator_width = 0;
    for (const MenuItem& item : menu->items) {
        if (item.is_separator())
            continue;
        auto [label, accelerator] = split_accelerator(item.text);
        // A default entry is painted in bold, so it is measured in bold as well; measured in the
        // normal font, a wide label could outgrow its column.
        HGDIOBJ previous = (item.flags & MF_DEFAULT) ? SelectObject(dc, tracker.bold_font) : nullptr;
        text_width = std::max<int>(text_width, measure_text(dc, label).cx);
        if (!accelerator.empty())
            accelerator_width = std::max<int>(accelerator_width, measure_text(dc, accelerator).cx);
        if (previous != nullptr)
            SelectObject(dc, previous);
    }
    SelectObject(dc, old_font);
    DeleteDC(dc);

    // The gap is added only if some entry has an accelerator. With metrics of 3, 18, 16 and 16, a
    // widest label of 60 and a widest accelerator of 40 give 18 + 60 + 16 + 40 + 16 = 150; the
    // boxes then span x 3 to 153 and the window is 156 wide.
    const int inner_width = check_column() + text_width +
                            (accelerator_width ? accelerator_gap() + accelerator_width : 0) + arrow_column();
    level.items.clear();
    int y = frame_size();
    for (const MenuItem& item : menu->items) {
        int height = item.is_separator() ? separator_height() : tracker.item_height;
        level.items.push_back(RECT{frame_size(), y, frame_size() + inner_width, y + height});
        y += height;
    }
    // The inner max gives a menu without entries a little body: with a frame of 3, y stays 3, is
    // raised to 7, and the window becomes 10 high.
    level.size = SIZE{inner_width + 2 * frame_size(), std::max(y, frame_size() + 4) + frame_size()};
}

// Keeps a level on the screen: flipped to the other side of the point when it
// would leave the right or bottom edge, then clamped.
POINT place_on_screen(POINT at, SIZE size, int flip_x_to, int flip_y_to) {
    const int screen_width = GetSystemMetrics(SM_CXSCREEN);
    const int screen_height = GetSystemMetrics(SM_CYSCREEN);
    // The flip sets the level's far edge on the flip coordinate. On a screen 1024 wide, a level
    // 150 wide at x 900 would end at 1050; with flip_x_to 760 it moves to 610.
    if (at.x + size.cx > screen_width)
        at.x = flip_x_to - size.cx;
    if (at.y + size.cy > screen_height)
        at.y = flip_y_to - size.cy;
    // The inner max keeps the upper bound from dropping below 0, which std::clamp requires. A
    // level larger than the screen therefore starts at 0 and runs off the far edge.
    at.x = std::clamp<LONG>(at.x, 0, std::max(0, screen_width - static_cast<int>(size.cx)));
    at.y = std::clamp<LONG>(at.y, 0, std::max(0, screen_height - static_cast<int>(size.cy)));
    return at;
}

void paint_level(Tracker& tracker, Level& level, HDC dc) {
    Menu* menu = menu_from_handle(level.menu);
    RECT whole{0, 0, level.size.cx, level.size.cy};
    fill_with_system_colour(dc, whole, COLOR_MENU);
    DrawEdge(dc, &whole, EDGE_RAISED, BF_RECT);
    // The background and edge are drawn before this test, so a level whose menu is gone still
    // shows an empty panel and not stale pixels.
    if (menu == nullptr)
        return;
    HGDIOBJ old_font = SelectObject(dc, tracker.font);
    SetBkMode(dc, TRANSPARENT);
    // Bounded by both lists, because the menu can gain or lose entries after lay_out made the
    // boxes; an entry without a box is not drawn.
    for (size_t i = 0; i < menu->items.size() && i < level.items.size(); ++i) {
        const MenuItem& item = menu->items[i];
        const RECT& box = level.items[i];
        if (item.is_separator()) {
            draw_etched_line(dc, RECT{box.left + 1, box.top, box.right - 1, box.bottom});
            continue;
        }
        const bool selected = static_cast<int>(i) == level.selected;
        const bool enabled = item.is_enabled();
        if (selected)
            fill_with_system_colour(dc, box, COLOR_HIGHLIGHT);
        // Grey wins over the highlight colour, so a disabled entry under the mouse shows grey text
        // on the highlight bar.
        int text_colour = selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
        if (!enabled)
            text_colour = COLOR_GRAYTEXT;
        // Named parts rather than a structured binding: clang 14 lets no lambda capture one.
        const std::pair<std::string, std::string> parts = split_accelerator(item.text);
        const std::string& label = parts.first;
        const std::string& accelerator = parts.second;
        // Label and accelerator share this box, one aligned left and the other right. They stay
        // apart because lay_out made room for the widest of each plus the gap.
        RECT text_box{box.left + check_column(), box.top, box.right - arrow_column(), box.bottom};
        if (item.flags & MF_DEFAULT)
            SelectObject(dc, tracker.bold_font);
        // Draws both texts in one colour, shifted by `offset`. For a greyed entry it runs twice,
        // and the light copy has to come first so that the grey text lies on top of it.
        auto draw_label = [&](int colour, int offset) {
            SetTextColor(dc, GetSysColor(colour));
            RECT at = text_box;
            OffsetRect(&at, offset, offset);
            DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &at,
                      DT_SINGLELINE | DT_VCENTER | DT_LEFT);
            if (!accelerator.empty())
                DrawTextA(dc, accelerator.c_str(), static_cast<int>(accelerator.size()), &at,
                          DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
        };
        if (!enabled && !selected)
            draw_label(COLOR_BTNHIGHLIGHT, 1); // the embossed look of a greyed entry
        draw_label(text_colour, 0);
        // Put back at once, since the next entry expects the normal font to be selected.
        if (item.flags & MF_DEFAULT)
            SelectObject(dc, tracker.font);
        if (item.flags & MF_CHECKED)
            gdi::draw_menu_mark(dc, RECT{box.left, box.top, box.left + check_column(), box.bottom},
                                gdi::MenuMark::Check, GetSysColor(text_colour));
        if (item.is_popup())
            gdi::draw_menu_mark(dc, RECT{box.right - arrow_column(), box.top, box.right, box.bottom},
                                gdi::MenuMark::Arrow, GetSysColor(text_colour));
    }
    SelectObject(dc, old_font);
}

// Returns null for a menu window that is not in the stack, as during its creation, before
// open_level pushes the level, and during its destruction, after close_levels_after has popped it.
// The pointer goes stale as soon as a level is pushed or its own is removed.
Level* level_of_window(HWND window) {
    if (g_tracker == nullptr)
        return nullptr;
    for (Level& level : g_tracker->levels) {
        if (level.window == window)
            return &level;
    }
    return nullptr;
}

LRESULT CALLBACK menu_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        // BeginPaint and EndPaint run even when no level is found, so the window is validated in
        // that case too.
        if (Level* level = level_of_window(window); level != nullptr && dc != nullptr)
            paint_level(*g_tracker, *level, dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // the paint covers every pixel
    // Lets the click through without activating the menu window, so the owner stays active.
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case MN_GETHMENU: {
        Level* level = level_of_window(window);
        return level != nullptr ? reinterpret_cast<LRESULT>(level->menu) : 0;
    }
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

// Registers on the first call that succeeds. After a failure the flag stays false, so the next
// menu tries again.
bool register_menu_class() {
    static bool registered = false;
    if (registered)
        return true;
    WNDCLASSA window_class{};
    window_class.style = CS_GLOBALCLASS;
    window_class.lpfnWndProc = menu_window_procedure;
    window_class.lpszClassName = kMenuClass;
    window_class.hbrBackground = GetSysColorBrush(COLOR_MENU);
    registered = RegisterClassA(&window_class) != 0;
    return registered;
}

// No erase is requested, since paint_level fills the whole window anyway.
void redraw(Level& level) {
    if (level.window != nullptr)
        InvalidateRect(level.window, nullptr, FALSE);
}

// Every change of the highlight goes through here, so the owner hears of each one once; selecting
// the current entry again returns early, without a repaint or a message.
void select(Tracker& tracker, size_t level_index, int item) {
    Level& level = tracker.levels[level_index];
    if (level.selected == item)
        return;
    level.selected = item;
    redraw(level);
    // A screen reader follows the highlight through the system menu's items
    // (numbered from 1; 0 is the menu itself).
    if (tracker.request.system_menu && level_index == 0)
        raise_win_event(EVENT_OBJECT_FOCUS, tracker.request.owner, OBJID_SYSMENU, item + 1);
    Menu* menu = menu_from_handle(level.menu);
    if (menu != nullptr && item >= 0 && static_cast<size_t>(item) < menu->items.size()) {
        const MenuItem& entry = menu->items[static_cast<size_t>(item)];
        // WM_MENUSELECT identifies a pop-up entry by its position and a command by its id: a
        // pop-up in third place reports 2.
        UINT code = entry.is_popup() ? static_cast<UINT>(item) : static_cast<UINT>(entry.id);
        UINT flags = entry.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP);
        if (tracker.request.system_menu)
            flags |= 0x2000; // MF_SYSMENU
        SendMessageA(tracker.request.owner, WM_MENUSELECT, MAKEWPARAM(code, flags),
                     reinterpret_cast<LPARAM>(level.menu));
    }
}

// `keep` is an index, not a count: with three levels open, a `keep` of 0 closes level 2, then
// level 1, and leaves the menu itself.
void close_levels_after(Tracker& tracker, size_t keep) {
    while (tracker.levels.size() > keep + 1) {
        Level& last = tracker.levels.back();
        // The handle is copied because `last` dangles after pop_back. Popping comes first so that
        // messages sent during DestroyWindow no longer find the level.
        HWND window = last.window;
        tracker.levels.pop_back();
        if (window != nullptr)
            DestroyWindow(window);
    }
}

bool open_level(Tracker& tracker, HMENU menu, POINT at, int flip_x_to, int flip_y_to,
                int position_in_parent) {
    if (menu_from_handle(menu) == nullptr)
        return false;
    // Sent before the layout, so that entries the owner adds, removes or greys in its handler are
    // measured and shown as they then are.
    SendMessageA(tracker.request.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                 MAKELPARAM(position_in_parent, tracker.request.system_menu ? 1 : 0));
    Level level;
    level.menu = menu;
    lay_out(tracker, level);
    level.origin = place_on_screen(at, level.size, flip_x_to, flip_y_to);
    level.window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kMenuClass, "", WS_POPUP, level.origin.x,
                                   level.origin.y, level.size.cx, level.size.cy, tracker.request.owner,
                                   nullptr, nullptr, nullptr);
    // Nothing has been pushed yet, so a failure leaves the stack as it was.
    if (level.window == nullptr)
        return false;
    // Pushed before the window is shown, because UpdateWindow paints at once and the window
    // procedure has to find the level. The push may move the other levels in memory, so references
    // to them held by a caller are no longer valid.
    tracker.levels.push_back(level);
    ShowWindow(level.window, SW_SHOWNOACTIVATE);
    UpdateWindow(level.window);
    return true;
}

// How the user acted on an entry: a pop-up opened from the keyboard starts with
// its first entry selected, and the owner hears which way a command was chosen.
enum class Via : uint8_t { Mouse, Keyboard };

void open_popup_of_selection(Tracker& tracker, size_t level_index, Via via);

// Walks at most once round the menu and passes over disabled entries. Starting from -1 with step 1
// tries entry 0 first. If the menu is empty or nothing is enabled, `from` comes back unchanged.
int next_selectable(Menu* menu, int from, int step) {
    const int count = static_cast<int>(menu->items.size());
    for (int tries = 0, at = from; tries < count; ++tries) {
        // The second % is needed because C++ keeps the sign of the dividend: from 0 with step -1
        // in a menu of 5, -1 % 5 is -1, adding 5 gives 4, so the walk wraps to the last entry.
        at = ((at + step) % count + count) % count;
        if (menu->items[static_cast<size_t>(at)].is_enabled())
            return at;
    }
    return from;
}

// Turns an entry into an action: a pop-up entry opens its level and tracking goes on, a command is
// recorded and ends it. An index of -1 or a disabled entry is ignored and the menu stays open. No
// command message is sent from here; the id travels back in the result.
void choose(Tracker& tracker, size_t level_index, int item, Via via) {
    Menu* menu = menu_from_handle(tracker.levels[level_index].menu);
    if (menu == nullptr || item < 0 || static_cast<size_t>(item) >= menu->items.size())
        return;
    const MenuItem& entry = menu->items[static_cast<size_t>(item)];
    if (!entry.is_enabled())
        return;
    if (entry.is_popup()) {
        // Has to come first, since open_popup_of_selection takes the entry from level.selected.
        select(tracker, level_index, item);
        open_popup_of_selection(tracker, level_index, via);
        return;
    }
    tracker.result.command = static_cast<UINT>(entry.id);
    tracker.result.by_keyboard = via == Via::Keyboard;
    tracker.done = true;
}

void open_popup_of_selection(Tracker& tracker, size_t level_index, Via via) {
    // Done before looking at the selection, so moving onto a plain entry also closes the pop-up
    // that a neighbouring entry had opened.
    close_levels_after(tracker, level_index);
    Level& level = tracker.levels[level_index];
    Menu* menu = menu_from_handle(level.menu);
    if (menu == nullptr || level.selected < 0)
        return;
    const MenuItem& entry = menu->items[static_cast<size_t>(level.selected)];
    if (!entry.is_popup() || !entry.is_enabled())
        return;
    const RECT& box = level.items[static_cast<size_t>(level.selected)];
    // Overlaps the parent's right edge by one frame and lines the pop-up's first entry up with
    // this one. With a frame of 3, a parent at (100, 50) that is 156 wide and a box top of 21, the
    // pop-up goes to (253, 68), and its first entry starts at 68 + 3 = 71, the same as 50 + 21.
    POINT at{level.origin.x + level.size.cx - frame_size(), level.origin.y + box.top - frame_size()};
    int selected = level.selected;
    // The flip coordinates mirror that overlap: on the left side the pop-up covers the parent's
    // left frame, and moved upwards its last entry ends level with this one. `level` must not be
    // used after this call, which may reallocate the stack.
    if (!open_level(tracker, entry.popup, at, level.origin.x + frame_size(),
                    level.origin.y + box.bottom + frame_size(), selected))
        return;
    if (via == Via::Keyboard) {
        Menu* popup = menu_from_handle(entry.popup);
        if (popup != nullptr && !popup->items.empty())
            select(tracker, tracker.levels.size() - 1, next_selectable(popup, -1, 1));
    }
}

// Keys act on the deepest level. At least one level has to be open, which holds inside the loop
// because no key or mouse action closes level 0.
void on_key(Tracker& tracker, WPARAM key) {
    const size_t deepest = tracker.levels.size() - 1;
    Level& level = tracker.levels[deepest];
    Menu* menu = menu_from_handle(level.menu);
    if (menu == nullptr) {
        tracker.done = true;
        return;
    }
    switch (key) {
    case VK_UP:
    case VK_DOWN:
        if (!menu->items.empty()) {
            // With nothing selected, Down starts from -1 and lands on entry 0, while Up starts
            // from 0 and wraps to the last entry; disabled entries are then skipped as usual.
            int from = level.selected >= 0 ? level.selected : (key == VK_DOWN ? -1 : 0);
            select(tracker, deepest, next_selectable(menu, from, key == VK_DOWN ? 1 : -1));
        }
        break;
    case VK_RIGHT:
        open_popup_of_selection(tracker, deepest, Via::Keyboard);
        break;
    // Closes one level and leaves the parent's selection on the entry that had opened it. In the
    // first level it does nothing, unlike Escape, which ends the menu there.
    case VK_LEFT:
        if (deepest > 0)
            close_levels_after(tracker, deepest - 1);
        break;
    case VK_RETURN:
        choose(tracker, deepest, level.selected, Via::Keyboard);
        break;
    case VK_ESCAPE:
        if (deepest > 0)
            close_levels_after(tracker, deepest - 1);
        else
            tracker.done = true;
        break;
    case VK_MENU:
    case VK_F10:
        tracker.done = true;
        break;
    default:
        break;
    }
}

// The underlined letter: one entry with it is chosen at once; with several, the
// selection moves to the next of them.
void on_character(Tracker& tracker, WPARAM character) {
    const size_t deepest = tracker.levels.size() - 1;
    Level& level = tracker.levels[deepest];
    Menu* menu = menu_from_handle(level.menu);
    // Besides dropping characters no mnemonic can match here, the limit keeps the argument of
    // std::tolower within the range it is defined for.
    if (menu == nullptr || character > 0xFF)
        return;
    const char wanted = static_cast<char>(std::tolower(static_cast<int>(character)));
    std::vector<int> matches;
    for (size_t i = 0; i < menu->items.size(); ++i) {
        if (menu->items[i].is_enabled() && menu->items[i].mnemonic() == wanted)
            matches.push_back(static_cast<int>(i));
    }
    if (matches.size() == 1) {
        choose(tracker, deepest, matches.front(), Via::Keyboard);
    } else if (!matches.empty()) {
        // upper_bound needs sorted input, and `matches` was filled in ascending order. With
        // matches 1, 4 and 6, a selection of 4 moves to 6, 6 wraps to 1, and -1 goes to 1.
        auto next = std::upper_bound(matches.begin(), matches.end(), level.selected);
        select(tracker, deepest, next == matches.end() ? matches.front() : *next);
    }
}

// The level and entry under a point on the screen, deepest level first.
bool hit(const Tracker& tracker, POINT screen, size_t* level_index, int* item) {
    // Counts down because a pop-up overlaps its parent and lies in front of it. A point on a frame
    // still counts as inside, with an item of -1; the outputs are left untouched when no level is
    // hit.
    for (size_t i = tracker.levels.size(); i-- > 0;) {
        const Level& level = tracker.levels[i];
        POINT local{screen.x - level.origin.x, screen.y - level.origin.y};
        if (local.x < 0 || local.y < 0 || local.x >= level.size.cx || local.y >= level.size.cy)
            continue;
        *level_index = i;
        *item = -1;
        for (size_t j = 0; j < level.items.size(); ++j) {
            const RECT& box = level.items[j];
            if (local.x >= box.left && local.x < box.right && local.y >= box.top && local.y < box.bottom)
                *item = static_cast<int>(j);
        }
        return true;
    }
    return false;
}

void on_mouse(Tracker& tracker, UINT message, POINT screen) {
    size_t level_index = 0;
    int item = -1;
    const bool inside = hit(tracker, screen, &level_index, &item);
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE: {
        if (!inside)
            return;
        Menu* menu = menu_from_handle(tracker.levels[level_index].menu);
        if (menu == nullptr)
            return;
        // Over a separator or the frame the selection and any open pop-up stay as they are, so
        // crossing them on the way to a pop-up does not close it.
        const bool is_separator = item >= 0 && menu->items[static_cast<size_t>(item)].is_separator();
        if (item < 0 || is_separator)
            return;
        // While the selected entry has a deeper level open, further moves over it do nothing;
        // otherwise each one would close and reopen the pop-up. Without a deeper level the opening
        // is tried again, which brings back a pop-up closed with the Left key.
        if (tracker.levels[level_index].selected != item || tracker.levels.size() <= level_index + 1) {
            select(tracker, level_index, item);
            open_popup_of_selection(tracker, level_index, Via::Mouse);
        }
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        if (!inside)
            tracker.done = true; // a press anywhere else dismisses the menu
        return;
    // The release chooses, not the press, so both a click and a drag from outside the menu work. A
    // release outside the entries is ignored.
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP:
        if (inside && item >= 0)
            choose(tracker, level_index, item, Via::Mouse);
        return;
    default:
        return;
    }
}

// Relies on the message numbers of each group being contiguous. Messages in these ranges that
// on_mouse has no case for, such as the wheel, are swallowed and not dispatched.
bool is_mouse_message(UINT message) {
    return (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCRBUTTONDBLCLK);
}

POINT screen_point_of(const MSG& msg) {
    // The macros read signed values, which matters under capture: left of the capturing window,
    // the client x is negative, and a low word of 0xFFF6 has to read as -10, not 65526.
    POINT point{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    if (msg.message >= WM_MOUSEMOVE && msg.message <= WM_MOUSEWHEEL && msg.hwnd != nullptr)
        ClientToScreen(msg.hwnd, &point); // client messages carry client coordinates
    return point;
}

// Makes the second press of a double click count as a press, so it also dismisses the menu when it
// falls outside. The caller takes the point from the unchanged message, so turning a non-client
// message into a client one does not affect the coordinates.
UINT canonical_mouse_message(UINT message) {
    switch (message) {
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDBLCLK:
        return WM_LBUTTONDOWN;
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDBLCLK:
        return WM_RBUTTONDOWN;
    default:
        return message;
    }
}

} // namespace

bool menu_tracking() {
    return g_tracker != nullptr;
}

// Can be called from a handler while a message is being dispatched; the loop stops once that
// handler returns, and track_menu still sends its closing notifications.
void end_menu_tracking() {
    if (g_tracker != nullptr)
        g_tracker->done = true;
}

TrackResult track_menu(const TrackRequest& request) {
    if (g_tracker != nullptr || menu_from_handle(request.menu) == nullptr || !IsWindow(request.owner) ||
        !register_menu_class())
        return {};
    Tracker tracker;
    tracker.request = request;
    tracker.font = create_ui_font(FontWeight::Normal);
    tracker.bold_font = create_ui_font(FontWeight::Bold);
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old_font = SelectObject(dc, tracker.font);
        TEXTMETRICA metrics{};
        // Five pixels are added to the font height, with a floor of 17: a height of 13 gives 18,
        // and 11 gives 17.
        if (GetTextMetricsA(dc, &metrics))
            tracker.item_height = std::max<int>(static_cast<int>(metrics.tmHeight) + 5, 17);
        SelectObject(dc, old_font);
        DeleteDC(dc);
    }
    // Set before the first notification, so that a handler which tries to open another menu is
    // refused and one that calls end_menu_tracking is heeded.
    g_tracker = &tracker;

    SendMessageA(request.owner, WM_ENTERMENULOOP, TRUE, 0);
    SendMessageA(request.owner, WM_INITMENU, reinterpret_cast<WPARAM>(request.menu), 0);

    POINT at = request.at;
    // Alignment needs the size before the window exists, so the menu is measured here once;
    // open_level measures again after WM_INITMENUPOPUP. Centring a menu 156 wide on x 400 puts its
    // left edge at 322.
    Level probe;
    probe.menu = request.menu;
    lay_out(tracker, probe);
    if (request.flags & TPM_CENTERALIGN)
        at.x -= probe.size.cx / 2;
    else if (request.flags & TPM_RIGHTALIGN)
        at.x -= probe.size.cx;
    if (request.flags & TPM_VCENTERALIGN)
        at.y -= probe.size.cy / 2;
    else if (request.flags & TPM_BOTTOMALIGN)
        at.y -= probe.size.cy;

    if (open_level(tracker, request.menu, at, request.at.x, request.at.y, 0)) {
        // Copied out, because opening pop-ups may move the Level this handle is stored in.
        HWND first = tracker.levels.front().window;
        if (request.system_menu)
            raise_win_event(EVENT_SYSTEM_MENUPOPUPSTART, request.owner, OBJID_SYSMENU);
        // With the capture, presses outside the menu arrive here too, which is how on_mouse learns
        // that it should dismiss.
        SetCapture(first);
        if (request.start == MenuStart::Keyboard) {
            Menu* menu = menu_from_handle(request.menu);
            if (menu != nullptr && !menu->items.empty())
                select(tracker, 0, next_selectable(menu, -1, 1));
        }
        while (!tracker.done) {
            MSG msg{};
            BOOL got = GetMessageA(&msg, nullptr, 0, 0);
            if (got <= 0) {
                if (got == 0 && msg.message == WM_QUIT)
                    PostQuitMessage(static_cast<int>(msg.wParam)); // the loop that owns WM_QUIT gets it back
                break;
            }
            // A handler run by an earlier message may have destroyed the owner or the menu, so
            // both are checked before the new message is acted on.
            if (!IsWindow(request.owner) || menu_from_handle(request.menu) == nullptr)
                break;
            // TranslateMessage is not called, so Return and Escape are handled once as keys and do
            // not come back as characters.
            switch (msg.message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                on_key(tracker, msg.wParam);
                break;
            case WM_CHAR:
            case WM_SYSCHAR:
                on_character(tracker, msg.wParam);
                break;
            // Dropped, because the focused window did not get the matching key press either.
            case WM_KEYUP:
            case WM_SYSKEYUP:
                break;
            default:
                if (is_mouse_message(msg.message))
                    on_mouse(tracker, canonical_mouse_message(msg.message), screen_point_of(msg));
                else
                    DispatchMessageA(&msg);
                break;
            }
            if (!tracker.done && GetCapture() != first)
                break; // someone else took the mouse: the menu gives way
        }
        // Released only if still held here, so that a capture taken by another window is left
        // alone.
        if (GetCapture() == first)
            ReleaseCapture();
        // This call keeps level 0 by design, so the menu's own window is destroyed separately
        // below.
        close_levels_after(tracker, 0);
        if (!tracker.levels.empty() && tracker.levels.front().window != nullptr)
            DestroyWindow(tracker.levels.front().window);
        tracker.levels.clear();
        if (request.system_menu && IsWindow(request.owner))
            raise_win_event(EVENT_SYSTEM_MENUPOPUPEND, request.owner, OBJID_SYSMENU);
    }
    // Cleared before the last notifications, so that the owner can open a new menu from its
    // WM_EXITMENULOOP handler.
    g_tracker = nullptr;
    if (IsWindow(request.owner)) {
        // Flags of 0xFFFF with a null menu are the standard sign that the menu has closed; an
        // owner showing help text for entries can clear it now.
        SendMessageA(request.owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        SendMessageA(request.owner, WM_EXITMENULOOP, TRUE, 0);
    }
    DeleteObject(tracker.font);
    DeleteObject(tracker.bold_font);
    return tracker.result;
}

} // namespace pn::user

// Only a menu on the screen has its entries somewhere; menus do not nest, so
// the one being tracked is the only one, whichever window asks.
BOOL WINAPI GetMenuItemRect(HWND, HMENU hMenu, UINT uItem, LPRECT lprcItem) {
    if (lprcItem == nullptr || pn::user::g_tracker == nullptr)
        return FALSE;
    for (const pn::user::Level& level : pn::user::g_tracker->levels) {
        // Matches on the menu handle, so an entry of a pop-up is found only while that pop-up is
        // open.
        if (level.menu != hMenu || level.window == nullptr || uItem >= level.items.size())
            continue;
        RECT rect = level.items[uItem];
        // The window has no border or caption of its own, so its client origin is also its corner
        // and the stored boxes only need shifting: {3, 21, 153, 39} in a window at (100, 50)
        // becomes {103, 71, 253, 89}.
        POINT origin{0, 0};
        ClientToScreen(level.window, &origin);
        OffsetRect(&rect, origin.x, origin.y);
        *lprcItem = rect;
        return TRUE;
    }
    return FALSE;
}
