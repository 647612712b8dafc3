// What the banner tests share: a top-level host window that can forward its size
// message to a banner as the tester does, plain child windows, and the geometry a
// test reads back (window rectangles on the screen, child rectangles in the
// host's client coordinates).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include <PennoraWnd.h>
#include <platform/framework.h>

// Readable failures for the framework's value types.
inline void PrintTo(const CRect& rect, std::ostream* out) {
    *out << "(" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ")";
}
inline void PrintTo(const CPoint& point, std::ostream* out) {
    *out << "(" << point.x << ", " << point.y << ")";
}
inline void PrintTo(const CSize& size, std::ostream* out) {
    *out << size.cx << " by " << size.cy;
}

namespace test {

// The edges, short enough for tables of cases.
constexpr UINT L = TQPennoraWnd::POS_LEFT;
constexpr UINT T = TQPennoraWnd::POS_TOP;
constexpr UINT R = TQPennoraWnd::POS_RIGHT;
constexpr UINT B = TQPennoraWnd::POS_BOTTOM;

inline const char* PlainClass() {
    static const char* name = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = AfxGetInstanceHandle();
        wc.lpszClassName = "BannerTestPlain";
        ::RegisterClassA(&wc);
        return "BannerTestPlain";
    }();
    return name;
}

// A framed top-level window. With a banner set, every size message is forwarded
// to FitToParent after the default processing, but only while the banner has a
// window; the banner's thickness seen then is kept for the test.
class CHostWnd : public CWnd {
public:
    BOOL CreateHost(int x, int y, int width, int height) {
        return CreateEx(0, PlainClass(), "host", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, x, y, width, height,
                        nullptr, nullptr);
    }

    TQPennoraWnd* m_pForwardTo = nullptr;
    // One entry per size message: the banner had no window (-1) or the strip it
    // covered right after FitToParent, as its window's width or height.
    std::vector<int> m_seenThickness;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy) {
        CWnd::OnSize(nType, cx, cy);
        if (m_pForwardTo == nullptr) {
            return;
        }
        if (m_pForwardTo->GetSafeHwnd() == nullptr) {
            m_seenThickness.push_back(-1);
            return;
        }
        m_pForwardTo->FitToParent();
        CRect rect;
        m_pForwardTo->GetWindowRect(&rect);
        const bool vertical = m_pForwardTo->m_nPosition & (TQPennoraWnd::POS_LEFT | TQPennoraWnd::POS_RIGHT);
        m_seenThickness.push_back(vertical ? rect.Width() : rect.Height());
    }
    DECLARE_MESSAGE_MAP()
};

inline HWND MakeChild(HWND parent, int x, int y, int width, int height, int id = 0) {
    return ::CreateWindowExA(0, PlainClass(), "", WS_CHILD | WS_VISIBLE, x, y, width, height, parent,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), AfxGetInstanceHandle(),
                             nullptr);
}

inline CRect WindowRectOf(HWND window) {
    CRect rect;
    ::GetWindowRect(window, &rect);
    return rect;
}

// A child's window rectangle in its parent's client coordinates.
inline CRect ChildRectOf(HWND child) {
    CRect rect = WindowRectOf(child);
    HWND parent = ::GetParent(child);
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ::ScreenToClient(parent, &corners[0]);
    ::ScreenToClient(parent, &corners[1]);
    return CRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
}

inline CRect ClientRectOf(HWND window) {
    CRect rect;
    ::GetClientRect(window, &rect);
    return rect;
}

} // namespace test
