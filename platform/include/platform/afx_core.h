// The platform's framework core: CString, CRect, CPoint, CSize, CWnd and message tables, CWinApp.
#pragma once

#include <platform/wintypes.h>
#include <platform/winconst.h>

// The framework's start-up: runs the application object's InitInstance and, when
// that returns TRUE, its message loop. Called by the framework's own main().
int AfxWinMain(int argc, char** argv);
