// The parts of CString that read string resources; they live above the
// resources layer, while the rest of CString needs nothing but the C++ library.
#include <platform/afx_types.h>
#include <platform/resources.h>

CString::CString(LPCSTR text) {
    if (text && IS_INTRESOURCE(text)) {
        LoadString(static_cast<UINT>(reinterpret_cast<uintptr_t>(text)));
        return;
    }
    if (text)
        m_bytes = text;
}

BOOL CString::LoadString(UINT id) {
    m_bytes.clear();
    // The form without a buffer hands out the whole string and its length, so
    // nothing is cut at any buffer size.
    LPCSTR text = nullptr;
    const int length = LoadStringA(AfxFindResourceHandle(MAKEINTRESOURCEA((id >> 4) + 1), RT_STRING), id,
                                   reinterpret_cast<LPSTR>(&text), 0);
    if (length <= 0 || !text)
        return FALSE;
    m_bytes.assign(text, static_cast<size_t>(length));
    return TRUE;
}
