// The parts of CString that read string resources; they live above the
// resources layer, while the rest of CString needs nothing but the C++ library.
#include <platform/afx_types.h>
#include <platform/modules.h>
#include <platform/resources.h>

// Taken weakly until the string loader is part of the library: without it every
// string resource is missing.
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int buffer_max) __attribute__((weak));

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
    if (!&LoadStringA)
        return FALSE;
    // A string resource holds at most 65535 characters; the buffer grows until
    // the string fits with room to spare, which shows it was not cut short.
    for (size_t size = 256; size <= 65536 * 2; size *= 2) {
        std::string buffer(size, '\0');
        const int copied = LoadStringA(GetModuleHandleA(nullptr), id, buffer.data(), static_cast<int>(size));
        if (copied <= 0)
            return FALSE;
        if (static_cast<size_t>(copied) < size - 1) {
            buffer.resize(static_cast<size_t>(copied));
            m_bytes = std::move(buffer);
            return TRUE;
        }
    }
    return FALSE;
}
