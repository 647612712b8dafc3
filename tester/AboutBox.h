// The About box, opened from the tester dialog's system menu.
#pragma once

#include <platform/framework.h>

class CAboutBox : public CDialog {
public:
    CAboutBox();

protected:
    DECLARE_MESSAGE_MAP()
};
