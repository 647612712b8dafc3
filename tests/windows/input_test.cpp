// Input as a user gives it, through the headless screen: clicks, activation,
// focus, capture, double clicks, keys and typed text.
#include "window_test_support.h"

#include <platform/headless.h>

namespace {

using namespace test;

class InputTest : public WindowTest {
protected:
    // The headless screen's input can outlast a test, so leftovers are discarded before the
    // windows exist. Messages still waiting after creation are run before the log is cleared, so
    // that each test counts only what it causes itself.
    void SetUp() override {
        WindowTest::SetUp();
        PnHeadlessDiscardInput();
        // A top-level window at (100, 100) with a child whose client starts at
        // screen (110, 120).
        m_top = top_level(WS_POPUP | WS_VISIBLE, 100, 100, 200, 150);
        // The top window has no frame, so the child's offset adds directly to (100, 100).
        m_child = make_window(WS_CHILD | WS_VISIBLE, 10, 20, 50, 30, m_top, 1);
        PnRunUntilIdle();
        log().clear();
    }
    void TearDown() override {
        // A capture left behind would go on steering the mouse, so it ends before the base class
        // finishes its own clean-up.
        ReleaseCapture();
        PnHeadlessDiscardInput();
        WindowTest::TearDown();
    }
    // Returns copies, so a result stays valid after the log is cleared.
    std::vector<Logged> of(HWND hwnd, UINT message) {
        std::vector<Logged> out;
        for (const Logged& entry : log())
            if (entry.hwnd == hwnd && entry.message == message)
                out.push_back(entry);
        return out;
    }
    HWND m_top = nullptr;
    HWND m_child = nullptr;
};

TEST_F(InputTest, ClickReachesTheChildInClientCoordinatesAndActivates) {
    // Takes the activation away first, so that the click has one to bring about.
    SetActiveWindow(nullptr);
    // The click is at a screen position. Less the child's origin (110, 120), it arrives as (5, 5)
    // in the child's client area.
    PnHeadlessMouseClick(115, 125);
    PnRunUntilIdle();
    const auto downs = of(m_child, WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 5);
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 5);
    EXPECT_EQ(downs[0].wParam & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(of(m_child, WM_LBUTTONUP).size(), 1u);
    EXPECT_EQ(of(m_child, WM_MOUSEACTIVATE).size(), 1u);
    const auto activations = of(m_top, WM_ACTIVATE);
    ASSERT_FALSE(activations.empty());
    // The last entry counts, because the log may also hold the deactivation from the start of the
    // test.
    EXPECT_EQ(LOWORD(activations.back().wParam), WA_CLICKACTIVE);
    EXPECT_EQ(GetActiveWindow(), m_top);
    EXPECT_EQ(GetForegroundWindow(), m_top);
}

TEST_F(InputTest, FocusMovesWithKillAndSetMessages) {
    SetFocus(m_top);
    ASSERT_EQ(GetFocus(), m_top);
    log().clear();
    const HWND previous = SetFocus(m_child);
    EXPECT_EQ(previous, m_top);
    EXPECT_EQ(GetFocus(), m_child);
    ASSERT_EQ(of(m_top, WM_KILLFOCUS).size(), 1u);
    // Each focus message names the other window in wParam: WM_KILLFOCUS the one that gains the
    // focus, WM_SETFOCUS the one that loses it.
    EXPECT_EQ(reinterpret_cast<HWND>(of(m_top, WM_KILLFOCUS)[0].wParam), m_child);
    ASSERT_EQ(of(m_child, WM_SETFOCUS).size(), 1u);
    EXPECT_EQ(reinterpret_cast<HWND>(of(m_child, WM_SETFOCUS)[0].wParam), m_top);

    // Keys go to the focus; the keys that type control characters become them.
    PnHeadlessKeyPress(VK_RETURN);
    // Typed text arrives as characters alone. The single WM_KEYDOWN expected below belongs to the
    // Return key.
    PnHeadlessText("ab");
    PnRunUntilIdle();
    EXPECT_EQ(of(m_child, WM_KEYDOWN).size(), 1u);
    EXPECT_EQ(of(m_child, WM_KEYUP).size(), 1u);
    std::vector<WPARAM> chars;
    for (const Logged& entry : of(m_child, WM_CHAR))
        chars.push_back(entry.wParam);
    EXPECT_EQ(chars, (std::vector<WPARAM>{'\r', 'a', 'b'}));

    // Alt with a letter is a system key.
    log().clear();
    PnHeadlessKey(VK_MENU, TRUE);
    // The key code is the capital letter whatever the shift state. Shift is not held, so the
    // character that follows is a small x.
    PnHeadlessKeyPress('X');
    PnHeadlessKey(VK_MENU, FALSE);
    PnRunUntilIdle();
    ASSERT_FALSE(of(m_child, WM_SYSKEYDOWN).empty());
    // Pressing Alt can log a system key message of its own, so the last one is the letter's.
    EXPECT_EQ(of(m_child, WM_SYSKEYDOWN).back().wParam, static_cast<WPARAM>('X'));
    ASSERT_EQ(of(m_child, WM_SYSCHAR).size(), 1u);
    EXPECT_EQ(of(m_child, WM_SYSCHAR)[0].wParam, static_cast<WPARAM>('x'));
    EXPECT_FALSE(GetKeyState(VK_MENU) & 0x8000);

    // A disabled window gives up the focus and takes no keys.
    EnableWindow(m_child, FALSE);
    // The focus goes to no window; it does not pass to the parent.
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(SetFocus(m_child), nullptr);
    log().clear();
    PnHeadlessKeyPress('A');
    PnRunUntilIdle();
    EXPECT_TRUE(of(m_child, WM_KEYDOWN).empty());
}

TEST_F(InputTest, CaptureKeepsTheMouseOutsideTheWindow) {
    SetCapture(m_child);
    EXPECT_EQ(GetCapture(), m_child);
    PnHeadlessMouseMove(5, 7);
    PnRunUntilIdle();
    const auto moves = of(m_child, WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    // The point lies left of and above the child, so its client coordinates are negative: -105 and
    // -113. GET_X_LPARAM keeps the sign, where LOWORD would give 65431.
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 5 - 110);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 7 - 120);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(of(m_child, WM_CAPTURECHANGED).size(), 1u);
    log().clear();
    PnHeadlessMouseMove(6, 7);
    PnRunUntilIdle();
    EXPECT_TRUE(of(m_child, WM_MOUSEMOVE).empty());
}

TEST_F(InputTest, DoubleClicksOnlyForClassesThatAskForThem) {
    const HWND plain = m_child;
    const HWND wants = make_window(WS_CHILD | WS_VISIBLE, 100, 20, 50, 30, m_top, 2, 0,
                                   register_class("PnDoubleClicks", CS_DBLCLKS));
    struct Case {
        HWND hwnd;
        int x;
        size_t downs;
        size_t double_clicks;
    };
    // The second press of a quick pair replaces the button-down message instead of adding to it.
    // The class with CS_DBLCLKS therefore gets one of each, the plain one two ordinary presses.
    for (const Case c : {Case{plain, 120, 2, 0}, Case{wants, 210, 1, 1}}) {
        log().clear();
        PnHeadlessMouseClick(c.x, 130);
        PnHeadlessMouseClick(c.x, 130);
        PnRunUntilIdle();
        EXPECT_EQ(of(c.hwnd, WM_LBUTTONDOWN).size(), c.downs);
        EXPECT_EQ(of(c.hwnd, WM_LBUTTONDBLCLK).size(), c.double_clicks);
    }
}

TEST_F(InputTest, DisabledOwnerTakesNoClickAndItsPopupComesForward) {
    const HWND popup = make_window(WS_POPUP | WS_VISIBLE, 400, 400, 50, 50, m_top);
    EnableWindow(m_top, FALSE);
    SetActiveWindow(popup);
    EXPECT_EQ(SetActiveWindow(m_top), nullptr) << "a disabled window does not activate";
    log().clear();
    // The point is on the child, which is itself enabled. Its disabled top-level window is enough
    // to keep the click away.
    PnHeadlessMouseClick(115, 125);
    PnRunUntilIdle();
    EXPECT_TRUE(of(m_child, WM_LBUTTONDOWN).empty());
    EXPECT_TRUE(of(m_top, WM_ACTIVATE).empty());
    EXPECT_EQ(GetActiveWindow(), popup);
    // The owner must be enabled before the popup goes, since a disabled window cannot take over
    // the activation.
    EnableWindow(m_top, TRUE);
    DestroyWindow(popup);
    EXPECT_EQ(GetActiveWindow(), m_top) << "the owner takes over from its popup";
}

TEST_F(InputTest, CloseButtonAndDesktopCloseRequestCloseTheWindow) {
    const HWND framed = make_window(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 500, 100, 200, 100);
    RECT rect;
    GetWindowRect(framed, &rect);
    // Aims 6 pixels inside the frame's top right corner, where the close box is. With a frame 3
    // wide, x is 700 - 3 - 6 = 691.
    const int x = rect.right - GetSystemMetrics(SM_CXDLGFRAME) - 6;
    const int y = rect.top + GetSystemMetrics(SM_CYDLGFRAME) + 6;
    EXPECT_EQ(SendMessageA(framed, WM_NCHITTEST, 0, MAKELPARAM(x, y)), HTCLOSE);
    EXPECT_EQ(SendMessageA(framed, WM_NCHITTEST, 0, MAKELPARAM(rect.left + 60, y)), HTCAPTION);
    PnHeadlessMouseClick(x, y);
    PnRunUntilIdle();
    EXPECT_FALSE(IsWindow(framed));

    const HWND other = make_window(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 500, 100, 200, 100);
    PnHeadlessDesktopClose(other);
    PnRunUntilIdle();
    EXPECT_FALSE(IsWindow(other));
}

// When the desktop ends the session (and on SIGINT or SIGTERM on the desktop)
// every shown window with a close box is asked to close, topmost first, a
// disabled one too; a mode that holds the mouse ends before.
TEST_F(InputTest, AQuitRequestClosesEveryWindowThatHasACloseBox) {
    const DWORD framed = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    // Each later window is placed above the earlier ones. That order, topmost first, is what the
    // list of closed windows checks below.
    const HWND below = top_level(framed, 300, 100, 200, 100);
    const HWND disabled = top_level(framed | WS_DISABLED, 320, 120, 200, 100);
    const HWND hidden = top_level(WS_POPUP | WS_CAPTION | WS_SYSMENU, 340, 140, 200, 100);
    SetCapture(m_top); // a plain pop-up, such as a drop-down list: no close box
    PnRunUntilIdle();
    log().clear();

    ASSERT_TRUE(PnHeadlessDesktopQuit());
    PnRunUntilIdle();
    EXPECT_EQ(of(m_top, WM_CANCELMODE).size(), 1u);
    EXPECT_EQ(GetCapture(), nullptr);
    std::vector<HWND> closed;
    for (const Logged& entry : log())
        if (entry.message == WM_CLOSE)
            closed.push_back(entry.hwnd);
    // The hidden window has a close box but is not shown, and the plain pop-up is shown but has no
    // close box, so neither is asked.
    EXPECT_EQ(closed, (std::vector<HWND>{disabled, below}));
    EXPECT_FALSE(IsWindow(below));
    EXPECT_FALSE(IsWindow(disabled));
    EXPECT_TRUE(IsWindow(hidden));
    EXPECT_TRUE(IsWindow(m_top));
}

} // namespace
