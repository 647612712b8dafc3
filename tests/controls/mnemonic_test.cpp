// Mnemonics: the letter after '&' in a label's or a button's text, pressed with
// Alt (or alone while the focus is on a control that types no characters),
// takes the user to its control; and the letter is drawn underlined.
#include "dialog_driver.h"
#include "picture.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>

namespace {

using namespace test;

class MnemonicTest : public FixtureDialog {
protected:
    int template_id() const override { return FIXTURE_MNEMONICS; }
    // A fresh dialog for the next case of a table.
    void reopen() {
        TearDown();
        SetUp();
    }
};

int focused_id() {
    HWND focus = GetFocus();
    return focus ? GetDlgCtrlID(focus) : 0;
}

struct Press {
    bool alt;
    char letter;
};

struct MnemonicCase {
    const char* name;
    int start_focus;
    std::vector<Press> presses;
    std::vector<int> focus_after; // the focused control after each press
    std::vector<int> clicked;     // the controls that said BN_CLICKED, in order
    std::vector<int> checked;     // of the check box and radio buttons, the checked ones
    const char* name_text = "";   // what the name edit holds at the end
};

constexpr Press alt(char letter) {
    return {true, letter};
}
constexpr Press plain(char letter) {
    return {false, letter};
}

TEST_F(MnemonicTest, LettersActOnTheirControls) {
    const MnemonicCase cases[] = {
        {"label_hands_focus_to_its_edit", ID_M_BOLD, {alt('n')}, {ID_M_NAME}, {}, {}},
        {"label_hands_focus_to_its_combo_box", ID_M_NAME, {alt('c')}, {ID_M_CITY}, {}, {}},
        {"check_box_is_clicked_and_focused", ID_M_NAME, {alt('b')}, {ID_M_BOLD}, {ID_M_BOLD}, {ID_M_BOLD}},
        {"radio_button_is_chosen", ID_M_NAME, {alt('r')}, {ID_M_RIGHT}, {ID_M_RIGHT}, {ID_M_RIGHT}},
        {"group_box_hands_focus_on", ID_M_NAME, {alt('o')}, {ID_M_WRAP}, {}, {}},
        {"push_button_is_clicked", ID_M_NAME, {alt('g')}, {ID_M_GO}, {ID_M_GO}, {}},
        {"shared_letter_cycles_without_clicking",
         ID_M_NAME,
         {alt('a'), alt('a'), alt('a')},
         {ID_M_APPLY, ID_M_ADD, ID_M_APPLY},
         {},
         {}},
        {"no_prefix_static_has_none", ID_M_NAME, {alt('x')}, {ID_M_NAME}, {}, {}},
        {"double_ampersand_marks_nothing", ID_M_NAME, {alt('j')}, {ID_M_NAME}, {}, {}},
        {"disabled_button_is_skipped", ID_M_NAME, {alt('z')}, {ID_M_NAME}, {}, {}},
        {"unmatched_letter_changes_nothing", ID_M_NAME, {alt('q')}, {ID_M_NAME}, {}, {}},
        {"plain_letter_on_a_button", ID_M_GO, {plain('B')}, {ID_M_BOLD}, {ID_M_BOLD}, {ID_M_BOLD}},
        {"plain_letter_on_a_check_box", ID_M_BOLD, {plain('c')}, {ID_M_CITY}, {}, {}},
        {"plain_letter_in_an_edit_is_typed", ID_M_NAME, {plain('b')}, {ID_M_NAME}, {}, {}, "b"},
        {"plain_letter_in_a_combo_box_stays", ID_M_CITY, {plain('n')}, {ID_M_CITY}, {}, {}},
    };
    for (const MnemonicCase& c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        SetFocus(item(c.start_focus));
        pump(m_dialog);
        dialog_log().commands.clear();
        for (size_t i = 0; i < c.presses.size(); ++i) {
            const Press& p = c.presses[i];
            if (p.alt) {
                press_with(m_dialog, VK_MENU, static_cast<UINT>(std::toupper(p.letter)));
            } else {
                type(m_dialog, std::string(1, p.letter).c_str());
            }
            EXPECT_EQ(focused_id(), c.focus_after[i]) << "after press " << i;
        }
        std::vector<int> clicked;
        for (const Notification& n : dialog_log().commands) {
            if (n.code == BN_CLICKED) {
                clicked.push_back(n.id);
            }
        }
        EXPECT_EQ(clicked, c.clicked);
        std::vector<int> checked;
        for (int id : {ID_M_BOLD, ID_M_LEFT, ID_M_RIGHT, ID_M_WRAP}) {
            if (IsDlgButtonChecked(m_dialog, id) == BST_CHECKED) {
                checked.push_back(id);
            }
        }
        EXPECT_EQ(checked, c.checked);
        EXPECT_EQ(text_of(item(ID_M_NAME)), c.name_text);
    }
}

TEST_F(MnemonicTest, AltSpaceStillReachesTheSystemMenu) {
    press_with(m_dialog, VK_MENU, VK_SPACE);
    EXPECT_EQ(dialog_log().keyboard_menu_requests, 1);
    EXPECT_EQ(focused_id(), ID_M_NAME);
}

// Through a real modal loop: a Yes/No message box answered by its letters.
TEST(MnemonicModal, AMessageBoxIsAnsweredByItsButtonsLetters) {
    struct Case {
        const char* name;
        std::function<void()> answer;
        int result;
    };
    const Case cases[] = {
        {"plain_y", [] { PnHeadlessText("y"); }, IDYES},
        {"alt_n",
         [] {
             PnHeadlessKey(VK_MENU, TRUE);
             PnHeadlessKeyPress('N');
             PnHeadlessKey(VK_MENU, FALSE);
         },
         IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        INT_PTR result = run_modal_script(
            [] { return static_cast<INT_PTR>(MessageBoxA(nullptr, "Go on?", "Question", MB_YESNO)); },
            {c.answer});
        EXPECT_EQ(result, c.result);
    }
}

// A label's pixels as its dialog's surface shows them, one row per string of
// 'x' (ink) and '.' (background) characters.
std::vector<std::string> ink_of(HWND label) {
    const test::Picture shown = test::capture_client(label);
    const COLORREF face = test::pixel(shown, 0, 0);
    std::vector<std::string> rows;
    for (int y = 0; y < shown.height; ++y) {
        std::string row;
        for (int x = 0; x < shown.width; ++x)
            row += test::pixel(shown, x, y) == face ? '.' : 'x';
        rows.push_back(row);
    }
    return rows;
}

TEST_F(MnemonicTest, TheMarkedLetterIsUnderlinedAndNoPrefixShowsTheAmpersand) {
    // "&Name:" and "Name:" differ only in the line under the N.
    const std::vector<std::string> marked = ink_of(item(ID_M_NAME_LABEL));
    const std::vector<std::string> unmarked = ink_of(item(ID_M_UNMARKED));
    ASSERT_FALSE(marked.empty());
    ASSERT_FALSE(unmarked.empty());
    const DialogFontDC font(m_dialog);
    const int n_width = font.width_of("N");
    ASSERT_GT(n_width, 0);
    int underline_rows = 0;
    for (size_t y = 0; y < marked.size(); ++y) {
        const std::string& a = marked[y];
        const std::string b = unmarked[y].substr(0, a.size());
        if (a == b) {
            continue;
        }
        ++underline_rows;
        // The extra ink lies under the N and nowhere else.
        EXPECT_EQ(a.substr(static_cast<size_t>(n_width)), b.substr(static_cast<size_t>(n_width)))
            << "row " << y;
    }
    EXPECT_GE(underline_rows, 1);
    EXPECT_LE(underline_rows, 2);

    // With SS_NOPREFIX the ampersand is drawn: the text starts further right
    // than an unmarked text would.
    HWND no_prefix = item(ID_M_NOPREFIX);
    char text[32] = {};
    GetWindowTextA(no_prefix, text, sizeof text);
    EXPECT_STREQ(text, "&Xylophone");
    const std::vector<std::string> drawn = ink_of(no_prefix);
    ASSERT_FALSE(drawn.empty());
    size_t widest = 0;
    for (const std::string& row : drawn) {
        size_t last = row.find_last_of('x');
        if (last != std::string::npos) {
            widest = std::max(widest, last + 1);
        }
    }
    EXPECT_GT(static_cast<int>(widest), font.width_of("Xylophone"));
    EXPECT_LE(static_cast<int>(widest), font.width_of("&Xylophone"));
}

} // namespace
