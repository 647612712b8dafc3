// Data exchange between a dialog's controls and its fields. An exchange into the
// fields stops at the first control whose text does not fit its field: the user
// is told what to type, the focus goes back to that control, and the fields after
// it keep their values.
#include <platform/accessibility.h>
#include <platform/afx_dialog.h>
#include <platform/menus.h>
#include <platform/user.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

std::string text_of(HWND control) {
    int length = GetWindowTextLengthA(control);
    if (length <= 0) {
        return {};
    }
    // The extra byte is for the terminating zero that GetWindowTextA writes; the size passed to it
    // counts that byte.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    int copied = GetWindowTextA(control, text.data(), static_cast<int>(text.size()));
    // The reported length may exceed what is really copied, so the copied count decides, and a
    // failed copy gives an empty text.
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

// Writes the text only when it differs: an unchanged field leaves the control
// (and its caret and selection) alone.
void set_text_if_changed(HWND control, const char* text) {
    if (text_of(control) != text) {
        SetWindowTextA(control, text);
    }
}

// A decimal integer with optional spaces around it and an optional sign, in
// [minimum, maximum]. Nothing else parses: no other characters, no empty text.
bool parse_decimal(const std::string& text, long long minimum, long long maximum, long long& value) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return false;
    }
    // A character other than a space or tab is known to exist, so this search cannot fail. For two
    // spaces, "-42" and a space, begin is 2, end is 5 and the number is "-42".
    size_t end = text.find_last_not_of(" \t") + 1;
    std::string number = text.substr(begin, end - begin);
    size_t digits_from = (number[0] == '-' || number[0] == '+') ? 1 : 0;
    // A sign alone has no digits and is refused.
    if (digits_from == number.size()) {
        return false;
    }
    // Each character is checked here because strtoll stops at the first one it cannot use and
    // would accept "12abc" as 12.
    for (size_t i = digits_from; i < number.size(); ++i) {
        if (number[i] < '0' || number[i] > '9') {
            return false;
        }
    }
    // strtoll sets errno only when it fails, so a leftover ERANGE from an earlier call would
    // refuse a good number.
    errno = 0;
    long long parsed = std::strtoll(number.c_str(), nullptr, 10);
    if (errno == ERANGE || parsed < minimum || parsed > maximum) {
        return false;
    }
    value = parsed;
    return true;
}

// Does not return to its caller: Fail ends in a throw.
void integer_failure(CDataExchange* pDX, HWND control, long long minimum, long long maximum) {
    CString message;
    // An edit that takes digits alone refuses the minus sign: its user can type
    // no number below zero, so none is offered.
    if (GetWindowLongA(control, GWL_STYLE) & ES_NUMBER)
        message.Format("This box needs a whole number.\n\nType digits only, from %lld to %lld.",
                       minimum > 0 ? minimum : 0, maximum);
    else
        message.Format("This box needs a whole number.\n\nType digits only, with a minus sign in front for a "
                       "negative number, from %lld to %lld.",
                       minimum, maximum);
    // The box is shown before Fail moves the focus, so the focus is set once the user has closed
    // it.
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}

void exchange_integer(CDataExchange* pDX, int nIDC, long long minimum, long long maximum, long long& value) {
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (!control) {
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        long long parsed = 0;
        if (!parse_decimal(text_of(control), minimum, maximum, parsed)) {
            integer_failure(pDX, control, minimum, maximum);
        }
        value = parsed;
    } else {
        set_text_if_changed(control, std::to_string(value).c_str());
        // A reader is told the numbers the box takes, as its message would tell them.
        const bool digits_only = (GetWindowLongA(control, GWL_STYLE) & ES_NUMBER) != 0;
        PnSetAccessibleRange(control, static_cast<double>(digits_only && minimum < 0 ? 0 : minimum),
                             static_cast<double>(maximum));
    }
}

} // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
    // Kept even when the control is not found, because Fail uses the id to look the control up
    // again.
    m_idLastControl = nIDC;
    m_bEditLastControl = FALSE;
    if (!m_pDlgWnd || !m_pDlgWnd->GetSafeHwnd()) {
        return nullptr;
    }
    return GetDlgItem(m_pDlgWnd->GetSafeHwnd(), nIDC);
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND control = PrepareCtrl(nIDC);
    // Must come after PrepareCtrl, which clears the flag for every control.
    m_bEditLastControl = TRUE;
    return control;
}

// Puts the user back at the last prepared control, then leaves the exchange by an exception, so
// the exchanges after this one do not run.
void CDataExchange::Fail() {
    HWND dialog = m_pDlgWnd ? m_pDlgWnd->GetSafeHwnd() : nullptr;
    HWND control = (dialog && m_idLastControl) ? GetDlgItem(dialog, m_idLastControl) : nullptr;
    if (control) {
        SetFocus(control);
        if (m_bEditLastControl) {
            // 0 and -1 select the whole text, so the next typing replaces it.
            SendMessageA(control, EM_SETSEL, 0, -1);
        }
    }
    // Thrown as a pointer: whoever catches it must call Delete on it, as CDialog::UpdateData does
    // before it answers FALSE.
    throw new CUserException;
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // Attaches once: every later exchange, in either direction, finds the window already there and
    // leaves it alone.
    if (rControl.GetSafeHwnd()) {
        return;
    }
    HWND control = pDX->PrepareCtrl(nIDC);
    if (control) {
        rControl.SubclassWindow(control);
    }
}

// The id names the first button of a group, and the value is the position of the checked one among
// the group's radio buttons. Other controls between them are passed over and not counted.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    HWND control = pDX->PrepareCtrl(nIDC);
    if (!control) {
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        // Stays -1 if no button is checked. In the other direction -1 equals no index, so every
        // button is cleared.
        value = -1;
    }
    int index = 0;
    HWND button = control;
    do {
        if (SendMessageA(button, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (pDX->m_bSaveAndValidate) {
                if (SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED) {
                    value = index;
                }
            } else {
                SendMessageA(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
            }
            ++index;
        }
        // Moves on before the WS_GROUP test, so the style on the first button does not end the
        // loop; the next control that has it does.
        button = GetWindow(button, GW_HWNDNEXT);
    } while (button && !(GetWindowLongA(button, GWL_STYLE) & WS_GROUP));
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    HWND control = pDX->PrepareCtrl(nIDC);
    if (!control) {
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        // The value is the button's check state and not just a yes or no: a three-state box can
        // also give 2.
        value = static_cast<int>(SendMessageA(control, BM_GETCHECK, 0, 0));
    } else {
        SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (!control) {
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        std::string text = text_of(control);
        value = CString(text.c_str(), static_cast<int>(text.size()));
    } else {
        set_text_if_changed(control, value);
    }
}

// Works through a wider integer, so a number too large for an int is refused as out of range and
// not wrapped. If the exchange throws, the assignment back is skipped and the field keeps its
// value.
void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    long long wide = value;
    exchange_integer(pDX, nIDC, INT_MIN, INT_MAX, wide);
    value = static_cast<int>(wide);
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
    long long wide = value;
    // With a minimum of 0, "-1" is refused and does not wrap to 4294967295.
    exchange_integer(pDX, nIDC, 0, UINT_MAX, wide);
    value = static_cast<UINT>(wide);
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT) {
    CWnd* main = AfxGetMainWnd();
    // The active window comes first, so a box raised from a dialog belongs to that dialog and
    // blocks it; the main window serves when none is active.
    HWND owner = GetActiveWindow();
    if (!owner && main) {
        owner = main->GetSafeHwnd();
    }
    LPCTSTR caption = AfxGetAppName();
    return MessageBoxA(owner, lpszText, caption ? caption : "", nType);
}
