// The GObject types behind the accessible objects and the registry that makes
// one per window (or part) on first use. ATK asks through class functions; each
// answers from the window system at the time of asking. Whatever changes a
// window (a press, typed text, a choice) is done as the user would do it: posted
// as the message the user's click or key makes, so that the program's handlers
// run from its own message loop and never inside the bus's request.
#include "access/objects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "access/later.h"
#include "core/code_page.h"
#include "text/utf8.h"
#include "user/surfaces.h"
#include "user/window_class.h"

using pn::access::Accessible;
using pn::access::Kind;
// Makes and keeps the GObjects that ATK talks to, and fills in their class functions. A request
// comes in through a function such as object_get_name, which asks the describing functions and
// converts the result to the ownership ATK expects. object_for is where window and part objects
// are born: it works out the role, picks a GType with the matching interfaces, records the
// starting state and stores the object in g_objects. That map holds one reference to an object
// until forget_window or forget_everything gives it up. g_top_levels lists the application's
// children and is maintained through add_top_level and remove_top_level.
typedef Accessible PnAccessible;

namespace {

// GObject needs the parent's class structure at the start. None of the types below adds class
// functions of its own, so they share this layout.
struct PnAccessibleClass {
    AtkObjectClass parent_class;
};
// This and the following structures add no data. They exist so that the types can differ in their
// interfaces, which is how a client learns what an object can do.
struct PnFrameAccessible {
    Accessible parent;
};
struct PnActionAccessible {
    Accessible parent;
};
struct PnEntryAccessible {
    Accessible parent;
};
struct PnComboAccessible {
    Accessible parent;
};
struct PnListAccessible {
    Accessible parent;
};
struct PnNumberAccessible {
    Accessible parent;
};
struct PnApplicationAccessible {
    Accessible parent;
};
using PnFrameAccessibleClass = PnAccessibleClass;
using PnActionAccessibleClass = PnAccessibleClass;
using PnEntryAccessibleClass = PnAccessibleClass;
using PnComboAccessibleClass = PnAccessibleClass;
using PnListAccessibleClass = PnAccessibleClass;
using PnApplicationAccessibleClass = PnAccessibleClass;
using PnNumberAccessibleClass = PnAccessibleClass;

// An interface pointer such as AtkAction* has the same address as its object, so one cast serves
// them all. It checks nothing and holds only for objects of the types made here.
Accessible* self(gpointer object) {
    return reinterpret_cast<Accessible*>(object);
}

// ATK expects the object to keep ownership of the strings it returns, so the text is parked in a
// field. The pointer is valid until the same question is asked again or the object is finalized.
gchar* keep(gchar*& slot, const std::string& text) {
    g_free(slot);
    slot = g_strdup(text.c_str());
    return slot;
}

// --- AtkObject -------------------------------------------------------------

const gchar* object_get_name(AtkObject* object) {
    return keep(self(object)->name, pn::access::name_of(self(object)));
}

const gchar* object_get_description(AtkObject* object) {
    return keep(self(object)->description, pn::access::description_of(self(object)));
}

AtkObject* object_get_parent(AtkObject* object) {
    // The parent is returned without a new reference, as ATK defines it for this function;
    // object_ref_child does add one.
    return ATK_OBJECT(pn::access::parent_of(self(object)));
}

gint object_get_n_children(AtkObject* object) {
    return pn::access::child_count(self(object));
}

AtkObject* object_ref_child(AtkObject* object, gint index) {
    Accessible* child = pn::access::child_at(self(object), index);
    return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

// Compares pointers, which works because the registry holds one object for a kind, window and
// index. The search asks for the siblings in turn and so makes objects for those up to the one
// found.
gint object_get_index_in_parent(AtkObject* object) {
    Accessible* parent = pn::access::parent_of(self(object));
    // The application has no parent and gets -1, the same as an object its parent does not list.
    if (!parent)
        return -1;
    const int count = pn::access::child_count(parent);
    for (int i = 0; i < count; ++i)
        if (pn::access::child_at(parent, i) == self(object))
            return i;
    return -1;
}

AtkRole object_get_role(AtkObject* object) {
    return pn::access::role_of(self(object));
}

AtkStateSet* object_ref_state_set(AtkObject* object) {
    AtkStateSet* set = atk_state_set_new();
    const guint64 states = pn::access::states_of(self(object));
    // Translates the bits of states_of into ATK's set. The caller owns the new set.
    for (int state = 0; state < ATK_STATE_LAST_DEFINED && state < 64; ++state)
        if (states & (guint64{1} << state))
            atk_state_set_add_state(set, static_cast<AtkStateType>(state));
    return set;
}

AtkRelationSet* object_ref_relation_set(AtkObject* object) {
    AtkRelationSet* set = atk_relation_set_new();
    for (const pn::access::Relation& relation : pn::access::relations_of(self(object))) {
        std::vector<AtkObject*> targets;
        for (HWND target : relation.targets)
            if (Accessible* found = pn::access::object_for(Kind::Window, target))
                targets.push_back(ATK_OBJECT(found));
        if (targets.empty())
            continue;
        AtkRelation* made =
            atk_relation_new(targets.data(), static_cast<gint>(targets.size()), relation.type);
        atk_relation_set_add(set, made);
        g_object_unref(made);
    }
    return set;
}

// The set is later freed by ATK's rules with g_free, so the structure and both strings have to
// come from GLib's allocator.
AtkAttributeSet* add_attribute(AtkAttributeSet* set, const char* name, const char* value) {
    auto* attribute = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
    attribute->name = g_strdup(name);
    attribute->value = g_strdup(value);
    return g_slist_append(set, attribute);
}

AtkAttributeSet* object_get_attributes(AtkObject* object) {
    AtkAttributeSet* set = add_attribute(nullptr, "toolkit", "Pennora");
    // role_of gives the landmark role only to windows marked as a banner, so the attribute can be
    // derived from it.
    if (self(object)->kind == Kind::Window && pn::access::role_of(self(object)) == ATK_ROLE_LANDMARK)
        set = add_attribute(set, "xml-roles", "banner");
    return set;
}

void object_finalize(GObject* object) {
    g_free(self(object)->told_text);
    g_free(self(object)->told_name);
    g_free(self(object)->told_description);
    g_free(self(object)->name);
    g_free(self(object)->description);
    G_OBJECT_CLASS(g_type_class_peek(ATK_TYPE_OBJECT))->finalize(object);
}

// --- AtkComponent -----------------------------------------------------------

// Where coordinates of `coord_type` count from, in device pixels on the
// screen: the window kind from the top-level window's corner, the parent kind
// from the parent's; both as the screen shows them.
POINT origin_of(Accessible* object, AtkCoordType coord_type) {
    if (coord_type == ATK_XY_SCREEN || !IsWindow(object->hwnd))
        return POINT{0, 0};
    RECT base{};
    if (coord_type == ATK_XY_WINDOW) {
        const HWND top = GetAncestor(object->hwnd, GA_ROOT);
        GetWindowRect(top, &base);
        base = pn::user::device_rect_on_screen(top, base);
    } else if (Accessible* parent = pn::access::parent_of(object);
               parent && parent->kind != Kind::Application) {
        base = pn::access::device_extents(parent);
    }
    return POINT{base.left, base.top};
}

void component_get_extents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                           AtkCoordType coord_type) {
    Accessible* object = self(component);
    const RECT rect = pn::access::device_extents(object);
    const bool placed = rect.right > rect.left || rect.bottom > rect.top;
    const POINT origin = placed ? origin_of(object, coord_type) : POINT{0, 0};
    if (x)
        *x = rect.left - origin.x;
    if (y)
        *y = rect.top - origin.y;
    if (width)
        *width = rect.right - rect.left;
    if (height)
        *height = rect.bottom - rect.top;
}

gboolean component_grab_focus(AtkComponent* component) {
    Accessible* object = self(component);
    if (object->kind != Kind::Window || !IsWindow(object->hwnd))
        return FALSE;
    // SetFocus returns the window that had the focus before, which is null on failure but also
    // when no window had it. The second test tells the two apart.
    return SetFocus(object->hwnd) != nullptr || GetFocus() == object->hwnd;
}

void component_init(AtkComponentIface* iface) {
    iface->get_extents = component_get_extents;
    iface->grab_focus = component_grab_focus;
}

// --- choosing an entry of a combo box's list, as a click on it does ---------

gboolean choose_item(HWND combo, int index) {
    // Covers a null or dead handle, a disabled combo box and an index outside the list, so callers
    // may pass on what the client sent.
    if (!IsWindow(combo) || !IsWindowEnabled(combo) || index < 0 ||
        index >= SendMessageA(combo, CB_GETCOUNT, 0, 0))
        return FALSE;
    // An open list is closed first, as it would be after a click on an entry.
    if (SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0))
        SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    // Choosing the current entry again succeeds without telling the parent, since nothing changed.
    if (SendMessageA(combo, CB_GETCURSEL, 0, 0) != index) {
        SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        // CB_SETCURSEL does not notify the parent, so the message a user's choice would cause is
        // posted by hand: the control's id in the low word, CBN_SELCHANGE in the high word.
        PostMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo));
    }
    return TRUE;
}

// An item of a custom control is chosen as a click in its middle chooses it.
gboolean click_cell(HWND hwnd, int index) {
    RECT cell{};
    if (!IsWindowEnabled(hwnd) || SendMessageA(hwnd, LB_GETITEMRECT, static_cast<WPARAM>(index),
                                               reinterpret_cast<LPARAM>(&cell)) == LB_ERR)
        return FALSE;
    const LPARAM middle = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    return PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, middle) &&
           PostMessageA(hwnd, WM_LBUTTONUP, 0, middle);
}

// --- AtkAction --------------------------------------------------------------

// A menu's separator does nothing when pressed, so it offers nothing.
gint action_get_n_actions(AtkAction* action) {
    return pn::access::role_of(self(action)) == ATK_ROLE_SEPARATOR ? 0 : 1;
}

const gchar* action_get_name(AtkAction* action, gint index) {
    if (index != 0 || action_get_n_actions(action) == 0)
        return nullptr;
    return pn::access::role_of(self(action)) == ATK_ROLE_COMBO_BOX ? "press" : "click";
}

gboolean action_do_action(AtkAction* action, gint index) {
    Accessible* object = self(action);
    const HWND hwnd = object->hwnd;
    if (index != 0 || !IsWindow(hwnd))
        return FALSE;
    switch (object->kind) {
    case Kind::ListItem: {
        const int item = object->index;
        if (!IsWindowEnabled(hwnd) || item < 0 || item >= SendMessageA(hwnd, CB_GETCOUNT, 0, 0))
            return FALSE;
        return pn::access::do_later(hwnd, [hwnd, item] { choose_item(hwnd, item); });
    }
    case Kind::Cell:
        return click_cell(hwnd, object->index);
    case Kind::MenuItem: {
        HMENU menu = GetSystemMenu(hwnd, FALSE);
        const UINT state = GetMenuState(menu, static_cast<UINT>(object->index), MF_BYPOSITION);
        const UINT command = GetMenuItemID(menu, object->index);
        if (!menu || (state & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) || command == static_cast<UINT>(-1))
            return FALSE;
        return pn::access::do_later(hwnd, [hwnd, command] { SendMessageA(hwnd, WM_SYSCOMMAND, command, 0); });
    }
    case Kind::Window:
        break;
    default:
        return FALSE;
    }
    if (!IsWindowEnabled(hwnd))
        return FALSE;
    switch (pn::access::role_of(object)) {
    case ATK_ROLE_COMBO_BOX:
        return pn::access::do_later(hwnd, [hwnd] {
            SendMessageA(hwnd, CB_SHOWDROPDOWN, SendMessageA(hwnd, CB_GETDROPPEDSTATE, 0, 0) ? FALSE : TRUE,
                         0);
        });
    case ATK_ROLE_LABEL:
        return pn::access::do_later(hwnd, [hwnd] {
            SendMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), STN_CLICKED),
                         reinterpret_cast<LPARAM>(hwnd));
        });
    default:
        return pn::access::do_later(hwnd, [hwnd] { SendMessageA(hwnd, BM_CLICK, 0, 0); });
    }
}

void action_init(AtkActionIface* iface) {
    iface->get_n_actions = action_get_n_actions;
    iface->get_name = action_get_name;
    iface->do_action = action_do_action;
}

// --- AtkText and AtkEditableText (edits) --------------------------------------
// Offsets on the bus count characters and the edit's messages count bytes, so
// every offset is turned at this border, one way or the other, and a client's
// offset never lands inside a character. Every offset a client gives is
// clamped to the text: a client is any program on the desktop and may send
// anything.

gint character_count(HWND hwnd) {
    const std::string all = pn::access::code_page_text(hwnd);
    return pn::access::characters_in(all, all.size());
}

// Characters [start, end) of `all` (an end below 0: to the end) in UTF-8, with
// the clamped range they came from.
std::string utf8_range(const std::string& all, gint& start, gint& end) {
    const gint count = pn::access::characters_in(all, all.size());
    start = std::clamp(start, 0, count);
    end = end < 0 ? count : std::clamp(end, start, count);
    const size_t from = pn::access::byte_of_character(all, start);
    const size_t to = pn::access::byte_of_character(all, end);
    return pn::text::utf8_from_code_page(std::string_view(all).substr(from, to - from));
}

gchar* text_get_text(AtkText* text, gint start, gint end) {
    return g_strdup(utf8_range(pn::access::code_page_text(self(text)->hwnd), start, end).c_str());
}

gint text_get_character_count(AtkText* text) {
    return character_count(self(text)->hwnd);
}

gunichar text_get_character_at_offset(AtkText* text, gint offset) {
    if (offset < 0)
        return 0;
    gchar* one = text_get_text(text, offset, offset == G_MAXINT ? offset : offset + 1);
    const gunichar character = one[0] ? g_utf8_get_char(one) : 0;
    g_free(one);
    return character;
}

gint text_get_caret_offset(AtkText* text) {
    return pn::access::caret_of(self(text)->hwnd);
}

// A range as the text calls take one (an end below 0 is the end of the text),
// as byte positions in the edit.
std::pair<size_t, size_t> byte_range(HWND hwnd, gint start, gint end) {
    const std::string all = pn::access::code_page_text(hwnd);
    const gint count = pn::access::characters_in(all, all.size());
    start = std::clamp(start, 0, count);
    end = end < 0 ? count : std::clamp(end, 0, count);
    return {pn::access::byte_of_character(all, std::min(start, end)),
            pn::access::byte_of_character(all, std::max(start, end))};
}

gboolean text_set_caret_offset(AtkText* text, gint offset) {
    const HWND hwnd = self(text)->hwnd;
    if (!IsWindow(hwnd))
        return FALSE;
    const size_t at = byte_range(hwnd, offset, offset).first;
    SendMessageA(hwnd, EM_SETSEL, static_cast<WPARAM>(at), static_cast<LPARAM>(at));
    return TRUE;
}

gint text_get_n_selections(AtkText* text) {
    const auto [start, end] = pn::access::selection_of(self(text)->hwnd);
    return start != end ? 1 : 0;
}

gchar* text_get_selection(AtkText* text, gint index, gint* start, gint* end) {
    const auto selection = pn::access::selection_of(self(text)->hwnd);
    if (start)
        *start = selection.first;
    if (end)
        *end = selection.second;
    if (index != 0 || selection.first == selection.second)
        return nullptr;
    return text_get_text(text, selection.first, selection.second);
}

gboolean text_set_selection(AtkText* text, gint index, gint start, gint end) {
    const HWND hwnd = self(text)->hwnd;
    if (index != 0 || !IsWindow(hwnd))
        return FALSE;
    const auto [from, to] = byte_range(hwnd, start, end);
    SendMessageA(hwnd, EM_SETSEL, static_cast<WPARAM>(from), static_cast<LPARAM>(to));
    return TRUE;
}

gboolean text_add_selection(AtkText* text, gint start, gint end) {
    return text_set_selection(text, 0, start, end);
}

gboolean text_remove_selection(AtkText* text, gint index) {
    if (index != 0)
        return FALSE;
    // Collapses the selection to its end, so the caret stays where text_get_caret_offset reported
    // it.
    const gint caret = text_get_caret_offset(text);
    return text_set_selection(text, 0, caret, caret);
}

// A single-line edit is one line; a word runs between spaces. A space is one
// byte under every page and never the second byte of a character, so the
// search runs over bytes and its ends are character boundaries.
gchar* text_get_string_at_offset(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start,
                                 gint* end) {
    const std::string all = pn::access::code_page_text(self(text)->hwnd);
    const gint count = pn::access::characters_in(all, all.size());
    offset = std::clamp(offset, 0, count);
    gint from = 0;
    gint to = count;
    switch (granularity) {
    case ATK_TEXT_GRANULARITY_CHAR:
        from = offset;
        to = std::min(count, offset + 1);
        break;
    case ATK_TEXT_GRANULARITY_WORD: {
        const size_t at = pn::access::byte_of_character(all, offset);
        size_t first = at;
        while (first > 0 && all[first - 1] != ' ')
            --first;
        size_t last = at;
        while (last < all.size() && all[last] != ' ')
            ++last;
        from = pn::access::characters_in(all, first);
        to = pn::access::characters_in(all, last);
        break;
    }
    default:
        break;
    }
    std::string piece = utf8_range(all, from, to);
    *start = from;
    *end = to;
    return g_strdup(piece.c_str());
}

// The characters of an edit's text, for the boundary calls below.
std::u32string characters_of(const std::string& all) {
    std::u32string characters;
    for (size_t offset = 0; offset < all.size();) {
        const pn::cp::Character one = pn::cp::read(all.data() + offset, all.size() - offset);
        characters.push_back(one.character);
        offset += one.length;
    }
    return characters;
}

// Whether a segment of the given kind begins (or, for the _END kinds, ends)
// between characters at - 1 and at. A word is a run of letters and digits;
// a sentence ends after '.', '!' or '?' and the spaces that follow; a line
// ends at a line feed. Both ends of the text bound every kind.
bool is_boundary(const std::u32string& characters, size_t at, AtkTextBoundary kind) {
    const size_t count = characters.size();
    if (at == 0 || at >= count)
        return true;
    const auto word = [&](size_t index) {
        return g_unichar_isalnum(static_cast<gunichar>(characters[index]));
    };
    const auto space = [&](size_t index) {
        return g_unichar_isspace(static_cast<gunichar>(characters[index]));
    };
    const auto stop = [&](size_t index) {
        const char32_t c = characters[index];
        return c == U'.' || c == U'!' || c == U'?';
    };
    switch (kind) {
    case ATK_TEXT_BOUNDARY_CHAR:
        return true;
    case ATK_TEXT_BOUNDARY_WORD_START:
        return word(at) && !word(at - 1);
    case ATK_TEXT_BOUNDARY_WORD_END:
        return word(at - 1) && !word(at);
    case ATK_TEXT_BOUNDARY_SENTENCE_START: {
        if (space(at))
            return false;
        size_t before = at;
        while (before > 0 && space(before - 1))
            --before;
        return before < at && before > 0 && stop(before - 1);
    }
    case ATK_TEXT_BOUNDARY_SENTENCE_END:
        return stop(at - 1) && !stop(at);
    case ATK_TEXT_BOUNDARY_LINE_START:
        return characters[at - 1] == U'\n';
    case ATK_TEXT_BOUNDARY_LINE_END:
        return characters[at] == U'\n';
    }
    return false;
}

enum class Segment : uint8_t { Before, At, After };

// The segment of `kind` that holds the character at `offset` (at the end of
// the text: the last segment), or the one before or after it, as a screen
// reader asks for the line, word or character around the caret.
gchar* text_segment(AtkText* text, gint offset, AtkTextBoundary kind, Segment which, gint* start, gint* end) {
    std::string all = pn::access::code_page_text(self(text)->hwnd);
    const std::u32string characters = characters_of(all);
    const size_t count = characters.size();
    const auto boundary_before = [&](size_t at) { // the last boundary below `at`
        while (at > 0 && !is_boundary(characters, --at, kind)) {
        }
        return at;
    };
    const auto boundary_after = [&](size_t at) { // the first boundary above `at`
        while (at < count && !is_boundary(characters, ++at, kind)) {
        }
        return std::min(at, count);
    };
    const size_t at = static_cast<size_t>(std::clamp(offset, 0, static_cast<gint>(count)));
    size_t from =
        at < count ? (is_boundary(characters, at, kind) ? at : boundary_before(at)) : boundary_before(at);
    size_t to = count == 0 ? 0 : boundary_after(from);
    if (which == Segment::Before) {
        to = from;
        from = from == 0 ? 0 : boundary_before(from);
    } else if (which == Segment::After) {
        from = to;
        to = to == count ? count : boundary_after(to);
    }
    gint first = static_cast<gint>(from);
    gint last = static_cast<gint>(to);
    const std::string piece = utf8_range(all, first, last);
    *start = first;
    *end = last;
    return g_strdup(piece.c_str());
}

gchar* text_get_text_at_offset(AtkText* text, gint offset, AtkTextBoundary kind, gint* start, gint* end) {
    return text_segment(text, offset, kind, Segment::At, start, end);
}

gchar* text_get_text_before_offset(AtkText* text, gint offset, AtkTextBoundary kind, gint* start, gint* end) {
    return text_segment(text, offset, kind, Segment::Before, start, end);
}

gchar* text_get_text_after_offset(AtkText* text, gint offset, AtkTextBoundary kind, gint* start, gint* end) {
    return text_segment(text, offset, kind, Segment::After, start, end);
}

// How an edit shows its text, as one run over all of it: a reader tells the
// font and colours on request, and takes the run's ends as the text's pieces
// to speak (a text without runs is never read out when it gets the focus).
AtkAttributeSet* edit_attributes(HWND hwnd) {
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
    LOGFONTA record{};
    if (!font || GetObjectA(font, sizeof record, &record) != sizeof record)
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof record, &record);
    const auto add = [](AtkAttributeSet* set, AtkTextAttribute which, const std::string& value) {
        auto* attribute = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
        attribute->name = g_strdup(atk_text_attribute_get_name(which));
        attribute->value = g_strdup(value.c_str());
        return g_slist_append(set, attribute);
    };
    const auto colour = [](int index) {
        const COLORREF rgb = GetSysColor(index);
        return std::to_string(GetRValue(rgb)) + "," + std::to_string(GetGValue(rgb)) + "," +
               std::to_string(GetBValue(rgb));
    };
    // Heights are pixels at the dialog's 96 pixels an inch; a positive one
    // is the cell's, whose glyphs are a little smaller: told as it is.
    const int points = (std::abs(record.lfHeight) * 72 + 48) / 96;
    const bool read_only = GetWindowLongA(hwnd, GWL_STYLE) & ES_READONLY;
    AtkAttributeSet* set = nullptr;
    set = add(set, ATK_TEXT_ATTR_FAMILY_NAME,
              pn::text::utf8_from_code_page(
                  std::string_view(record.lfFaceName, strnlen(record.lfFaceName, LF_FACESIZE))));
    set = add(set, ATK_TEXT_ATTR_SIZE, std::to_string(points));
    set = add(set, ATK_TEXT_ATTR_WEIGHT, std::to_string(record.lfWeight ? record.lfWeight : FW_NORMAL));
    set = add(set, ATK_TEXT_ATTR_STYLE, record.lfItalic ? "italic" : "normal");
    set = add(set, ATK_TEXT_ATTR_FG_COLOR, colour(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    set = add(set, ATK_TEXT_ATTR_BG_COLOR,
              colour(read_only || !IsWindowEnabled(hwnd) ? COLOR_BTNFACE : COLOR_WINDOW));
    set = add(set, ATK_TEXT_ATTR_EDITABLE, read_only ? "false" : "true");
    return set;
}

AtkAttributeSet* text_get_run_attributes(AtkText* text, gint offset, gint* start, gint* end) {
    const HWND hwnd = self(text)->hwnd;
    const gint count = character_count(hwnd);
    if (!IsWindow(hwnd) || offset < 0 || offset > count) {
        *start = *end = std::clamp(offset, 0, count);
        return nullptr;
    }
    *start = 0;
    *end = count;
    return edit_attributes(hwnd);
}

AtkAttributeSet* text_get_default_attributes(AtkText* text) {
    const HWND hwnd = self(text)->hwnd;
    return IsWindow(hwnd) ? edit_attributes(hwnd) : nullptr;
}

// Where character `offset` of an edit lies, in device pixels on the screen:
// from where it begins to where the next one would, as tall as the font's
// cells. At the end of the text, where a character typed there would go, no
// wider than nothing: a magnifier follows the caret there too.
RECT character_on_screen(HWND hwnd, gint offset) {
    const std::string all = pn::access::code_page_text(hwnd);
    const gint count = pn::access::characters_in(all, all.size());
    offset = std::clamp(offset, 0, count);
    const auto left_of = [&](gint character, POINT& place) {
        const LRESULT at =
            SendMessageA(hwnd, EM_POSFROMCHAR, pn::access::byte_of_character(all, character), 0);
        place = POINT{static_cast<SHORT>(LOWORD(at)), static_cast<SHORT>(HIWORD(at))};
        return at != -1;
    };
    POINT begin{};
    POINT end{};
    if (!left_of(offset, begin) || !left_of(std::min(offset + 1, count), end))
        return RECT{};
    TEXTMETRICA metrics{};
    if (HDC dc = GetDC(hwnd)) {
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
        HGDIOBJ previous = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, previous);
        ReleaseDC(hwnd, dc);
    }
    RECT rect{begin.x, begin.y, std::max(begin.x, end.x), begin.y + metrics.tmHeight};
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return pn::user::device_rect_on_screen(hwnd, rect);
}

void text_get_character_extents(AtkText* text, gint offset, gint* x, gint* y, gint* width, gint* height,
                                AtkCoordType coord_type) {
    Accessible* object = self(text);
    RECT rect{};
    POINT origin{0, 0};
    if (IsWindow(object->hwnd)) {
        rect = character_on_screen(object->hwnd, offset);
        origin = origin_of(object, coord_type);
    }
    *x = rect.left - origin.x;
    *y = rect.top - origin.y;
    *width = rect.right - rect.left;
    *height = rect.bottom - rect.top;
}

void text_get_range_extents(AtkText* text, gint start, gint end, AtkCoordType coord_type,
                            AtkTextRectangle* extents) {
    Accessible* object = self(text);
    *extents = AtkTextRectangle{0, 0, 0, 0};
    if (!IsWindow(object->hwnd))
        return;
    // One line: the range runs from its first character to its last.
    const gint count = character_count(object->hwnd);
    start = std::clamp(start, 0, count);
    end = end < 0 ? count : std::clamp(end, 0, count);
    const RECT first = character_on_screen(object->hwnd, std::min(start, end));
    const RECT last =
        character_on_screen(object->hwnd, std::max(std::max(start, end) - 1, std::min(start, end)));
    const POINT origin = origin_of(object, coord_type);
    *extents = AtkTextRectangle{first.left - origin.x, first.top - origin.y,
                                std::max(first.right, last.right) - first.left, first.bottom - first.top};
}

// The character under a point, as a reader asks when the pointer moves over
// the edit: the point comes in device pixels and is taken back to the
// program's own through the edit's place on both. -1 outside the edit.
gint text_get_offset_at_point(AtkText* text, gint x, gint y, AtkCoordType coord_type) {
    Accessible* object = self(text);
    const HWND hwnd = object->hwnd;
    if (!IsWindow(hwnd))
        return -1;
    const POINT origin = origin_of(object, coord_type);
    const int64_t device_x = int64_t{x} + origin.x;
    const int64_t device_y = int64_t{y} + origin.y;
    RECT logical{};
    GetWindowRect(hwnd, &logical);
    const RECT device = pn::user::device_rect_on_screen(hwnd, logical);
    if (device_x < device.left || device_x >= device.right || device_y < device.top ||
        device_y >= device.bottom)
        return -1;
    const auto back = [](int64_t value, LONG device_from, LONG device_to, LONG from, LONG to) {
        return static_cast<LONG>(from + (value - device_from) * (to - from) /
                                            std::max<LONG>(1, device_to - device_from));
    };
    POINT point{back(device_x, device.left, device.right, logical.left, logical.right),
                back(device_y, device.top, device.bottom, logical.top, logical.bottom)};
    ScreenToClient(hwnd, &point);
    // The edit gives the nearest place between characters, as a click takes
    // it: the character under the point begins there or just before.
    const LRESULT found = SendMessageA(hwnd, EM_CHARFROMPOS, 0, MAKELPARAM(point.x, point.y));
    const std::string all = pn::access::code_page_text(hwnd);
    const size_t byte = LOWORD(found);
    const gint character = pn::access::characters_in(all, byte);
    const LRESULT left = SendMessageA(hwnd, EM_POSFROMCHAR, byte, 0);
    return character > 0 && left != -1 && point.x < static_cast<SHORT>(LOWORD(left)) ? character - 1
                                                                                     : character;
}

void text_init(AtkTextIface* iface) {
    iface->get_text = text_get_text;
    iface->get_character_count = text_get_character_count;
    iface->get_character_at_offset = text_get_character_at_offset;
    iface->get_caret_offset = text_get_caret_offset;
    iface->set_caret_offset = text_set_caret_offset;
    iface->get_n_selections = text_get_n_selections;
    iface->get_selection = text_get_selection;
    iface->set_selection = text_set_selection;
    iface->add_selection = text_add_selection;
    iface->remove_selection = text_remove_selection;
    iface->get_string_at_offset = text_get_string_at_offset;
    iface->get_text_at_offset = text_get_text_at_offset;
    iface->get_text_before_offset = text_get_text_before_offset;
    iface->get_text_after_offset = text_get_text_after_offset;
    iface->get_run_attributes = text_get_run_attributes;
    iface->get_default_attributes = text_get_default_attributes;
    iface->get_character_extents = text_get_character_extents;
    iface->get_range_extents = text_get_range_extents;
    iface->get_offset_at_point = text_get_offset_at_point;
}

bool takes_text(HWND hwnd) {
    return IsWindow(hwnd) && IsWindowEnabled(hwnd) && !(GetWindowLongA(hwnd, GWL_STYLE) & ES_READONLY);
}

} // namespace

namespace pn::access {

std::string whole_characters(const char* utf8, long long length) {
    if (!utf8 || length == 0)
        return {};
    // Never read past the text given, whatever length comes with it, and never
    // cut a character in two.
    const size_t most = length < 0 ? SIZE_MAX : static_cast<size_t>(length);
    const size_t size = strnlen(utf8, most);
    const gchar* valid_end = nullptr;
    g_utf8_validate(utf8, static_cast<gssize>(size), &valid_end);
    return std::string(utf8, static_cast<size_t>(valid_end - utf8));
}

std::string typed_text(HWND hwnd, std::string_view utf8) {
    const std::string converted = pn::text::code_page_from_utf8(utf8);
    // A single line cannot hold a line break or any other control character; the
    // keyboard never types them into one.
    const bool single_line = !(GetWindowLongA(hwnd, GWL_STYLE) & ES_MULTILINE);
    // More than the edit can hold is never kept, so it is not kept waiting
    // either; and what is kept ends between two characters.
    const LRESULT limit = SendMessageA(hwnd, EM_GETLIMITTEXT, 0, 0);
    const size_t most = limit > 0 ? static_cast<size_t>(limit) : SIZE_MAX;
    std::string text;
    for (size_t offset = 0; offset < converted.size();) {
        const size_t length = pn::cp::read(converted.data() + offset, converted.size() - offset).length;
        const auto first = static_cast<unsigned char>(converted[offset]);
        const bool control = length == 1 && (first < 0x20 || first == 0x7F);
        if (!(single_line && control)) {
            if (text.size() + length > most)
                break;
            text.append(converted, offset, length);
        }
        offset += length;
    }
    return text;
}

std::string code_page_text(HWND hwnd) {
    const int length = GetWindowTextLengthA(hwnd);
    std::string text(static_cast<size_t>(std::max(0, length)) + 1, '\0');
    // The real number of copied characters sets the size, which also cuts off the terminating
    // zero.
    text.resize(static_cast<size_t>(GetWindowTextA(hwnd, text.data(), length + 1)));
    return text;
}

gint characters_in(std::string_view text, size_t bytes) {
    bytes = std::min(bytes, text.size());
    gint count = 0;
    for (size_t offset = 0; offset < text.size() && count < G_MAXINT;) {
        offset += pn::cp::read(text.data() + offset, text.size() - offset).length;
        if (offset > bytes)
            break;
        ++count;
    }
    return count;
}

size_t byte_of_character(std::string_view text, gint character) {
    size_t offset = 0;
    for (gint count = 0; count < character && offset < text.size(); ++count)
        offset += pn::cp::read(text.data() + offset, text.size() - offset).length;
    return std::min(offset, text.size());
}

std::pair<gint, gint> selection_of(HWND hwnd) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const std::string all = pn::access::code_page_text(hwnd);
    return {characters_in(all, start), characters_in(all, end)};
}

} // namespace pn::access

namespace {

// Replaces bytes [start, end) of the edit (an end below 0: to the end) with
// `text` (in the code page), as typing over a selection does: the edit keeps
// its limits (digits only, length) and tells its parent, whose handler may open
// a modal box; so it happens from the loop.
void replace_range(HWND hwnd, size_t start, LPARAM end, std::string text) {
    if (!takes_text(hwnd))
        return;
    pn::access::do_later(hwnd, [hwnd, start, end, text = std::move(text)] {
        if (!takes_text(hwnd))
            return;
        SendMessageA(hwnd, EM_SETSEL, static_cast<WPARAM>(start), end);
        SendMessageA(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    });
}

void editable_set_text_contents(AtkEditableText* text, const gchar* contents) {
    const HWND hwnd = self(text)->hwnd;
    if (takes_text(hwnd))
        replace_range(hwnd, 0, -1, pn::access::typed_text(hwnd, pn::access::whole_characters(contents, -1)));
}

void editable_insert_text(AtkEditableText* text, const gchar* string, gint length, gint* position) {
    const HWND hwnd = self(text)->hwnd;
    if (!takes_text(hwnd))
        return;
    const std::string all = pn::access::code_page_text(hwnd);
    const gint count = pn::access::characters_in(all, all.size());
    const gint at = std::clamp(position ? *position : text_get_caret_offset(ATK_TEXT(text)), 0, count);
    std::string piece = pn::access::typed_text(hwnd, pn::access::whole_characters(string, length));
    const gint inserted = pn::access::characters_in(piece, piece.size());
    const size_t byte = pn::access::byte_of_character(all, at);
    replace_range(hwnd, byte, static_cast<LPARAM>(byte), std::move(piece));
    if (position)
        *position = at > G_MAXINT - inserted ? G_MAXINT : at + inserted;
}

void editable_delete_text(AtkEditableText* text, gint start, gint end) {
    const HWND hwnd = self(text)->hwnd;
    if (!takes_text(hwnd))
        return;
    const auto [from, to] = byte_range(hwnd, start, end);
    if (from < to)
        replace_range(hwnd, from, static_cast<LPARAM>(to), {});
}

void editable_init(AtkEditableTextIface* iface) {
    iface->set_text_contents = editable_set_text_contents;
    iface->insert_text = editable_insert_text;
    iface->delete_text = editable_delete_text;
}

// --- AtkValue (edits that take digits only) -----------------------------------
// The number is what the digits say; the range is describe.cpp's.

double number_in(HWND hwnd) {
    return std::strtod(pn::access::code_page_text(hwnd).c_str(), nullptr);
}

void value_get_value_and_text(AtkValue* value, gdouble* current, gchar** text) {
    const HWND hwnd = self(value)->hwnd;
    if (current)
        *current = number_in(hwnd);
    // No wording beside the number: the edit's text is the number's wording, and
    // the bridge (2.46) does not free one it is handed here.
    if (text)
        *text = nullptr;
}

AtkRange* value_get_range(AtkValue* value) {
    const auto [minimum, maximum] = pn::access::range_of(self(value));
    return atk_range_new(minimum, maximum, nullptr);
}

void value_set_value(AtkValue* value, gdouble number) {
    const HWND hwnd = self(value)->hwnd;
    // NaN and the infinities are no number the digits can say.
    if (!std::isfinite(number) || !takes_text(hwnd))
        return;
    AtkRange* range = value_get_range(value);
    const double clamped =
        std::clamp(std::floor(number), atk_range_get_lower_limit(range), atk_range_get_upper_limit(range));
    atk_range_free(range);
    replace_range(hwnd, 0, -1, pn::access::typed_text(hwnd, std::to_string(static_cast<long long>(clamped))));
}

void value_init(AtkValueIface* iface) {
    iface->get_value_and_text = value_get_value_and_text;
    iface->get_range = value_get_range;
    iface->set_value = value_set_value;
}

// --- AtkSelection (combo boxes and their lists) --------------------------------

gboolean selection_add(AtkSelection* selection, gint index) {
    const HWND hwnd = self(selection)->hwnd;
    if (!IsWindow(hwnd) || !IsWindowEnabled(hwnd) || index < 0 ||
        index >= SendMessageA(hwnd, CB_GETCOUNT, 0, 0))
        return FALSE;
    return pn::access::do_later(hwnd, [hwnd, index] { choose_item(hwnd, index); });
}

gboolean selection_clear(AtkSelection*) {
    return FALSE; // a drop-down list always keeps a choice
}

gint selection_count(AtkSelection* selection) {
    return pn::access::selected_item(self(selection)) >= 0 ? 1 : 0;
}

AtkObject* selection_ref(AtkSelection* selection, gint index) {
    const int current = pn::access::selected_item(self(selection));
    Accessible* item = index == 0 && current >= 0
                           ? pn::access::object_for(Kind::ListItem, self(selection)->hwnd, current)
                           : nullptr;
    return item ? ATK_OBJECT(g_object_ref(item)) : nullptr;
}

gboolean selection_is_selected(AtkSelection* selection, gint index) {
    return pn::access::selected_item(self(selection)) == index;
}

void selection_init(AtkSelectionIface* iface) {
    iface->add_selection = selection_add;
    iface->clear_selection = selection_clear;
    iface->get_selection_count = selection_count;
    iface->ref_selection = selection_ref;
    iface->is_child_selected = selection_is_selected;
}

// --- the application: the root, its top-level windows its children ------------

std::vector<HWND> g_top_levels;
// application_get_name returns a pointer into this string, so it is good until
// set_application_name changes the name.
std::string g_application_name;

// Pop-up windows that are parts of other objects: a combo box's list and a
// menu's window show to the bus through their owners.
bool is_part_window(HWND hwnd) {
    return pn::is_control_kind(hwnd, pn::ControlKind::ComboList) || pn::access::class_of(hwnd) == "#32768";
}

const gchar* application_get_name(AtkObject*) {
    return g_application_name.c_str();
}

// Dead windows may still be in the list; they are skipped here exactly as in top_level_at, so
// count and index agree.
gint application_get_n_children(AtkObject*) {
    int count = 0;
    for (HWND hwnd : g_top_levels)
        count += IsWindow(hwnd) ? 1 : 0;
    return count;
}

AtkObject* application_ref_child(AtkObject*, gint index) {
    Accessible* object = pn::access::top_level_at(index);
    return object ? ATK_OBJECT(g_object_ref(object)) : nullptr;
}

AtkObject* application_get_parent(AtkObject*) {
    return nullptr;
}

// AtkWindow consists of signals and has no functions to fill in. Implementing it is still needed,
// because emit_window_signal tests for it.
void window_init(AtkWindowIface*) {}

} // namespace

G_DEFINE_TYPE_WITH_CODE(PnAccessible, pn_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, component_init))
G_DEFINE_TYPE_WITH_CODE(PnFrameAccessible, pn_frame_accessible, pn_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_WINDOW, window_init))
G_DEFINE_TYPE_WITH_CODE(PnActionAccessible, pn_action_accessible, pn_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, action_init))
G_DEFINE_TYPE_WITH_CODE(PnEntryAccessible, pn_entry_accessible, pn_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, text_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_EDITABLE_TEXT, editable_init))
G_DEFINE_TYPE_WITH_CODE(PnNumberAccessible, pn_number_accessible, pn_entry_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_VALUE, value_init))
G_DEFINE_TYPE_WITH_CODE(PnComboAccessible, pn_combo_accessible, pn_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, action_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_SELECTION, selection_init))
G_DEFINE_TYPE(PnApplicationAccessible, pn_application_accessible, pn_accessible_get_type())
G_DEFINE_TYPE_WITH_CODE(PnListAccessible, pn_list_accessible, pn_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_SELECTION, selection_init))

static void pn_accessible_init(PnAccessible*) {}
static void pn_accessible_class_init(PnAccessibleClass* klass) {
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = object_get_name;
    atk->get_description = object_get_description;
    atk->get_parent = object_get_parent;
    atk->get_n_children = object_get_n_children;
    atk->ref_child = object_ref_child;
    atk->get_index_in_parent = object_get_index_in_parent;
    atk->get_role = object_get_role;
    atk->ref_state_set = object_ref_state_set;
    atk->get_attributes = object_get_attributes;
    atk->ref_relation_set = object_ref_relation_set;
    G_OBJECT_CLASS(klass)->finalize = object_finalize;
}
static void pn_frame_accessible_init(PnFrameAccessible*) {}
static void pn_frame_accessible_class_init(PnFrameAccessibleClass*) {}
static void pn_action_accessible_init(PnActionAccessible*) {}
static void pn_action_accessible_class_init(PnActionAccessibleClass*) {}
static void pn_entry_accessible_init(PnEntryAccessible*) {}
static void pn_entry_accessible_class_init(PnEntryAccessibleClass*) {}
static void pn_number_accessible_init(PnNumberAccessible*) {}
static void pn_number_accessible_class_init(PnNumberAccessibleClass*) {}
static void pn_combo_accessible_init(PnComboAccessible*) {}
static void pn_combo_accessible_class_init(PnComboAccessibleClass*) {}
static void pn_application_accessible_init(PnApplicationAccessible*) {}
static void pn_application_accessible_class_init(PnApplicationAccessibleClass* klass) {
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = application_get_name;
    atk->get_parent = application_get_parent;
    atk->get_n_children = application_get_n_children;
    atk->ref_child = application_ref_child;
}
static void pn_list_accessible_init(PnListAccessible*) {}
static void pn_list_accessible_class_init(PnListAccessibleClass*) {}

namespace pn::access {

namespace {

using Key = std::tuple<int, HWND, int>;
// Keyed by kind, window and index, because a combo box, its list and its entries share one window
// handle. The map owns the reference that came with g_object_new.
std::map<Key, Accessible*> g_objects;
// Kept outside the map, since it belongs to no window and forget_window must not touch it.
Accessible* g_application = nullptr;

} // namespace

gint caret_of(HWND hwnd) {
    // Where the caret blinks, which a selection made backwards leaves at its start.
    const LRESULT byte = SendMessageA(hwnd, EM_GETCARETINDEX, 0, 0);
    return byte > 0 ? characters_in(pn::access::code_page_text(hwnd), static_cast<size_t>(byte)) : 0;
}

RECT device_extents(const Accessible* object) {
    const RECT logical = screen_rect_of(object);
    if (logical.right <= logical.left && logical.bottom <= logical.top)
        return RECT{}; // not on the screen: nowhere, at any density
    return user::device_rect_on_screen(object->hwnd, logical);
}

GType type_for(Kind kind, AtkRole role) {
    switch (kind) {
    case Kind::ListItem:
    case Kind::MenuItem:
    case Kind::Cell:
        return pn_action_accessible_get_type();
    case Kind::ComboList:
        return pn_list_accessible_get_type();
    case Kind::Application:
    case Kind::SystemMenu:
        return pn_accessible_get_type();
    case Kind::Window:
        break;
    }
    switch (role) {
    case ATK_ROLE_FRAME:
    case ATK_ROLE_DIALOG:
    case ATK_ROLE_ALERT:
        return pn_frame_accessible_get_type();
    case ATK_ROLE_PUSH_BUTTON:
    case ATK_ROLE_RADIO_BUTTON:
    case ATK_ROLE_CHECK_BOX:
        return pn_action_accessible_get_type();
    case ATK_ROLE_ENTRY:
    case ATK_ROLE_PASSWORD_TEXT:
        return pn_entry_accessible_get_type();
    case ATK_ROLE_COMBO_BOX:
        return pn_combo_accessible_get_type();
    default:
        return pn_accessible_get_type();
    }
}

// Looks without making anything, so events for windows nobody has asked about cost little and stay
// silent.
Accessible* object_if_made(Kind kind, HWND hwnd, int index) {
    auto found = g_objects.find(Key{static_cast<int>(kind), hwnd, index});
    return found == g_objects.end() ? nullptr : found->second;
}

Accessible* object_for(Kind kind, HWND hwnd, int index) {
    if (Accessible* made = object_if_made(kind, hwnd, index))
        return made;
    if (!IsWindow(hwnd) || (kind == Kind::Window && is_part_window(hwnd)))
        return nullptr;
    Accessible probe{};
    probe.kind = kind;
    probe.hwnd = hwnd;
    probe.index = index;
    AtkRole role = role_of(&probe);
    GType type = type_for(kind, role);
    // A static that answers clicks (a colour swatch) is pressed like a button.
    if (role == ATK_ROLE_LABEL && (GetWindowLongA(hwnd, GWL_STYLE) & SS_NOTIFY))
        type = pn_action_accessible_get_type();
    // An edit that takes only digits holds a number too.
    if (role == ATK_ROLE_ENTRY && (GetWindowLongA(hwnd, GWL_STYLE) & ES_NUMBER))
        type = pn_number_accessible_get_type();
    auto* object = static_cast<Accessible*>(g_object_new(type, nullptr));
    object->kind = kind;
    object->hwnd = hwnd;
    object->index = index;
    object->told_states = states_of(object);
    // A window on the screen before anyone asked was created long ago.
    object->told_created = kind == Kind::Window && IsWindowVisible(hwnd);
    object->told_role = role;
    object->told_name = g_strdup(name_of(object).c_str());
    object->told_description = g_strdup(description_of(object).c_str());
    if (role == ATK_ROLE_ENTRY || role == ATK_ROLE_PASSWORD_TEXT) {
        object->told_text = g_strdup(pn::access::code_page_text(hwnd).c_str());
        object->told_caret = caret_of(hwnd);
        std::tie(object->told_selection_start, object->told_selection_end) = selection_of(hwnd);
    }
    g_objects[Key{static_cast<int>(kind), hwnd, index}] = object;
    return object;
}

// Returns a reference to the single record, so the event code can assign through it and states_of
// reads the same one.
OpenMenu& open_menu() {
    static OpenMenu menu;
    return menu;
}

Accessible* application_object() {
    // Made on first use and kept until forget_everything, after which a new call makes a new one.
    if (!g_application) {
        g_application = static_cast<Accessible*>(g_object_new(pn_application_accessible_get_type(), nullptr));
        g_application->kind = Kind::Application;
    }
    return g_application;
}

void set_application_name(const char* name) {
    g_application_name = name ? name : "";
}

void forget_window(HWND hwnd) {
    for (auto it = g_objects.begin(); it != g_objects.end();) {
        // The kind is ignored, so a combo box goes together with its list and entries, and a
        // window with its system menu and items.
        if (std::get<1>(it->first) == hwnd) {
            Accessible* object = it->second;
            // Taken out of the map and cut off from the window before the signal, so that a
            // handler neither finds it again nor reads from the dead window.
            it = g_objects.erase(it);
            object->hwnd = nullptr;
            atk_object_notify_state_change(ATK_OBJECT(object), ATK_STATE_DEFUNCT, TRUE);
            // Gives up the registry's reference only. A client that holds its own keeps an object
            // that answers as defunct.
            g_object_unref(object);
        } else {
            ++it;
        }
    }
}

// Releases everything at once without sending signals. Objects that clients still hold lose their
// window handle and answer as defunct.
void forget_everything() {
    for (auto& [key, object] : g_objects) {
        object->hwnd = nullptr;
        g_object_unref(object);
    }
    g_objects.clear();
    g_top_levels.clear();
    if (g_application)
        g_object_unref(g_application);
    g_application = nullptr;
}

Accessible* top_level_at(int index) {
    for (HWND hwnd : g_top_levels) {
        if (!IsWindow(hwnd))
            continue;
        // The index counts down over live windows only. With a dead window followed by B and C,
        // index 1 skips the dead one, drops to 0 at B and returns C.
        if (index-- == 0)
            return object_for(Kind::Window, hwnd);
    }
    return nullptr;
}

void add_top_level(HWND hwnd) {
    // A window that is already listed is not added twice, which would give it two places among the
    // children.
    if (!is_part_window(hwnd) && !is_published_top_level(hwnd))
        g_top_levels.push_back(hwnd);
}

void remove_top_level(HWND hwnd) {
    // Takes out the handle if it is there and leaves the order of the others, on which their
    // indices depend.
    g_top_levels.erase(std::remove(g_top_levels.begin(), g_top_levels.end(), hwnd), g_top_levels.end());
}

bool is_published_top_level(HWND hwnd) {
    return std::find(g_top_levels.begin(), g_top_levels.end(), hwnd) != g_top_levels.end();
}

} // namespace pn::access
