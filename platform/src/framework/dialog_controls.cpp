// The framework's wrappers of the standard controls: each call is the control's
// message, so a wrapper without a window answers like a missing control (0 or
// CB_ERR) and touches nothing.
#include <platform/afx_dialog.h>
#include <platform/menus.h>
#include <platform/user.h>

#include <string>

namespace {

// For messages where 0 already means "no", "none" or nothing at all, so a wrapper without a window
// needs no separate error value.
LRESULT send(HWND window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    return window ? SendMessageA(window, message, wparam, lparam) : 0;
}

// For combo box messages, where 0 is a real index or count; only CB_ERR, which is -1, can tell a
// failure apart.
LRESULT send_or_error(HWND window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    return window ? SendMessageA(window, message, wparam, lparam) : CB_ERR;
}

LPARAM text_parameter(LPCTSTR text) {
    return reinterpret_cast<LPARAM>(text);
}

// Keeps the sign at full pointer width, so -1 reaches the control as -1. That value has its own
// meaning in several messages: no selection, append, or search from the start.
WPARAM index_parameter(int index) {
    return static_cast<WPARAM>(static_cast<INT_PTR>(index));
}

} // namespace

int CComboBox::GetCount() const {
    return static_cast<int>(send_or_error(m_hWnd, CB_GETCOUNT));
}

// CB_ERR means either no selection or no window.
int CComboBox::GetCurSel() const {
    return static_cast<int>(send_or_error(m_hWnd, CB_GETCURSEL));
}

// Passing -1 clears the selection, and the control answers CB_ERR for that too, so this answer
// alone does not prove a failure.
int CComboBox::SetCurSel(int nSelect) {
    return static_cast<int>(send_or_error(m_hWnd, CB_SETCURSEL, index_parameter(nSelect)));
}

// In a sorted list the new item may land anywhere, so use the index returned and do not assume the
// end.
int CComboBox::AddString(LPCTSTR lpszString) {
    return static_cast<int>(send_or_error(m_hWnd, CB_ADDSTRING, 0, text_parameter(lpszString)));
}

// Puts the item exactly at the index, or at the end for -1, and does not sort even in a sorted
// list.
int CComboBox::InsertString(int nIndex, LPCTSTR lpszString) {
    return static_cast<int>(
        send_or_error(m_hWnd, CB_INSERTSTRING, index_parameter(nIndex), text_parameter(lpszString)));
}

// Answers the number of items left. Items after the deleted one move down by one, so indexes held
// by the caller must be adjusted.
int CComboBox::DeleteString(UINT nIndex) {
    return static_cast<int>(send_or_error(m_hWnd, CB_DELETESTRING, nIndex));
}

void CComboBox::ResetContent() {
    send(m_hWnd, CB_RESETCONTENT);
}

// The control is not told the buffer's size: it must hold GetLBTextLen plus one byte for the
// terminating zero.
int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const {
    if (!lpszText) {
        return CB_ERR;
    }
    return static_cast<int>(
        send_or_error(m_hWnd, CB_GETLBTEXT, index_parameter(nIndex), reinterpret_cast<LPARAM>(lpszText)));
}

// Measures, then copies: an item of 5 characters gets 6 bytes, and the 5 answered by the copy
// becomes the string's length. Any failure leaves the string empty and not with its old text.
void CComboBox::GetLBText(int nIndex, CString& rString) const {
    int length = GetLBTextLen(nIndex);
    if (length == CB_ERR) {
        rString.Empty();
        return;
    }
    std::string text(static_cast<size_t>(length) + 1, '\0');
    int copied = GetLBText(nIndex, text.data());
    rString = copied == CB_ERR ? CString() : CString(text.c_str(), copied);
}

int CComboBox::GetLBTextLen(int nIndex) const {
    return static_cast<int>(send_or_error(m_hWnd, CB_GETLBTEXTLEN, index_parameter(nIndex)));
}

// Matches items that begin with the text, ignoring case. The search starts after the given index
// and wraps round to the top; FindStringExact needs the whole item to match.
int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const {
    return static_cast<int>(
        send_or_error(m_hWnd, CB_FINDSTRING, index_parameter(nStartAfter), text_parameter(lpszString)));
}

int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
    return static_cast<int>(
        send_or_error(m_hWnd, CB_FINDSTRINGEXACT, index_parameter(nIndexStart), text_parameter(lpszFind)));
}

int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString) {
    return static_cast<int>(
        send_or_error(m_hWnd, CB_SELECTSTRING, index_parameter(nStartAfter), text_parameter(lpszString)));
}

// A failure arrives as CB_ERR converted to DWORD_PTR, all bits set, which looks the same as an
// item that stores that value.
DWORD_PTR CComboBox::GetItemData(int nIndex) const {
    return static_cast<DWORD_PTR>(send_or_error(m_hWnd, CB_GETITEMDATA, index_parameter(nIndex)));
}

int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return static_cast<int>(
        send_or_error(m_hWnd, CB_SETITEMDATA, index_parameter(nIndex), static_cast<LPARAM>(dwItemData)));
}

void CComboBox::ShowDropDown(BOOL bShowIt) {
    send(m_hWnd, CB_SHOWDROPDOWN, bShowIt ? TRUE : FALSE);
}

// Uses the helper that answers 0, because CB_ERR is not zero and would read as "dropped" without a
// window.
BOOL CComboBox::GetDroppedState() const {
    return static_cast<BOOL>(send(m_hWnd, CB_GETDROPPEDSTATE));
}

int CButton::GetCheck() const {
    return static_cast<int>(send(m_hWnd, BM_GETCHECK));
}

void CButton::SetCheck(int nCheck) {
    send(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(nCheck));
}

UINT CButton::GetState() const {
    return static_cast<UINT>(send(m_hWnd, BM_GETSTATE));
}

void CButton::SetState(BOOL bHighlight) {
    send(m_hWnd, BM_SETSTATE, bHighlight ? TRUE : FALSE);
}

UINT CButton::GetButtonStyle() const {
    // Keeps the low byte of the window style, where the button's type is stored: a style of
    // 0x50010009 gives 9.
    return m_hWnd ? static_cast<UINT>(GetWindowLongA(m_hWnd, GWL_STYLE)) & 0xFF : 0;
}

void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) {
    send(m_hWnd, BM_SETSTYLE, nStyle, bRedraw ? TRUE : FALSE);
}

// 0 and -1 select the whole text; a start of -1 removes the selection.
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
    send(m_hWnd, EM_SETSEL, index_parameter(nStartChar), nEndChar);
    if (!bNoScroll) {
        // EM_SETSEL does not scroll by itself, so a second message brings the caret into view.
        send(m_hWnd, EM_SCROLLCARET);
    }
}

// Reads both ends through pointers, because the message's return value has only 16 bits for each.
// The end is one past the last selected character, and without a window both are 0.
void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
    DWORD start = 0;
    DWORD end = 0;
    send(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    nStartChar = static_cast<int>(start);
    nEndChar = static_cast<int>(end);
}

void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) {
    send(m_hWnd, EM_REPLACESEL, bCanUndo ? TRUE : FALSE, text_parameter(lpszNewText));
}

// Limits what the user can enter; text already in the control or set by the program is not cut.
void CEdit::LimitText(int nChars) {
    send(m_hWnd, EM_LIMITTEXT, static_cast<WPARAM>(nChars));
}

void CEdit::SetLimitText(UINT nMax) {
    send(m_hWnd, EM_SETLIMITTEXT, nMax);
}

UINT CEdit::GetLimitText() const {
    return static_cast<UINT>(send(m_hWnd, EM_GETLIMITTEXT));
}

void CEdit::Cut() {
    send(m_hWnd, WM_CUT);
}

void CEdit::Copy() {
    send(m_hWnd, WM_COPY);
}

void CEdit::Paste() {
    send(m_hWnd, WM_PASTE);
}

// Deletes the selection only, not the whole text, and leaves the clipboard alone.
void CEdit::Clear() {
    send(m_hWnd, WM_CLEAR);
}

// Answers the icon shown before, or null, so the caller can still dispose of it.
HICON CStatic::SetIcon(HICON hIcon) {
    return reinterpret_cast<HICON>(send(m_hWnd, STM_SETICON, reinterpret_cast<WPARAM>(hIcon)));
}

HICON CStatic::GetIcon() const {
    return reinterpret_cast<HICON>(send(m_hWnd, STM_GETICON));
}
