// The application object and the framework's start-up: one CWinApp per process,
// constructed by the run time before main(); AfxWinMain runs its InitInstance
// and, when that says so, its message loop.
#include <cstring>
#include <string_view>

#include <platform/afx_core.h>
#include <platform/modules.h>

#include "framework/access_module.h"
#include "framework/window_map.h"

namespace {

CWinApp* g_application = nullptr;

void copy_name(char (&out)[260], std::string_view name) {
    const size_t count = std::min(name.size(), sizeof out - 1);
    std::memcpy(out, name.data(), count);
    out[count] = '\0';
}

// The program's file name without its folder and its extension.
std::string_view program_name(const char* path) {
    std::string_view name = path ? path : "";
    if (const size_t slash = name.find_last_of('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    if (const size_t dot = name.find_last_of('.'); dot != std::string_view::npos && dot > 0)
        name = name.substr(0, dot);
    return name;
}

} // namespace

[[noreturn]] void AfxThrowResourceException() {
    throw new CResourceException;
}

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName) {
    if (lpszAppName) {
        copy_name(m_appNameStorage, lpszAppName);
        m_pszAppName = m_appNameStorage;
    }
    g_application = this;
}

CWinApp::~CWinApp() {
    if (g_application == this)
        g_application = nullptr;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    return 0;
}

BOOL CWinApp::OnIdle(LONG) {
    return FALSE;
}

CWnd* CWinApp::GetMainWnd() {
    return m_pMainWnd;
}

void CWinApp::OnHelp() {
    // The application carries no help file; a help request only sounds.
    ::MessageBeep(MB_OK);
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
    if (!pMsg)
        return FALSE;
    // From the window the message is for up to its top-level window: each object
    // may take the message first.
    for (HWND hwnd = pMsg->hwnd; hwnd;) {
        if (CWnd* object = CWnd::FromHandlePermanent(hwnd); object && object->PreTranslateMessage(pMsg))
            return TRUE;
        if (!(::GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD))
            break;
        hwnd = ::GetParent(hwnd);
    }
    return FALSE;
}

int CWinApp::Run() {
    LONG idle_count = 0;
    for (;;) {
        MSG msg;
        while (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) && OnIdle(idle_count++)) {
        }
        if (!::GetMessageA(&msg, nullptr, 0, 0))
            return ExitInstance();
        idle_count = 0;
        if (!PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}

CWinApp* AfxGetApp() {
    return g_application;
}

CWnd* AfxGetMainWnd() {
    return g_application ? g_application->GetMainWnd() : nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
    if (g_application && g_application->m_hInstance)
        return g_application->m_hInstance;
    return ::GetModuleHandleA(nullptr);
}

LPCTSTR AfxGetAppName() {
    return g_application ? g_application->m_pszAppName : nullptr;
}

BOOL AfxRegisterClass(WNDCLASS* lpWndClass) {
    if (!lpWndClass)
        return FALSE;
    WNDCLASSA existing;
    if (::GetClassInfoA(lpWndClass->hInstance, lpWndClass->lpszClassName, &existing))
        return TRUE;
    return ::RegisterClassA(lpWndClass) != 0;
}

int AfxWinMain(int argc, char** argv) {
    CWinApp* app = g_application;
    if (!app)
        return -1;
    app->m_hInstance = ::GetModuleHandleA(nullptr);
    copy_name(app->m_exeNameStorage, program_name(argc > 0 ? argv[0] : nullptr));
    app->m_pszExeName = app->m_exeNameStorage;
    if (!app->m_pszAppName) {
        copy_name(app->m_appNameStorage, app->m_exeNameStorage);
        app->m_pszAppName = app->m_appNameStorage;
    }
    // A screen reader sees every window from the first one on, as it does the
    // classic system's, with nothing asked of the program.
    pn::framework::start_accessibility(app->m_pszAppName);
    int result = 0;
    if (!app->InitInstance()) {
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
            app->m_pMainWnd->DestroyWindow();
        result = app->ExitInstance();
    } else {
        result = app->Run();
    }
    pn::framework::stop_accessibility();
    return result;
}
