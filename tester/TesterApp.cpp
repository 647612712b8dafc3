#include "TesterApp.h"

#include "TesterDialog.h"

BEGIN_MESSAGE_MAP(CTesterApp, CWinApp)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

CTesterApp::CTesterApp() = default;

// The one application object; the framework's start-up finds it.
CTesterApp theApp;

BOOL CTesterApp::InitInstance() {
    Enable3dControls();

    CTesterDialog dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();

    // The dialog has closed; returning FALSE ends the application without a
    // message loop of the framework's own.
    return FALSE;
}
