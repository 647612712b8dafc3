// A small host of the banner: a window of its own with a label, and a banner
// docked on its left edge that grows the window and moves the label out of its
// way. It is built against an installed Pennora only, through CMake
// (find_package) or pkg-config, and writes no main(): the framework's entry
// library starts the application object.
//
// With BANNER_HOST_CHECK set in the environment it runs on the headless screen
// instead of the desktop, paints once, prints what the banner bound and released,
// one "name=value" per line, and ends; the tests read those lines.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <PennoraWnd.h>
#include <platform/diagnostics.h>
#include <platform/headless.h>
#include <platform/resources.h>
#include <platform/user.h>

namespace {

const char kHostClass[] = "BannerHostWindow";
const UINT kBannerId = 0xFFF0;

class CHostWnd : public CWnd {
public:
    // The window, its label and the docked banner; FALSE when any is refused.
    BOOL Open(bool bQuitOnClose) {
        m_bQuitOnClose = bQuitOnClose;
        WNDCLASSA wc{};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kHostClass;
        ::RegisterClassA(&wc);
        if (!CreateEx(0, kHostClass, "Banner host", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 40,
                      40, 300, 200, nullptr, nullptr)) {
            return FALSE;
        }
        m_label.Create("STATIC", "The banner moved me to the right.", WS_CHILD | WS_VISIBLE,
                       CRect(10, 10, 290, 30), this, 1);

        // Everything but the docking is plain fields, written before or after it.
        m_banner.m_strTitle = "Banner host";
        m_banner.m_strCaption = "A banner docked by a program of its own.";
        m_banner.m_crColour1 = RGB(255, 255, 255);
        m_banner.m_crColour2 = RGB(64, 96, 160);
        m_banner.SetBannerIcon(::LoadIconA(nullptr, IDI_INFORMATION), TQPennoraWnd::ALIGN_RIGHT, false);
        return m_banner.AttachToParent(this, TQPennoraWnd::POS_LEFT, kBannerId);
    }

    TQPennoraWnd m_banner;

protected:
    // The banner keeps its strip along the edge only when the host tells it that
    // the window's size changed.
    afx_msg void OnSize(UINT nType, int cx, int cy) {
        CWnd::OnSize(nType, cx, cy);
        m_banner.FitToParent();
    }
    afx_msg void OnDestroy() {
        CWnd::OnDestroy();
        if (m_bQuitOnClose) {
            ::PostQuitMessage(0);
        }
    }
    DECLARE_MESSAGE_MAP()

private:
    CWnd m_label;
    bool m_bQuitOnClose = false;
};

BEGIN_MESSAGE_MAP(CHostWnd, CWnd)
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

void Report(const char* name, long long value) {
    std::printf("%s=%lld\n", name, value);
}

class CHostApp : public CWinApp {
public:
    CHostApp() : m_bCheck(std::getenv("BANNER_HOST_CHECK") != nullptr) {
        // Choosing the headless screen here, before the entry point runs, keeps
        // the application off the desktop.
        if (m_bCheck) {
            PnHeadlessConfigure(1920, 1080, 32, 96);
        }
    }

    BOOL InitInstance() override {
        if (!m_bCheck) {
            m_pHost = std::make_unique<CHostWnd>();
            m_pMainWnd = m_pHost.get();
            return m_pHost->Open(true); // runs until the window is closed
        }
        const size_t modules = PnLiveObjects(pn::ObjectKind::Module);
        const size_t drawing = PnLiveDrawingObjects();
        {
            CHostWnd host;
            // The banner binds the gradient module, if there is one, when it is made.
            Report("module", host.m_banner.m_hMsimg32 != nullptr);
            Report("entry", host.m_banner.m_pfnGradientFill != nullptr);
            Report("references", static_cast<long long>(PnLiveObjects(pn::ObjectKind::Module) - modules));
            Report("docked", host.Open(false));
            PnRunUntilIdle();
            CRect rect;
            host.m_banner.GetClientRect(&rect);
            Report("width", rect.Width());
            host.DestroyWindow();
        }
        Report("released", PnLiveObjects(pn::ObjectKind::Module) == modules);
        Report("leaked", static_cast<long long>(PnLiveDrawingObjects() - drawing));
        return FALSE;
    }

    int ExitInstance() override {
        m_pHost.reset();
        return CWinApp::ExitInstance();
    }

private:
    bool m_bCheck;
    std::unique_ptr<CHostWnd> m_pHost;
};

CHostApp theApp;

} // namespace
