// The framework's dialogs: CDialog, data exchange between a dialog's controls
// and its fields (CDataExchange and the DDX_ routines), and the small wrappers
// of the standard controls (CComboBox, CButton, CEdit, CStatic).
//
// While an exchange runs (UpdateData), the notifications of the dialog's
// controls do not reach its message table: writing a field into an edit makes
// the edit say EN_CHANGE, and that must not look like the user typing.
#pragma once

#include <platform/afx_core.h>
#include <platform/afx_types.h>
#include <platform/controls.h>

class CDialog;

// Thrown by CDataExchange::Fail (as a pointer, like every framework exception)
// and caught by UpdateData, which then returns FALSE.
class CUserException : public CException {};

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate; // TRUE: controls into fields; FALSE: fields into controls
    CWnd* m_pDlgWnd;

    // The control with that id, remembered as the one to return to on failure.
    // An edit is given its whole text selected when the exchange fails there.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Puts the focus back on the last prepared control and ends the exchange.
    [[noreturn]] void Fail();

    int m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;
};

// Binds a control object to its control (once; later exchanges leave it bound).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// The index of the checked button of the radio group that starts at nIDC,
// counting only its radio buttons; -1 when none is checked.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// A decimal integer. A text that is not one (empty, letters, too large for an
// int) shows the framework's message, selects the text and fails the exchange.
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);

// The framework's message box, owned by the main window; the caption is the
// application's name.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);

class CDialog : public CWnd {
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Runs the dialog modally and returns what EndDialog was given, or -1 when
    // the template is missing or the window cannot be made.
    virtual INT_PTR DoModal();
    // A modeless dialog.
    using CWnd::Create;
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    void EndDialog(int nResult);

    // Adds the template's initial list entries, then exchanges the fields into
    // the controls. TRUE: the dialog manager focuses the first tab stop.
    virtual BOOL OnInitDialog();
    // Exchanges the controls into the fields and ends with IDOK, only if that works.
    virtual void OnOK();
    virtual void OnCancel();

    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);
    // Sends the initial list entries (resource type 240) of the named template to
    // their controls. FALSE when the data is there but unreadable.
    BOOL ExecuteDlgInit(LPCTSTR lpszResourceName);

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT lpRect) const;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    LPCTSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

    // True while an exchange runs: control notifications are held back.
    BOOL IsExchanging() const { return m_nExchangeDepth > 0; }

protected:
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    DECLARE_MESSAGE_MAP()

private:
    static INT_PTR CALLBACK DialogProcedure(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND OwnerForDialog() const;
    HWND MakeDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd, bool modal, HWND* pOwner);
    int m_nExchangeDepth = 0;
};

class CComboBox : public CWnd {
public:
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    int AddString(LPCTSTR lpszString);
    int InsertString(int nIndex, LPCTSTR lpszString);
    int DeleteString(UINT nIndex);
    void ResetContent();
    // Copies the item's text with its zero into lpszText; CB_ERR for a bad index.
    int GetLBText(int nIndex, LPTSTR lpszText) const;
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
    int FindString(int nStartAfter, LPCTSTR lpszString) const;
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCTSTR lpszString);
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void ShowDropDown(BOOL bShowIt = TRUE);
    BOOL GetDroppedState() const;
};

class CButton : public CWnd {
public:
    int GetCheck() const;
    void SetCheck(int nCheck);
    UINT GetState() const;
    void SetState(BOOL bHighlight);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
};

class CEdit : public CWnd {
public:
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void GetSel(int& nStartChar, int& nEndChar) const;
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    void LimitText(int nChars = 0);
    void SetLimitText(UINT nMax);
    UINT GetLimitText() const;
    void Cut();
    void Copy();
    void Paste();
    void Clear();
};

class CStatic : public CWnd {
public:
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;
};
