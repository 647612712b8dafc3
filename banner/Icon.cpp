// The icon: placed along the text by one alignment flag and across the strip by
// another, both turning with the text on a vertical banner, and the text rectangle
// shrunk by the room the icon takes along the text.
#include "PennoraWnd.h"

#include "Arithmetic.h"

using pn::banner::Saturate;

void TQPennoraWnd::DrawBannerIcon(CDC* pDC, CRect* pRect) {
    if (m_hIcon == nullptr) {
        return;
    }
    const int64_t L = pRect->left, T = pRect->top, R = pRect->right, B = pRect->bottom;
    const int64_t ex = m_ptEdgeOffset.x, ey = m_ptEdgeOffset.y;
    const int64_t w = m_bmIcon.bmWidth, h = m_bmIcon.bmHeight;
    const bool bAlongStart = (m_nIconAlign & ALIGN_LEFT) != 0;
    const bool bAlongEnd = !bAlongStart && (m_nIconAlign & ALIGN_RIGHT) != 0;
    // Without an edge or without a place along the text the icon has nowhere to
    // go: nothing is drawn and the rectangle stays as it is.
    if (!(m_nPosition & (POS_LEFT | POS_RIGHT | POS_TOP | POS_BOTTOM)) || !(bAlongStart || bAlongEnd)) {
        return;
    }

    int64_t x = 0, y = 0;
    if (m_nPosition & (POS_LEFT | POS_RIGHT)) {
        // Along a vertical banner: the left edge's text starts at the bottom, the
        // right edge's at the top.
        const bool bAtTop = (m_nPosition & POS_LEFT) ? bAlongEnd : bAlongStart;
        if (bAtTop) {
            y = T + ey;
            pRect->top = Saturate(T + ey + h);
        } else {
            y = B - ey - h;
            pRect->bottom = Saturate(B - ey - h);
        }
        // Across: flush with the outer side, one pixel in from the inner side that
        // carries the edge line. Without an across flag the icon stands at the left.
        if (m_nIconAlign & ALIGN_TOP) {
            x = (m_nPosition & POS_LEFT) ? L : R - w;
        } else if (m_nIconAlign & ALIGN_CENTER) {
            x = (L + R) / 2 - w / 2;
        } else if (m_nIconAlign & ALIGN_BOTTOM) {
            x = (m_nPosition & POS_LEFT) ? R - w - 1 : L + 1;
        } else {
            x = L;
        }
    } else {
        if (bAlongStart) {
            x = L + ex;
            pRect->left = Saturate(L + ex + w);
        } else {
            x = R - ex - w;
            pRect->right = Saturate(R - ex - w);
        }
        if (m_nIconAlign & ALIGN_TOP) {
            y = T + 1;
        } else if (m_nIconAlign & ALIGN_CENTER) {
            y = (T + B) / 2 - h / 2;
        } else if (m_nIconAlign & ALIGN_BOTTOM) {
            y = B - h - 1;
        } else {
            y = T;
        }
    }
    ::DrawIcon(pDC->m_hDC, Saturate(x), Saturate(y), m_hIcon);
}
