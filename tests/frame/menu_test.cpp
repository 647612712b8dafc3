// Menus as records: entries, states, texts, and the ownership of pop-ups that
// keeps a menu tree from leaking, freeing twice or looping.
#include <platform/afx_menu.h>
#include <platform/diagnostics.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Exercises the menu functions on bare handles and then through CMenu, without showing a menu.
// Entries are built, looked up by position or by command, changed and removed, and the results are
// compared with literal values. Ownership is checked through the count of live menus: a test notes
// it before creating menus and expects the same number at the end, so a menu that is never
// destroyed shows up as a difference. For that reason the destroying calls are part of what is
// tested and cannot be dropped as mere tidying.
size_t live_menus() {
    return PnLiveObjects(pn::ObjectKind::Menu);
}

// Builds the string from the returned length, so a lookup that copies nothing gives an empty
// string; that is how a separator compares equal to "". Texts longer than 63 characters would be
// cut by the buffer.
std::string menu_string(HMENU menu, UINT item, UINT flags) {
    char buffer[64] = {};
    int length = GetMenuStringA(menu, item, buffer, sizeof buffer, flags);
    return std::string(buffer, static_cast<size_t>(length));
}

TEST(Menu, EntriesKeepTheirOrderIdsTextsAndStates) {
    const size_t before = live_menus();
    HMENU menu = CreatePopupMenu();
    ASSERT_TRUE(IsMenu(menu));
    EXPECT_EQ(live_menus(), before + 1);

    ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 0xF010, "&Move"));
    ASSERT_TRUE(AppendMenuA(menu, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuA(menu, MF_STRING | MF_GRAYED, 0xF060, "&Close"));
    // The two insertions put entries before existing ones: position 0 makes Restore first, and
    // naming command 0xF060 puts 16 just before Close. The order becomes Restore, Move, separator,
    // 16, Close.
    ASSERT_TRUE(InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, 0xF120, "&Restore"));
    ASSERT_TRUE(InsertMenuA(menu, 0xF060, MF_BYCOMMAND | MF_STRING, 16, "&About Pennora..."));

    struct Expected {
        UINT id;
        const char* text;
        UINT state;
    };
    const Expected expected[] = {
        {0xF120, "&Restore", MF_STRING},      {0xF010, "&Move", MF_STRING},  {0, "", MF_SEPARATOR},
        {16, "&About Pennora...", MF_STRING}, {0xF060, "&Close", MF_GRAYED},
    };
    // An assertion that stops the test, because the loop below relies on exactly five entries.
    ASSERT_EQ(GetMenuItemCount(menu), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GetMenuItemID(menu, i), expected[i].id);
        EXPECT_EQ(menu_string(menu, static_cast<UINT>(i), MF_BYPOSITION), expected[i].text);
        EXPECT_EQ(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION), expected[i].state);
    }

    // Both state calls report the state from before the change, so the new state is read
    // separately with GetMenuState. An unknown command yields -1, which cannot be mistaken for a
    // previous state.
    EXPECT_EQ(EnableMenuItem(menu, 0xF060, MF_ENABLED), MF_GRAYED) << "returns the previous state";
    EXPECT_EQ(GetMenuState(menu, 0xF060, MF_BYCOMMAND), 0u);
    EXPECT_EQ(EnableMenuItem(menu, 0xBAD, MF_GRAYED), -1);
    EXPECT_EQ(CheckMenuItem(menu, 16, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(GetMenuState(menu, 16, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));

    EXPECT_TRUE(DeleteMenu(menu, 0xF120, MF_BYCOMMAND));
    // Positions close up after a deletion: with Restore gone, position 0 is Move, and taking that
    // out too leaves the separator, 16 and Close.
    EXPECT_TRUE(RemoveMenu(menu, 0, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(menu), 3);
    EXPECT_EQ(GetMenuItemID(menu, 0), 0u) << "the separator is first now";

    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_EQ(live_menus(), before);
}

TEST(Menu, TextCopiesAreBoundedAndTerminated) {
    HMENU menu = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 7, "&Seven"));
    // Filled with 'x' so that a missing terminator would be noticed. Four bytes hold three
    // characters and the zero, hence "&Se" and a result of 3.
    char small[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(GetMenuStringA(menu, 7, small, sizeof small, MF_BYCOMMAND), 3);
    EXPECT_STREQ(small, "&Se");
    EXPECT_EQ(GetMenuStringA(menu, 7, nullptr, 0, MF_BYCOMMAND), 6) << "a null buffer asks for the length";
    // A real buffer of size 0 differs from a null one: it has no room even for the terminator, and
    // the result is 0 and not the length. An unknown command gives 0 as well.
    EXPECT_EQ(GetMenuStringA(menu, 7, small, 0, MF_BYCOMMAND), 0);
    EXPECT_EQ(GetMenuStringA(menu, 8, small, sizeof small, MF_BYCOMMAND), 0);
    DestroyMenu(menu);
}

TEST(Menu, BadHandlesAndBadEntriesAreRefused) {
    // Destroyed at once to get a handle that was valid earlier; such a handle must be refused just
    // like null and a number that no call here returned.
    HMENU stale = CreatePopupMenu();
    DestroyMenu(stale);
    const HMENU bad[] = {nullptr, stale, reinterpret_cast<HMENU>(uintptr_t{0x1234567})};
    for (HMENU menu : bad) {
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(menu));
        EXPECT_FALSE(IsMenu(menu));
        EXPECT_FALSE(DestroyMenu(menu));
        EXPECT_FALSE(AppendMenuA(menu, MF_STRING, 1, "x"));
        EXPECT_FALSE(InsertMenuA(menu, 0, MF_BYPOSITION, 1, "x"));
        EXPECT_FALSE(RemoveMenu(menu, 0, MF_BYPOSITION));
        EXPECT_EQ(GetMenuItemCount(menu), -1);
        // Failure values differ by function: the count and the lookups of identifiers and states
        // give -1, while the sub-menu and the object lookup give null.
        EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(-1));
        EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION), static_cast<UINT>(-1));
        EXPECT_EQ(GetSubMenu(menu, 0), nullptr);
        EXPECT_EQ(CMenu::FromHandle(menu), nullptr);
    }

    HMENU menu = CreatePopupMenu();
    EXPECT_FALSE(AppendMenuA(menu, MF_STRING, 1, nullptr)) << "a text entry needs its text";
    EXPECT_FALSE(AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(stale), "Sub"));
    // By command the 99 must name an existing entry, but by position it is only an index, and one
    // beyond the end means append. The menu then holds a single entry at position 0, so both -1
    // and 1 are out of range below.
    EXPECT_FALSE(InsertMenuA(menu, 99, MF_BYCOMMAND, 1, "x")) << "no entry 99 to insert before";
    EXPECT_TRUE(InsertMenuA(menu, 99, MF_BYPOSITION, 1, "x")) << "a position past the end appends";
    EXPECT_EQ(GetMenuItemID(menu, -1), static_cast<UINT>(-1));
    EXPECT_EQ(GetMenuItemID(menu, 1), static_cast<UINT>(-1));
    DestroyMenu(menu);
}

TEST(Menu, PopupsBelongToTheEntryThatHoldsThem) {
    const size_t before = live_menus();
    HMENU root = CreateMenu();
    HMENU child = CreatePopupMenu();
    HMENU grandchild = CreatePopupMenu();
    // The tree is built from the leaf upwards: grandchild into child, then child into root. From
    // there on, destroying the root is enough to free the three menus.
    ASSERT_TRUE(AppendMenuA(grandchild, MF_STRING, 42, "&Deep"));
    ASSERT_TRUE(AppendMenuA(child, MF_POPUP, reinterpret_cast<UINT_PTR>(grandchild), "&More"));
    ASSERT_TRUE(AppendMenuA(root, MF_POPUP, reinterpret_cast<UINT_PTR>(child), "&File"));

    EXPECT_EQ(GetSubMenu(root, 0), child);
    EXPECT_EQ(GetMenuItemID(root, 0), static_cast<UINT>(-1)) << "a pop-up entry has no command";
    // For a pop-up entry the state carries the number of entries of its sub-menu in the high byte;
    // child holds one entry, hence 1 << 8.
    EXPECT_EQ(GetMenuState(root, 0, MF_BYPOSITION), static_cast<UINT>(MF_POPUP | (1u << 8)));
    EXPECT_EQ(menu_string(root, 42, MF_BYCOMMAND), "&Deep") << "by command searches pop-ups";

    // A pop-up has one owner, and a menu never contains itself.
    EXPECT_FALSE(AppendMenuA(root, MF_POPUP, reinterpret_cast<UINT_PTR>(child), "Again"));
    // The root already contains grandchild by way of child, so this would close a ring through two
    // levels. Checking only for a menu added directly to itself, as in the next line, would miss
    // it.
    EXPECT_FALSE(AppendMenuA(grandchild, MF_POPUP, reinterpret_cast<UINT_PTR>(root), "Loop"));
    EXPECT_FALSE(AppendMenuA(child, MF_POPUP, reinterpret_cast<UINT_PTR>(child), "Self"));

    // Removing hands the pop-up back; it can then go elsewhere.
    ASSERT_TRUE(RemoveMenu(child, 0, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(grandchild));
    ASSERT_TRUE(AppendMenuA(root, MF_POPUP, reinterpret_cast<UINT_PTR>(grandchild), "&Edit"));

    // Destroying an entered pop-up takes its entry out of its owner.
    ASSERT_TRUE(DestroyMenu(grandchild));
    EXPECT_EQ(GetMenuItemCount(root), 1);

    // Destroying the root frees the whole tree once.
    ASSERT_TRUE(DestroyMenu(root));
    EXPECT_FALSE(IsMenu(child));
    EXPECT_EQ(live_menus(), before);
}

TEST(CMenuObject, OneObjectPerMenuAndAttachedMenusDieWithTheirObject) {
    const size_t before = live_menus();
    HMENU foreign = CreatePopupMenu();
    // The object is obtained from the handle and not created by the test, so the test never
    // deletes it. Asking again must give the same pointer.
    CMenu* temporary = CMenu::FromHandle(foreign);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hMenu, foreign);
    EXPECT_EQ(CMenu::FromHandle(foreign), temporary);
    EXPECT_TRUE(temporary->AppendMenu(MF_SEPARATOR));
    EXPECT_TRUE(temporary->AppendMenu(MF_STRING, 16, "&About Pennora..."));
    EXPECT_EQ(temporary->GetMenuItemCount(), 2u);
    EXPECT_EQ(temporary->GetMenuItemID(1), 16u);
    DestroyMenu(foreign);

    {
        // Its destructor destroys the menu at the end of the block, which the live count checks
        // afterwards. The refused Attach matters for the same reason: two objects holding one
        // handle would both try to destroy it.
        CMenu owned;
        ASSERT_TRUE(owned.CreatePopupMenu());
        EXPECT_EQ(CMenu::FromHandle(owned.m_hMenu), &owned);
        CMenu other;
        EXPECT_FALSE(other.Attach(owned.m_hMenu)) << "one object per menu";
    }
    EXPECT_EQ(live_menus(), before);

    CMenu keeper;
    ASSERT_TRUE(keeper.CreateMenu());
    // Detach hands the menu to the caller, so keeper's destructor no longer frees it and the test
    // has to destroy it itself.
    HMENU kept = keeper.Detach();
    EXPECT_EQ(keeper.m_hMenu, nullptr);
    EXPECT_TRUE(IsMenu(kept));
    DestroyMenu(kept);
    EXPECT_EQ(live_menus(), before);
}

} // namespace
