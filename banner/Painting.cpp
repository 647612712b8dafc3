// Painting: each paint composes the whole banner in an off-screen bitmap and
// copies it to the window in one transfer, and the window is never erased, so the
// banner does not flicker. Here are the fill and the edge line; the icon and the
// text are drawn by DrawBannerText.
#include "PennoraWnd.h"

#include "Arithmetic.h"

using pn::banner::Saturate;

namespace {

// A vertex of the platform's gradient takes each 8-bit channel in its high byte.
TRIVERTEX Vertex(LONG x, LONG y, COLORREF colour) {
    TRIVERTEX vertex;
    vertex.x = x;
    vertex.y = y;
    vertex.Red = static_cast<COLOR16>(GetRValue(colour) << 8);
    vertex.Green = static_cast<COLOR16>(GetGValue(colour) << 8);
    vertex.Blue = static_cast<COLOR16>(GetBValue(colour) << 8);
    vertex.Alpha = 0;
    return vertex;
}

int Blend(double t, int start, int end) {
    return static_cast<int>((1.0 - t) * start + t * end);
}

} // namespace

void TQPennoraWnd::OnPaint() {
    DescribeText();
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    const int nWidth = rect.Width();
    const int nHeight = rect.Height();

    // Made anew for every paint; the bitmap is not cleared because the fill covers
    // every pixel of it. A banner of no thickness still runs every drawing step,
    // so a derived banner sees the same calls at every size: its bitmap is the
    // platform's one-pixel stand-in and the copy moves nothing.
    CDC dcMemory;
    CBitmap bitmap;
    if (dcMemory.CreateCompatibleDC(&dc) && bitmap.CreateCompatibleBitmap(&dc, nWidth, nHeight)) {
        CBitmap* pOldBitmap = dcMemory.SelectObject(&bitmap);
        DrawBackground(&dcMemory, rect);
        DrawBannerText(&dcMemory, rect);
        dc.BitBlt(0, 0, nWidth, nHeight, &dcMemory, 0, 0, SRCCOPY);
        if (pOldBitmap != nullptr) {
            dcMemory.SelectObject(pOldBitmap);
        }
    }
    // Without an off-screen surface nothing is drawn and the window keeps what it
    // showed; the paint still ends when dc goes.
    bitmap.DeleteObject();
    dcMemory.DeleteDC();
}

BOOL TQPennoraWnd::OnEraseBkgnd(CDC* /*pDC*/) {
    return TRUE;
}

void TQPennoraWnd::DrawBackground(CDC* pDC, CRect rect) {
    // The first style that matches decides: flat over gradient, gradient over
    // texture. A gradient of one colour is a flat fill.
    if ((m_nFillStyle & FILL_FLAT) || ((m_nFillStyle & FILL_GRADIENT) && m_crColour1 == m_crColour2)) {
        pDC->FillSolidRect(&rect, m_crColour1);
    } else if (m_nFillStyle & FILL_GRADIENT) {
        if (m_pfnGradientFill != nullptr) {
            TRIVERTEX vertices[2];
            ULONG nMode;
            if (m_nPosition & POS_LEFT) {
                vertices[0] = Vertex(rect.left, rect.top, m_crColour2);
                vertices[1] = Vertex(rect.right, rect.bottom, m_crColour1);
                nMode = GRADIENT_FILL_RECT_V;
            } else if (m_nPosition & POS_RIGHT) {
                vertices[0] = Vertex(rect.right, rect.top, m_crColour1);
                vertices[1] = Vertex(rect.left, rect.bottom, m_crColour2);
                nMode = GRADIENT_FILL_RECT_V;
            } else {
                vertices[0] = Vertex(rect.left, rect.top, m_crColour1);
                vertices[1] = Vertex(rect.right, rect.bottom, m_crColour2);
                nMode = GRADIENT_FILL_RECT_H;
            }
            GRADIENT_RECT mesh{0, 1};
            m_pfnGradientFill(pDC->m_hDC, vertices, 2, &mesh, 1, nMode);
        } else if (m_nPosition & POS_LEFT) {
            FillGradient(pDC, m_crColour1, m_crColour2, rect, false, false);
        } else if (m_nPosition & POS_RIGHT) {
            FillGradient(pDC, m_crColour1, m_crColour2, rect, false, true);
        } else {
            FillGradient(pDC, m_crColour1, m_crColour2, rect, true, true);
        }
    } else if (m_nFillStyle & FILL_TEXTURE) {
        // The texture is only borrowed for the fill: detached again, never deleted.
        CBitmap texture;
        texture.Attach(m_hTexture);
        CBrush brush;
        brush.CreatePatternBrush(&texture);
        CBrush* pOldBrush = pDC->SelectObject(&brush);
        CGdiObject* pOldPen = pDC->SelectStockObject(NULL_PEN);
        // With the null pen, Rectangle leaves the last column and the last row of
        // its coordinates unfilled; one pixel more on every side covers the banner.
        rect.InflateRect(1, 1, 1, 1);
        ::Rectangle(pDC->m_hDC, rect.left, rect.top, rect.right, rect.bottom);
        rect.DeflateRect(1, 1, 1, 1);
        DrawEdgeLine(pDC, rect);
        texture.Detach();
        if (pOldBrush != nullptr) {
            pDC->SelectObject(pOldBrush);
        }
        if (pOldPen != nullptr) {
            pDC->SelectObject(pOldPen);
        }
        brush.DeleteObject();
        return;
    } else {
        return;
    }
    DrawEdgeLine(pDC, rect);
}

void TQPennoraWnd::FillGradient(CDC* pDC, COLORREF crFrom, COLORREF crTo, CRect rect, bool bHorizontal,
                                bool bForward) {
    const RECT rcZero{0, 0, 0, 0};
    if (::EqualRect(&rect, &rcZero)) {
        pDC->GetClipBox(&rect);
    }
    const COLORREF crStart = bForward ? crFrom : crTo;
    const COLORREF crEnd = bForward ? crTo : crFrom;
    if (::GetDeviceCaps(pDC->m_hDC, BITSPIXEL) <= 8) {
        pDC->FillSolidRect(&rect, crEnd);
        return;
    }

    const int64_t width = int64_t(rect.right) - rect.left;
    const int64_t height = int64_t(rect.bottom) - rect.top;
    const int64_t nLast = (bHorizontal ? width : height) - 1;
    const int nBandLength = Saturate(bHorizontal ? height : width);
    // One solid fill per band, one pixel thick, from the start colour in the first
    // band to exactly the end colour in the last; channels are truncated.
    for (int64_t i = 0; i <= nLast; ++i) {
        const double t = nLast == 0 ? 0.0 : double(i) / double(nLast);
        const COLORREF colour = RGB(Blend(t, GetRValue(crStart), GetRValue(crEnd)),
                                    Blend(t, GetGValue(crStart), GetGValue(crEnd)),
                                    Blend(t, GetBValue(crStart), GetBValue(crEnd)));
        if (bHorizontal) {
            pDC->FillSolidRect(Saturate(rect.left + i), rect.top, 1, nBandLength, colour);
        } else {
            pDC->FillSolidRect(rect.left, Saturate(rect.top + i), nBandLength, 1, colour);
        }
    }
}

void TQPennoraWnd::DrawEdgeLine(CDC* pDC, CRect rect) {
    CPen pen;
    pen.CreatePen(PS_SOLID, 0, m_crEdge);
    CPen* pOldPen = pDC->SelectObject(&pen);
    // LineTo leaves out its end point, so each line covers exactly one column or
    // one row of the rectangle: the side that faces the rest of the parent.
    const int nLastColumn = Saturate(int64_t(rect.right) - 1);
    const int nLastRow = Saturate(int64_t(rect.bottom) - 1);
    if (m_nPosition & POS_LEFT) {
        pDC->MoveTo(nLastColumn, rect.top);
        pDC->LineTo(nLastColumn, rect.bottom);
    } else if (m_nPosition & POS_RIGHT) {
        pDC->MoveTo(rect.left, rect.top);
        pDC->LineTo(rect.left, rect.bottom);
    } else if (m_nPosition & POS_TOP) {
        pDC->MoveTo(rect.left, nLastRow);
        pDC->LineTo(rect.right, nLastRow);
    } else if (m_nPosition & POS_BOTTOM) {
        pDC->MoveTo(rect.left, rect.top);
        pDC->LineTo(rect.right, rect.top);
    }
    if (pOldPen != nullptr) {
        pDC->SelectObject(pOldPen);
    }
    pen.DeleteObject();
}
