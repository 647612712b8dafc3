// Docking: the banner makes room for itself by growing its parent, moves the
// parent's other children out of the way on the left and top edges, and covers a
// strip of the parent's client area along its edge.
//
// The parent's size message arrives inside SetWindowPos, and a host may answer it
// with FitToParent; every operation here therefore places the banner again after
// each resize of the parent instead of trusting an earlier placement.
#include "PennoraWnd.h"

#include <algorithm>

#include "Arithmetic.h"

using pn::banner::Saturate;

namespace {

// Where a banner of thickness s sits on the client rectangle C, as the x, y, width
// and height that MoveWindow takes. Left, right, top and bottom are tested in that
// order; with none of them the banner covers the whole client area.
struct Placement {
    int x;
    int y;
    int width;
    int height;
};

Placement StripFor(const CRect& client, UINT nPosition, int nThickness) {
    const int64_t s = nThickness;
    int64_t left = client.left, top = client.top, right = client.right, bottom = client.bottom;
    if (nPosition & TQPennoraWnd::POS_LEFT) {
        right = left + s;
    } else if (nPosition & TQPennoraWnd::POS_RIGHT) {
        left = right - s;
    } else if (nPosition & TQPennoraWnd::POS_TOP) {
        bottom = top + s;
    } else if (nPosition & TQPennoraWnd::POS_BOTTOM) {
        top = bottom - s;
    }
    return {Saturate(left), Saturate(top), Saturate(right - left), Saturate(bottom - top)};
}

// How thick the layout can make a banner asked to be nThickness thick, when it
// now holds nApplied and the parent's window measures nParentExtent across the
// banner's edge: the parent may grow only up to the window system's cap.
int Applicable(int nThickness, int nApplied, int64_t nParentExtent) {
    const int64_t room = std::max<int64_t>(0, PN_MAX_WINDOW_EXTENT - nParentExtent);
    return Saturate(std::clamp<int64_t>(nThickness, 0, nApplied + room));
}

// A position with several edge flags docks on the first of left, right, top and
// bottom that it holds, for the strip, the parent's growth and the children alike:
// children move only when that edge is the left or the top one.
UINT DockedEdge(UINT nPosition) {
    for (UINT edge :
         {TQPennoraWnd::POS_LEFT, TQPennoraWnd::POS_RIGHT, TQPennoraWnd::POS_TOP, TQPennoraWnd::POS_BOTTOM}) {
        if (nPosition & edge) {
            return edge;
        }
    }
    return 0;
}

bool IsVertical(UINT nPosition) {
    return (nPosition & (TQPennoraWnd::POS_LEFT | TQPennoraWnd::POS_RIGHT)) != 0;
}

bool HasWindow(const CWnd& wnd) {
    return wnd.GetSafeHwnd() != nullptr && ::IsWindow(wnd.GetSafeHwnd());
}

} // namespace

BOOL TQPennoraWnd::AttachToParent(CWnd* pParent, UINT nPosition, UINT nID) {
    if (pParent == nullptr || !HasWindow(*pParent)) {
        return FALSE;
    }
    // A banner docks once: a second docking would grow the parent again and ask
    // for a second window for the same object.
    if (HasWindow(*this)) {
        return FALSE;
    }
    m_pParent = pParent;

    CRect rcWindow;
    pParent->GetWindowRect(&rcWindow);
    m_nPosition = nPosition;

    int64_t width = int64_t(rcWindow.right) - rcWindow.left;
    int64_t height = int64_t(rcWindow.bottom) - rcWindow.top;
    int nApplied = 0;
    if (nPosition & (POS_LEFT | POS_RIGHT)) {
        nApplied = Applicable(m_nSize, 0, width);
        width += nApplied;
    } else if (nPosition & (POS_TOP | POS_BOTTOM)) {
        nApplied = Applicable(m_nSize, 0, height);
        height += nApplied;
    }
    pParent->SetWindowPos(nullptr, 0, 0, Saturate(width), Saturate(height), SWP_NOZORDER | SWP_NOMOVE);

    ShiftChildren(nApplied);
    m_nAppliedSize = nApplied;

    CRect rcClient;
    pParent->GetClientRect(&rcClient);
    const Placement strip = StripFor(rcClient, nPosition, nApplied);
    const CRect rcStrip(strip.x, strip.y, Saturate(int64_t(strip.x) + strip.width),
                        Saturate(int64_t(strip.y) + strip.height));
    // A refused window is a failure the host can see, even though the parent has
    // already grown by then.
    return Create(WS_CHILD | WS_VISIBLE, rcStrip, pParent, nID, nullptr) ? TRUE : FALSE;
}

void TQPennoraWnd::SetBannerSize(int nSize) {
    if (!HasWindow(*this) || m_pParent == nullptr) {
        m_nSize = nSize;
        return;
    }
    CRect rcWindow;
    m_pParent->GetWindowRect(&rcWindow);
    const int64_t width = int64_t(rcWindow.right) - rcWindow.left;
    const int64_t height = int64_t(rcWindow.bottom) - rcWindow.top;
    // The distance is what the layout can really take, so that every change can
    // be undone exactly; for any thickness the parent can hold it is n - m_nSize.
    const bool bEdge = (m_nPosition & (POS_LEFT | POS_RIGHT | POS_TOP | POS_BOTTOM)) != 0;
    const int nApplied =
        bEdge ? Applicable(nSize, m_nAppliedSize, IsVertical(m_nPosition) ? width : height) : 0;
    const int nDistance = nApplied - m_nAppliedSize;
    if (DockedEdge(m_nPosition) & (POS_LEFT | POS_TOP)) {
        ShiftChildren(nDistance);
    }

    // On the left and top edges the parent's top-left corner stays; on the right
    // and bottom edges the side at the banner's own edge stays on the screen.
    if (m_nPosition & POS_LEFT) {
        m_pParent->SetWindowPos(nullptr, 0, 0, Saturate(width + nDistance), Saturate(height),
                                SWP_NOZORDER | SWP_NOMOVE);
    } else if (m_nPosition & POS_RIGHT) {
        m_pParent->SetWindowPos(nullptr, Saturate(int64_t(rcWindow.left) - nDistance), rcWindow.top,
                                Saturate(width + nDistance), Saturate(height), SWP_NOZORDER);
    } else if (m_nPosition & POS_TOP) {
        m_pParent->SetWindowPos(nullptr, 0, 0, Saturate(width), Saturate(height + nDistance),
                                SWP_NOZORDER | SWP_NOMOVE);
    } else if (m_nPosition & POS_BOTTOM) {
        m_pParent->SetWindowPos(nullptr, rcWindow.left, Saturate(int64_t(rcWindow.top) - nDistance),
                                Saturate(width), Saturate(height + nDistance), SWP_NOZORDER);
    }

    CRect rcClient;
    m_pParent->GetClientRect(&rcClient);
    const Placement strip = StripFor(rcClient, m_nPosition, nApplied);
    MoveWindow(strip.x, strip.y, strip.width, strip.height, TRUE);
    m_pParent->InvalidateRect(nullptr, TRUE);
    // Last, so that a FitToParent run from inside the resize above still places
    // the banner with the old thickness.
    m_nSize = nSize;
    m_nAppliedSize = nApplied;
}

void TQPennoraWnd::SetPosition(UINT nPosition) {
    if ((nPosition & 0x0F) == (m_nPosition & 0x0F)) {
        return;
    }
    if (!HasWindow(*this) || m_pParent == nullptr) {
        return;
    }
    const int nSize = m_nSize;
    SetBannerSize(0);
    m_nPosition = nPosition;
    SetBannerSize(nSize);

    CRect rcClient;
    m_pParent->GetClientRect(&rcClient);
    const Placement strip = StripFor(rcClient, nPosition, m_nAppliedSize);
    MoveWindow(strip.x, strip.y, strip.width, strip.height, TRUE);
    m_pParent->InvalidateRect(nullptr, TRUE);
}

void TQPennoraWnd::FitToParent() {
    if (!HasWindow(*this) || m_pParent == nullptr) {
        return;
    }
    CRect rcClient;
    m_pParent->GetClientRect(&rcClient);
    const Placement strip = StripFor(rcClient, m_nPosition, m_nAppliedSize);
    MoveWindow(strip.x, strip.y, strip.width, strip.height, TRUE);
}

void TQPennoraWnd::ShiftChildren(int nDistance) {
    if (m_pParent == nullptr) {
        return;
    }
    ShiftRecord record{this, m_pParent, nDistance, DockedEdge(m_nPosition)};
    ::EnumChildWindows(m_pParent->GetSafeHwnd(), &TQPennoraWnd::ShiftChildProc,
                       reinterpret_cast<LPARAM>(&record));
}

BOOL CALLBACK TQPennoraWnd::ShiftChildProc(HWND hWnd, LPARAM lParam) {
    const ShiftRecord& record = *reinterpret_cast<const ShiftRecord*>(lParam);
    const HWND hParent = record.pParent->GetSafeHwnd();
    // The enumeration reports grandchildren too; they travel with their own parent.
    if (hWnd == nullptr || hWnd == record.pBanner->GetSafeHwnd() || ::GetParent(hWnd) != hParent) {
        return TRUE;
    }
    RECT rcWindow;
    ::GetWindowRect(hWnd, &rcWindow);
    POINT topLeft{rcWindow.left, rcWindow.top};
    POINT bottomRight{rcWindow.right, rcWindow.bottom};
    ::ScreenToClient(hParent, &topLeft);
    ::ScreenToClient(hParent, &bottomRight);

    // The size comes from the corners as read: the shift moves both corners alike,
    // and a position saturated at the end of the range must not eat the width.
    const int nWidth = Saturate(int64_t(bottomRight.x) - topLeft.x);
    const int nHeight = Saturate(int64_t(bottomRight.y) - topLeft.y);
    int64_t left = topLeft.x;
    int64_t top = topLeft.y;
    if (record.nPosition & POS_LEFT) {
        left += record.nDistance;
    } else if (record.nPosition & POS_TOP) {
        top += record.nDistance;
    }
    ::MoveWindow(hWnd, Saturate(left), Saturate(top), nWidth, nHeight, TRUE);
    return TRUE;
}
