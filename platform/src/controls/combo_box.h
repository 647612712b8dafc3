// What the combo box's field (combo_box.cpp) and its drop-down list
// (combo_list.cpp) share: the combo box's state, and the list's operations.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "controls/control_common.h"

namespace pn::controls {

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
    // The first bytes of a character of several bytes typed one at a time.
    std::string pending;

    int count() const { return static_cast<int>(items.size()); }
    bool valid(int index) const { return index >= 0 && index < count(); }
    int item_height() const { return std::max(1, metrics.height); }
};

inline StateTable<ComboState>& combos() {
    static StateTable<ComboState> table;
    return table;
}

inline int field_height(const ComboState& state) {
    // The sunken edge (2 each side) and a pixel of air above and below the text.
    return state.item_height() + 6;
}

// The list's rows that fit its height, one at least.
int visible_rows(HWND list, const ComboState& state);
// Scrolls the list so that the highlighted item shows.
void keep_hot_visible(ComboState& state);
// Drops the list down below the field (above it where the screen ends), with the
// selection highlighted, and gives it the mouse capture.
void open_list(HWND combo, ComboState& state);
enum class Closing : uint8_t { Choose, Cancel };
// Closes the list; Choose takes the highlighted item, notifying as a choice of
// the user's does.
void close_list(HWND combo, ComboState& state, Closing closing);
// A choice of the user's while the list is up: only the highlight moves.
void move_hot(ComboState& state, int index);
// Answers CB_GETCOMBOBOXINFO for the combo box and for its list alike.
BOOL fill_combo_info(HWND combo, const ComboState& state, COMBOBOXINFO* info);
// Tells a new list which combo box it belongs to.
void attach_list(HWND list, HWND combo);

} // namespace pn::controls
