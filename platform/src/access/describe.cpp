// What a window is to a screen reader, read from what the window system already
// knows: the role from the class and styles, the name from the text (the label
// before it for an edit or a combo box, as users of the classic system expect),
// the states from the styles, the focus and the control's own state.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "access/objects.h"
#include "text/utf8.h"
#include "user/window_class.h"

namespace pn::access {

using text::utf8_from_code_page;

namespace {

// Answers questions about an Accessible from its kind, window handle and index: role, name,
// description, states, children, parent and screen rectangle. Nothing is cached here, so an answer
// can differ from one call to the next. name_of, states_of, child_count and child_at ask role_of
// which case applies, so a new role has to be followed through them. child_count, child_at and
// parent_of describe one tree and must agree on it, including the combo list and the system menu
// that have no child window of their own. Children and parents come from object_for, which itself
// calls role_of and states_of while it makes an object.
std::string window_text(HWND hwnd) {
    const int length = GetWindowTextLengthA(hwnd);
    if (length <= 0)
        return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(hwnd, text.data(), length + 1)));
    return text;
}

LONG style_of(HWND hwnd) {
    return GetWindowLongA(hwnd, GWL_STYLE);
}

// What a screen reader should say for a control's text: the '&' that marks a
// mnemonic goes ("&&" is one '&'), so do the spaces around it and the colon that
// a label ends in ("Title :" reads "Title").
std::string spoken(std::string_view text, bool keep_ampersands = false) {
    // "&File && Edit :" becomes "File & Edit": the first '&' is dropped, the pair leaves one, and
    // the trimming below takes the colon and then the space before it.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && !keep_ampersands) {
            // The second '&' of a pair is skipped here; otherwise the next turn would read it as
            // the start of another mnemonic. A lone '&' at the very end is simply dropped.
            if (i + 1 < text.size() && text[i + 1] == '&')
                out += '&', ++i;
            continue;
        }
        if (text[i] == '\t')
            break; // an accelerator's key follows a tab in menu items
        out += text[i];
    }
    // Spaces and colons are taken in whatever order they come, so "Title : " loses its last three
    // characters.
    while (!out.empty() && (out.back() == ' ' || out.back() == ':'))
        out.pop_back();
    // Text of nothing but spaces has no first character and gives an empty string. Conversion to
    // UTF-8 comes last, so the steps above work on single code-page bytes.
    const size_t first = out.find_first_not_of(' ');
    return first == std::string::npos ? std::string{} : utf8_from_code_page(out.substr(first));
}

// The button type is a number inside the style, not a set of flags, so it has to be masked out and
// compared whole. BS_AUTOCHECKBOX (3) contains the bit of BS_CHECKBOX (2), and a plain bit test
// would mix them up.
bool is_button_type(LONG style, std::initializer_list<LONG> types) {
    const LONG type = style & BS_TYPEMASK;
    return std::find(types.begin(), types.end(), type) != types.end();
}

bool is_radio(LONG style) {
    return is_button_type(style, {BS_RADIOBUTTON, BS_AUTORADIOBUTTON});
}
bool is_check(LONG style) {
    return is_button_type(style, {BS_CHECKBOX, BS_AUTOCHECKBOX, BS_3STATE, BS_AUTO3STATE});
}

// The role a standard control's kind and style give it; ATK_ROLE_INVALID for
// the kinds that take the role of a plain window. No default, so that a kind
// added to the table is given its role here.
AtkRole control_role(ControlKind kind, LONG style) {
    switch (kind) {
    case ControlKind::Button:
        if ((style & BS_TYPEMASK) == BS_GROUPBOX)
            return ATK_ROLE_PANEL;
        if (is_radio(style))
            return ATK_ROLE_RADIO_BUTTON;
        if (is_check(style))
            return ATK_ROLE_CHECK_BOX;
        return ATK_ROLE_PUSH_BUTTON;
    case ControlKind::Edit:
        return (style & ES_PASSWORD) ? ATK_ROLE_PASSWORD_TEXT : ATK_ROLE_ENTRY;
    case ControlKind::Static: {
        const LONG type = style & SS_TYPEMASK;
        if (type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT)
            return ATK_ROLE_SEPARATOR;
        if (type == SS_ICON)
            return ATK_ROLE_ICON;
        return ATK_ROLE_LABEL;
    }
    case ControlKind::ComboBox:
        return ATK_ROLE_COMBO_BOX;
    case ControlKind::ComboList:
    case ControlKind::Dialog:
    case ControlKind::ListBox:
    case ControlKind::ScrollBar:
    case ControlKind::Count:
        break;
    }
    return ATK_ROLE_INVALID;
}

// A static that shows text a user reads as the label of what follows it.
bool is_text_label(HWND hwnd) {
    if (!is_control_kind(hwnd, ControlKind::Static))
        return false;
    const LONG type = style_of(hwnd) & SS_TYPEMASK;
    if (type > SS_RIGHT && type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP)
        return false;
    // A static that answers clicks is a control of its own (a colour swatch).
    return (style_of(hwnd) & SS_NOTIFY) == 0 && GetWindowTextLengthA(hwnd) > 0;
}

std::string label_text(HWND label) {
    return spoken(window_text(label), (style_of(label) & SS_NOPREFIX) != 0);
}

bool ends_in_colon(HWND label) {
    std::string text = window_text(label);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return !text.empty() && text.back() == ':';
}

// The labels of an edit or a combo box, in reading order: the label just before
// it in the tab order, as the classic system takes it; where the template lists
// its labels after their controls (as the tester's does), the label laid out
// before it: on its row to its left, else above it. A label on the row that is
// not a label of its own (no colon: the "X" over a column of coordinates) names
// the control only together with the row's heading further left, which is.
std::vector<HWND> labels_of(HWND hwnd) {
    if (HWND previous = GetWindow(hwnd, GW_HWNDPREV); previous && is_text_label(previous))
        return {previous};
    RECT own{};
    GetWindowRect(hwnd, &own);
    HWND best = nullptr;
    long best_distance = 0;
    bool best_on_row = false;
    HWND heading = nullptr;
    RECT heading_rect{};
    for (HWND other = GetWindow(GetParent(hwnd), GW_CHILD); other; other = GetWindow(other, GW_HWNDNEXT)) {
        if (other == hwnd || !is_text_label(other))
            continue;
        RECT rect{};
        GetWindowRect(other, &rect);
        const bool on_row = rect.top < own.bottom && rect.bottom > own.top && rect.right <= own.left + 2;
        const bool above = rect.left < own.right && rect.right > own.left && rect.bottom <= own.top + 2;
        if (on_row && (!heading || rect.left < heading_rect.left)) {
            heading = other;
            heading_rect = rect;
        }
        if (!on_row && !above)
            continue;
        const long distance = on_row ? own.left - rect.right : own.top - rect.bottom;
        if (!best || (on_row && !best_on_row) || (on_row == best_on_row && distance < best_distance)) {
            best = other;
            best_distance = distance;
            best_on_row = on_row;
        }
    }
    if (!best)
        return {};
    if (best_on_row && heading && heading != best && !ends_in_colon(best) && ends_in_colon(heading))
        return {heading, best};
    return {best};
}

std::string joined_labels(const std::vector<HWND>& labels) {
    std::string name;
    for (HWND label : labels) {
        const std::string text = label_text(label);
        if (!text.empty())
            name += (name.empty() ? "" : " ") + text;
    }
    return name;
}

// A custom control without a text of its own (a colour grid) is named by the
// label before it in the tab order, if there is one.
HWND label_before(HWND hwnd) {
    HWND previous = GetWindow(hwnd, GW_HWNDPREV);
    return previous && is_text_label(previous) ? previous : nullptr;
}

bool is_unnamed_panel(HWND hwnd) {
    return GetWindowTextLengthA(hwnd) == 0 && (style_of(hwnd) & WS_CHILD);
}

// A combo box's drop-down list window, where its rows are laid out.
HWND list_window(HWND combo) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    return GetComboBoxInfo(combo, &info) ? info.hwndList : nullptr;
}

bool is_dropped(HWND combo) {
    return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

// What a custom control answers for its name or description; empty when it
// leaves that to the window system.
std::string answered_text(HWND hwnd, UINT message) {
    char buffer[1024] = {};
    const LRESULT length = SendMessageA(hwnd, message, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
    if (length <= 0)
        return {};
    return utf8_from_code_page(
        std::string_view(buffer, std::min<size_t>(static_cast<size_t>(length), sizeof buffer - 1)));
}

// Null stands for "no system menu", which callers check before they count or read items. FALSE
// asks for the menu as it is now; TRUE would reset it to the default one.
HMENU system_menu(HWND hwnd) {
    return (style_of(hwnd) & WS_SYSMENU) ? GetSystemMenu(hwnd, FALSE) : nullptr;
}

bool is_separator(HMENU menu, int index) {
    return menu && (GetMenuState(menu, static_cast<UINT>(index), MF_BYPOSITION) & MF_SEPARATOR);
}

// The window a menu shows on while it is open: a pop-up of the menus' class
// that the menu's window owns.
HWND shown_menu_window(HWND owner, HMENU menu) {
    struct Search {
        HWND owner;
        HMENU menu;
        HWND found;
    } search{owner, menu, nullptr};
    EnumWindows(
        [](HWND window, LPARAM value) -> BOOL {
            auto* s = reinterpret_cast<Search*>(value);
            if (GetWindow(window, GW_OWNER) == s->owner && IsWindowVisible(window) &&
                class_of(window) == "#32768" &&
                reinterpret_cast<HMENU>(SendMessageA(window, MN_GETHMENU, 0, 0)) == s->menu) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The bit has to be 64 bits wide before the shift, because ATK numbers some of its states above
// 31.
void add(guint64& states, AtkStateType state) {
    states |= guint64{1} << state;
}

// The listed controls count as focusable even without WS_TABSTOP; in a group of radio buttons, for
// instance, often just one carries that style. Other windows are judged by the style alone.
bool takes_focus(HWND hwnd, AtkRole role) {
    switch (role) {
    case ATK_ROLE_PUSH_BUTTON:
    case ATK_ROLE_RADIO_BUTTON:
    case ATK_ROLE_CHECK_BOX:
    case ATK_ROLE_ENTRY:
    case ATK_ROLE_PASSWORD_TEXT:
    case ATK_ROLE_COMBO_BOX:
        return true;
    default:
        return (style_of(hwnd) & WS_TABSTOP) != 0;
    }
}

std::string item_text(HWND combo, int index) {
    // The length leaves out the terminating zero, so the buffer gets one byte more and is cut back
    // after the copy. An index outside the list gives CB_ERR and thus an empty text.
    const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR || length < 0)
        return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return utf8_from_code_page(text);
}

std::string cell_text(HWND hwnd, int index) {
    const LRESULT length = SendMessageA(hwnd, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR || length < 0 || length > 1024)
        return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(hwnd, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return utf8_from_code_page(text);
}

int cell_count(HWND hwnd) {
    return std::max(0, static_cast<int>(SendMessageA(hwnd, LB_GETCOUNT, 0, 0)));
}

std::string menu_item_text(HMENU menu, int index) {
    // Text that does not fit is cut to 255 characters. The zeroed buffer keeps the result empty
    // when there is no such item.
    char buffer[256] = {};
    GetMenuStringA(menu, static_cast<UINT>(index), buffer, sizeof buffer, MF_BYPOSITION);
    return spoken(buffer);
}

} // namespace

std::string class_of(HWND hwnd) {
    // A name that cannot be read stays empty and so matches none of the classes that role_of
    // knows. Longer names are cut to 63 characters.
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

// Unlike spoken(), this keeps ampersands, tabs and a closing colon, as window titles need.
std::string text_of(HWND hwnd) {
    return utf8_from_code_page(window_text(hwnd));
}

AtkRole role_of(const Accessible* object) {
    const HWND hwnd = object->hwnd;
    switch (object->kind) {
    case Kind::Application:
        return ATK_ROLE_APPLICATION;
    case Kind::ComboList:
        return ATK_ROLE_LIST;
    case Kind::ListItem:
        return ATK_ROLE_LIST_ITEM;
    case Kind::SystemMenu:
        return ATK_ROLE_MENU;
    case Kind::MenuItem: {
        return is_separator(hwnd ? system_menu(hwnd) : nullptr, object->index) ? ATK_ROLE_SEPARATOR
                                                                               : ATK_ROLE_MENU_ITEM;
    }
    case Kind::Cell:
        // One choice of several, as a swatch of a colour grid is.
        return ATK_ROLE_RADIO_BUTTON;
    case Kind::Window:
        break;
    }
    if (!IsWindow(hwnd))
        return ATK_ROLE_INVALID;
    switch (PnGetAccessibleRole(hwnd)) {
    case PN_ROLE_BANNER:
        // No role of the bus says "banner"; a landmark marked as one is how web
        // pages tell their banners, and what screen readers speak as "banner".
        return ATK_ROLE_LANDMARK;
    case PN_ROLE_ALERT:
        return ATK_ROLE_ALERT;
    default:
        break;
    }
    const LONG style = style_of(hwnd);
    const ControlKindInfo* kind = control_kind_of_window(hwnd);
    if (kind) {
        if (const AtkRole role = control_role(kind->kind, style); role != ATK_ROLE_INVALID)
            return role;
    }
    if (!(style & WS_CHILD))
        return kind && kind->kind == ControlKind::Dialog ? ATK_ROLE_DIALOG : ATK_ROLE_FRAME;
    return ATK_ROLE_PANEL;
}

std::string name_of(const Accessible* object) {
    const HWND hwnd = object->hwnd;
    switch (object->kind) {
    case Kind::Application:
    case Kind::ComboList:
        return {};
    case Kind::ListItem:
        return hwnd ? item_text(hwnd, object->index) : std::string{};
    case Kind::SystemMenu:
        return "System";
    case Kind::MenuItem: {
        HMENU menu = hwnd ? system_menu(hwnd) : nullptr;
        return menu ? menu_item_text(menu, object->index) : std::string{};
    }
    case Kind::Cell:
        return hwnd ? cell_text(hwnd, object->index) : std::string{};
    case Kind::Window:
        break;
    }
    if (!IsWindow(hwnd))
        return {};
    if (std::string answered = answered_text(hwnd, WM_PN_GETACCESSIBLENAME); !answered.empty())
        return answered;
    switch (role_of(object)) {
    case ATK_ROLE_ENTRY:
    case ATK_ROLE_PASSWORD_TEXT:
    case ATK_ROLE_COMBO_BOX:
        return joined_labels(labels_of(hwnd));
    case ATK_ROLE_SEPARATOR:
    case ATK_ROLE_ICON:
        return {};
    case ATK_ROLE_LABEL:
        return spoken(window_text(hwnd), (style_of(hwnd) & SS_NOPREFIX) != 0);
    case ATK_ROLE_PANEL:
        if (is_unnamed_panel(hwnd)) {
            HWND label = label_before(hwnd);
            return label ? spoken(window_text(label)) : std::string{};
        }
        return spoken(window_text(hwnd));
    case ATK_ROLE_FRAME:
    case ATK_ROLE_DIALOG:
    case ATK_ROLE_ALERT:
    case ATK_ROLE_LANDMARK:
        return text_of(hwnd);
    default:
        return spoken(window_text(hwnd));
    }
}

std::string description_of(const Accessible* object) {
    if (object->kind != Kind::Window || !IsWindow(object->hwnd))
        return {};
    if (std::string answered = answered_text(object->hwnd, WM_PN_GETACCESSIBLEDESCRIPTION); !answered.empty())
        return answered;
    char buffer[1024] = {};
    PnGetAccessibleDescription(object->hwnd, buffer, sizeof buffer);
    return utf8_from_code_page(buffer);
}

guint64 states_of(const Accessible* object) {
    guint64 states = 0;
    const HWND hwnd = object->hwnd;
    if (object->kind == Kind::Application)
        return states;
    if (!IsWindow(hwnd)) {
        add(states, ATK_STATE_DEFUNCT);
        return states;
    }
    switch (object->kind) {
    case Kind::ComboList:
    case Kind::ListItem: {
        const bool dropped = is_dropped(hwnd);
        add(states, ATK_STATE_ENABLED);
        add(states, ATK_STATE_SENSITIVE);
        if (dropped) {
            add(states, ATK_STATE_VISIBLE);
            add(states, ATK_STATE_SHOWING);
        }
        if (object->kind == Kind::ListItem) {
            add(states, ATK_STATE_SELECTABLE);
            add(states, ATK_STATE_FOCUSABLE);
            // While the list is open the highlighted row is the one the keys
            // move and a reader follows; closed, the chosen one.
            const HWND list = dropped ? list_window(hwnd) : nullptr;
            if (list && SendMessageA(list, LB_GETCURSEL, 0, 0) == object->index) {
                add(states, ATK_STATE_SELECTED);
                add(states, ATK_STATE_FOCUSED);
            } else if (!dropped && SendMessageA(hwnd, CB_GETCURSEL, 0, 0) == object->index) {
                add(states, ATK_STATE_SELECTED);
            }
        }
        return states;
    }
    case Kind::SystemMenu:
    case Kind::MenuItem: {
        HMENU menu = system_menu(hwnd);
        const UINT item = object->kind == Kind::MenuItem && menu
                              ? GetMenuState(menu, static_cast<UINT>(object->index), MF_BYPOSITION)
                              : 0;
        if (!(item & (MF_GRAYED | MF_DISABLED))) {
            add(states, ATK_STATE_ENABLED);
            add(states, ATK_STATE_SENSITIVE);
        }
        if (open_menu().owner == hwnd) {
            add(states, ATK_STATE_VISIBLE);
            add(states, ATK_STATE_SHOWING);
        }
        // A separator is only a line between entries: nothing to select.
        if (object->kind == Kind::MenuItem && !(item & MF_SEPARATOR)) {
            add(states, ATK_STATE_SELECTABLE);
            if (open_menu().owner == hwnd && open_menu().item == object->index) {
                add(states, ATK_STATE_SELECTED);
                add(states, ATK_STATE_FOCUSED);
            }
        }
        return states;
    }
    case Kind::Cell: {
        if (IsWindowEnabled(hwnd)) {
            add(states, ATK_STATE_ENABLED);
            add(states, ATK_STATE_SENSITIVE);
        }
        if (style_of(hwnd) & WS_VISIBLE)
            add(states, ATK_STATE_VISIBLE);
        if (IsWindowVisible(hwnd) && !IsIconic(GetAncestor(hwnd, GA_ROOT)))
            add(states, ATK_STATE_SHOWING);
        add(states, ATK_STATE_SELECTABLE);
        add(states, ATK_STATE_FOCUSABLE);
        add(states, ATK_STATE_CHECKABLE);
        // The chosen item is where the control's keys act: it has the focus
        // while its control does.
        if (SendMessageA(hwnd, LB_GETCURSEL, 0, 0) == object->index) {
            add(states, ATK_STATE_SELECTED);
            add(states, ATK_STATE_CHECKED);
            if (GetFocus() == hwnd)
                add(states, ATK_STATE_FOCUSED);
        }
        return states;
    }
    default:
        break;
    }
    const AtkRole role = role_of(object);
    const LONG style = style_of(hwnd);
    if (IsWindowEnabled(hwnd)) {
        add(states, ATK_STATE_ENABLED);
        add(states, ATK_STATE_SENSITIVE);
    }
    if (style & WS_VISIBLE)
        add(states, ATK_STATE_VISIBLE);
    if (IsWindowVisible(hwnd) && !IsIconic(GetAncestor(hwnd, GA_ROOT)))
        add(states, ATK_STATE_SHOWING);
    if (takes_focus(hwnd, role))
        add(states, ATK_STATE_FOCUSABLE);
    // An open list holds the focus for the reader, as the highlighted row does;
    // the field has it back when the list closes.
    if (GetFocus() == hwnd && !(role == ATK_ROLE_COMBO_BOX && is_dropped(hwnd)) &&
        !(has_cells(hwnd) && SendMessageA(hwnd, LB_GETCURSEL, 0, 0) >= 0))
        add(states, ATK_STATE_FOCUSED);
    switch (role) {
    case ATK_ROLE_RADIO_BUTTON:
    case ATK_ROLE_CHECK_BOX:
        add(states, ATK_STATE_CHECKABLE);
        if (SendMessageA(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED)
            add(states, ATK_STATE_CHECKED);
        else if (SendMessageA(hwnd, BM_GETCHECK, 0, 0) == BST_INDETERMINATE)
            add(states, ATK_STATE_INDETERMINATE);
        break;
    case ATK_ROLE_PUSH_BUTTON:
        if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            add(states, ATK_STATE_DEFAULT);
        break;
    case ATK_ROLE_ENTRY:
    case ATK_ROLE_PASSWORD_TEXT:
        if (!(style & ES_READONLY))
            add(states, ATK_STATE_EDITABLE);
        add(states, (style & ES_MULTILINE) ? ATK_STATE_MULTI_LINE : ATK_STATE_SINGLE_LINE);
        break;
    case ATK_ROLE_COMBO_BOX:
        add(states, ATK_STATE_EXPANDABLE);
        if (SendMessageA(hwnd, CB_GETDROPPEDSTATE, 0, 0))
            add(states, ATK_STATE_EXPANDED);
        break;
    case ATK_ROLE_FRAME:
    case ATK_ROLE_DIALOG:
    case ATK_ROLE_ALERT:
        if (GetActiveWindow() == hwnd)
            add(states, ATK_STATE_ACTIVE);
        if (style & WS_THICKFRAME)
            add(states, ATK_STATE_RESIZABLE);
        if (role != ATK_ROLE_FRAME && GetWindow(hwnd, GW_OWNER) &&
            !IsWindowEnabled(GetWindow(hwnd, GW_OWNER)))
            add(states, ATK_STATE_MODAL);
        break;
    default:
        break;
    }
    return states;
}

int child_count(const Accessible* object) {
    const HWND hwnd = object->hwnd;
    switch (object->kind) {
    case Kind::Application: {
        int count = 0;
        while (child_at(object, count))
            ++count;
        return count;
    }
    case Kind::ComboList:
        return hwnd ? std::max<int>(0, static_cast<int>(SendMessageA(hwnd, CB_GETCOUNT, 0, 0))) : 0;
    case Kind::SystemMenu: {
        HMENU menu = hwnd ? system_menu(hwnd) : nullptr;
        return menu ? std::max(0, GetMenuItemCount(menu)) : 0;
    }
    case Kind::ListItem:
    case Kind::MenuItem:
    case Kind::Cell:
        return 0;
    case Kind::Window:
        break;
    }
    if (!IsWindow(hwnd))
        return 0;
    int count = 0;
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        ++count;
    if (has_cells(hwnd))
        return count + cell_count(hwnd);
    if (role_of(object) == ATK_ROLE_COMBO_BOX)
        return count + 1;
    if (!(style_of(hwnd) & WS_CHILD) && system_menu(hwnd))
        return count + 1;
    return count;
}

Accessible* child_at(const Accessible* object, int index) {
    if (index < 0)
        return nullptr;
    const HWND hwnd = object->hwnd;
    switch (object->kind) {
    case Kind::Application:
        return top_level_at(index);
    case Kind::ComboList:
        return index < child_count(object) ? object_for(Kind::ListItem, hwnd, index) : nullptr;
    case Kind::SystemMenu:
        return index < child_count(object) ? object_for(Kind::MenuItem, hwnd, index) : nullptr;
    case Kind::ListItem:
    case Kind::MenuItem:
    case Kind::Cell:
        return nullptr;
    case Kind::Window:
        break;
    }
    if (!IsWindow(hwnd))
        return nullptr;
    int position = 0;
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT), ++position)
        if (position == index)
            return object_for(Kind::Window, child);
    if (has_cells(hwnd))
        return index - position < cell_count(hwnd) ? object_for(Kind::Cell, hwnd, index - position) : nullptr;
    if (index == position && role_of(object) == ATK_ROLE_COMBO_BOX)
        return object_for(Kind::ComboList, hwnd);
    if (index == position && !(style_of(hwnd) & WS_CHILD) && system_menu(hwnd))
        return object_for(Kind::SystemMenu, hwnd);
    return nullptr;
}

Accessible* parent_of(const Accessible* object) {
    const HWND hwnd = object->hwnd;
    switch (object->kind) {
    case Kind::Application:
        return nullptr;
    case Kind::ComboList:
    case Kind::SystemMenu:
        return object_for(Kind::Window, hwnd);
    case Kind::ListItem:
        return object_for(Kind::ComboList, hwnd);
    case Kind::MenuItem:
        return object_for(Kind::SystemMenu, hwnd);
    case Kind::Cell:
        return object_for(Kind::Window, hwnd);
    case Kind::Window:
        break;
    }
    if (!IsWindow(hwnd))
        return nullptr;
    if (!(style_of(hwnd) & WS_CHILD))
        return application_object();
    return object_for(Kind::Window, GetParent(hwnd));
}

namespace {

// The windows whose names come from labels, and those labels.
std::vector<HWND> labels_naming(HWND hwnd) {
    Accessible probe{};
    probe.kind = Kind::Window;
    probe.hwnd = hwnd;
    switch (role_of(&probe)) {
    case ATK_ROLE_ENTRY:
    case ATK_ROLE_PASSWORD_TEXT:
    case ATK_ROLE_COMBO_BOX:
        return labels_of(hwnd);
    case ATK_ROLE_PANEL:
        if (is_unnamed_panel(hwnd))
            if (HWND label = label_before(hwnd))
                return {label};
        return {};
    default:
        return {};
    }
}

// The radio buttons of the group that holds `radio`: from the nearest sibling at
// or before it that starts a group to the next one that does.
std::vector<HWND> radio_group_of(HWND radio) {
    HWND first = radio;
    while (!(style_of(first) & WS_GROUP))
        if (HWND previous = GetWindow(first, GW_HWNDPREV))
            first = previous;
        else
            break;
    std::vector<HWND> group;
    for (HWND member = first; member; member = GetWindow(member, GW_HWNDNEXT)) {
        if (member != first && (style_of(member) & WS_GROUP))
            break;
        if (is_control_kind(member, ControlKind::Button) && is_radio(style_of(member)))
            group.push_back(member);
    }
    return group;
}

} // namespace

std::vector<Relation> relations_of(const Accessible* object) {
    std::vector<Relation> relations;
    const HWND hwnd = object->hwnd;
    if (object->kind != Kind::Window || !IsWindow(hwnd) || !(style_of(hwnd) & WS_CHILD))
        return relations;
    if (std::vector<HWND> labels = labels_naming(hwnd); !labels.empty())
        relations.push_back({ATK_RELATION_LABELLED_BY, std::move(labels)});
    if (is_text_label(hwnd)) {
        std::vector<HWND> labelled;
        for (HWND other = GetWindow(GetParent(hwnd), GW_CHILD); other;
             other = GetWindow(other, GW_HWNDNEXT)) {
            const std::vector<HWND> labels = other == hwnd ? std::vector<HWND>{} : labels_naming(other);
            if (std::find(labels.begin(), labels.end(), hwnd) != labels.end())
                labelled.push_back(other);
        }
        if (!labelled.empty())
            relations.push_back({ATK_RELATION_LABEL_FOR, std::move(labelled)});
    }
    if (is_control_kind(hwnd, ControlKind::Button) && is_radio(style_of(hwnd)))
        relations.push_back({ATK_RELATION_MEMBER_OF, radio_group_of(hwnd)});
    return relations;
}

bool has_cells(HWND hwnd) {
    // Only a control of a class of its own is asked: the standard ones answer
    // these messages otherwise or not at all.
    if (!IsWindow(hwnd) || !(style_of(hwnd) & WS_CHILD))
        return false;
    Accessible probe{};
    probe.kind = Kind::Window;
    probe.hwnd = hwnd;
    return role_of(&probe) == ATK_ROLE_PANEL && !is_control_kind(hwnd, ControlKind::Button) &&
           cell_count(hwnd) > 0;
}

std::pair<double, double> range_of(const Accessible* object) {
    double minimum = 0;
    double maximum = 0;
    if (PnGetAccessibleRange(object->hwnd, &minimum, &maximum))
        return {minimum, maximum};
    const auto digits = std::min<LRESULT>(15, SendMessageA(object->hwnd, EM_GETLIMITTEXT, 0, 0));
    return {0.0, std::pow(10.0, static_cast<double>(std::max<LRESULT>(1, digits))) - 1};
}

int selected_item(const Accessible* object) {
    const HWND hwnd = object->hwnd;
    if (!IsWindow(hwnd))
        return -1;
    if (object->kind == Kind::ComboList && is_dropped(hwnd))
        if (const HWND list = list_window(hwnd))
            return static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    return static_cast<int>(SendMessageA(hwnd, CB_GETCURSEL, 0, 0));
}

RECT screen_rect_of(const Accessible* object) {
    RECT rect{};
    const HWND hwnd = object->hwnd;
    if (!IsWindow(hwnd))
        return rect;
    switch (object->kind) {
    case Kind::Application:
        return rect;
    case Kind::SystemMenu:
    case Kind::MenuItem: {
        // Shown only while the menu is open, on a window of its own.
        HMENU menu = system_menu(hwnd);
        if (object->kind == Kind::MenuItem) {
            if (!menu || object->index < 0 ||
                !GetMenuItemRect(hwnd, menu, static_cast<UINT>(object->index), &rect))
                return RECT{};
            return rect;
        }
        if (HWND shown = menu ? shown_menu_window(hwnd, menu) : nullptr)
            GetWindowRect(shown, &rect);
        return rect;
    }
    case Kind::Cell: {
        if (SendMessageA(hwnd, LB_GETITEMRECT, static_cast<WPARAM>(object->index),
                         reinterpret_cast<LPARAM>(&rect)) == LB_ERR)
            return RECT{};
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        OffsetRect(&rect, origin.x, origin.y);
        return rect;
    }
    case Kind::ComboList:
    case Kind::ListItem: {
        // Only an open list is on the screen; its rows are where it draws them.
        const HWND list = is_dropped(hwnd) ? list_window(hwnd) : nullptr;
        if (!list)
            return rect;
        if (object->kind == Kind::ComboList) {
            GetWindowRect(list, &rect);
            return rect;
        }
        if (SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(object->index),
                         reinterpret_cast<LPARAM>(&rect)) == LB_ERR)
            return RECT{};
        POINT origin{0, 0};
        ClientToScreen(list, &origin);
        OffsetRect(&rect, origin.x, origin.y);
        return rect;
    }
    case Kind::Window:
        GetWindowRect(hwnd, &rect);
        return rect;
    }
    return rect;
}

} // namespace pn::access
