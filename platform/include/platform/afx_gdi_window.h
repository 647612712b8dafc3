// Device contexts that belong to windows: CPaintDC for a paint (BeginPaint and
// EndPaint around its life), CClientDC and CWindowDC for drawing outside one.
// They give their context back to the window system, never delete it.
#pragma once

#include <platform/afx_core.h>
#include <platform/afx_gdi.h>
#include <platform/user.h>

class CPaintDC : public CDC {
public:
    PAINTSTRUCT m_ps{};
    HWND m_hWnd = nullptr;

    explicit CPaintDC(CWnd* window) : m_hWnd(window ? window->GetSafeHwnd() : nullptr) {
        // A window that cannot paint leaves the context null: every drawing call
        // then fails without effect.
        if (m_hWnd)
            Attach(::BeginPaint(m_hWnd, &m_ps));
    }
    ~CPaintDC() override {
        if (m_hWnd && m_hDC)
            ::EndPaint(m_hWnd, &m_ps);
        Detach();
    }
};

class CClientDC : public CDC {
public:
    HWND m_hWnd = nullptr;

    explicit CClientDC(CWnd* window) : m_hWnd(window ? window->GetSafeHwnd() : nullptr) {
        Attach(::GetDC(m_hWnd));
    }
    ~CClientDC() override {
        if (m_hDC)
            ::ReleaseDC(m_hWnd, Detach());
    }
};

class CWindowDC : public CDC {
public:
    HWND m_hWnd = nullptr;

    explicit CWindowDC(CWnd* window) : m_hWnd(window ? window->GetSafeHwnd() : nullptr) {
        Attach(::GetWindowDC(m_hWnd));
    }
    ~CWindowDC() override {
        if (m_hDC)
            ::ReleaseDC(m_hWnd, Detach());
    }
};
