// A tiny host: docks a banner on its own window, paints it once and reports what
// the banner bound and released, one "name=value" per line.
#include <cstdio>

#include <PennoraWnd.h>
#include <platform/diagnostics.h>
#include <platform/headless.h>
#include <platform/user.h>

namespace {

void Report(const char* name, long long value) {
    std::printf("%s=%lld\n", name, value);
}

class CHostApp : public CWinApp {
public:
    // The host runs where tests run, on the headless screen.
    CHostApp() { PnHeadlessConfigure(1920, 1080, 32, 96); }
    BOOL InitInstance() override {
        const size_t modules = PnLiveObjects(pn::ObjectKind::Module);
        const size_t drawing = PnLiveDrawingObjects();
        {
            WNDCLASSA wc{};
            wc.lpfnWndProc = ::DefWindowProcA;
            wc.hInstance = AfxGetInstanceHandle();
            wc.lpszClassName = "HostWindow";
            ::RegisterClassA(&wc);

            CWnd host;
            host.CreateEx(0, "HostWindow", "host", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 10, 10, 300, 200,
                          nullptr, nullptr);
            TQPennoraWnd banner;
            Report("module", banner.m_hMsimg32 != nullptr);
            Report("entry", banner.m_pfnGradientFill != nullptr);
            Report("references", static_cast<long long>(PnLiveObjects(pn::ObjectKind::Module) - modules));
            Report("docked", banner.AttachToParent(&host, TQPennoraWnd::POS_LEFT, 100));
            PnRunUntilIdle();
            CRect rect;
            banner.GetClientRect(&rect);
            Report("width", rect.Width());
            host.DestroyWindow();
        }
        Report("released", PnLiveObjects(pn::ObjectKind::Module) == modules);
        Report("leaked", static_cast<long long>(PnLiveDrawingObjects() - drawing));
        return FALSE;
    }
};

CHostApp theApp;

} // namespace
