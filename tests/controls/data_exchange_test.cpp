// CDialog and data exchange: the fields into the controls at start, the
// controls into the fields on OK, silence while an exchange runs, and the
// integer edit that refuses what is no int.
#include <platform/framework.h>

#include "dialog_driver.h"

namespace {

using namespace test;

// One DoDataExchange serves both directions: the fields go into the controls at start and come
// back on OK. The counters record each notification that reaches the message map, so a test can
// tell a silent exchange from a user's change.
class ExchangeDialog : public CDialog {
public:
    ExchangeDialog() : CDialog(FIXTURE_DIALOG) {}

    CComboBox m_list;
    // A zero-based place in the radio group: 1 checks ID_RADIO_TWO, and clicking ID_RADIO_THREE
    // brings back 2.
    int m_nChoice = 1;
    CString m_strText = "start";
    int m_nNumber = 5;
    int m_nSecond = 7;

    int m_textChanges = 0;
    int m_numberChanges = 0;
    int m_radioClicks = 0;

    // The order of these calls matters. An exchange stops at the first one that fails, so when
    // ID_NUMBER holds no int, m_strText has already been taken and m_nSecond is never reached.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, ID_LIST, m_list);
        DDX_Radio(pDX, ID_RADIO_ONE, m_nChoice);
        DDX_Text(pDX, ID_TEXT, m_strText);
        DDX_Text(pDX, ID_NUMBER, m_nNumber);
        DDX_Text(pDX, ID_SECOND_NUMBER, m_nSecond);
    }

    HWND control(int id) const { return ::GetDlgItem(m_hWnd, id); }

protected:
    afx_msg void OnChangeText() { ++m_textChanges; }
    // Both number edits are mapped here, so m_numberChanges is the sum of their changes.
    afx_msg void OnChangeNumber() { ++m_numberChanges; }
    afx_msg void OnRadio() { ++m_radioClicks; }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ExchangeDialog, CDialog)
ON_EN_CHANGE(ID_TEXT, OnChangeText)
ON_EN_CHANGE(ID_NUMBER, OnChangeNumber)
ON_EN_CHANGE(ID_SECOND_NUMBER, OnChangeNumber)
ON_BN_CLICKED(ID_RADIO_ONE, OnRadio)
ON_BN_CLICKED(ID_RADIO_TWO, OnRadio)
ON_BN_CLICKED(ID_RADIO_THREE, OnRadio)
END_MESSAGE_MAP()

INT_PTR run(ExchangeDialog& dialog, std::vector<std::function<void()>> steps) {
    // The log is shared between dialogs, so it is emptied before each run.
    dialog_log() = DialogLog{};
    return run_modal_script([&] { return dialog.DoModal(); }, std::move(steps));
}

TEST(DataExchange, StartShowsTheFieldsAndTheInitialListEntriesSilently) {
    ExchangeDialog dialog;
    std::vector<std::string> entries;
    std::string shown_text;
    std::string shown_number;
    UINT second_radio = 0;
    int focused = 0;
    CString text_of_first;
    // The step copies everything out while the dialog is open, because its window and controls are
    // gone once DoModal returns.
    INT_PTR result = run(dialog, {[&] {
                             for (int i = 0; i < dialog.m_list.GetCount(); ++i) {
                                 CString entry;
                                 dialog.m_list.GetLBText(i, entry);
                                 entries.emplace_back(entry);
                             }
                             shown_text = text_of(dialog.control(ID_TEXT));
                             shown_number = text_of(dialog.control(ID_NUMBER));
                             second_radio = IsDlgButtonChecked(dialog.m_hWnd, ID_RADIO_TWO);
                             focused = GetDlgCtrlID(GetFocus());
                             PnHeadlessKeyPress(VK_ESCAPE);
                         }});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(entries, (std::vector<std::string>{"alpha", "Beta", "Delta"}));
    EXPECT_EQ(shown_text, "start");
    EXPECT_EQ(shown_number, "5");
    EXPECT_EQ(second_radio, BST_CHECKED);
    EXPECT_EQ(focused, ID_TEXT);
    // The counters only go up, so a sum of zero means that none of the three handlers ran.
    EXPECT_EQ(dialog.m_textChanges + dialog.m_numberChanges + dialog.m_radioClicks, 0);
    // Cancel exchanges nothing back, and the window is gone with the loop.
    EXPECT_EQ(dialog.m_strText, "start");
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST(DataExchange, OkTakesTheControlsIntoTheFields) {
    ExchangeDialog dialog;
    // The number edit opens with "5". End and Backspace empty it, and typing "-12" leaves "12"
    // because the minus is dropped.
    INT_PTR result = run(dialog, {
                                     [&] { PnHeadlessText("new"); }, // the edit has the focus, all selected
                                     [&] { SetFocus(dialog.control(ID_NUMBER)); },
                                     [&] { PnHeadlessKeyPress(VK_END); },
                                     [&] { PnHeadlessKeyPress(VK_BACK); },
                                     [&] { PnHeadlessText("-12"); }, // the minus is refused
                                     [&] {
                                         POINT p = centre_of(dialog.control(ID_RADIO_THREE));
                                         PnHeadlessMouseClick(p.x, p.y);
                                     },
                                     [&] { PnHeadlessKeyPress(VK_RETURN); },
                                 });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_strText, "new");
    EXPECT_EQ(dialog.m_nNumber, 12);
    EXPECT_EQ(dialog.m_nChoice, 2);
    EXPECT_EQ(dialog.m_nSecond, 7);
    // One change for each letter of "new"; the first letter also replaces the selected "start"
    // without a change of its own.
    EXPECT_EQ(dialog.m_textChanges, 3);
    // Backspace, "1" and "2" make one change each. The refused minus makes none, and the second
    // number edit is not touched.
    EXPECT_EQ(dialog.m_numberChanges, 3);
    EXPECT_EQ(dialog.m_radioClicks, 1);
}

TEST(DataExchange, NotificationsStaySilentOnlyWhileAnExchangeRuns) {
    ExchangeDialog dialog;
    // Starts at -1 so that a step that never ran cannot pass for a count of zero.
    int changes_after_exchange = -1;
    std::string shown;
    run(dialog, {[&] {
                     dialog.m_strText = "from the field";
                     dialog.m_nNumber = 99;
                     dialog.m_nChoice = 0;
                     // All three fields differ from what the controls show, so this exchange
                     // really changes the edits and the radio group, and each of them would have
                     // something to report.
                     EXPECT_TRUE(dialog.UpdateData(FALSE));
                     shown = text_of(dialog.control(ID_TEXT));
                     changes_after_exchange =
                         dialog.m_textChanges + dialog.m_numberChanges + dialog.m_radioClicks;
                     // Typed after the exchange has ended: this single change must be counted,
                     // which shows that notifications are heard again.
                     PnHeadlessText("x");
                 },
                 [&] { PnHeadlessKeyPress(VK_ESCAPE); }});
    EXPECT_EQ(shown, "from the field");
    EXPECT_EQ(changes_after_exchange, 0);
    EXPECT_EQ(dialog.m_textChanges, 1);
}

TEST(DataExchange, AnIntegerEditThatHoldsNoIntStopsTheExchangeThere) {
    struct Case {
        const char* text;
    };
    // Nothing at all, a number far too large, the largest int plus one, digits followed by
    // letters, and a sign without digits.
    const Case cases[] = {{""}, {"99999999999"}, {"2147483648"}, {"12ab"}, {"-"}};
    for (const Case& c : cases) {
        ExchangeDialog dialog;
        bool message_shown = false;
        int focus_after = 0;
        std::pair<DWORD, DWORD> selection{};
        bool still_open = false;
        INT_PTR result =
            run(dialog, {
                            [&] {
                                // The texts are set directly because the number edit refuses some
                                // of them, such as the minus, when they are typed.
                                SetWindowTextA(dialog.control(ID_TEXT), "changed");
                                SetWindowTextA(dialog.control(ID_NUMBER), c.text);
                                // A valid number different from the field's 7: if the exchange
                                // went on past the bad edit, m_nSecond would become 8.
                                SetWindowTextA(dialog.control(ID_SECOND_NUMBER), "8");
                                // The focus is moved off the number edit first, so finding it
                                // there afterwards shows that the failed exchange put it back.
                                SetFocus(dialog.control(IDOK));
                                PnHeadlessKeyPress(VK_RETURN);
                            },
                            [&] {
                                // The framework's message is up, owned by the dialog.
                                HWND box = GetActiveWindow();
                                message_shown =
                                    box && box != dialog.m_hWnd && GetWindow(box, GW_OWNER) == dialog.m_hWnd;
                                // This Return answers the message only. The dialog has to stay
                                // open behind it, which the next step checks.
                                PnHeadlessKeyPress(VK_RETURN);
                            },
                            [&] {
                                still_open = IsWindow(dialog.m_hWnd) && IsWindowVisible(dialog.m_hWnd);
                                focus_after = GetDlgCtrlID(GetFocus());
                                selection = selection_of(dialog.control(ID_NUMBER));
                                PnHeadlessKeyPress(VK_ESCAPE);
                            },
                        });
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(message_shown);
        EXPECT_TRUE(still_open);
        EXPECT_EQ(focus_after, ID_NUMBER);
        // The whole text is selected, ready to be typed over: 0 to 4 for "12ab", and 0 to 0 for
        // the empty text.
        EXPECT_EQ(selection, std::make_pair(DWORD{0}, static_cast<DWORD>(std::strlen(c.text))));
        // The fields before the bad edit took their values; it and those after kept theirs.
        EXPECT_EQ(dialog.m_strText, "changed");
        EXPECT_EQ(dialog.m_nNumber, 5);
        EXPECT_EQ(dialog.m_nSecond, 7);
    }
}

// One int field bound to the control given, to see what the user is told.
class OneIntegerDialog : public CDialog {
public:
    explicit OneIntegerDialog(int id) : CDialog(FIXTURE_DIALOG), m_id(id) {}

    int m_id;
    int m_nValue = 0;

    // The control is chosen at run time, so the same int exchange can be tried on the digits-only
    // edit and on a plain one.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, m_id, m_nValue); }
};

// A screen reader is told the same numbers as the message tells.
TEST(DataExchange, TheIntegerMessageAndTheReadersRangeOfferAMinusSignOnlyWhereTheEditTakesOne) {
    struct Case {
        int id;
        const char* message;
        double minimum;
    };
    const Case cases[] = {
        {ID_NUMBER, "This box needs a whole number.\n\nType digits only, from 0 to 2147483647.", 0},
        {ID_TEXT,
         "This box needs a whole number.\n\nType digits only, with a minus sign in front for a "
         "negative number, from -2147483648 to 2147483647.",
         -2147483648.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id == ID_NUMBER ? "the digits-only edit" : "a plain edit");
        OneIntegerDialog dialog(c.id);
        std::string message;
        // Neither starting value is one a case expects, so a range that was never written fails
        // the checks below.
        double minimum = 1;
        double maximum = 0;
        dialog_log() = DialogLog{};
        run_modal_script([&] { return dialog.DoModal(); },
                         {
                             [&] {
                                 EXPECT_TRUE(PnGetAccessibleRange(dialog.GetDlgItem(c.id)->GetSafeHwnd(),
                                                                  &minimum, &maximum));
                                 // Empty text is no int in either edit, so both cases bring up
                                 // their message.
                                 SetWindowTextA(dialog.GetDlgItem(c.id)->GetSafeHwnd(), "");
                                 SetFocus(GetDlgItem(dialog.m_hWnd, IDOK));
                                 PnHeadlessKeyPress(VK_RETURN);
                             },
                             [&] {
                                 // The message box is the active window by now, and its text is in
                                 // the control with the id 0xFFFF.
                                 message = text_of(GetDlgItem(GetActiveWindow(), 0xFFFF));
                                 PnHeadlessKeyPress(VK_RETURN);
                             },
                             [&] { PnHeadlessKeyPress(VK_ESCAPE); },
                         });
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(minimum, c.minimum);
        EXPECT_EQ(maximum, 2147483647.0);
    }
}

TEST(DataExchange, AModelessDialogInitialisesLikeAModalOne) {
    ExchangeDialog dialog;
    // Create returns with the first exchange done, so the list and the edit can be read at once,
    // without a modal loop.
    ASSERT_TRUE(dialog.Create(FIXTURE_DIALOG));
    EXPECT_EQ(dialog.m_list.GetCount(), 3);
    EXPECT_EQ(text_of(dialog.control(ID_TEXT)), "start");
    EXPECT_EQ(dialog.m_textChanges, 0);
    EXPECT_FALSE(dialog.Create(FIXTURE_DIALOG)); // one window per object
    // Destroying the dialog must also clear the handle in m_list, which DDX_Control had attached
    // to a control that is now gone.
    dialog.DestroyWindow();
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.m_list.m_hWnd, nullptr);
}

TEST(DataExchange, UnreadableInitialListDataLeavesTheListEmptyAndTheDialogWorking) {
    class Broken : public CDialog {
    public:
        Broken() : CDialog(FIXTURE_BROKEN_INIT) {}
    } dialog;
    // -1 is also CB_ERR, so neither a skipped step nor a failed query can pass for an empty list.
    LRESULT count = -1;
    INT_PTR result = run_modal_script([&] { return dialog.DoModal(); }, {[&] {
                                          count =
                                              SendDlgItemMessageA(dialog.m_hWnd, ID_LIST, CB_GETCOUNT, 0, 0);
                                          PnHeadlessKeyPress(VK_RETURN);
                                      }});
    EXPECT_EQ(count, 0);
    EXPECT_EQ(result, IDOK);
}

// Counts the ID_HELP commands that reach the application. Neither the dialog nor the main window
// of the test handles ID_HELP, so F1 has to travel on to here.
class HelpApp : public CWinApp {
public:
    int m_helps = 0;

protected:
    afx_msg void OnHelpCommand() { ++m_helps; }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HelpApp, CWinApp)
ON_COMMAND(ID_HELP, OnHelpCommand)
END_MESSAGE_MAP()

TEST(FrameworkDialog, ParentlessDialogBelongsToTheMainWindowAndF1ReachesTheApplication) {
    HelpApp application;
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, WC_DIALOG, "Main", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 40, 500, 400,
                              nullptr, nullptr));
    application.m_pMainWnd = &main;

    ExchangeDialog dialog;
    HWND owner = nullptr;
    // Starts as TRUE, so the check for a disabled main window passes only if the step saw it
    // disabled.
    BOOL main_enabled = TRUE;
    run(dialog, {[&] {
                     owner = GetWindow(dialog.m_hWnd, GW_OWNER);
                     main_enabled = IsWindowEnabled(main.m_hWnd);
                     PnHeadlessKeyPress(VK_F1);
                 },
                 [&] { PnHeadlessKeyPress(VK_ESCAPE); }});
    EXPECT_EQ(owner, main.m_hWnd);
    EXPECT_FALSE(main_enabled);
    // The main window is disabled only while the modal dialog runs, and must accept input again
    // once it has closed.
    EXPECT_TRUE(IsWindowEnabled(main.m_hWnd));
    EXPECT_EQ(application.m_helps, 1);

    // The main window being the dialog itself, it has no owner at all.
    ExchangeDialog itself;
    // The dialog has no window yet when it is named as the main one. The variable owner still
    // holds the handle from the first run, so it becomes null only if the step finds no owner.
    application.m_pMainWnd = &itself;
    run(itself, {[&] {
            owner = GetWindow(itself.m_hWnd, GW_OWNER);
            PnHeadlessKeyPress(VK_ESCAPE);
        }});
    EXPECT_EQ(owner, nullptr);
    // Locals are destroyed in reverse order, so the dialog goes before the application, which must
    // not be left pointing at it.
    application.m_pMainWnd = nullptr;
}

TEST(DataExchange, ExchangeFailsCleanlyWithoutAWindowAndWrappersWithoutAControl) {
    ExchangeDialog dialog;
    EXPECT_FALSE(dialog.UpdateData(TRUE));
    CComboBox unattached;
    EXPECT_EQ(unattached.GetCount(), CB_ERR);
    EXPECT_EQ(unattached.GetCurSel(), CB_ERR);
    char buffer[8] = {};
    EXPECT_EQ(unattached.GetLBText(0, buffer), CB_ERR);
    // Starts with some text, so an empty string afterwards shows that the failed call cleared it
    // instead of leaving the old contents.
    CString text = "kept?";
    unattached.GetLBText(0, text);
    EXPECT_TRUE(text.IsEmpty());
}

} // namespace
