// The helpers that address a dialog's controls by id.
#include "controls/control_common.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

// Gives 0 for a missing control, the same as a control that answers 0.
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessageA(control, message, wparam, lparam) : 0;
}

// A null text clears the control.
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowTextA(control, text ? text : "") : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int buffer_size) {
    if (buffer && buffer_size > 0) {
        // Emptied before the control is looked up, so the caller holds a valid empty string even
        // when there is no such control.
        buffer[0] = '\0';
    }
    HWND control = GetDlgItem(dialog, id);
    if (!control || !buffer || buffer_size <= 0) {
        return 0;
    }
    int copied = GetWindowTextA(control, buffer, buffer_size);
    return copied > 0 ? static_cast<UINT>(copied) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) {
    // The same bits read two ways: 4294967295 is written as "-1" when signed.
    std::string text = is_signed ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetDlgItemTextA(dialog, id, text.c_str());
}

// Returns 0 on failure, so only `translated` tells a failure from a real 0. Blanks around the
// number are ignored; a signed -5 comes back as 4294967291, to be cast to int.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed) {
    if (translated) {
        *translated = FALSE;
    }
    HWND control = GetDlgItem(dialog, id);
    if (!control) {
        return 0;
    }
    int length = GetWindowTextLengthA(control);
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    GetWindowTextA(control, text.data(), static_cast<int>(text.size()));
    // Cuts the buffer at its first terminator, dropping the unused rest.
    text.resize(std::char_traits<char>::length(text.c_str()));
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    if (begin == std::string::npos) {
        return 0;
    }
    std::string number = text.substr(begin, end - begin + 1);
    // Turns away "-0" too, which the range test below would let through as 0.
    if (!is_signed && number[0] == '-') {
        return 0;
    }
    char* stop = nullptr;
    errno = 0;
    long long value = std::strtoll(number.c_str(), &stop, 10);
    // The whole text must be a number: "12a" stops at the "a" and fails.
    if (stop == number.c_str() || *stop != '\0' || errno == ERANGE) {
        return 0;
    }
    if (is_signed ? (value < INT_MIN || value > INT_MAX)
                  : (value < 0 || value > static_cast<long long>(UINT_MAX))) {
        return 0;
    }
    if (translated) {
        *translated = TRUE;
    }
    return static_cast<UINT>(value);
}

// TRUE means that the control exists; what it answered is not looked at.
BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) {
        return FALSE;
    }
    SendMessageA(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return control ? static_cast<UINT>(SendMessageA(control, BM_GETCHECK, 0, 0)) : 0;
}

// Goes by id, not by the order of the children. With ids 10 to 12 and check_id 11, 10 and 12 are
// cleared and 11 is checked; a check_id outside the range clears them all.
BOOL CheckRadioButton(HWND dialog, int first_id, int last_id, int check_id) {
    if (!IsWindow(dialog) || first_id > last_id) {
        return FALSE;
    }
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        int id = GetDlgCtrlID(child);
        if (id >= first_id && id <= last_id) {
            SendMessageA(child, BM_SETCHECK, id == check_id ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
    return TRUE;
}
