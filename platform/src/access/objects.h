// The accessible objects: one GObject type per set of ATK interfaces, each
// instance standing for a window or for a part of one (a combo box's list and
// its entries, a window's system menu and its items). An object reads its
// window afresh on every question, so it never holds a stale copy; it keeps only
// what it last told the bus (states, an edit's text), to say what changed.
#pragma once

#include <atk/atk.h>

#include <platform/windows.h>

#include <string>
#include <utility>
#include <vector>
#include <string_view>

namespace pn::access {

enum class Kind : uint8_t {
    Application, // the root: the program, its top-level windows its children
    Window,      // a window of the window system
    ComboList,   // a combo box's list (window: the combo box)
    ListItem,    // one entry of that list (index)
    SystemMenu,  // a window's system menu (window: the window)
    MenuItem,    // one item of it (index)
    Cell,        // one item of a custom control that answers as a list does (index)
};

struct Accessible {
    AtkObject parent_instance;
    Kind kind;
    HWND hwnd; // null once the window is gone: the object is defunct
    int index;
    guint64 told_states; // bit (1 << AtkStateType) for each state last told
    AtkRole told_role;
    bool told_created;         // a top-level window's window:create went out (since it was last hidden)
    gchar* told_text;          // an edit's text as last told, in the code page
    gint told_caret;           // an edit's caret as last told, in characters
    gint told_selection_start; // and its selection (start == end: none)
    gint told_selection_end;
    gchar* told_name; // the name and description as last told (UTF-8)
    gchar* told_description;
    // ATK hands out names and descriptions as borrowed strings: they live here
    // until the next question.
    gchar* name;
    gchar* description;
};

// The object standing for a window or a part of one, made on first use; null for
// a window that is gone or that is not shown to the bus (a combo box's pop-up
// list, a menu's pop-up window). Borrowed: the registry keeps it.
Accessible* object_for(Kind kind, HWND hwnd, int index = -1);
Accessible* object_if_made(Kind kind, HWND hwnd, int index = -1);
Accessible* application_object();
void set_application_name(const char* name);
// The window is gone: its objects become defunct and the registry lets them go.
void forget_window(HWND hwnd);
void forget_everything();

// The system menu on the screen, as the window system told it: the window it
// belongs to (null while none is open) and its highlighted item (-1: none).
struct OpenMenu {
    HWND owner = nullptr;
    int item = -1;
};
OpenMenu& open_menu();

// The top-level windows in the order they were made; top_level_at counts only
// those still alive.
Accessible* top_level_at(int index);
void add_top_level(HWND hwnd);
void remove_top_level(HWND hwnd);
bool is_published_top_level(HWND hwnd);

// Questions about a window or part (describe.cpp).
AtkRole role_of(const Accessible* object);
std::string name_of(const Accessible* object); // UTF-8
std::string description_of(const Accessible* object);
guint64 states_of(const Accessible* object);
int child_count(const Accessible* object);
Accessible* child_at(const Accessible* object, int index);
Accessible* parent_of(const Accessible* object);
RECT screen_rect_of(const Accessible* object); // in the program's pixels
// The same in device pixels, where the desktop shows it (empty: not shown).
RECT device_extents(const Accessible* object);
// How a window stands to others: the labels that name it, the controls a label
// names, the radio buttons of its group (itself among them).
struct Relation {
    AtkRelationType type;
    std::vector<HWND> targets;
};
std::vector<Relation> relations_of(const Accessible* object);
// The numbers an edit of digits takes: those its program set, else 0 to the
// largest its length limit holds.
std::pair<double, double> range_of(const Accessible* object);
// A custom control made of items it answers list box messages about (a grid of
// colour swatches): each item is a child of its object.
bool has_cells(HWND hwnd);
// The entry a combo box or its list has selected: the chosen one, or while the
// list is open the list's highlighted one; -1 for none.
int selected_item(const Accessible* object);
// An edit's or a window's text in UTF-8.
std::string text_of(HWND hwnd);
// The same in the program's code page, as the edit holds it.
std::string code_page_text(HWND hwnd);
// A window's class name.
std::string class_of(HWND hwnd);

// What a client's text can put into an edit: `length` bytes of `utf8` at most
// (below 0: all of it), never past its end nor through half a character...
std::string whole_characters(const char* utf8, long long length);
// ...in the code page, without what the edit cannot hold (a single line takes no
// control characters) and no longer than its limit.
std::string typed_text(HWND hwnd, std::string_view utf8);

// The bus counts an edit's text in characters of its UTF-8; the edit counts
// bytes of the code page, where one character may take several. One code-page
// character always reads as one UTF-8 character, so a count of code-page
// characters is the bus's count. A byte inside a character counts only the
// characters before it; a character past the end is the end.
gint characters_in(std::string_view text, size_t bytes);
size_t byte_of_character(std::string_view text, gint character);

// An edit's caret, and its selection (start == end: none), in characters.
gint caret_of(HWND hwnd);
std::pair<gint, gint> selection_of(HWND hwnd);

// The type to make for a window of this kind and role.
GType type_for(Kind kind, AtkRole role);

} // namespace pn::access
