// The single-line edit, driven by typed text, keys and the mouse.
#include "dialog_driver.h"

namespace {

using namespace test;

using EditTest = FixtureDialog;

TEST_F(EditTest, EveryChangeOfTheTextNotifiesOnce) {
    HWND edit = item(ID_TEXT);
    click(m_dialog, edit);
    type(m_dialog, "abc");
    EXPECT_EQ(text_of(edit), "abc");
    EXPECT_EQ(dialog_log().count(ID_TEXT, EN_CHANGE), 3);

    press(m_dialog, VK_BACK);
    EXPECT_EQ(text_of(edit), "ab");
    EXPECT_EQ(dialog_log().count(ID_TEXT, EN_CHANGE), 4);

    // A key that changes nothing says nothing.
    press(m_dialog, VK_HOME);
    press(m_dialog, VK_BACK);
    EXPECT_EQ(dialog_log().count(ID_TEXT, EN_CHANGE), 4);

    SetWindowTextA(edit, "set by the program");
    pump(m_dialog);
    EXPECT_EQ(dialog_log().count(ID_TEXT, EN_CHANGE), 5);
    EXPECT_EQ(text_of(edit), "set by the program");
}

TEST_F(EditTest, DigitsOnlyEditRefusesOtherCharacters) {
    HWND edit = item(ID_NUMBER);
    click(m_dialog, edit);
    type(m_dialog, "1a2-3 ");
    EXPECT_EQ(text_of(edit), "123");
    EXPECT_EQ(dialog_log().count(ID_NUMBER, EN_CHANGE), 3);
}

TEST_F(EditTest, KeyboardMovesTheCaretAndExtendsTheSelection) {
    HWND edit = item(ID_TEXT);
    click(m_dialog, edit);
    type(m_dialog, "hello world");

    struct Step {
        UINT modifier; // 0 for none
        UINT key;
        DWORD start;
        DWORD end;
        const char* text;
    };
    const Step steps[] = {
        {0, VK_HOME, 0, 0, "hello world"},
        {VK_SHIFT, VK_RIGHT, 0, 1, "hello world"},
        {VK_SHIFT, VK_RIGHT, 0, 2, "hello world"},
        {0, VK_DELETE, 0, 0, "llo world"},
        {VK_SHIFT, VK_END, 0, 9, "llo world"},
        {0, VK_LEFT, 0, 0, "llo world"}, // collapses to the selection's start
        {0, VK_END, 9, 9, "llo world"},
        {VK_SHIFT, VK_HOME, 0, 9, "llo world"},
        {0, VK_RIGHT, 9, 9, "llo world"}, // collapses to the selection's end
        {0, VK_BACK, 8, 8, "llo worl"},
        {VK_CONTROL, 'A', 0, 8, "llo worl"},
    };
    for (const Step& step : steps) {
        if (step.modifier) {
            press_with(m_dialog, step.modifier, step.key);
        } else {
            press(m_dialog, step.key);
        }
        SCOPED_TRACE(testing::Message() << "key " << step.key << " with " << step.modifier);
        EXPECT_EQ(selection_of(edit), std::make_pair(step.start, step.end));
        EXPECT_EQ(text_of(edit), step.text);
    }
}

TEST_F(EditTest, CutCopyAndPasteGoThroughTheClipboard) {
    HWND edit = item(ID_TEXT);
    click(m_dialog, edit);
    type(m_dialog, "copy");
    press_with(m_dialog, VK_CONTROL, 'A');
    press_with(m_dialog, VK_CONTROL, 'C');
    press(m_dialog, VK_END);
    press_with(m_dialog, VK_CONTROL, 'V');
    EXPECT_EQ(text_of(edit), "copycopy");

    SendMessageA(edit, EM_SETSEL, 0, 2);
    press_with(m_dialog, VK_CONTROL, 'X');
    EXPECT_EQ(text_of(edit), "pycopy");
    press(m_dialog, VK_END);
    SendMessageA(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(text_of(edit), "pycopyco");

    // A digits-only edit takes no letters from the clipboard either.
    HWND number = item(ID_NUMBER);
    click(m_dialog, number);
    SendMessageA(number, WM_PASTE, 0, 0);
    EXPECT_EQ(text_of(number), "");
}

TEST_F(EditTest, SelectionMessagesClampAndOrder) {
    HWND edit = item(ID_TEXT);
    SetWindowTextA(edit, "abcdef");
    struct Case {
        WPARAM start;
        LPARAM end;
        DWORD want_start;
        DWORD want_end;
    };
    const Case cases[] = {
        {0, -1, 0, 6},                      // everything
        {2, 4, 2, 4},                       // a range
        {4, 2, 2, 4},                       // given backwards
        {3, 100, 3, 6},                     // an end past the text
        {static_cast<WPARAM>(-1), 0, 6, 6}, // -1 drops the selection, keeping the caret
    };
    for (const Case& c : cases) {
        SendMessageA(edit, EM_SETSEL, c.start, c.end);
        EXPECT_EQ(selection_of(edit), std::make_pair(c.want_start, c.want_end)) << c.start << ", " << c.end;
    }
    LRESULT packed = SendMessageA(edit, EM_GETSEL, 0, 0);
    EXPECT_EQ(LOWORD(packed), 6);
    EXPECT_EQ(HIWORD(packed), 6);

    SendMessageA(edit, EM_SETSEL, 1, 3);
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("XYZ"));
    EXPECT_EQ(text_of(edit), "aXYZdef");
    EXPECT_EQ(selection_of(edit), std::make_pair(DWORD{4}, DWORD{4}));
}

TEST_F(EditTest, LimitDefaultsTo30000AndCutsTypingAndReplacing) {
    HWND edit = item(ID_TEXT);
    EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 30000);
    SendMessageA(edit, EM_LIMITTEXT, 4, 0);
    click(m_dialog, edit);
    type(m_dialog, "123456");
    EXPECT_EQ(text_of(edit), "1234");
    EXPECT_EQ(dialog_log().count(ID_TEXT, EN_CHANGE), 4);
    SendMessageA(edit, EM_SETSEL, 1, 2);
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("abc"));
    EXPECT_EQ(text_of(edit), "1a34");
}

TEST_F(EditTest, MouseSetsTheCaretSelectsByDraggingWordsByDoubleClickAndAllByTripleClick) {
    HWND edit = item(ID_TEXT);
    SetWindowTextA(edit, "one two three");
    RECT client{};
    GetClientRect(edit, &client);
    POINT origin = {0, 0};
    ClientToScreen(edit, &origin);
    int y = origin.y + client.bottom / 2;

    // A click at the far right gives the focus and puts the caret after the
    // last character, selecting nothing.
    PnHeadlessMouseClick(origin.x + client.right - 3, y);
    pump(m_dialog);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(selection_of(edit), std::make_pair(DWORD{13}, DWORD{13}));

    // A drag from the far left to the far right selects everything.
    PnHeadlessMouseDown(origin.x + 3, y);
    PnHeadlessMouseMove(origin.x + client.right - 3, y);
    PnHeadlessMouseUp(origin.x + client.right - 3, y);
    pump(m_dialog);
    EXPECT_EQ(selection_of(edit), std::make_pair(DWORD{0}, DWORD{13}));

    // A double click inside "two" selects that word.
    SIZE extent{};
    HDC dc = GetDC(edit);
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(edit, WM_GETFONT, 0, 0)));
    GetTextExtentPoint32A(dc, "one tw", 6, &extent);
    ReleaseDC(edit, dc);
    int x = origin.x + 3 + extent.cx;
    PnHeadlessMouseClick(x, y);
    PnHeadlessMouseClick(x, y);
    pump(m_dialog);
    EXPECT_EQ(selection_of(edit), std::make_pair(DWORD{4}, DWORD{7}));

    // A third click there selects the whole text, and what is typed then
    // replaces all of it; a click after that puts the caret again.
    PnHeadlessMouseClick(x, y);
    pump(m_dialog);
    EXPECT_EQ(selection_of(edit), std::make_pair(DWORD{0}, DWORD{13}));
    type(m_dialog, "new");
    EXPECT_EQ(text_of(edit), "new");
    PnHeadlessMouseClick(origin.x + 3, y);
    pump(m_dialog);
    EXPECT_EQ(selection_of(edit), std::make_pair(DWORD{0}, DWORD{0}));
}

TEST_F(EditTest, LongTextScrollsToKeepTheCaretInView) {
    HWND edit = item(ID_TEXT);
    click(m_dialog, edit);
    std::string text(60, 'W');
    type(m_dialog, text.c_str());
    EXPECT_EQ(text_of(edit), text);

    // The caret went to the end and the text scrolled after it: the character
    // under the left border is now one well inside the text.
    POINT origin = {0, 0};
    ClientToScreen(edit, &origin);
    RECT client{};
    GetClientRect(edit, &client);
    PnHeadlessMouseClick(origin.x + 3, origin.y + client.bottom / 2);
    pump(m_dialog);
    DWORD scrolled_start = selection_of(edit).first;
    EXPECT_GT(scrolled_start, 10u);
    EXPECT_LT(scrolled_start, 60u);

    // Home scrolls back to the beginning.
    press(m_dialog, VK_HOME);
    PnHeadlessMouseClick(origin.x + 3, origin.y + client.bottom / 2);
    pump(m_dialog);
    EXPECT_EQ(selection_of(edit).first, 0u);
}

// Where each character lies, and which one lies under a point, follow the
// scrolling: readers and magnifiers place the caret and the text by them.
TEST_F(EditTest, CharacterPlacesFollowTheScrolledText) {
    HWND edit = item(ID_TEXT);
    click(m_dialog, edit);
    type(m_dialog, std::string(60, 'W').c_str());
    const auto place = [edit](size_t index) {
        const LRESULT at = SendMessageA(edit, EM_POSFROMCHAR, index, 0);
        return at == -1 ? POINT{-99999, -99999}
                        : POINT{static_cast<SHORT>(LOWORD(at)), static_cast<SHORT>(HIWORD(at))};
    };
    RECT client{};
    GetClientRect(edit, &client);
    // Scrolled to the end: the first characters lie left of the client area,
    // the end (where typing goes) inside it, and nothing past the end.
    EXPECT_LT(place(0).x, 0);
    EXPECT_GT(place(60).x, client.right / 2);
    EXPECT_LT(place(60).x, client.right);
    EXPECT_EQ(SendMessageA(edit, EM_POSFROMCHAR, 61, 0), -1);
    const int width = place(41).x - place(40).x;
    ASSERT_GT(width, 0);
    EXPECT_EQ(place(59).x + width, place(60).x);
    // The nearest place between characters, as a click takes it.
    const auto nearest = [edit](int x, int y) {
        return LOWORD(SendMessageA(edit, EM_CHARFROMPOS, 0, MAKELPARAM(x, y)));
    };
    EXPECT_EQ(nearest(place(50).x + 1, place(50).y), 50);
    EXPECT_EQ(nearest(place(50).x + width - 1, place(50).y), 51);
    press(m_dialog, VK_HOME);
    EXPECT_EQ(place(0).x, place(1).x - width);
    EXPECT_GE(place(0).x, 0);
    EXPECT_EQ(nearest(place(0).x - 20, place(0).y), 0);
}

} // namespace
