// CDialog: the framework's dialog object over the dialog manager. The object
// takes the dialog window over at its creation, so the dialog's messages pass
// through the object's message table before the dialog manager's default
// handling; WM_INITDIALOG reaches OnInitDialog through the dialog procedure.
#include <platform/afx_dialog.h>
#include <platform/resources.h>

#include "controls/dialog_manager.h"
#include "resources/dialog_template.h"

#include <string>

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() = default;

INT_PTR CALLBACK CDialog::DialogProcedure(HWND hWnd, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) {
        return FALSE;
    }
    // The creation hook has attached the object by now; the parameter says the
    // same, for a dialog whose class procedure came from elsewhere.
    auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
    if (!dialog) {
        dialog = reinterpret_cast<CDialog*>(lParam);
    }
    return dialog ? dialog->OnInitDialog() : TRUE;
}

HWND CDialog::OwnerForDialog() const {
    CWnd* owner = m_pParentWnd;
    if (!owner) {
        // A dialog without a parent belongs to the main window, unless it is it.
        owner = AfxGetMainWnd();
        if (owner == this) {
            owner = nullptr;
        }
    }
    HWND window = owner ? owner->GetSafeHwnd() : nullptr;
    return window ? pn::controls::top_level_owner(window) : nullptr;
}

HWND CDialog::MakeDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd, bool modal, HWND* pOwner) {
    if (m_hWnd) {
        return nullptr; // one window per object
    }
    m_lpszTemplateName = lpszTemplateName;
    m_pParentWnd = pParentWnd;
    HINSTANCE instance = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
    std::span<const uint8_t> bytes = pn::controls::find_dialog_resource(instance, lpszTemplateName);
    auto parsed = bytes.empty() ? std::nullopt : pn::res::parse_dialog_template(bytes);
    if (!parsed) {
        return nullptr;
    }
    HWND owner = modal ? OwnerForDialog() : (pParentWnd ? pParentWnd->GetSafeHwnd() : OwnerForDialog());
    if (pOwner) {
        *pOwner = owner;
    }
    AfxHookWindowCreate(this);
    HWND dialog = pn::controls::create_dialog(
        instance, *parsed, owner, &CDialog::DialogProcedure, reinterpret_cast<LPARAM>(this),
        modal ? pn::controls::DialogMode::Modal : pn::controls::DialogMode::Modeless);
    AfxUnhookWindowCreate();
    return dialog;
}

INT_PTR CDialog::DoModal() {
    HWND owner = nullptr;
    HWND dialog = MakeDialog(m_lpszTemplateName, m_pParentWnd, true, &owner);
    if (!dialog) {
        return -1;
    }
    return pn::controls::run_modal(dialog, owner);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    m_nIDHelp = nIDTemplate;
    return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
    return MakeDialog(lpszTemplateName, pParentWnd, false, nullptr) != nullptr;
}

void CDialog::EndDialog(int nResult) {
    if (m_hWnd) {
        ::EndDialog(m_hWnd, nResult);
    }
}

BOOL CDialog::ExecuteDlgInit(LPCTSTR lpszResourceName) {
    if (!lpszResourceName || !m_hWnd) {
        return TRUE;
    }
    HINSTANCE instance = AfxFindResourceHandle(lpszResourceName, RT_DLGINIT);
    HRSRC resource = FindResourceA(instance, lpszResourceName, RT_DLGINIT);
    if (!resource) {
        return TRUE; // a template without initial data has nothing to add
    }
    HGLOBAL data = LoadResource(instance, resource);
    const void* bytes = data ? LockResource(data) : nullptr;
    DWORD size = SizeofResource(instance, resource);
    if (!bytes) {
        return FALSE;
    }
    auto records =
        pn::res::parse_dialog_init(std::span<const uint8_t>(static_cast<const uint8_t*>(bytes), size));
    if (!records) {
        return FALSE;
    }
    for (const pn::res::DialogInitRecord& record : *records) {
        // The records keep the 16-bit numbers of the list messages.
        UINT message = 0;
        switch (record.message) {
        case 0x0403:
            message = CB_ADDSTRING;
            break;
        case 0x0401:
            message = LB_ADDSTRING;
            break;
        default:
            continue;
        }
        ::SendDlgItemMessageA(m_hWnd, record.control_id, message, 0,
                              reinterpret_cast<LPARAM>(record.text.c_str()));
    }
    return TRUE;
}

BOOL CDialog::OnInitDialog() {
    // Unreadable initial data leaves the lists as they are; the dialog still works.
    ExecuteDlgInit(m_lpszTemplateName);
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) {
        return;
    }
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    if (!m_hWnd) {
        return FALSE;
    }
    struct Exchanging {
        int& depth;
        explicit Exchanging(int& d) : depth(d) { ++depth; }
        ~Exchanging() { --depth; }
    } exchanging(m_nExchangeDepth);
    CDataExchange exchange(this, bSaveAndValidate);
    try {
        DoDataExchange(&exchange);
    } catch (CUserException* failure) {
        failure->Delete();
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // A control's notification during an exchange is the exchange's own doing.
    if (lParam != 0 && IsExchanging()) {
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

HBRUSH CDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CDialog::NextDlgCtrl() const {
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}

void CDialog::PrevDlgCtrl() const {
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    if (pWndCtrl && pWndCtrl->GetSafeHwnd()) {
        ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->GetSafeHwnd()), TRUE);
    }
}

void CDialog::SetDefID(UINT nID) {
    ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0);
}

DWORD CDialog::GetDefID() const {
    return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0));
}

void CDialog::MapDialogRect(LPRECT lpRect) const {
    ::MapDialogRect(m_hWnd, lpRect);
}
