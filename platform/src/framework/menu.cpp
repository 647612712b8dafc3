// CMenu: the framework's thin object around an HMENU, and the map that lets
// FromHandle hand out one object per menu. Temporary objects for menus that no
// CMenu holds live in that map until their menu is gone.
#include <platform/afx_core.h>
#include <platform/afx_menu.h>

#include <memory>
#include <unordered_map>

namespace {

// Pairs menu handles with CMenu objects through two tables: one of objects that hold a menu
// themselves, entered by Attach and left by Detach, and one of temporary objects that FromHandle
// makes and the table owns. A temporary has its handle cleared before it is freed, so that its
// destructor leaves the menu alone. Creation goes through Attach and destruction through Detach,
// which keeps the tables in step with the handles. The other methods hand the stored handle to the
// menu functions.
struct MenuMap {
    std::unordered_map<HMENU, CMenu*> attached;
    std::unordered_map<HMENU, std::unique_ptr<CMenu>> temporary;

    // Frees the temporary objects whose menus were destroyed meanwhile, so the
    // map holds no more than the menus alive now.
    void forget_dead_menus() {
        for (auto it = temporary.begin(); it != temporary.end();) {
            if (!IsMenu(it->first)) {
                it->second->m_hMenu = nullptr;
                it = temporary.erase(it);
            } else {
                ++it;
            }
        }
        // These objects belong to other code, so only the entry goes and nothing is freed.
        for (auto it = attached.begin(); it != attached.end();)
            it = IsMenu(it->first) ? std::next(it) : attached.erase(it);
    }
};

// Never destroyed: CMenu objects with static lifetime may still detach from it
// while the process ends.
MenuMap& menu_map() {
    static MenuMap* map = new MenuMap;
    return *map;
}

} // namespace

CMenu::CMenu() : m_hMenu(nullptr) {}

CMenu::~CMenu() {
    // A temporary object does not own its menu. Any other object that still has a handle takes the
    // menu with it; call Detach first to keep the menu.
    if (m_hMenu != nullptr && menu_map().temporary.count(m_hMenu) == 0)
        DestroyMenu();
}

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu) {
    if (!IsMenu(hMenu))
        return nullptr;
    MenuMap& map = menu_map();
    map.forget_dead_menus();
    if (auto it = map.attached.find(hMenu); it != map.attached.end())
        return it->second;
    // Indexing adds an empty slot for an unknown menu; a later call finds it filled and returns
    // the same object.
    auto& slot = map.temporary[hMenu];
    if (!slot) {
        slot = std::make_unique<CMenu>();
        slot->m_hMenu = hMenu;
    }
    return slot.get();
}

BOOL CMenu::Attach(HMENU hMenu) {
    if (m_hMenu != nullptr || !IsMenu(hMenu))
        return FALSE;
    MenuMap& map = menu_map();
    if (map.attached.count(hMenu) != 0)
        return FALSE; // one object per menu
    // The menu gets a permanent object now, so the temporary one is freed, and pointers that
    // FromHandle gave out for it end here.
    if (auto it = map.temporary.find(hMenu); it != map.temporary.end()) {
        it->second->m_hMenu = nullptr;
        map.temporary.erase(it);
    }
    m_hMenu = hMenu;
    map.attached[hMenu] = this;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU hMenu = m_hMenu;
    if (hMenu != nullptr)
        menu_map().attached.erase(hMenu);
    m_hMenu = nullptr;
    return hMenu;
}

BOOL CMenu::CreateMenu() {
    // A failed creation yields null, which Attach refuses, so the result is FALSE.
    return Attach(::CreateMenu());
}
BOOL CMenu::CreatePopupMenu() {
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::DestroyMenu() {
    if (m_hMenu == nullptr)
        return FALSE;
    // Detach runs first, so the map entry is gone before the menu is.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::InsertMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::ModifyMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) {
    return ::RemoveMenu(m_hMenu, nPosition, nFlags);
}
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) {
    return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
    return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck);
}
UINT CMenu::GetMenuItemCount() const {
    // An error result of -1 becomes 0xFFFFFFFF here.
    return static_cast<UINT>(::GetMenuItemCount(m_hMenu));
}
UINT CMenu::GetMenuItemID(int nPos) const {
    return ::GetMenuItemID(m_hMenu, nPos);
}
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const {
    return ::GetMenuState(m_hMenu, nID, nFlags);
}
int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const {
    return ::GetMenuStringA(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}
CMenu* CMenu::GetSubMenu(int nPos) const {
    // An item without a submenu gives null, which FromHandle turns into nullptr.
    return FromHandle(::GetSubMenu(m_hMenu, nPos));
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr,
                            lpRect);
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const {
    // With bRevert set, the system call resets the menu and returns null, so the result is
    // nullptr.
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}
