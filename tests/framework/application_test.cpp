// The framework's start-up: AfxWinMain runs the application object's
// InitInstance, its message loop only when InitInstance says so, and hands back
// ExitInstance's code.
#include "window_test_support.h"

#include <platform/framework.h>

namespace {

using namespace test;

std::vector<std::string>& calls() {
    static std::vector<std::string> list;
    return list;
}

// The main window ends itself on WM_USER; the end of the main window ends the loop.
class CMainWnd : public CWnd {
protected:
    afx_msg LRESULT OnUser(WPARAM, LPARAM) {
        calls().push_back("loop");
        DestroyWindow();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(CMainWnd, CWnd)
    ON_MESSAGE(WM_USER, OnUser)
END_MESSAGE_MAP()
// clang-format on

class CStartupApp : public CWinApp {
public:
    BOOL m_init_result = FALSE;
    HWND m_main_window = nullptr;
    CMainWnd m_main;

    BOOL InitInstance() override {
        calls().push_back("init");
        EXPECT_TRUE(Enable3dControls());
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = AfxGetInstanceHandle();
        wc.lpszClassName = "PnStartupMain";
        AfxRegisterClass(&wc);
        m_main.CreateEx(0, "PnStartupMain", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
        m_main_window = m_main.m_hWnd;
        m_pMainWnd = &m_main;
        PostMessageA(m_main_window, WM_USER, 0, 0);
        return m_init_result;
    }
    int ExitInstance() override {
        calls().push_back("exit");
        return 7;
    }
    DECLARE_MESSAGE_MAP()
};

// The tester's table names the framework's own help handler.
// clang-format off
BEGIN_MESSAGE_MAP(CStartupApp, CWinApp)
    ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()
// clang-format on

TEST_F(WindowTest, InitInstanceFalseEndsWithoutALoop) {
    calls().clear();
    CStartupApp app;
    char program[] = "/opt/pennora/bin/pennora.bin";
    char* argv[] = {program, nullptr};
    EXPECT_EQ(AfxWinMain(1, argv), 7);
    EXPECT_EQ(calls(), (std::vector<std::string>{"init", "exit"}));
    EXPECT_STREQ(app.m_pszAppName, "pennora") << "the default name is the program's";
    EXPECT_STREQ(AfxGetAppName(), "pennora");
    EXPECT_EQ(app.m_hInstance, AfxGetInstanceHandle());
    EXPECT_FALSE(IsWindow(app.m_main_window)) << "a main window left over is destroyed";
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    // The help command reaches the application's table from any window.
    EXPECT_TRUE(app.OnCmdMsg(ID_HELP, 0, nullptr, nullptr));
}

TEST_F(WindowTest, InitInstanceTrueRunsTheLoopUntilTheMainWindowGoes) {
    calls().clear();
    CStartupApp app;
    app.m_init_result = TRUE;
    char program[] = "tester";
    char* argv[] = {program, nullptr};
    EXPECT_EQ(AfxWinMain(1, argv), 7);
    EXPECT_EQ(calls(), (std::vector<std::string>{"init", "loop", "exit"}));
    EXPECT_EQ(AfxGetMainWnd(), nullptr) << "the application lets go of its destroyed main window";
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the loop took its WM_QUIT";
}

} // namespace
