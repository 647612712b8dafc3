// A resizable main window that hosts the banner (see host_window.h). It is
// built against an installed Pennora only and writes no main(): the
// framework's entry library starts the application object.
//
// With RESIZABLE_HOST_REPORT naming a file, the window writes its layout there
// (see CResizableHost::DescribeLayout) once it is open and each time its size
// changes, so that a test driving it from outside can see where everything went.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "host_window.h"

namespace {

class CReportingHost : public CResizableHost {
public:
    explicit CReportingHost(const char* pszReport) : m_pszReport(pszReport) {}

    void Report() {
        if (!m_pszReport || !GetSafeHwnd())
            return;
        // Written whole and then renamed, so a reader never sees half of it.
        const std::string temporary = std::string(m_pszReport) + ".new";
        if (FILE* file = std::fopen(temporary.c_str(), "w")) {
            const std::string layout = DescribeLayout();
            std::fputs(layout.c_str(), file);
            std::fprintf(file, "maximised=%d\n", IsZoomed() ? 1 : 0);
            std::fclose(file);
            std::rename(temporary.c_str(), m_pszReport);
        }
    }

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy) {
        CResizableHost::OnSize(nType, cx, cy);
        Report();
    }
    DECLARE_MESSAGE_MAP()

private:
    const char* m_pszReport;
};

BEGIN_MESSAGE_MAP(CReportingHost, CResizableHost)
ON_WM_SIZE()
END_MESSAGE_MAP()

class CHostApp : public CWinApp {
public:
    BOOL InitInstance() override {
        m_pHost = std::make_unique<CReportingHost>(std::getenv("RESIZABLE_HOST_REPORT"));
        m_pMainWnd = m_pHost.get();
        if (!m_pHost->Open(60, 60, true))
            return FALSE;
        m_pHost->Report();
        return TRUE; // runs until the window is closed
    }
    int ExitInstance() override {
        m_pHost.reset();
        return CWinApp::ExitInstance();
    }

private:
    std::unique_ptr<CReportingHost> m_pHost;
};

CHostApp theApp;

} // namespace
