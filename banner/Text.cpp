// The title and the caption. On a vertical banner both are turned to run along the
// strip (upwards on the left edge, downwards on the right); the caption is drawn
// one character at a time, wrapped between any two characters at the text
// rectangle's far side and broken at line feeds.
#include "PennoraWnd.h"

#include <algorithm>
#include <cstring>

#include "Arithmetic.h"

using pn::banner::IsSingleEdge;
using pn::banner::Saturate;

namespace {

LRESULT CopyAccessibleText(const CString& strText, WPARAM wParam, LPARAM lParam) {
    const auto pszBuffer = reinterpret_cast<LPSTR>(lParam);
    const size_t nSize = static_cast<size_t>(wParam);
    if (pszBuffer == nullptr || nSize == 0) {
        return 0;
    }
    const size_t nCount = std::min(static_cast<size_t>(strText.GetLength()), nSize - 1);
    std::memcpy(pszBuffer, static_cast<LPCSTR>(strText), nCount);
    pszBuffer[nCount] = '\0';
    return static_cast<LRESULT>(nCount);
}

} // namespace

void TQPennoraWnd::DescribeText() {
    ::NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, m_hWnd, OBJID_CLIENT, CHILDID_SELF);
    ::NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, m_hWnd, OBJID_CLIENT, CHILDID_SELF);
}

LRESULT TQPennoraWnd::OnGetAccessibleName(WPARAM wParam, LPARAM lParam) {
    return CopyAccessibleText(m_strTitle, wParam, lParam);
}

LRESULT TQPennoraWnd::OnGetAccessibleDescription(WPARAM wParam, LPARAM lParam) {
    return CopyAccessibleText(m_strCaption, wParam, lParam);
}

void TQPennoraWnd::DrawBannerText(CDC* pDC, CRect rect) {
    if (m_hIcon != nullptr) {
        DrawBannerIcon(pDC, &rect);
    }
    // The layout below is defined for one edge only; for any other position the
    // banner draws no text and leaves its font records alone.
    if (!IsSingleEdge(m_nPosition)) {
        return;
    }

    const int64_t L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    const int64_t ex = m_ptEdgeOffset.x, ey = m_ptEdgeOffset.y;
    const int64_t cx = m_ptCaptionOffset.x, cy = m_ptCaptionOffset.y;
    // Both heights are negative (a character height asked for), so subtracting Ht
    // moves by the title's character height.
    const int64_t Ht = m_lfTitle.lfHeight, Hc = m_lfCaption.lfHeight;

    LONG nEscapement;
    int64_t titleX, titleY, startX, startY;
    if (m_nPosition & POS_LEFT) {
        nEscapement = 900;
        titleX = L + ex;
        titleY = B - ey;
        startX = L + ex + cx - Ht;
        startY = B - ey - cy;
    } else if (m_nPosition & POS_RIGHT) {
        nEscapement = -900;
        titleX = R - ex;
        titleY = T + ey;
        startX = R - ex + Ht - cx;
        startY = T + ey + cy;
    } else {
        nEscapement = 0;
        titleX = L + ex;
        titleY = T + ey;
        startX = L + ex + cx;
        startY = T + ey + cy - Ht;
    }
    m_lfTitle.lfEscapement = m_lfTitle.lfOrientation = nEscapement;
    m_lfCaption.lfEscapement = m_lfCaption.lfOrientation = nEscapement;

    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOldText = pDC->SetTextColor(m_crTitle);

    CFont fontTitle;
    fontTitle.CreateFontIndirect(&m_lfTitle);
    CFont* pOldFont = pDC->SelectObject(&fontTitle);
    pDC->TextOut(Saturate(titleX), Saturate(titleY), m_strTitle, m_strTitle.GetLength());
    if (pOldFont != nullptr) {
        pDC->SelectObject(pOldFont);
    }
    fontTitle.DeleteObject();

    pDC->SetTextColor(m_crCaption);
    CFont fontCaption;
    fontCaption.CreateFontIndirect(&m_lfCaption);
    pOldFont = pDC->SelectObject(&fontCaption);
    // One measurement per paint for all 256 byte values; a refused measurement
    // leaves every width 0 rather than whatever the stack held.
    int widths[256];
    std::memset(widths, 0, sizeof(widths));
    ::GetCharWidthA(pDC->m_hDC, 0, 255, widths);

    const char* text = m_strCaption;
    const int nLength = m_strCaption.GetLength();
    const bool bLeft = (m_nPosition & POS_LEFT) != 0;
    const bool bRight = (m_nPosition & POS_RIGHT) != 0;
    int64_t x = startX, y = startY, k = 0;
    // Wrapped lines and line feeds share one counter; the pitch is the record's
    // character height, not the font's measured line height.
    auto newLine = [&] {
        ++k;
        if (bLeft) {
            x = startX - k * Hc;
            y = startY;
        } else if (bRight) {
            x = startX + k * Hc;
            y = startY;
        } else {
            x = startX;
            y = startY - k * Hc;
        }
    };
    CPINFO codePage{};
    const bool bMultiByte = ::GetCPInfo(CP_ACP, &codePage) && codePage.MaxCharSize > 1;
    for (int i = 0; !bMultiByte && i < nLength; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r') {
            continue;
        }
        if (c == '\n') {
            newLine();
            continue;
        }
        pDC->TextOut(Saturate(x), Saturate(y), text + i, 1);
        if (bLeft) {
            y -= widths[c];
        } else if (bRight) {
            y += widths[c];
        } else {
            x += widths[c];
        }
        // The next byte, whatever it is, starts a new line when it would cross the
        // far side; the first character of a line is always drawn.
        if (i + 1 < nLength) {
            const int next = widths[static_cast<unsigned char>(text[i + 1])];
            if (bLeft ? (y - next < T) : bRight ? (y + next > B) : (x + next > R)) {
                newLine();
            }
        }
    }

    // Under a code page of several bytes per character, a byte alone may be half
    // of one: there the caption goes a whole character at a time, each drawn by
    // itself and moving by its own measured width, with the same wrapping rule
    // and line pitch between characters.
    const auto characterLength = [&](int at) {
        const int length = static_cast<int>(::CharNextA(text + at) - (text + at));
        return length < 1 ? 1 : (length > nLength - at ? nLength - at : length);
    };
    const auto characterWidth = [&](int at, int length) -> int64_t {
        if (length == 1) {
            return widths[static_cast<unsigned char>(text[at])];
        }
        SIZE size{0, 0};
        ::GetTextExtentPoint32A(pDC->m_hDC, text + at, length, &size);
        return size.cx;
    };
    for (int i = 0; bMultiByte && i < nLength;) {
        const int length = characterLength(i);
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (length == 1 && (c == '\r' || c == '\n')) {
            if (c == '\n') {
                newLine();
            }
            ++i;
            continue;
        }
        pDC->TextOut(Saturate(x), Saturate(y), text + i, length);
        const int64_t width = characterWidth(i, length);
        if (bLeft) {
            y -= width;
        } else if (bRight) {
            y += width;
        } else {
            x += width;
        }
        i += length;
        if (i < nLength) {
            const int64_t next = characterWidth(i, characterLength(i));
            if (bLeft ? (y - next < T) : bRight ? (y + next > B) : (x + next > R)) {
                newLine();
            }
        }
    }

    if (pOldFont != nullptr) {
        pDC->SelectObject(pOldFont);
    }
    fontCaption.DeleteObject();
    pDC->SetBkMode(nOldMode);
    pDC->SetTextColor(crOldText);
}
