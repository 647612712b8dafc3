// Menus as records of the handle table: creation, entries, their states and
// texts. Every call checks its handle first, so a stale or made-up HMENU is a
// plain failure result; the ownership rules (a pop-up belongs to the one entry
// that holds it) keep a menu tree free of cycles and of double frees.
#include <platform/menus.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/handle_table.h"
#include "user/menu_model.h"

namespace pn::user {

namespace {

// Keeps menus as lists of entries reached through the shared handle table. Calls that add or
// change an entry first have make_item build and vet it on the side, then store it in a list, then
// call adopt so that a pop-up's parent names the menu holding it. Calls that address an entry go
// through find_menu_item, which may answer with a nested menu, so they work on the owner it
// reports and not on the menu passed in. Removal runs the other way: the entry leaves its list,
// and destroy_tree frees what hung from it.
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT | MF_HILITE;
// All bits set. EnableMenuItem hands this on as a BOOL of -1, so a failure there is nonzero too
// and has to be told apart by value.
constexpr UINT kFailed = static_cast<UINT>(-1);

// A menu bar across a window's top, or a menu that pops up: drop-downs, the
// system menu, context menus.
enum class MenuKind : uint8_t { Bar, Popup };

// The record learns its own handle only after the table has issued one; adopt and destroy_tree
// both depend on that field. A full or failing table answers 0, and the record is freed here
// because nothing else refers to it.
HMENU make_menu(MenuKind kind) {
    auto* menu = new Menu;
    menu->popup = kind == MenuKind::Popup;
    uintptr_t raw = handles().add(ObjectKind::Menu, menu);
    if (raw == 0) {
        delete menu;
        return nullptr;
    }
    menu->handle = make_handle<HMENU>(raw);
    return menu->handle;
}

// Frees the pop-ups below first, then the menu itself. It doesn't touch the entry that holds this
// menu in its parent, so the caller must erase or overwrite that entry.
void destroy_tree(Menu* menu) {
    for (MenuItem& item : menu->items) {
        if (Menu* child = item.is_popup() ? menu_from_handle(item.popup) : nullptr) {
            child->parent = nullptr;
            destroy_tree(child);
        }
    }
    // The handle goes before the record, so a lookup can't return freed memory.
    handles().remove(raw_handle(menu->handle), ObjectKind::Menu);
    delete menu;
}

// Walks up the parent links from menu. It ends because make_item and InsertMenuA refuse any link
// that would close a loop.
bool is_ancestor_or_self(Menu* candidate, Menu* menu) {
    for (Menu* at = menu; at != nullptr; at = menu_from_handle(at->parent)) {
        if (at == candidate)
            return true;
    }
    return false;
}

// Builds the entry that AppendMenuA/InsertMenuA/ModifyMenuA describe, refusing
// a text entry without text and a pop-up that cannot be owned here.
bool make_item(Menu* menu, UINT flags, UINT_PTR id, LPCSTR text, const MenuItem* replacing, MenuItem* out) {
    MenuItem item;
    // Position and other request bits are dropped here, so the stored flags describe the entry
    // alone.
    item.flags = flags & (kStateFlags | MF_SEPARATOR | MF_POPUP);
    if (flags & (MF_BITMAP | MF_OWNERDRAW))
        return false; // only text entries are drawn by this platform
    if (flags & MF_SEPARATOR) {
        // A separator needs no text and ignores the id, so a pop-up bit left on it would claim a
        // menu that it doesn't hold.
        item.flags &= ~MF_POPUP;
        *out = item;
        return true;
    }
    if (text == nullptr)
        return false;
    item.text = text;
    if (flags & MF_POPUP) {
        HMENU popup_handle = make_handle<HMENU>(id);
        Menu* popup = menu_from_handle(popup_handle);
        // The parent test below can't catch every loop: if root A holds B, then adding A to B
        // finds A without a parent, and only the ancestor walk refuses it. A window's system menu
        // can't become a submenu either.
        if (popup == nullptr || popup->system_owner != nullptr || is_ancestor_or_self(popup, menu))
            return false;
        // Lets ModifyMenuA give an entry new text or states while it keeps the pop-up it already
        // owns.
        bool already_here = replacing != nullptr && replacing->popup == popup_handle;
        if (popup->parent != nullptr && !already_here)
            return false;
        item.popup = popup_handle;
    } else {
        item.id = id;
    }
    *out = item;
    return true;
}

// Call this once the entry is stored. The parent link is what makes make_item refuse the same
// pop-up for a second entry.
void adopt(Menu* menu, const MenuItem& item) {
    if (Menu* popup = item.is_popup() ? menu_from_handle(item.popup) : nullptr)
        popup->parent = menu->handle;
}

} // namespace

bool MenuItem::is_separator() const {
    return (flags & MF_SEPARATOR) != 0;
}
bool MenuItem::is_popup() const {
    return (flags & MF_POPUP) != 0;
}
bool MenuItem::is_enabled() const {
    return !is_separator() && (flags & (MF_GRAYED | MF_DISABLED)) == 0;
}

// In "Save && E&xit" the doubled ampersand is skipped as a pair and the result is 'x'. An
// ampersand at the very end has no letter after it and is ignored.
char MenuItem::mnemonic() const {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i; // "&&" shows one ampersand
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

Menu* menu_from_handle(HMENU menu) {
    return lookup<Menu>(menu, ObjectKind::Menu);
}

// By command, the search goes depth first and the first match wins. An entry that opens a pop-up
// is searched through but never matched itself, so it can be reached by position only. A null menu
// gives -1, which lets callers pass an unchecked lookup result; owner is written only on success.
int find_menu_item(Menu* menu, UINT position, UINT flags, Menu** owner) {
    if (menu == nullptr)
        return -1;
    if (flags & MF_BYPOSITION) {
        if (position >= menu->items.size())
            return -1;
        *owner = menu;
        return static_cast<int>(position);
    }
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem& item = menu->items[i];
        if (item.is_popup()) {
            int found = find_menu_item(menu_from_handle(item.popup), position, flags, owner);
            if (found >= 0)
                return found;
        } else if (!item.is_separator() && item.id == position) {
            *owner = menu;
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace pn::user

using pn::user::Menu;
using pn::user::menu_from_handle;
using pn::user::MenuItem;

HMENU WINAPI CreateMenu() {
    return pn::user::make_menu(pn::user::MenuKind::Bar);
}
HMENU WINAPI CreatePopupMenu() {
    return pn::user::make_menu(pn::user::MenuKind::Popup);
}

BOOL WINAPI IsMenu(HMENU hMenu) {
    return menu_from_handle(hMenu) != nullptr;
}

BOOL WINAPI DestroyMenu(HMENU hMenu) {
    Menu* menu = menu_from_handle(hMenu);
    if (menu == nullptr)
        return FALSE;
    // The parent's entry is erased as well, or it would keep a handle to a menu that no longer
    // exists.
    if (Menu* parent = menu_from_handle(menu->parent)) {
        auto& items = parent->items;
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [&](const MenuItem& item) { return item.popup == hMenu; }),
                    items.end());
    }
    pn::user::destroy_tree(menu);
    return TRUE;
}

BOOL WINAPI AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
    Menu* menu = menu_from_handle(hMenu);
    MenuItem item;
    if (menu == nullptr || !pn::user::make_item(menu, uFlags, uIDNewItem, lpNewItem, nullptr, &item))
        return FALSE;
    menu->items.push_back(item);
    pn::user::adopt(menu, item);
    return TRUE;
}

BOOL WINAPI InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
    Menu* menu = menu_from_handle(hMenu);
    MenuItem item;
    if (menu == nullptr || !pn::user::make_item(menu, uFlags, uIDNewItem, lpNewItem, nullptr, &item))
        return FALSE;
    Menu* owner = menu;
    int index = pn::user::find_menu_item(menu, uPosition, uFlags & MF_BYPOSITION, &owner);
    // A position past the end appends: with three entries, position 0xFFFFFFFF becomes index 3.
    if (index < 0) {
        if (!(uFlags & MF_BYPOSITION))
            return FALSE; // no entry with that command to insert before
        owner = menu;
        index = static_cast<int>(menu->items.size());
    }
    // make_item checked for loops against the menu passed in, but a search by command may have
    // landed in a submenu, so the check is repeated for the real owner.
    if (item.is_popup() && pn::user::is_ancestor_or_self(menu_from_handle(item.popup), owner))
        return FALSE;
    owner->items.insert(owner->items.begin() + index, item);
    pn::user::adopt(owner, item);
    return TRUE;
}

BOOL WINAPI ModifyMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
    Menu* menu = menu_from_handle(hMenu);
    Menu* owner = nullptr;
    int index = pn::user::find_menu_item(menu, uPosition, uFlags & MF_BYPOSITION, &owner);
    if (index < 0)
        return FALSE;
    MenuItem& old_item = owner->items[static_cast<size_t>(index)];
    MenuItem item;
    // Vetting comes before anything is destroyed, so a refused change leaves the old entry and its
    // pop-up intact.
    if (!pn::user::make_item(owner, uFlags, uIDNewItem, lpNewItem, &old_item, &item))
        return FALSE;
    // A pop-up that the new entry doesn't keep is destroyed with its whole tree; turning the entry
    // into plain text counts, since its popup is then null.
    if (old_item.is_popup() && old_item.popup != item.popup) {
        if (Menu* dropped = menu_from_handle(old_item.popup))
            pn::user::destroy_tree(dropped);
    }
    old_item = item;
    pn::user::adopt(owner, item);
    return TRUE;
}

// What becomes of the menu that an entry taken out opened: the caller keeps it
// (RemoveMenu), or it goes with the entry (DeleteMenu).
namespace {
enum class Submenu : uint8_t { Kept, Destroyed };
} // namespace

static BOOL take_item_out(HMENU hMenu, UINT uPosition, UINT uFlags, Submenu submenu) {
    Menu* owner = nullptr;
    int index = pn::user::find_menu_item(menu_from_handle(hMenu), uPosition, uFlags & MF_BYPOSITION, &owner);
    if (index < 0)
        return FALSE;
    // Copied because the erase below would invalidate a reference into the list.
    MenuItem item = owner->items[static_cast<size_t>(index)];
    owner->items.erase(owner->items.begin() + index);
    if (Menu* popup = item.is_popup() ? menu_from_handle(item.popup) : nullptr) {
        // Without a parent, a kept pop-up can be attached to another entry later.
        popup->parent = nullptr;
        if (submenu == Submenu::Destroyed)
            pn::user::destroy_tree(popup);
    }
    return TRUE;
}

BOOL WINAPI RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
    return take_item_out(hMenu, uPosition, uFlags, Submenu::Kept);
}

BOOL WINAPI DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
    return take_item_out(hMenu, uPosition, uFlags, Submenu::Destroyed);
}

// Replaces just the bits in mask and returns their former values. With mask 0x3, an entry at 0x9
// (greyed and checked) that is given MF_ENABLED, which is 0, becomes 0x8, and the call returns
// 0x1.
static UINT change_state(HMENU hMenu, UINT item_position, UINT flags, UINT mask) {
    Menu* owner = nullptr;
    int index =
        pn::user::find_menu_item(menu_from_handle(hMenu), item_position, flags & MF_BYPOSITION, &owner);
    if (index < 0)
        return pn::user::kFailed;
    MenuItem& item = owner->items[static_cast<size_t>(index)];
    UINT previous = item.flags & mask;
    item.flags = (item.flags & ~mask) | (flags & mask);
    return previous;
}

BOOL WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
    return static_cast<BOOL>(change_state(hMenu, uIDEnableItem, uEnable, MF_GRAYED | MF_DISABLED));
}

DWORD WINAPI CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
    return change_state(hMenu, uIDCheckItem, uCheck, MF_CHECKED);
}

int WINAPI GetMenuItemCount(HMENU hMenu) {
    Menu* menu = menu_from_handle(hMenu);
    return menu == nullptr ? -1 : static_cast<int>(menu->items.size());
}

// A pop-up entry gives the same result as a bad position, while a separator gives 0.
UINT WINAPI GetMenuItemID(HMENU hMenu, int nPos) {
    Menu* menu = menu_from_handle(hMenu);
    if (menu == nullptr || nPos < 0 || static_cast<size_t>(nPos) >= menu->items.size())
        return pn::user::kFailed;
    const MenuItem& item = menu->items[static_cast<size_t>(nPos)];
    return item.is_popup() ? pn::user::kFailed : static_cast<UINT>(item.id);
}

HMENU WINAPI GetSubMenu(HMENU hMenu, int nPos) {
    Menu* menu = menu_from_handle(hMenu);
    if (menu == nullptr || nPos < 0 || static_cast<size_t>(nPos) >= menu->items.size())
        return nullptr;
    const MenuItem& item = menu->items[static_cast<size_t>(nPos)];
    return item.is_popup() ? item.popup : nullptr;
}

int WINAPI GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags) {
    Menu* owner = nullptr;
    int index = pn::user::find_menu_item(menu_from_handle(hMenu), uIDItem, flags & MF_BYPOSITION, &owner);
    if (index < 0)
        return 0;
    const std::string& text = owner->items[static_cast<size_t>(index)].text;
    // A null buffer asks for the length, without the terminator. A size of zero or less must stop
    // here, as the subtraction below needs at least 1.
    if (lpString == nullptr || cchMax <= 0)
        return lpString == nullptr ? static_cast<int>(text.size()) : 0;
    // One place is kept for the terminator: a ten-character text with cchMax 5 copies four
    // characters and returns 4.
    size_t count = std::min(text.size(), static_cast<size_t>(cchMax) - 1);
    std::memcpy(lpString, text.data(), count);
    lpString[count] = '\0';
    return static_cast<int>(count);
}

UINT WINAPI GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
    Menu* owner = nullptr;
    int index = pn::user::find_menu_item(menu_from_handle(hMenu), uId, uFlags & MF_BYPOSITION, &owner);
    if (index < 0)
        return pn::user::kFailed;
    const MenuItem& item = owner->items[static_cast<size_t>(index)];
    UINT state = item.flags & (pn::user::kStateFlags | MF_SEPARATOR | MF_POPUP);
    if (Menu* popup = item.is_popup() ? menu_from_handle(item.popup) : nullptr) {
        // For a pop-up, the low byte holds the states and the next byte the entry count, capped at
        // 255 to fit. A greyed pop-up with three entries gives 0x311. Masking to the low byte
        // drops MF_DEFAULT, whose bit would otherwise mix with the count.
        UINT count = static_cast<UINT>(std::min<size_t>(popup->items.size(), 0xFF));
        state = (state & 0xFF) | (count << 8);
    }
    return state;
}
