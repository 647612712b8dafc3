// Message tables: a derived class's entry first, then its base class's table,
// then the window's default processing; commands the window leaves reach the
// application's table. And the objects' hold on their windows.
#include "window_test_support.h"

#include <platform/framework.h>

namespace {

using namespace test;

// One list for the handlers of all window classes here, so a comparison with it checks which
// handlers ran and also their order. SetUp empties it before each test of the fixture.
std::vector<std::string>& calls() {
    static std::vector<std::string> list;
    return list;
}

class CBaseWnd : public CWnd {
public:
    int m_sizes = 0;

protected:
    // The base class handles the message first, then the new size is logged, as in "base size
    // 40x30".
    afx_msg void OnSize(UINT nType, int cx, int cy) {
        CWnd::OnSize(nType, cx, cy);
        calls().push_back("base size " + std::to_string(cx) + "x" + std::to_string(cy));
    }
    // The answer depends on wParam, so it can be told from the derived handler's: for 5 this one
    // would return 6, the derived one 100.
    afx_msg LRESULT OnApp(WPARAM wParam, LPARAM) {
        calls().push_back("base app");
        return static_cast<LRESULT>(wParam) + 1;
    }
    afx_msg LRESULT OnAppTwo(WPARAM, LPARAM) {
        calls().push_back("base app two");
        return 2;
    }
    DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
    ON_WM_SIZE()
    ON_MESSAGE(WM_APP, OnApp)
    ON_MESSAGE(WM_APP + 2, OnAppTwo)
END_MESSAGE_MAP()
// clang-format on

class CDerivedWnd : public CBaseWnd {
public:
    // The tests only compare this handle with what the colour messages return. The integer goes
    // through uintptr_t so that it has a pointer's width before the cast.
    HBRUSH m_brush = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(0xB0));
    std::vector<UINT> m_colour_kinds;

protected:
    // This is not an override of a virtual function: the entry in the derived table selects it,
    // and the base handler does not run because it is not called from here.
    afx_msg LRESULT OnApp(WPARAM, LPARAM) {
        calls().push_back("derived app");
        return 100;
    }
    afx_msg void OnClicked() { calls().push_back("clicked"); }
    afx_msg void OnChange() { calls().push_back("changed"); }
    afx_msg HBRUSH OnCtlColor(CDC*, CWnd*, UINT nCtlColor) {
        m_colour_kinds.push_back(nCtlColor);
        return m_brush;
    }
    DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(CDerivedWnd, CBaseWnd)
    ON_MESSAGE(WM_APP, OnApp)
    ON_BN_CLICKED(7, OnClicked)
    ON_EN_CHANGE(7, OnChange)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()
// clang-format on

class CTestApp : public CWinApp {
public:
    int m_helps = 0;
    afx_msg void OnAppCommand() { ++m_helps; }
    DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_HELP, OnAppCommand)
END_MESSAGE_MAP()
// clang-format on

class MessageMapTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        calls().clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = AfxGetInstanceHandle();
        wc.lpszClassName = "PnFrameworkTest";
        ASSERT_TRUE(AfxRegisterClass(&wc));
        ASSERT_TRUE(AfxRegisterClass(&wc)) << "a class that exists already counts as registered";
        // This window is made without a CWnd object. It serves as the parent for windows under
        // test and is reached through CWnd::FromHandle.
        m_host = top_level(WS_POPUP, 0, 0, 300, 200);
    }
    HWND m_host = nullptr;
};

TEST_F(MessageMapTest, DerivedEntryThenBaseTableThenDefaultProcessing) {
    CDerivedWnd wnd;
    ASSERT_TRUE(
        wnd.Create("PnFrameworkTest", "", WS_VISIBLE, CRect(0, 0, 40, 30), CWnd::FromHandle(m_host), 9));
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
    EXPECT_EQ(wnd.GetDlgCtrlID(), 9);
    // The size messages of creation already reached the base table.
    ASSERT_FALSE(calls().empty());
    // Only the last entry is checked, so creation may send more than one size message as long as
    // the final one is 40x30.
    EXPECT_EQ(calls().back(), "base size 40x30");
    calls().clear();

    EXPECT_EQ(wnd.SendMessage(WM_APP, 5), 100);
    // The derived table has no entry for WM_APP + 2, so the search goes on to the base table,
    // whose handler returns 2.
    EXPECT_EQ(wnd.SendMessage(WM_APP + 2), 2);
    // The flags make the call ignore the position and the z-order argument, so only the size
    // changes.
    wnd.SetWindowPos(nullptr, 0, 0, 60, 10, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(calls(), (std::vector<std::string>{"derived app", "base app two", "base size 60x10"}));

    // No entry: the class's procedure (default processing) answers.
    wnd.SetWindowText("text");
    CString text;
    wnd.GetWindowText(text);
    EXPECT_EQ(text, "text");
    EXPECT_EQ(wnd.SendMessage(WM_APP + 1), 0);
}

TEST_F(MessageMapTest, NotificationsAndControlColoursReachTheirEntries) {
    CDerivedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, "PnFrameworkTest", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    const HWND control = make_window(WS_CHILD, 0, 0, 5, 5, wnd.m_hWnd, 7);
    calls().clear();
    // The low word carries the control id and the high word the notification code. The first two
    // messages share id 7 and differ only in the code, which picks the entry; id 8 has no entry
    // and logs nothing.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(7, BN_CLICKED), reinterpret_cast<LPARAM>(control));
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(7, EN_CHANGE), reinterpret_cast<LPARAM>(control));
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(8, BN_CLICKED), reinterpret_cast<LPARAM>(control));
    EXPECT_EQ(calls(), (std::vector<std::string>{"clicked", "changed"}));

    // The seven colour messages have consecutive numbers and share the single ON_WM_CTLCOLOR
    // entry. The kind handed to the handler is the distance from the first: WM_CTLCOLORBTN is
    // three past WM_CTLCOLORMSGBOX, which gives CTLCOLOR_BTN, 3.
    for (UINT message = WM_CTLCOLORMSGBOX; message <= WM_CTLCOLORSTATIC; ++message)
        EXPECT_EQ(wnd.SendMessage(message, 0, reinterpret_cast<LPARAM>(control)),
                  reinterpret_cast<LRESULT>(wnd.m_brush));
    EXPECT_EQ(wnd.m_colour_kinds,
              (std::vector<UINT>{CTLCOLOR_MSGBOX, CTLCOLOR_EDIT, CTLCOLOR_LISTBOX, CTLCOLOR_BTN, CTLCOLOR_DLG,
                                 CTLCOLOR_SCROLLBAR, CTLCOLOR_STATIC}));
    wnd.DestroyWindow();
}

TEST_F(MessageMapTest, CommandsTheWindowLeavesReachTheApplication) {
    // Constructing the object is enough to make it the current application; AfxWinMain is not run
    // here. It must exist before the command is sent.
    CTestApp app;
    CDerivedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, "PnFrameworkTest", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(ID_HELP, 0), 0);
    EXPECT_EQ(app.m_helps, 1);
    EXPECT_EQ(AfxGetApp(), &app);
}

TEST_F(MessageMapTest, ObjectsLetGoOfDestroyedWindowsAndDestroyTheirOwn) {
    auto parent = std::make_unique<CBaseWnd>();
    ASSERT_TRUE(parent->CreateEx(0, "PnFrameworkTest", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    CBaseWnd child;
    ASSERT_TRUE(child.Create("PnFrameworkTest", "", 0, CRect(0, 0, 10, 10), parent.get(), 3));
    // The handle is copied now because the object's own m_hWnd becomes null when the parent takes
    // the child down.
    const HWND child_handle = child.m_hWnd;
    parent->DestroyWindow();
    EXPECT_EQ(child.m_hWnd, nullptr) << "a child destroyed with its parent leaves its object with no window";
    EXPECT_EQ(parent->m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandle(child_handle), nullptr);

    HWND owned = nullptr;
    {
        CBaseWnd scoped;
        ASSERT_TRUE(scoped.CreateEx(0, "PnFrameworkTest", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        owned = scoped.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(owned)) << "the destructor destroys a window that still exists";

    // A window the framework did not make gets a temporary object.
    const HWND foreign = make_window(WS_CHILD, 0, 0, 5, 5, m_host, 4);
    CWnd* temporary = CWnd::FromHandle(foreign);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hWnd, foreign);
    // Asking again for the same handle gives the same temporary object, and GetDlgItem below finds
    // it too, while the permanent lookup knows nothing of it.
    EXPECT_EQ(CWnd::FromHandle(foreign), temporary);
    EXPECT_EQ(CWnd::FromHandlePermanent(foreign), nullptr);
    EXPECT_EQ(CWnd::FromHandle(m_host)->GetDlgItem(4), temporary);

    // Create with no parent is refused and leaves the object without a window.
    CBaseWnd orphan;
    EXPECT_FALSE(orphan.Create("PnFrameworkTest", "", 0, CRect(0, 0, 1, 1), nullptr, 1));
    EXPECT_EQ(orphan.m_hWnd, nullptr);
}

TEST_F(MessageMapTest, SubclassedWindowKeepsItsProcedureAsDefault) {
    const HWND foreign = make_window(WS_CHILD, 0, 0, 5, 5, m_host, 4);
    CDerivedWnd wnd;
    ASSERT_TRUE(wnd.SubclassWindow(foreign));
    // Cleared after subclassing, so the log holds only what the window's old procedure receives
    // from the messages sent below.
    log().clear();
    EXPECT_EQ(wnd.SendMessage(WM_APP), 100);
    EXPECT_EQ(SendMessageA(foreign, WM_APP + 7, 0, 0), 0);
    EXPECT_EQ(messages_of(foreign, {WM_APP, WM_APP + 7}), (std::vector<UINT>{WM_APP + 7}))
        << "the table took WM_APP; the old procedure got the rest";
    EXPECT_EQ(wnd.UnsubclassWindow(), foreign);
    // With the table detached, WM_APP goes straight to the old procedure, which answers 0 where
    // the derived handler answered 100.
    EXPECT_EQ(SendMessageA(foreign, WM_APP, 0, 0), 0);
}

TEST(Exceptions, ResourceExceptionIsThrownAsAPointer) {
    try {
        AfxThrowResourceException();
    } catch (CResourceException* exception) {
        ASSERT_NE(exception, nullptr);
        // The exception arrives as a pointer, so the catcher has to release it, and Delete is the
        // framework's way to do that. The return then skips the failure below, which is reached
        // only when nothing was thrown.
        exception->Delete();
        return;
    }
    FAIL() << "no exception";
}

} // namespace
