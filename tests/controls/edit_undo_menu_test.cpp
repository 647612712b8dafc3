// The edit's undo, its own context menu and, on a desktop that has one, the
// selection that a middle click pastes.
#include "dialog_driver.h"

#include "display/display.h"

#include <map>

namespace {

using namespace test;

using EditHistory = FixtureDialog;

// One row of the table below: `change` does the editing, and the text is then compared with
// `changed`, with `undone` after one Ctrl+Z, and with `changed` again after a second.
struct Undoing {
    const char* name;
    // Keys go through the dialog and messages go straight to the edit, which is why a case is
    // handed both windows.
    std::function<void(HWND dialog, HWND edit)> change;
    const char* changed;
    const char* undone;
    // Start and end of the selection after the first Ctrl+Z only. Where the undo brings text back,
    // that text is selected; where it only removes text, the caret stands alone, as in {2, 2}.
    std::pair<DWORD, DWORD> selection_after_undo;
};

// Each case changes the text and takes the change back with Ctrl+Z; a second
// Ctrl+Z takes back the undo. A run of typing, Backspace or Delete is one change.
TEST_F(EditHistory, UndoTakesBackTheLastChangeAndThenItself) {
    const Undoing cases[] = {
        {"a run of typing", [](HWND d, HWND) { type(d, "abc"); }, "abc", "", {0, 0}},
        {"typing over a selection",
         [](HWND d, HWND e) {
             // Setting the text from the program leaves nothing to undo, so Ctrl+Z later goes back
             // to "hello" and not to the empty text before it.
             SetWindowTextA(e, "hello");
             press_with(d, VK_CONTROL, 'A');
             type(d, "XY");
         },
         "XY",
         "hello",
         {0, 5}},
        {"a run of Backspace",
         [](HWND d, HWND e) {
             SetWindowTextA(e, "hello");
             // From the caret at 5, three Backspaces take "o", "l" and "l". One undo must bring
             // all three back, selected as 2 to 5.
             press(d, VK_END);
             press(d, VK_BACK);
             press(d, VK_BACK);
             press(d, VK_BACK);
         },
         "he",
         "hello",
         {2, 5}},
        {"a run of Delete",
         [](HWND d, HWND e) {
             SetWindowTextA(e, "hello");
             // With the caret at 0, two Deletes take "h" and "e" from in front of it, so the
             // restored text is selected as 0 to 2.
             press(d, VK_HOME);
             press(d, VK_DELETE);
             press(d, VK_DELETE);
         },
         "llo",
         "hello",
         {0, 2}},
        {"typing somewhere else starts a new change",
         [](HWND d, HWND) {
             type(d, "ab");
             // Moving the caret ends the run of typing. "X" goes in at 1 as a change of its own,
             // so the undo removes it alone and leaves "ab" with the caret at 1.
             press(d, VK_LEFT);
             type(d, "X");
         },
         "aXb",
         "ab",
         {1, 1}},
        {"a word deleted with Ctrl+Backspace",
         [](HWND d, HWND e) {
             SetWindowTextA(e, "one two");
             press(d, VK_END);
             // From 7 the deletion runs back to the start of the word at 4, so "two" goes and the
             // space before it stays.
             press_with(d, VK_CONTROL, VK_BACK);
         },
         "one ",
         "one two",
         {4, 7}},
        {"a paste",
         [](HWND d, HWND) {
             pn::display::current().set_clipboard_text("123");
             // Typing and pasting are separate changes: the undo takes out "123" and keeps the
             // "ab" typed just before it.
             type(d, "ab");
             press_with(d, VK_CONTROL, 'V');
         },
         "ab123",
         "ab",
         {2, 2}},
        {"a cut",
         [](HWND d, HWND e) {
             SetWindowTextA(e, "keep cut");
             // The range 4 to 8 is " cut" with its leading space, so exactly "keep" remains.
             SendMessageA(e, EM_SETSEL, 4, 8);
             press_with(d, VK_CONTROL, 'X');
         },
         "keep",
         "keep cut",
         {4, 8}},
    };
    HWND edit = item(ID_TEXT);
    for (const Undoing& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty text and also drops the undo that the case before left
        // behind.
        SetWindowTextA(edit, "");
        click(m_dialog, edit);
        c.change(m_dialog, edit);
        // Stops the whole test if the change itself went wrong, since the undo checks below would
        // then start from the wrong text.
        ASSERT_EQ(text_of(edit), c.changed);
        EXPECT_TRUE(SendMessageA(edit, EM_CANUNDO, 0, 0));
        press_with(m_dialog, VK_CONTROL, 'Z');
        EXPECT_EQ(text_of(edit), c.undone);
        EXPECT_EQ(selection_of(edit), c.selection_after_undo);
        // The undo is itself an undoable change, so the same key brings the changed text back.
        // There is no deeper history to walk through.
        press_with(m_dialog, VK_CONTROL, 'Z');
        EXPECT_EQ(text_of(edit), c.changed);
    }
}

TEST_F(EditHistory, AltBackspaceAndTheMessagesUndoAndSomeChangesLeaveNothingToUndo) {
    HWND edit = item(ID_TEXT);
    click(m_dialog, edit);
    type(m_dialog, "abc");
    // The three letters were one run, so a single undo empties the edit. The two messages below
    // then swing the text to "abc" and back to empty.
    press_with(m_dialog, VK_MENU, VK_BACK);
    EXPECT_EQ(text_of(edit), "");
    EXPECT_EQ(SendMessageA(edit, EM_UNDO, 0, 0), TRUE);
    EXPECT_EQ(text_of(edit), "abc");
    SendMessageA(edit, WM_UNDO, 0, 0);
    EXPECT_EQ(text_of(edit), "");
    // Each undo notifies once however many characters it moves, just as each typed letter does.
    EXPECT_EQ(dialog_log().count(ID_TEXT, EN_CHANGE), 6) << "three typed, three undone";

    // What forgets the last change: the program's text, an emptied buffer and a
    // replacement that may not be undone. One that may be, can.
    struct Forgetting {
        const char* name;
        std::function<void()> after_typing;
        bool can_undo;
    };
    // The rows run on the same edit without clearing it, so the text carries over from one row to
    // the next.
    const Forgetting cases[] = {
        {"WM_SETTEXT", [edit] { SetWindowTextA(edit, "set"); }, false},
        {"EM_EMPTYUNDOBUFFER", [edit] { SendMessageA(edit, EM_EMPTYUNDOBUFFER, 0, 0); }, false},
        {"EM_REPLACESEL without undo",
         [edit] { SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("r")); }, false},
        {"EM_REPLACESEL with undo",
         [edit] { SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("r")); }, true},
    };
    for (const Forgetting& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives every row a change that could be undone, so that a refusal afterwards is due to
        // the row's own action.
        type(m_dialog, "xy");
        c.after_typing();
        // Read after the row's action, so any difference found later comes from Ctrl+Z alone. A
        // fixed expected text would not do, because it depends on the rows before.
        const std::string before = text_of(edit);
        EXPECT_EQ(SendMessageA(edit, EM_CANUNDO, 0, 0), c.can_undo ? TRUE : FALSE);
        press_with(m_dialog, VK_CONTROL, 'Z');
        EXPECT_EQ(text_of(edit) != before, c.can_undo);
    }

    // A read-only edit takes no undo from the keyboard; the program may still.
    SetWindowTextA(edit, "");
    // Typed while the edit still accepts input: without a change waiting, the refused keys below
    // would prove nothing.
    type(m_dialog, "ro");
    SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
    press_with(m_dialog, VK_CONTROL, 'Z');
    press_with(m_dialog, VK_MENU, VK_BACK);
    EXPECT_EQ(text_of(edit), "ro");
    SendMessageA(edit, EM_UNDO, 0, 0);
    EXPECT_EQ(text_of(edit), "");
}

// --- the context menu --------------------------------------------------------

struct MenuEntry {
    UINT id;
    std::string text;
    bool greyed;
    bool operator==(const MenuEntry&) const = default;
};

// Watches the edit for the menu that it tracks and keeps its entries.
class MenuWatch {
public:
    // Replaces the edit's window procedure for the lifetime of this object. `g_watch` is set first
    // because the new procedure follows it without a check; only one watch can exist at a time,
    // and the edit must outlive it.
    explicit MenuWatch(HWND edit) : m_edit(edit) {
        g_watch = this;
        m_procedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MenuWatch::procedure)));
    }
    ~MenuWatch() {
        // The old procedure goes back before `g_watch` is cleared, so no message can reach
        // `procedure` while the pointer is null.
        SetWindowLongPtrA(m_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_procedure));
        g_watch = nullptr;
    }
    std::vector<MenuEntry> entries;
    int menus = 0;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        MenuWatch* watch = g_watch;
        // The message carries the popup's handle in `wparam`. The entries are read before the
        // edit's own procedure sees it, so the greying has to be in the menu by then.
        if (message == WM_INITMENUPOPUP) {
            HMENU menu = reinterpret_cast<HMENU>(wparam);
            ++watch->menus;
            watch->entries.clear();
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                const UINT id = GetMenuItemID(menu, i);
                char text[64] = {};
                // Text and state are asked for by position because both separators share the id 0
                // and could not be told apart by it.
                GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
                const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
                watch->entries.push_back({id, text, (state & MF_GRAYED) != 0});
            }
        }
        // Every message goes on to the edit, the observed one included, so watching does not
        // change its behaviour.
        return CallWindowProcA(watch->m_procedure, window, message, wparam, lparam);
    }
    // A window procedure is a plain function with no object of its own, so it finds the watch
    // through this pointer.
    static inline MenuWatch* g_watch = nullptr;
    HWND m_edit;
    WNDPROC m_procedure;
};

// The entries as the classic edit has them, greyed where `greyed` names them.
std::vector<MenuEntry> expected_menu(const std::string& greyed) {
    // The order counts, since the menus are compared entry by entry. The ids are the numbers of
    // the edit messages themselves.
    const std::pair<UINT, const char*> entries[] = {
        {WM_UNDO, "&Undo"},    {0, ""}, {WM_CUT, "Cu&t"},           {WM_COPY, "&Copy"}, {WM_PASTE, "&Paste"},
        {WM_CLEAR, "&Delete"}, {0, ""}, {EM_SETSEL, "Select &All"},
    };
    // The letters are those marked with '&', hence 't' for Cut beside 'c' for Copy. "utpd", for
    // example, leaves only Copy and Select All enabled. Separators are kept away from `at`, which
    // would throw for id 0.
    const std::map<UINT, char> letters = {{WM_UNDO, 'u'},  {WM_CUT, 't'},   {WM_COPY, 'c'},
                                          {WM_PASTE, 'p'}, {WM_CLEAR, 'd'}, {EM_SETSEL, 'a'}};
    std::vector<MenuEntry> menu;
    for (const auto& [id, text] : entries)
        menu.push_back({id, text, id != 0 && greyed.find(letters.at(id)) != std::string::npos});
    return menu;
}

// Opens the edit's menu the way `open` does, then presses `key` in it (Escape
// leaves it), and returns what it showed.
std::vector<MenuEntry> use_menu(HWND dialog, HWND edit, const std::function<void()>& open, UINT key) {
    MenuWatch watch(edit);
    bool pressed = false;
    int waits = 0;
    // An open menu keeps control until it closes, so the key has to be sent from the idle handler.
    // It goes out once, and only after the watch has seen the menu.
    PnHeadlessSetIdleHandler([&] {
        if (!pressed && watch.menus > 0) {
            pressed = true;
            PnHeadlessKeyPress(key);
            // A letter comes as typed text too, as the desktop sends it.
            if (key >= 'A' && key <= 'Z') {
                // Turns the key code into the lower-case letter: 'T' - 'A' + 'a' gives 't'.
                const char letter[] = {static_cast<char>(key - 'A' + 'a'), '\0'};
                PnHeadlessText(letter);
            }
        } else if (++waits > 20) {
            // Past twenty further idle calls Escape is sent each time, so a menu that never opens
            // or never closes cannot hang the test.
            PnHeadlessKeyPress(VK_ESCAPE);
        }
    });
    open();
    pump(dialog);
    // The handler refers to locals of this function and must be gone before they are.
    PnHeadlessSetIdleHandler({});
    EXPECT_EQ(watch.menus, 1);
    return watch.entries;
}

TEST_F(EditHistory, TheContextMenuGreysWhatWouldDoNothing) {
    HWND edit = item(ID_TEXT);
    auto right_click = [edit] {
        const POINT at = centre_of(edit);
        PnHeadlessMouseClick(at.x, at.y, PnButtonRight);
    };
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* greyed; // the letters of the greyed entries
    };
    // The rows build on each other: the clipboard keeps "x" from the second row on, and the text
    // keeps "abc" from the third. Undo therefore stays enabled until the edit becomes read-only,
    // which greys Paste as well although there is text to paste.
    const Case cases[] = {
        {"empty, nothing on the clipboard", [] { pn::display::current().set_clipboard_text(""); }, "utcpda"},
        {"empty, text on the clipboard", [] { pn::display::current().set_clipboard_text("x"); }, "utcda"},
        {"text typed, part selected",
         [&] {
             type(m_dialog, "abc");
             // The right click that follows has to leave this selection alone, or Cut, Copy and
             // Delete would be greyed.
             SendMessageA(edit, EM_SETSEL, 0, 1);
         },
         ""},
        {"everything selected", [&] { SendMessageA(edit, EM_SETSEL, 0, -1); }, "a"},
        {"read-only with a selection",
         [&] {
             SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
             SendMessageA(edit, EM_SETSEL, 0, 1);
         },
         "utpd"},
    };
    click(m_dialog, edit);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        EXPECT_EQ(use_menu(m_dialog, edit, right_click, VK_ESCAPE), expected_menu(c.greyed));
    }
    EXPECT_EQ(text_of(edit), "abc") << "a menu left with Escape changes nothing";
}

TEST_F(EditHistory, TheContextMenuOpensFromTheKeyboardAndItsEntriesDoWhatTheySay) {
    HWND edit = item(ID_TEXT);
    HWND other = item(ID_NUMBER);
    click(m_dialog, edit);
    type(m_dialog, "one two");
    // Emptied so that the "one two" found there later can only come from the menu's Cut.
    pn::display::current().set_clipboard_text("");

    // Shift+F10 and the menu key ask for the same menu from the keyboard.
    use_menu(
        m_dialog, edit,
        [] {
            PnHeadlessKey(VK_SHIFT, TRUE);
            PnHeadlessKeyPress(VK_F10);
            PnHeadlessKey(VK_SHIFT, FALSE);
        },
        'A');
    EXPECT_EQ(selection_of(edit), std::make_pair(DWORD{0}, DWORD{7}));
    use_menu(
        m_dialog, edit, [] { PnHeadlessKeyPress(VK_APPS); }, 'T');
    EXPECT_EQ(text_of(edit), "");
    EXPECT_EQ(pn::display::current().clipboard_text(), "one two");
    use_menu(
        m_dialog, edit, [] { PnHeadlessKeyPress(VK_APPS); }, 'U');
    EXPECT_EQ(text_of(edit), "one two");
    // Selects " two". Deleting it leaves the caret at 3 and the clipboard as Cut filled it, so the
    // paste after that turns "one" into "oneone two".
    SendMessageA(edit, EM_SETSEL, 3, 7);
    use_menu(
        m_dialog, edit, [] { PnHeadlessKeyPress(VK_APPS); }, 'D');
    EXPECT_EQ(text_of(edit), "one");
    use_menu(
        m_dialog, edit, [] { PnHeadlessKeyPress(VK_APPS); }, 'P');
    EXPECT_EQ(text_of(edit), "oneone two");

    // A right click on an edit without the focus gives it the focus first.
    click(m_dialog, other);
    SetWindowTextA(other, "42");
    // The focus must really be elsewhere, or finding it on the edit at the end would show nothing.
    ASSERT_EQ(GetFocus(), other);
    use_menu(
        m_dialog, edit,
        [edit] {
            const POINT at = centre_of(edit);
            PnHeadlessMouseClick(at.x, at.y, PnButtonRight);
        },
        'C');
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(text_of(other), "42");
}

// --- the desktop's selection ------------------------------------------------

TEST_F(EditHistory, WhatTheUserSelectsBecomesTheSelectionAndAMiddleClickPastesIt) {
    pn::display::Display& display = pn::display::current();
    ASSERT_TRUE(display.has_primary_selection());
    // A marker text: as long as it is still there, nothing has been offered to the desktop.
    display.set_primary_selection_text("before");
    HWND edit = item(ID_TEXT);
    HWND number = item(ID_NUMBER);

    // The dialog selecting the text as the focus arrives is not the user's doing.
    SetWindowTextA(edit, "alpha beta");
    press(m_dialog, VK_TAB);
    press(m_dialog, VK_TAB);
    // Both the Tab keys and this message select text without the user choosing it, and the marker
    // has to survive both.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    EXPECT_EQ(display.primary_selection_text(), "before");

    click(m_dialog, edit);
    press(m_dialog, VK_HOME);
    press_with(m_dialog, VK_SHIFT, VK_RIGHT);
    press_with(m_dialog, VK_SHIFT, VK_RIGHT);
    EXPECT_EQ(display.primary_selection_text(), "al");
    press_with(m_dialog, VK_CONTROL, 'A');
    EXPECT_EQ(display.primary_selection_text(), "alpha beta");
    // A caret alone offers nothing: the selection stays what it was.
    press(m_dialog, VK_END);
    EXPECT_EQ(display.primary_selection_text(), "alpha beta");

    // A middle click puts it where the pointer is: here, the far left.
    display.set_primary_selection_text("X");
    POINT origin{0, 0};
    ClientToScreen(edit, &origin);
    RECT client{};
    GetClientRect(edit, &client);
    // Two pixels from the left edge is in front of the first character, so "X" goes in at 0.
    PnHeadlessMouseClick(origin.x + 2, origin.y + client.bottom / 2, PnButtonMiddle);
    pump(m_dialog);
    EXPECT_EQ(text_of(edit), "Xalpha beta");
    press_with(m_dialog, VK_CONTROL, 'Z');
    EXPECT_EQ(text_of(edit), "alpha beta");

    // Bound like the clipboard: one line, the limit, digits into a digits-only edit.
    display.set_primary_selection_text("12\nthe rest");
    const POINT at = centre_of(number);
    // Only the part before the line break is taken. A middle click also moves the focus, which is
    // checked below.
    PnHeadlessMouseClick(at.x, at.y, PnButtonMiddle);
    pump(m_dialog);
    EXPECT_EQ(text_of(number), "12");
    EXPECT_EQ(GetFocus(), number);
    display.set_primary_selection_text("ab");
    PnHeadlessMouseClick(at.x, at.y, PnButtonMiddle);
    pump(m_dialog);
    EXPECT_EQ(text_of(number), "12");
    // "alpha beta" has 10 characters, so a limit of 12 leaves room for two: of the ten digits
    // offered, only "01" goes in.
    SendMessageA(edit, EM_LIMITTEXT, 12, 0);
    display.set_primary_selection_text("0123456789");
    PnHeadlessMouseClick(origin.x + 2, origin.y + client.bottom / 2, PnButtonMiddle);
    pump(m_dialog);
    EXPECT_EQ(text_of(edit), "01alpha beta");
}

} // namespace
