// The tester application: shows the tester dialog once, modally, and ends when
// it closes. It takes no command line and keeps no state between runs.
#pragma once

#include <platform/framework.h>

class CTesterApp : public CWinApp {
public:
    CTesterApp();

    BOOL InitInstance() override;

protected:
    DECLARE_MESSAGE_MAP()
};
