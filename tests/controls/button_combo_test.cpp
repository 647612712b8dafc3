// Buttons, statics and the drop-down-list combo box, driven by the mouse and keys.
#include "dialog_driver.h"

#include <platform/accessibility.h>

#include "user/window.h"

namespace {

using namespace test;

using ButtonTest = FixtureDialog;
using ComboTest = FixtureDialog;

// Gives the BST_ state rather than a yes or no, so a failed comparison shows which state was
// found.
UINT checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id);
}

TEST_F(ButtonTest, ClickingARadioButtonChecksItAloneInItsGroupAndNotifiesOnce) {
    const int radios[] = {ID_RADIO_ONE, ID_RADIO_TWO, ID_RADIO_THREE};
    for (int chosen : radios) {
        // Emptying the log each round limits the counts to this one click. Otherwise the
        // notification from ID_RADIO_ONE in the first round would still be counted in the second,
        // where zero is expected of it.
        dialog_log().commands.clear();
        click(m_dialog, item(chosen));
        for (int radio : radios) {
            EXPECT_EQ(checked(m_dialog, radio), radio == chosen ? BST_CHECKED : BST_UNCHECKED) << chosen;
        }
        for (int radio : radios) {
            EXPECT_EQ(dialog_log().count(radio, BN_CLICKED), radio == chosen ? 1 : 0) << chosen;
        }
    }
    // The one already checked notifies again and stays checked.
    dialog_log().commands.clear();
    // The loop ended on ID_RADIO_THREE, so this click lands on a button that is already checked.
    click(m_dialog, item(ID_RADIO_THREE));
    EXPECT_EQ(dialog_log().count(ID_RADIO_THREE, BN_CLICKED), 1);
    EXPECT_EQ(checked(m_dialog, ID_RADIO_THREE), BST_CHECKED);
}

TEST_F(ButtonTest, APressReleasedOutsideTheButtonIsNoClick) {
    HWND button = item(IDCANCEL);
    RECT rect{};
    GetWindowRect(button, &rect);
    // Press and release are sent separately here, so that the pushed state can be read while the
    // mouse button is still down.
    PnHeadlessMouseDown((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    pump(m_dialog);
    EXPECT_TRUE(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
    // The pointer leaves before the release, 20 pixels beyond the right and bottom edges. The
    // button must drop its pushed look and send no BN_CLICKED, even though the press began on it.
    PnHeadlessMouseMove(rect.right + 20, rect.bottom + 20);
    PnHeadlessMouseUp(rect.right + 20, rect.bottom + 20);
    pump(m_dialog);
    EXPECT_FALSE(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
    EXPECT_EQ(dialog_log().count(IDCANCEL, BN_CLICKED), 0);
}

TEST_F(ButtonTest, SpacePressesTheFocusedButton) {
    HWND radio = item(ID_RADIO_TWO);
    // Focus is set directly because a mouse click would itself check the radio button and add a
    // notification to the count below.
    SetFocus(radio);
    press(m_dialog, VK_SPACE);
    EXPECT_EQ(checked(m_dialog, ID_RADIO_TWO), BST_CHECKED);
    EXPECT_EQ(dialog_log().count(ID_RADIO_TWO, BN_CLICKED), 1);
}

TEST_F(ButtonTest, NotifyStaticReportsClicksAsClickedAndPlainStaticsLetThemThrough) {
    click(m_dialog, item(ID_SWATCH));
    // Comparing the whole log, not just a count for ID_SWATCH, also fails on a notification from
    // any other control.
    EXPECT_EQ(dialog_log().commands, (std::vector<Notification>{{ID_SWATCH, STN_CLICKED}}));
    static_assert(STN_CLICKED == BN_CLICKED);

    dialog_log().commands.clear();
    HWND label = nullptr;
    // The label is found by its text among the dialog's direct children. The loop has no break, so
    // the last match would win. Text longer than 15 characters is cut to fit the buffer, which
    // cannot turn it into "Label".
    for (HWND child = GetWindow(m_dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char text[16] = {};
        GetWindowTextA(child, text, sizeof text);
        if (std::string(text) == "Label") {
            label = child;
        }
    }
    ASSERT_NE(label, nullptr);
    click(m_dialog, label);
    EXPECT_TRUE(dialog_log().commands.empty());
}

TEST_F(ButtonTest, IconStaticShowsTheIconItsTemplateNamesAtTheIconsSize) {
    HWND picture = item(ID_PICTURE);
    HICON icon = reinterpret_cast<HICON>(SendMessageA(picture, STM_GETICON, 0, 0));
    EXPECT_NE(icon, nullptr);
    RECT rect{};
    GetWindowRect(picture, &rect);
    EXPECT_EQ(rect.right - rect.left, GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(rect.bottom - rect.top, GetSystemMetrics(SM_CYICON));
    // STM_SETICON returns the icon it replaces, so setting null must hand back the one read above
    // and leave the control with none.
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(picture, STM_SETICON, 0, 0)), icon);
    EXPECT_EQ(SendMessageA(picture, STM_GETICON, 0, 0), 0);
}

TEST_F(ComboTest, InitialEntriesAreSortedWithoutRegardToCase) {
    // The combo box's entries come from the framework's initial data only in a
    // CDialog; here they are added as the data would add them.
    HWND combo = item(ID_LIST);
    // The order tells the two kinds of sorting apart: by character code Beta and Delta would come
    // before alpha and charlie, while ignoring case gives alpha, Beta, charlie, Delta.
    for (const char* text : {"Delta", "alpha", "Beta", "charlie"}) {
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    const char* expected[] = {"alpha", "Beta", "charlie", "Delta"};
    ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 4);
    for (int i = 0; i < 4; ++i) {
        char text[32] = {};
        EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text)),
                  static_cast<LRESULT>(std::strlen(expected[i])));
        EXPECT_STREQ(text, expected[i]);
        EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXTLEN, i, 0), static_cast<LRESULT>(std::strlen(expected[i])));
    }
    // With four entries the valid indices are 0 to 3, so 4 is just past the end. It and the
    // negative index below must both be refused with CB_ERR.
    EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 4, reinterpret_cast<LPARAM>(expected)), CB_ERR);
    EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXTLEN, -1, 0), CB_ERR);
}

// Fills the combo box with five unsorted entries, which the control sorts as they arrive. The
// indices used by the tests are therefore sorted positions, not the order of the calls: "Left" is
// added first but sits at 2.
class FilledCombo : public FixtureDialog {
protected:
    void SetUp() override {
        FixtureDialog::SetUp();
        m_combo = item(ID_LIST);
        for (const char* text : {"Left", "Right", "Top", "Center", "Bottom"}) {
            SendMessageA(m_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        }
        // Bottom, Center, Left, Right, Top
    }
    // Yields CB_ERR, which is -1, when nothing is selected.
    int selection() const { return static_cast<int>(SendMessageA(m_combo, CB_GETCURSEL, 0, 0)); }
    // A running total since the log was last emptied, so tests with several steps expect it to
    // grow rather than restart.
    int changes() const { return dialog_log().count(ID_LIST, CBN_SELCHANGE); }
    // Finds the list by hit testing three screen pixels under the closed field, at its horizontal
    // centre. It is only meaningful while the list is down; otherwise the point belongs to
    // whatever window lies there.
    HWND list() const {
        // The dropped list is a top-level pop-up window of its own class.
        POINT below = centre_of(m_combo);
        RECT rect{};
        GetWindowRect(m_combo, &rect);
        below.y = rect.bottom + 3;
        return WindowFromPoint(below);
    }

    HWND m_combo = nullptr;
};

TEST_F(FilledCombo, SelectStringMatchesAPrefixWithoutRegardToCaseAndSaysNothing) {
    struct Case {
        int start;
        const char* text;
        int found;
    };
    // The search begins after the start index and wraps round, so -1 begins at entry 0. From 2,
    // "t" is tried on Right (3) and then matches Top (4); from 4, "B" wraps to Bottom (0). The
    // miss comes last, when 0 is selected, and must leave that selection alone.
    const Case cases[] = {
        {-1, "cent", 1}, {-1, "L", 2}, {-1, "right", 3}, {2, "t", 4}, {4, "B", 0}, {-1, "Middle", CB_ERR},
    };
    for (const Case& c : cases) {
        int before = selection();
        LRESULT result = SendMessageA(m_combo, CB_SELECTSTRING, static_cast<WPARAM>(c.start),
                                      reinterpret_cast<LPARAM>(c.text));
        EXPECT_EQ(result, c.found) << c.text;
        EXPECT_EQ(selection(), c.found == CB_ERR ? before : c.found) << c.text;
    }
    // Lets any queued notification arrive before the count is taken, so that zero really means
    // none was sent.
    pump(m_dialog);
    EXPECT_EQ(changes(), 0);
    // The exact search ignores case but wants the whole entry: "top" finds Top at 4, while "To",
    // which would do as a prefix, finds nothing.
    EXPECT_EQ(
        SendMessageA(m_combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("top")),
        4);
    EXPECT_EQ(
        SendMessageA(m_combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("To")),
        CB_ERR);
}

TEST_F(FilledCombo, ChosenByMouseNotifiesOnce) {
    // Starts on Left, so that choosing Top is a real change. Setting the selection by message
    // sends no CBN_SELCHANGE and leaves the count at zero.
    SendMessageA(m_combo, CB_SETCURSEL, 2, 0);
    click(m_dialog, m_combo);
    ASSERT_TRUE(SendMessageA(m_combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(GetFocus(), m_combo);

    // The list is its own window below the field; its third row is "Left"...
    // pick the fifth, "Top".
    RECT field{};
    GetWindowRect(m_combo, &field);
    HWND popup = list();
    ASSERT_NE(popup, nullptr);
    // Hitting the dialog instead would mean that no list lies below the field.
    ASSERT_NE(popup, m_dialog);
    RECT rows{};
    GetWindowRect(popup, &rows);
    // Two pixels come off for the one-pixel border at top and bottom. If the list is 82 high, each
    // row is (82 - 2) / 5 = 16, and the click falls at 1 + 64 + 8 = 73 from its top, the middle of
    // the fifth row.
    int row_height = (rows.bottom - rows.top - 2) / 5;
    PnHeadlessMouseClick((rows.left + rows.right) / 2, rows.top + 1 + row_height * 4 + row_height / 2);
    pump(m_dialog);
    EXPECT_FALSE(SendMessageA(m_combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(selection(), 4);
    EXPECT_EQ(changes(), 1);
    EXPECT_EQ(text_of(m_combo), "Top");
}

TEST_F(FilledCombo, AClickOutsideTheDroppedListClosesItWithoutAChoice) {
    SendMessageA(m_combo, CB_SETCURSEL, 1, 0);
    click(m_dialog, m_combo);
    ASSERT_TRUE(SendMessageA(m_combo, CB_GETDROPPEDSTATE, 0, 0));
    click(m_dialog, item(ID_TEXT));
    EXPECT_FALSE(SendMessageA(m_combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(selection(), 1);
    EXPECT_EQ(changes(), 0);
}

TEST_F(FilledCombo, ChosenByKeysNotifiesOncePerChange) {
    SendMessageA(m_combo, CB_SETCURSEL, 0, 0);
    SetFocus(m_combo);
    // Each step holds a key and what must be true after it: the selected index and the total of
    // change notifications so far, not those of that step alone.
    struct Step {
        UINT modifier;
        UINT key;
        int selection;
        int changes;
    };
    // Steps build on each other and cannot be reordered. After F4 the two Downs move the highlight
    // from 0 to 2 while the selection stays 0; Return then commits 2 as one change, the fourth. In
    // the last round Up highlights 1, but Escape drops it and 2 remains.
    const Step steps[] = {
        {0, VK_DOWN, 1, 1},                             // closed: each key is a choice
        {0, VK_END, 4, 2},        {0, VK_END, 4, 2},    // no change, no word
        {0, VK_HOME, 0, 3},       {0, VK_F4, 0, 3},     // opens
        {0, VK_DOWN, 0, 3},                             // open: only the highlight moves
        {0, VK_DOWN, 0, 3},       {0, VK_RETURN, 2, 4}, // the choice, and the list closes
        {VK_MENU, VK_DOWN, 2, 4},                       // opens again
        {0, VK_UP, 2, 4},         {0, VK_ESCAPE, 2, 4}, // closes without a choice
    };
    for (const Step& step : steps) {
        if (step.modifier) {
            press_with(m_dialog, step.modifier, step.key);
        } else {
            press(m_dialog, step.key);
        }
        EXPECT_EQ(selection(), step.selection) << "key " << step.key;
        EXPECT_EQ(changes(), step.changes) << "key " << step.key;
    }
    EXPECT_FALSE(SendMessageA(m_combo, CB_GETDROPPEDSTATE, 0, 0));
    // Tab with the list down takes the highlighted entry and moves on.
    press(m_dialog, VK_F4);
    // The table left 2 selected, so Down highlights 3, and Tab commits it as the fifth change
    // before the focus goes to IDOK.
    press(m_dialog, VK_DOWN);
    press(m_dialog, VK_TAB);
    EXPECT_FALSE(SendMessageA(m_combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(selection(), 3);
    EXPECT_EQ(changes(), 5);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDOK);
    SetFocus(m_combo);
    // Letters go to the next entry that starts with them.
    type(m_dialog, "t");
    // From Right (3) the letter t moves on to Top (4), and b then wraps round to Bottom (0). Each
    // counts as a change, bringing the total from 5 to 7.
    EXPECT_EQ(selection(), 4);
    type(m_dialog, "b");
    EXPECT_EQ(selection(), 0);
    EXPECT_EQ(changes(), 7);
    // The dialog kept running: Enter and Escape went to the list while it was open.
    EXPECT_EQ(dialog_log().count(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(dialog_log().count(IDCANCEL, BN_CLICKED), 0);
}

// One reported event. The defaulted comparison lets whole sequences be checked at once, including
// their order.
struct Highlight {
    DWORD event;
    HWND hwnd;
    LONG child;
    bool operator==(const Highlight&) const = default;
};
// Global because the listener is a plain function with no context argument. It outlives a test, so
// it is emptied before each stretch that is compared.
std::vector<Highlight> g_highlights;

// Keeps only events about single rows; those about a whole window or control carry CHILDID_SELF
// and are dropped.
void hear_highlight(DWORD event, HWND hwnd, LONG object, LONG child) {
    if (object == OBJID_CLIENT && child != CHILDID_SELF)
        g_highlights.push_back({event, hwnd, child});
}

// Those who read the open list rather than see it are told what moves in it,
// and can ask where each row is: the rows asked for are the rows clicked.
TEST_F(FilledCombo, TheOpenListTellsItsHighlightAndWhereItsRowsAre) {
    SendMessageA(m_combo, CB_SETCURSEL, 2, 0);
    SetFocus(m_combo);
    g_highlights.clear();
    // Installed before the list opens, because opening it already reports the highlighted row.
    pn::user::set_win_event_listener(hear_highlight);
    press(m_dialog, VK_F4);
    HWND popup = list();
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(m_combo, &info));
    EXPECT_EQ(info.hwndList, popup);
    EXPECT_EQ(info.hwndCombo, m_combo);
    COMBOBOXINFO from_list{};
    from_list.cbSize = sizeof from_list;
    ASSERT_TRUE(GetComboBoxInfo(popup, &from_list));
    EXPECT_EQ(from_list.hwndCombo, m_combo);
    // The structure's size must be filled in before the call; a wrong one is refused even for a
    // genuine combo box.
    info.cbSize = 0;
    EXPECT_FALSE(GetComboBoxInfo(m_combo, &info));
    EXPECT_FALSE(GetComboBoxInfo(m_dialog, &from_list));

    // Child ids count from 1, since 0 is CHILDID_SELF, so row 2 is reported as child 3.
    auto focus = [&](int index) { return Highlight{EVENT_OBJECT_FOCUS, popup, index + 1}; };
    auto selected = [&](int index) { return Highlight{EVENT_OBJECT_SELECTION, popup, index + 1}; };
    EXPECT_EQ(g_highlights, (std::vector<Highlight>{focus(2), selected(2)}));
    EXPECT_EQ(SendMessageA(popup, LB_GETCURSEL, 0, 0), 2);
    g_highlights.clear();
    // The highlight goes from 2 to 3, then to 4, stays there on the second End, and returns to 3.
    // Three moves, each reporting focus before selection, make six events.
    press(m_dialog, VK_DOWN);
    press(m_dialog, VK_END);
    press(m_dialog, VK_END); // no move, no word
    press(m_dialog, VK_UP);
    EXPECT_EQ(g_highlights,
              (std::vector<Highlight>{focus(3), selected(3), focus(4), selected(4), focus(3), selected(3)}));
    EXPECT_EQ(SendMessageA(popup, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(selection(), 2) << "only the highlight moves";

    // The rows lie one under the other inside the list, each as tall as the list says.
    RECT outer{};
    GetWindowRect(popup, &outer);
    const auto height = static_cast<LONG>(SendMessageA(popup, LB_GETITEMHEIGHT, 0, 0));
    EXPECT_EQ(SendMessageA(popup, LB_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(SendMessageA(popup, LB_GETTOPINDEX, 0, 0), 0);
    for (int i = 0; i < 5; ++i) {
        RECT row{};
        ASSERT_EQ(SendMessageA(popup, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&row)),
                  TRUE);
        EXPECT_EQ(row.bottom - row.top, height);
        // Rows start under a one-pixel border: with a height of 16 the fifth begins at 1 + 4 * 16
        // = 65.
        EXPECT_EQ(row.top, 1 + i * height);
        POINT corner{row.left, row.top};
        ClientToScreen(popup, &corner);
        EXPECT_GE(corner.x, outer.left);
        EXPECT_LE(corner.y + height, outer.bottom);
    }
    RECT row{};
    EXPECT_EQ(SendMessageA(popup, LB_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&row)), LB_ERR);
    // The row comes back in the list's client coordinates, so its middle is converted to screen
    // coordinates before the click.
    SendMessageA(popup, LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&row));
    POINT middle{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
    ClientToScreen(popup, &middle);
    g_highlights.clear();
    PnHeadlessMouseClick(middle.x, middle.y);
    pump(m_dialog);
    pn::user::set_win_event_listener(nullptr);
    EXPECT_EQ(selection(), 4);
    EXPECT_EQ(g_highlights, (std::vector<Highlight>{focus(4), selected(4)})) << "the mouse moves it too";
    EXPECT_EQ(SendMessageA(popup, LB_GETCURSEL, 0, 0), LB_ERR) << "a closed list highlights nothing";
}

TEST_F(FilledCombo, TheWheelOverTheClosedListChoosesItsNeighbours) {
    SendMessageA(m_combo, CB_SETCURSEL, 2, 0);
    SetFocus(m_combo);
    POINT centre = centre_of(m_combo);
    // One wheel notch is 120. Turning down one notch goes from 2 to 3; the 240 that follows is two
    // notches up, from 3 to 1, yet adds only one notification.
    PnHeadlessMouseWheel(centre.x, centre.y, -120);
    pump(m_dialog);
    EXPECT_EQ(selection(), 3);
    PnHeadlessMouseWheel(centre.x, centre.y, 240);
    pump(m_dialog);
    EXPECT_EQ(selection(), 1);
    EXPECT_EQ(changes(), 2);
}

TEST_F(FilledCombo, ProgramChangesAreSilentAndKeepTheSelectionInStep) {
    SendMessageA(m_combo, CB_SETCURSEL, 2, 0);                                 // Left
    SendMessageA(m_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Above")); // sorts first
    // The selection follows the entry, not the index: "Above" takes position 0 and pushes Left
    // from 2 to 3.
    EXPECT_EQ(selection(), 3);
    // Index -1 appends at the end without sorting, which makes seven entries with the five from
    // the fixture and "Above".
    SendMessageA(m_combo, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Zzz"));
    EXPECT_EQ(SendMessageA(m_combo, CB_GETCOUNT, 0, 0), 7);
    // An index past the end is refused and also clears the selection that was there.
    EXPECT_EQ(SendMessageA(m_combo, CB_SETCURSEL, 9, 0), CB_ERR);
    EXPECT_EQ(selection(), CB_ERR);
    SendMessageA(m_combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageA(m_combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(selection(), CB_ERR);
    pump(m_dialog);
    EXPECT_EQ(changes(), 0);
}

} // namespace
