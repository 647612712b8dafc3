// The menu records behind HMENU handles, shared by the menu calls, the pop-up
// tracker and the system menu. A menu is a list of entries; an entry with a
// pop-up owns that pop-up (its `parent` points back), so a menu tree is a tree
// and destroying its root frees all of it exactly once.
#pragma once

#include <string>
#include <vector>

#include <platform/wintypes.h>

namespace pn::user {

struct MenuItem {
    UINT flags = 0;  // MF_SEPARATOR, MF_POPUP, MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_DEFAULT
    UINT_PTR id = 0; // the command; 0 for separators and pop-ups
    HMENU popup = nullptr;
    std::string text; // with '&' before the letter that chooses the entry

    bool is_separator() const;
    bool is_popup() const;
    bool is_enabled() const;
    // The letter after the first single '&', lower-cased, or 0.
    char mnemonic() const;
};

struct Menu {
    std::vector<MenuItem> items;
    HMENU handle = nullptr;
    HMENU parent = nullptr;      // the menu whose entry owns this one
    bool popup = false;          // made by CreatePopupMenu
    HWND system_owner = nullptr; // set on a window's system menu
};

Menu* menu_from_handle(HMENU menu);

// The index of the entry that uPosition/uFlags names, searching pop-ups for
// MF_BYCOMMAND as the platform does. `owner` receives the menu that holds it.
int find_menu_item(Menu* menu, UINT position, UINT flags, Menu** owner);

} // namespace pn::user
