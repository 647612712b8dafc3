// The tester dialog: hosts one banner docked on its left edge and lets the user
// change every property of it while it is shown.
#pragma once

#include <platform/framework.h>

#include <PennoraWnd.h>

// Passes the user's edits through to a banner held as a member. Handlers for text, fill, colour
// and alignment write the banner's fields and then repaint it, while position and size go through
// its setters. Offsets and size are first read from the edits by UpdateData, so the integer
// members are working copies of the banner's values.
class CTesterDialog : public CDialog {
public:
    explicit CTesterDialog(CWnd* pParent = nullptr);
    ~CTesterDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnPosTop();
    afx_msg void OnPosLeft();
    afx_msg void OnPosBottom();
    afx_msg void OnPosRight();
    afx_msg void OnChangeCaption();
    afx_msg void OnChangeTitle();
    afx_msg void OnFillFlat();
    afx_msg void OnFillGradient();
    afx_msg void OnFillTexture();
    afx_msg void OnChangeCaptionOffset();
    afx_msg void OnChangeEdgeOffset();
    afx_msg void OnChangeBannerSize();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnColour1();
    afx_msg void OnColour2();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSelChangeIconAlign();
    DECLARE_MESSAGE_MAP()

private:
    void SwapOffsets();
    void InvalidateBanner();
    void ChooseColour(COLORREF& colour, int swatchId);
    void SetFillStyle(int fillStyle);
    void MoveBanner(UINT position, UINT swapWhenAt);

    CComboBox m_cbVertAlign;
    CComboBox m_cbHorzAlign;
    int m_nFill;
    CString m_strCaption;
    CString m_strTitle;
    int m_nCaptionOffsetX;
    int m_nEdgeOffsetX;
    int m_nCaptionOffsetY;
    int m_nEdgeOffsetY;
    int m_nBannerSize;
    HICON m_hIcon;
    TQPennoraWnd m_wndBanner;
    // Owned here: OnCtlColor deletes the previous brush before it answers the next request, and
    // the destructor deletes the last one.
    HBRUSH m_hSwatchBrush;
};
