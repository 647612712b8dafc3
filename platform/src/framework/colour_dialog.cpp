// CColorDialog: the framework's object around ChooseColorA. The custom colours
// are one array for the whole process, so a colour added in one dialog is offered
// again by the next, as the framework does.
#include <platform/afx_core.h>
#include <platform/afx_menu.h>
#include <platform/user.h>

#include <cstring>

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : m_pParentWnd(pParentWnd) {
    std::memset(&m_cc, 0, sizeof(m_cc));
    m_cc.lStructSize = sizeof(m_cc);
    m_cc.rgbResult = clrInit;
    m_cc.Flags = dwFlags | CC_RGBINIT;
    m_cc.lpCustColors = GetSavedCustomColors();
}

COLORREF* PASCAL CColorDialog::GetSavedCustomColors() {
    static COLORREF colours[16] = {
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    };
    return colours;
}

// Without a parent the dialog belongs to the application's main window, which
// is disabled while the dialog runs, as with every framework dialog.
INT_PTR CColorDialog::DoModal() {
    CWnd* owner = m_pParentWnd != nullptr ? m_pParentWnd : AfxGetMainWnd();
    HWND owner_window = owner != nullptr ? owner->GetSafeHwnd() : nullptr;
    m_cc.hwndOwner = IsWindow(owner_window) ? GetAncestor(owner_window, GA_ROOT) : nullptr;
    return ChooseColorA(&m_cc) ? IDOK : IDCANCEL;
}
