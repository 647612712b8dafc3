// The dialog manager: building from a template, the modal loop, keyboard
// navigation, and the item helpers.
#include "dialog_driver.h"

#include <platform/diagnostics.h>

namespace {

using namespace test;

using NavigationTest = FixtureDialog;

// GetFocus gives null when no window of this thread has the focus. Returning 0 then lets a lost
// focus show up as a plain mismatch in the checks below.
int focused_id() {
    HWND focus = GetFocus();
    return focus ? GetDlgCtrlID(focus) : 0;
}

// The starting focus comes from the dialog procedure answering TRUE to WM_INITDIALOG, which asks
// the manager to focus the first tab stop. The seven Tabs make one full round and end on ID_TEXT
// again.
TEST_F(NavigationTest, FirstTabStopHasTheFocusAndTabVisitsTheTabStopsInOrder) {
    EXPECT_EQ(focused_id(), ID_TEXT);
    // Radio Two and Three have no tab stop; the edit inside their group has one.
    const int forward[] = {ID_NUMBER, ID_RADIO_ONE, ID_SECOND_NUMBER, ID_LIST, IDOK, IDCANCEL, ID_TEXT};
    for (int id : forward) {
        press(m_dialog, VK_TAB);
        EXPECT_EQ(focused_id(), id);
    }
    // The forward round ended on the first tab stop, so the first Shift+Tab has to wrap to the
    // last one, IDCANCEL.
    const int backward[] = {IDCANCEL, IDOK, ID_LIST};
    for (int id : backward) {
        press_with(m_dialog, VK_SHIFT, VK_TAB);
        EXPECT_EQ(focused_id(), id);
    }
}

TEST_F(NavigationTest, TheFocusedPushButtonLooksLikeTheDefaultOne) {
    // The button kind sits in the low style bits. The mask drops WS_VISIBLE, WS_TABSTOP and the
    // like, so the result compares directly with the BS_ constants.
    auto type = [this](int id) { return GetWindowLongA(item(id), GWL_STYLE) & BS_TYPEMASK; };
    EXPECT_EQ(type(IDOK), BS_DEFPUSHBUTTON);
    SetFocus(item(IDCANCEL));
    pump(m_dialog);
    EXPECT_EQ(type(IDCANCEL), BS_DEFPUSHBUTTON);
    EXPECT_EQ(type(IDOK), BS_PUSHBUTTON);
    // Once the focus is on a control that is not a push button, the default look has to go back to
    // the button the dialog holds as its default.
    press(m_dialog, VK_TAB); // round to the first edit
    EXPECT_EQ(type(IDCANCEL), BS_PUSHBUTTON);
    EXPECT_EQ(type(IDOK), BS_DEFPUSHBUTTON);
    // Which button the dialog calls its default stays as it was.
    EXPECT_EQ(LOWORD(SendMessageA(m_dialog, DM_GETDEFID, 0, 0)), IDOK);
}

TEST_F(NavigationTest, TabIntoAnEditSelectsAllOfItsText) {
    SetDlgItemTextA(m_dialog, ID_NUMBER, "1234");
    press(m_dialog, VK_TAB);
    ASSERT_EQ(focused_id(), ID_NUMBER);
    // EM_GETSEL reports the start and the position after the last selected character, so all of
    // "1234" reads as 0 and 4.
    EXPECT_EQ(selection_of(item(ID_NUMBER)), std::make_pair(DWORD{0}, DWORD{4}));

    // The same through WM_NEXTDLGCTL: to the previous tab stop, and to a named control.
    SetDlgItemTextA(m_dialog, ID_TEXT, "ab");
    // With a FALSE lParam, wParam is a direction: nonzero goes to the previous tab stop, zero to
    // the next. The message is sent, not posted, so the focus can be checked without pumping.
    SendMessageA(m_dialog, WM_NEXTDLGCTL, 1, FALSE);
    EXPECT_EQ(focused_id(), ID_TEXT);
    EXPECT_EQ(selection_of(item(ID_TEXT)), std::make_pair(DWORD{0}, DWORD{2}));
    // With a TRUE lParam, wParam is the handle of the control that is to get the focus.
    SendMessageA(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(ID_LIST)), TRUE);
    EXPECT_EQ(focused_id(), ID_LIST);
}

TEST_F(NavigationTest, ArrowsMoveInsideTheRadioGroupAndChooseAsTheyGo) {
    // Gives the group a known state first: this checks Radio One and clears the others whose ids
    // lie between the two limits.
    CheckRadioButton(m_dialog, ID_RADIO_ONE, ID_RADIO_THREE, ID_RADIO_ONE);
    SetFocus(item(ID_RADIO_ONE));
    press(m_dialog, VK_DOWN);
    EXPECT_EQ(focused_id(), ID_RADIO_TWO);
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, ID_RADIO_TWO), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, ID_RADIO_ONE), BST_UNCHECKED);
    // An arrow key must click the button it lands on exactly once. A silent change of the check
    // mark gives 0 here, and a double notification gives 2.
    EXPECT_EQ(dialog_log().count(ID_RADIO_TWO, BN_CLICKED), 1);
    press(m_dialog, VK_UP);
    EXPECT_EQ(focused_id(), ID_RADIO_ONE);
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, ID_RADIO_ONE), BST_CHECKED);
    // Up from the group's first wraps to its last: the swatch starts a new group.
    press(m_dialog, VK_UP);
    EXPECT_EQ(focused_id(), ID_RADIO_THREE);
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, ID_RADIO_THREE), BST_CHECKED);
}

// The group is one tab stop standing at its checked button, in both directions,
// so Shift+Tab from a checked button past the group's first one leaves the group.
TEST_F(NavigationTest, TheRadioGroupIsOneTabStopWhereItsCheckedButtonStands) {
    // One state of the group with the ids expected to get the focus, in order. The length of each
    // list also sets how many times the key is pressed.
    struct Case {
        int checked; // 0: none
        std::vector<int> forward_from_text;
        std::vector<int> backward_from_list;
    };
    // The edit ID_SECOND_NUMBER stands between Radio Two and Radio Three. The group's stop
    // therefore comes before that edit when One or Two is checked, and after it when Three is.
    // With nothing checked the stop is Radio One.
    const Case cases[] = {
        {0,
         {ID_NUMBER, ID_RADIO_ONE, ID_SECOND_NUMBER, ID_LIST},
         {ID_SECOND_NUMBER, ID_RADIO_ONE, ID_NUMBER}},
        {ID_RADIO_ONE,
         {ID_NUMBER, ID_RADIO_ONE, ID_SECOND_NUMBER, ID_LIST},
         {ID_SECOND_NUMBER, ID_RADIO_ONE, ID_NUMBER}},
        {ID_RADIO_TWO,
         {ID_NUMBER, ID_RADIO_TWO, ID_SECOND_NUMBER, ID_LIST},
         {ID_SECOND_NUMBER, ID_RADIO_TWO, ID_NUMBER}},
        {ID_RADIO_THREE,
         {ID_NUMBER, ID_SECOND_NUMBER, ID_RADIO_THREE, ID_LIST},
         {ID_RADIO_THREE, ID_SECOND_NUMBER, ID_NUMBER}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checked);
        // CheckRadioButton has to check some button, so the case with none checks Radio One, which
        // clears what the previous case left in Two and Three, and then unchecks One by itself.
        CheckRadioButton(m_dialog, ID_RADIO_ONE, ID_RADIO_THREE, c.checked ? c.checked : ID_RADIO_ONE);
        if (!c.checked) {
            CheckDlgButton(m_dialog, ID_RADIO_ONE, BST_UNCHECKED);
        }
        // Each case starts from the first edit, wherever the last one left the focus. The forward
        // list ends on ID_LIST, which is where the backward run begins.
        SetFocus(item(ID_TEXT));
        pump(m_dialog);
        std::vector<int> seen;
        for (size_t i = 0; i < c.forward_from_text.size(); ++i) {
            press(m_dialog, VK_TAB);
            seen.push_back(focused_id());
        }
        // Comparing whole paths rather than single steps makes a failure print the complete route
        // taken.
        EXPECT_EQ(seen, c.forward_from_text);
        seen.clear();
        for (size_t i = 0; i < c.backward_from_list.size(); ++i) {
            press_with(m_dialog, VK_SHIFT, VK_TAB);
            seen.push_back(focused_id());
        }
        EXPECT_EQ(seen, c.backward_from_list);
        // Focus on the checked button, not by the keyboard, leaves the group the same way.
        if (c.checked) {
            SetFocus(item(c.checked));
            pump(m_dialog);
            // The query only names the previous tab stop and leaves the focus alone. The message
            // after it makes the same move for real, and both must agree.
            EXPECT_EQ(GetNextDlgTabItem(m_dialog, item(c.checked), TRUE),
                      item(c.checked == ID_RADIO_THREE ? ID_SECOND_NUMBER : ID_NUMBER));
            SendMessageA(m_dialog, WM_NEXTDLGCTL, 1, FALSE);
            EXPECT_EQ(focused_id(), c.checked == ID_RADIO_THREE ? ID_SECOND_NUMBER : ID_NUMBER);
        }
    }
}

// Works without the fixture class, so it resets the shared log, creates the dialog and destroys it
// itself. No input is pumped, as the helpers act directly on the controls.
TEST(DialogHelpers, GroupAndTabQueriesAndItemHelpers) {
    dialog_log() = DialogLog{};
    HWND dialog =
        CreateDialogParamA(nullptr, MAKEINTRESOURCEA(FIXTURE_DIALOG), nullptr, logging_dialog_procedure, 0);
    ASSERT_NE(dialog, nullptr);
    HWND one = GetDlgItem(dialog, ID_RADIO_ONE);
    HWND three = GetDlgItem(dialog, ID_RADIO_THREE);
    EXPECT_EQ(GetNextDlgGroupItem(dialog, one, FALSE), GetDlgItem(dialog, ID_RADIO_TWO));
    // Going back from the first button of the group wraps to its last one.
    EXPECT_EQ(GetNextDlgGroupItem(dialog, one, TRUE), three);
    // A null control means the search has no starting point, so the first tab stop is the answer.
    EXPECT_EQ(GetNextDlgTabItem(dialog, nullptr, FALSE), GetDlgItem(dialog, ID_TEXT));
    EXPECT_EQ(GetNextDlgTabItem(dialog, GetDlgItem(dialog, ID_TEXT), TRUE), GetDlgItem(dialog, IDCANCEL));

    EXPECT_TRUE(SetDlgItemInt(dialog, ID_NUMBER, static_cast<UINT>(-42), TRUE));
    BOOL translated = FALSE;
    EXPECT_EQ(static_cast<int>(GetDlgItemInt(dialog, ID_NUMBER, &translated, TRUE)), -42);
    EXPECT_TRUE(translated);
    // The field holds "-42". Read as unsigned, the minus sign makes it no number, and the flag
    // that was just TRUE must be set back to FALSE.
    GetDlgItemInt(dialog, ID_NUMBER, &translated, FALSE);
    EXPECT_FALSE(translated);
    // All digits, but 99999999999 is beyond what 32 bits can hold, so the failure here is the
    // overflow and not a bad character.
    SetDlgItemTextA(dialog, ID_NUMBER, "99999999999");
    GetDlgItemInt(dialog, ID_NUMBER, &translated, TRUE);
    EXPECT_FALSE(translated);

    // Filled with x so that a missing terminator shows. Four bytes take three characters and the
    // null: "abcdef" becomes "abc" and the count is 3.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    SetDlgItemTextA(dialog, ID_TEXT, "abcdef");
    EXPECT_EQ(GetDlgItemTextA(dialog, ID_TEXT, buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, "abc");
    // For an id the dialog does not have, the buffer must still be emptied, or the "abc" from the
    // call before would pass for its text.
    EXPECT_EQ(GetDlgItemTextA(dialog, 9999, buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "");

    EXPECT_TRUE(CheckDlgButton(dialog, ID_RADIO_TWO, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dialog, ID_RADIO_TWO), BST_CHECKED);
    EXPECT_EQ(SendDlgItemMessageA(dialog, ID_RADIO_TWO, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 9999, BM_GETCHECK, 0, 0), 0);
    DestroyWindow(dialog);
}

// Stands in for the logging procedure to show both ways a dialog procedure can answer. For WM_APP
// the return value only says that the message was handled, while for a colour request it is the
// answer.
INT_PTR CALLBACK answering_procedure(HWND dialog, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return FALSE;
    case WM_APP:
        // The answer of a handled message goes in DWLP_MSGRESULT...
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1234);
        return TRUE;
    case WM_CTLCOLORBTN:
        // ...except for the few that answer with the procedure's own result.
        return reinterpret_cast<INT_PTR>(GetStockObject(BLACK_BRUSH));
    default:
        return FALSE;
    }
}

TEST(DialogBuild, HandledMessagesAnswerThroughTheMessageResult) {
    HWND dialog =
        CreateDialogParamA(nullptr, MAKEINTRESOURCEA(FIXTURE_DIALOG), nullptr, answering_procedure, 0);
    ASSERT_NE(dialog, nullptr);
    // The procedure returned TRUE, which is 1. Getting 1234 proves that the sender receives the
    // stored message result instead.
    EXPECT_EQ(SendMessageA(dialog, WM_APP, 0, 0), 1234);
    HDC dc = GetDC(dialog);
    EXPECT_EQ(SendMessageA(dialog, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), 0),
              reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(dialog, dc);
    // Unhandled, a message gets the dialog class's default.
    EXPECT_EQ(LOWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0)), IDOK);
    // WM_INITDIALOG said FALSE: the focus stayed where it was.
    EXPECT_FALSE(IsChild(dialog, GetFocus()));
    DestroyWindow(dialog);
}

TEST(DialogBuild, SizesComeFromTheTemplateFontsDialogUnits) {
    dialog_log() = DialogLog{};
    HWND dialog =
        CreateDialogParamA(nullptr, MAKEINTRESOURCEA(FIXTURE_DIALOG), nullptr, logging_dialog_procedure, 0);
    ASSERT_NE(dialog, nullptr);
    // Four horizontal and eight vertical dialog units make one base unit each, so mapping this
    // rectangle yields the two base units themselves. The checks below scale from them and hold
    // for whatever font is in use.
    RECT units = {0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(dialog, &units));
    int base_x = units.right;
    int base_y = units.bottom;
    EXPECT_GT(base_x, 3);
    EXPECT_GT(base_y, 8);

    RECT client{};
    GetClientRect(dialog, &client);
    // The template's 200 by 140 units describe the client area, not the frame. With a base of 6,
    // for example, the width would be 200 * 6 / 4 = 300 pixels.
    EXPECT_EQ(client.right, MulDiv(200, base_x, 4));
    EXPECT_EQ(client.bottom, MulDiv(140, base_y, 8));

    // The OK button at 90, 120, 50 by 14 units.
    HWND ok = GetDlgItem(dialog, IDOK);
    RECT rect{};
    GetWindowRect(ok, &rect);
    POINT corner = {rect.left, rect.top};
    // GetWindowRect answers in screen coordinates, while the template places items relative to the
    // dialog's client area.
    ScreenToClient(dialog, &corner);
    EXPECT_EQ(corner.x, MulDiv(90, base_x, 4));
    EXPECT_EQ(corner.y, MulDiv(120, base_y, 8));
    EXPECT_EQ(rect.right - rect.left, MulDiv(50, base_x, 4));
    EXPECT_EQ(rect.bottom - rect.top, MulDiv(14, base_y, 8));

    // Every control has the dialog's font.
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    EXPECT_NE(font, nullptr);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(ok, WM_GETFONT, 0, 0)), font);

    // Centred on the screen, as it has no owner.
    GetWindowRect(dialog, &rect);
    int screen_width = GetSystemMetrics(SM_CXSCREEN);
    int screen_height = GetSystemMetrics(SM_CYSCREEN);
    // One pixel of slack covers the rounding when an odd width or height is halved.
    EXPECT_NEAR(rect.left + (rect.right - rect.left) / 2, screen_width / 2, 1);
    EXPECT_NEAR(rect.top + (rect.bottom - rect.top) / 2, screen_height / 2, 1);
    DestroyWindow(dialog);
}

TEST(DialogBuild, AMissingOrMalformedTemplateFailsCleanly) {
    // Counted before the failing calls and compared at the end, so that a half-built dialog, its
    // controls or its font left behind would show.
    size_t windows = PnLiveObjects(pn::ObjectKind::Window);
    size_t drawing = PnLiveDrawingObjects();
    // The modal calls report failure as -1, which no button id can be mistaken for; the modeless
    // ones report it as a null handle.
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(4321), nullptr, logging_dialog_procedure, 0), -1);
    EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(4321), nullptr, logging_dialog_procedure, 0),
              nullptr);
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, nullptr, nullptr, logging_dialog_procedure, 0), -1);
    // A template whose item names a class nobody registered makes no dialog at all.
    alignas(4) uint8_t bytes[128] = {};
    auto* header = reinterpret_cast<DLGTEMPLATE*>(bytes);
    header->style = WS_POPUP | WS_CAPTION;
    header->cdit = 1;
    header->cx = 50;
    header->cy = 20;
    // The three empty fields are one 16-bit zero each, already there in the cleared array. The
    // style lacks DS_SETFONT, so no font data follows the title.
    size_t at = sizeof(DLGTEMPLATE) + 6; // no menu, no class, empty title
    // Each item has to start on a multiple of four: 24 stays 24, while 26 would become 28.
    at = (at + 3) & ~size_t{3};
    auto* control = reinterpret_cast<DLGITEMTEMPLATE*>(bytes + at);
    control->style = WS_CHILD | WS_VISIBLE;
    control->cx = 10;
    control->cy = 10;
    control->id = 7;
    at += sizeof(DLGITEMTEMPLATE);
    const char16_t name[] = u"NoSuchClass";
    // The class name follows the item header directly, as UTF-16 with its terminator. The zeros
    // after it serve as the empty title and the absent creation data.
    std::memcpy(bytes + at, name, sizeof name);
    EXPECT_EQ(CreateDialogIndirectParamA(nullptr, header, nullptr, logging_dialog_procedure, 0), nullptr);
    EXPECT_EQ(PnLiveObjects(pn::ObjectKind::Window), windows);
    EXPECT_EQ(PnLiveDrawingObjects(), drawing);
}

// Blocks until EndDialog and returns the value given there, which for the logging procedure is the
// id of the OK or Cancel command.
INT_PTR open_fixture_modal(HWND owner = nullptr) {
    return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(FIXTURE_DIALOG), owner, logging_dialog_procedure, 0);
}

// Works only while a dialog is open or being played, since the logging procedure fills in the
// handle at WM_INITDIALOG.
HWND dialog_item(int id) {
    return GetDlgItem(dialog_log().dialog, id);
}

TEST(ModalDialog, EnterPressesTheDefaultButtonAndEscapeCancels) {
    struct Case {
        const char* name;
        // Each step runs when the modal loop next waits for input, so whatever one step caused has
        // been handled before the following one starts.
        std::vector<std::function<void()>> steps;
        INT_PTR result;
    };
    std::vector<Case> cases;
    cases.push_back({"Enter in an edit", {[] { PnHeadlessKeyPress(VK_RETURN); }}, IDOK});
    cases.push_back({"Escape", {[] { PnHeadlessKeyPress(VK_ESCAPE); }}, IDCANCEL});
    // The logging procedure has no case for closing, so IDCANCEL depends on the dialog's default
    // handling turning a close into the Cancel command.
    cases.push_back(
        {"Close from the desktop", {[] { PnHeadlessDesktopClose(dialog_log().dialog); }}, IDCANCEL});
    cases.push_back({"Enter on the focused Cancel button",
                     {[] { SetFocus(dialog_item(IDCANCEL)); }, [] { PnHeadlessKeyPress(VK_RETURN); }},
                     IDCANCEL});
    cases.push_back({"Space on the focused OK button",
                     {[] { SetFocus(dialog_item(IDOK)); }, [] { PnHeadlessKeyPress(VK_SPACE); }},
                     IDOK});
    cases.push_back({"a click on Cancel",
                     {[] {
                         // The position is worked out inside the step because no dialog exists yet
                         // while the table is being built.
                         POINT p = centre_of(dialog_item(IDCANCEL));
                         PnHeadlessMouseClick(p.x, p.y);
                     }},
                     IDCANCEL});
    for (Case& c : cases) {
        dialog_log() = DialogLog{};
        size_t windows = PnLiveObjects(pn::ObjectKind::Window);
        // If the steps leave the dialog open, the script goes on to press Escape, so an OK case
        // that fails reports IDCANCEL instead of hanging.
        EXPECT_EQ(run_modal_script([] { return open_fixture_modal(); }, c.steps), c.result) << c.name;
        EXPECT_FALSE(IsWindow(dialog_log().dialog)) << c.name;
        EXPECT_EQ(PnLiveObjects(pn::ObjectKind::Window), windows) << c.name;
    }
}

TEST(ModalDialog, OwnerIsDisabledWhileItRunsAndNestedDialogsStackUp) {
    dialog_log() = DialogLog{};
    // The owner covers 100 to 400 across and 100 to 300 down, so the dialog's centre is expected
    // at 250, 200.
    HWND owner = CreateWindowExA(0, WC_DIALOG, "Owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 300,
                                 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    // The flags start with the opposite of what is expected, so a step that never ran fails the
    // test.
    bool owner_enabled_inside = true;
    HWND outer = nullptr;
    INT_PTR inner_result = 0;
    bool outer_enabled_inside_inner = true;
    RECT owner_rect{};
    GetWindowRect(owner, &owner_rect);
    RECT dialog_rect{};
    INT_PTR result = run_modal_script([&] { return open_fixture_modal(owner); }, {[&] {
                                          owner_enabled_inside = IsWindowEnabled(owner);
                                          // Kept aside because the inner dialog's WM_INITDIALOG
                                          // overwrites the handle in the shared log; it is put
                                          // back once the inner one has ended.
                                          outer = dialog_log().dialog;
                                          GetWindowRect(outer, &dialog_rect);
                                          // A second dialog on top of the first, on the same thread.
                                          inner_result = run_modal_script(
                                              [&] { return open_fixture_modal(outer); }, {[&] {
                                                  outer_enabled_inside_inner = IsWindowEnabled(outer);
                                                  PnHeadlessKeyPress(VK_ESCAPE);
                                              }});
                                          dialog_log().dialog = outer;
                                          // The inner script cleared the idle handler when it
                                          // returned, so the outer script gets no further turn.
                                          // This key has to be queued here, as it is what ends the
                                          // outer dialog.
                                          PnHeadlessKeyPress(VK_RETURN);
                                      }});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(inner_result, IDCANCEL);
    EXPECT_FALSE(owner_enabled_inside);
    EXPECT_FALSE(outer_enabled_inside_inner);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // Centred on its owner.
    EXPECT_NEAR((dialog_rect.left + dialog_rect.right) / 2, (owner_rect.left + owner_rect.right) / 2, 1);
    EXPECT_NEAR((dialog_rect.top + dialog_rect.bottom) / 2, (owner_rect.top + owner_rect.bottom) / 2, 1);
    DestroyWindow(owner);
}

TEST(MessageBox, ClosesWithItsButtonOrKeysAndGivesTheFocusBack) {
    dialog_log() = DialogLog{};
    HWND owner =
        CreateDialogParamA(nullptr, MAKEINTRESOURCEA(FIXTURE_DIALOG), nullptr, logging_dialog_procedure, 0);
    ASSERT_NE(owner, nullptr);
    ShowWindow(owner, SW_SHOW);
    // Puts the focus on a control other than the first tab stop, so that giving it back to the
    // right one can be told from a fresh start.
    SetFocus(GetDlgItem(owner, ID_NUMBER));
    PnRunUntilIdle();
    struct Case {
        UINT type;
        UINT key;
        int result;
    };
    // A box with only OK answers IDOK to Escape as well, and MB_DEFBUTTON2 makes Return choose the
    // second button, No.
    const Case cases[] = {
        {MB_OK, VK_RETURN, IDOK},
        {MB_OK, VK_ESCAPE, IDOK},
        {MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
    };
    for (const Case& c : cases) {
        bool owner_disabled = false;
        PnHeadlessSetIdleHandler([&] {
            // The owner's state has to be read here, while the box is waiting, because it is
            // enabled again by the time MessageBoxA returns.
            owner_disabled = !IsWindowEnabled(owner);
            PnHeadlessKeyPress(c.key);
        });
        EXPECT_EQ(MessageBoxA(owner, "Something to say.", "Caption", c.type), c.result);
        // The handler refers to locals of this round, so it must be gone before they are, and
        // before the next run to idle could call it again.
        PnHeadlessSetIdleHandler({});
        EXPECT_TRUE(owner_disabled);
        EXPECT_TRUE(IsWindowEnabled(owner));
        PnRunUntilIdle();
        EXPECT_EQ(GetFocus(), GetDlgItem(owner, ID_NUMBER));
    }
    DestroyWindow(owner);
}

} // namespace
