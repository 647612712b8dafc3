// The message box as a user meets it: modal over its owner, closed by Enter or
// by its button, and the focus back where it was afterwards.
#include "frame_fixture.h"

#include <string>

namespace {

using test::FramedWindow;
using test::InputScript;

// Gives each test an open owner window with a focused edit in it, so that there is a definite
// place for the focus to return to when a box closes.
class MessageBoxTest : public FramedWindow {
protected:
    void SetUp() override {
        FramedWindow::SetUp();
        // The window has to be open before the edit is created as its child.
        open();
        m_edit = CreateWindowExA(WS_EX_CLIENTEDGE, "Edit", "typed", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10,
                                 10, 120, 22, m_window, reinterpret_cast<HMENU>(100), nullptr, nullptr);
        ASSERT_NE(m_edit, nullptr);
        SetFocus(m_edit);
        PnRunUntilIdle();
        // The tests compare the focus with this edit afterwards, so the starting point is made
        // certain here.
        ASSERT_EQ(GetFocus(), m_edit);
    }

    // The box is the active window while it runs.
    static HWND box() { return GetActiveWindow(); }

    static HWND button_of(HWND dialog, int id) { return GetDlgItem(dialog, id); }

    // Clicks the centre of the control. GetWindowRect gives screen coordinates, which are what the
    // headless mouse takes here.
    static void click(HWND control) {
        RECT rect{};
        GetWindowRect(control, &rect);
        PnHeadlessMouseClick((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }

    HWND m_edit = nullptr;
};

TEST_F(MessageBoxTest, EnterAndTheButtonCloseItAndTheFocusComesBack) {
    enum class Close { Enter, Button, Escape, SystemMenuClose };
    // All four ways use the same owner and edit, so each round also depends on the one before
    // having restored them.
    for (Close way : {Close::Enter, Close::Button, Close::Escape, Close::SystemMenuClose}) {
        SCOPED_TRACE(static_cast<int>(way));
        // MessageBoxA does not return until the box closes, so the script step notes what it sees
        // in these flags and the checks follow afterwards.
        bool owner_disabled = false;
        bool box_seen = false;
        bool told_as_alert = false;
        // The script must exist before the call that blocks. Its first step acts on the box; the
        // "c" of the second picks Close in the system menu that Alt+Space opened.
        InputScript script({[&] {
                                HWND dialog = box();
                                // Comparing with the owner matters, because the owner would be the
                                // active window if no box had come up.
                                box_seen = dialog != nullptr && dialog != m_window;
                                told_as_alert = PnGetAccessibleRole(dialog) == PN_ROLE_ALERT;
                                owner_disabled = !IsWindowEnabled(m_window);
                                if (way == Close::Enter) {
                                    PnHeadlessKeyPress(VK_RETURN);
                                } else if (way == Close::Escape) {
                                    PnHeadlessKeyPress(VK_ESCAPE);
                                } else if (way == Close::Button) {
                                    click(button_of(dialog, IDOK));
                                } else {
                                    // Alt+Space reaches the system menu through the dialog's keyboard
                                    // handling.
                                    PnHeadlessKey(VK_MENU, TRUE);
                                    PnHeadlessKeyPress(VK_SPACE);
                                    PnHeadlessKey(VK_MENU, FALSE);
                                }
                            },
                            [&] { PnHeadlessText("c"); }});
        // A box with only an OK button returns IDOK however it is closed, so one expected value
        // serves all four ways.
        EXPECT_EQ(MessageBoxA(m_window, "Please enter an integer.", "Pennora", MB_OK | MB_ICONEXCLAMATION),
                  IDOK);
        EXPECT_TRUE(box_seen);
        EXPECT_TRUE(told_as_alert) << "a screen reader hears an alert";
        EXPECT_TRUE(owner_disabled) << "modal: the owner is disabled while the box is up";
        EXPECT_TRUE(IsWindowEnabled(m_window));
        EXPECT_EQ(GetFocus(), m_edit) << "the focus is back where it was";
    }
}

TEST_F(MessageBoxTest, ButtonsAndDefaultsFollowTheType) {
    struct Case {
        const char* name;
        UINT type;
        UINT key;
        int expected;
    };
    const Case cases[] = {
        {"Yes/No, Enter on the default", MB_YESNO, VK_RETURN, IDYES},
        {"Yes/No, second default", MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
        {"OK/Cancel, Esc", MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
        {"Retry/Cancel, Enter", MB_RETRYCANCEL | MB_ICONHAND, VK_RETURN, IDRETRY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each box gets exactly one key, so that key alone must both choose the answer and close
        // the box.
        InputScript script({[&] { PnHeadlessKeyPress(c.key); }});
        EXPECT_EQ(MessageBoxA(m_window, "Question?", "Pennora", c.type), c.expected);
    }
    // No script is waiting here: the call has to return at once, as nothing would answer a box.
    EXPECT_EQ(MessageBoxA(m_window, "x", "y", 0x0F), 0) << "an unknown kind of box is not shown";
}

TEST_F(MessageBoxTest, YesNoIgnoresEscapeAndLongTextWraps) {
    const std::string text =
        "This line of text is long enough that a message box of a sensible width cannot show it in one line, "
        "so it wraps at the spaces between the words.";
    int lines_seen = 0;
    RECT box_rect{};
    // Everything about the box is measured in the first step, while its windows still exist.
    InputScript script({[&] {
                            GetWindowRect(box(), &box_rect);
                            RECT text_rect{};
                            GetWindowRect(GetDlgItem(box(), 0xFFFF), &text_rect);
                            // Counts lines by dividing the height of the text by 13 and rounding
                            // down, so a height of 26 pixels is the least that passes as two
                            // lines.
                            lines_seen = (text_rect.bottom - text_rect.top) / 13;
                            test::shoot(box(), "message-box.png");
                            PnHeadlessKeyPress(VK_ESCAPE); // no Cancel button: nothing happens
                        },
                        [&] { PnHeadlessKeyPress(VK_RETURN); }});
    // Yes is the default button, so the Enter of the second step gives IDYES once Escape has been
    // ignored.
    EXPECT_EQ(MessageBoxA(m_window, text.c_str(), "Pennora", MB_YESNO | MB_ICONQUESTION), IDYES);
    // Both steps must have been used up: the box was still there to take Enter after Escape.
    EXPECT_EQ(script.remaining(), 0u) << "Esc did not end the box";
    EXPECT_GE(lines_seen, 2);
    EXPECT_LE(box_rect.right - box_rect.left, 480) << "wrapped to a sensible width";
}

} // namespace
