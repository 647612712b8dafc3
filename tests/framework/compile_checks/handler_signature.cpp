// Compiled twice by the tests: with PN_RIGHT_SIGNATURE it must compile, without
// it must not, because a size handler with the wrong parameters does not fit
// ON_WM_SIZE.
#include <platform/framework.h>

class CCheckedWnd : public CWnd {
protected:
#ifdef PN_RIGHT_SIGNATURE
    afx_msg void OnSize(UINT nType, int cx, int cy);
#else
    afx_msg void OnSize(int nType, int cx);
#endif
    DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(CCheckedWnd, CWnd)
    ON_WM_SIZE()
END_MESSAGE_MAP()
// clang-format on
