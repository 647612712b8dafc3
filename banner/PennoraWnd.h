// The banner control: a child window that docks itself along one edge of a parent
// window, makes the parent larger by its own thickness, moves the parent's other
// children out of its way, and paints a strip of fill, edge line, icon, title and
// caption. A host holds the object, writes its public fields and repaints it.
#pragma once

#include <platform/framework.h>

// Owns the name of a window class and makes sure that class is registered for the
// application's module. The class is registered once per process and never
// unregistered, so every later object finds it already there.
class CWndClassRegistrar {
public:
    explicit CWndClassRegistrar(LPCTSTR lpszClassName);
    virtual ~CWndClassRegistrar();

    // TRUE when the class exists afterwards; a refused registration raises the
    // framework's resource exception instead of returning.
    virtual BOOL RegisterWndClass();

    CString m_strClassName;
};

class TQPennoraWnd : public CWnd, public CWndClassRegistrar {
public:
    // Docking edges (m_nPosition). A docked banner holds exactly one of them.
    enum : UINT {
        POS_LEFT = 0x01,
        POS_TOP = 0x02,
        POS_RIGHT = 0x04,
        POS_BOTTOM = 0x08,
    };
    // Fill styles (m_nFillStyle). When several are set, flat wins over gradient
    // and gradient over texture.
    enum : int {
        FILL_FLAT = 1,
        FILL_GRADIENT = 2,
        FILL_TEXTURE = 4,
    };
    // Icon alignment (m_nIconAlign): one flag along the text (LEFT, RIGHT) and one
    // across the strip (TOP, CENTER, BOTTOM). On a vertical banner they turn with
    // the text: "left" is where the text starts, "top" where the letters' tops face.
    enum : UINT {
        ALIGN_LEFT = 0x01,
        ALIGN_RIGHT = 0x02,
        ALIGN_CENTER = 0x04,
        ALIGN_TOP = 0x08,
        ALIGN_BOTTOM = 0x10,
    };

    TQPennoraWnd();
    ~TQPennoraWnd() override;

    // The drawing steps, overridable one by one: OnPaint calls DrawBackground then
    // DrawBannerText; DrawBackground calls DrawEdgeLine, DrawBannerText calls
    // DrawBannerIcon. Every one of those calls goes through the object.
    using CWnd::Create;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                        CCreateContext* pContext = nullptr);
    virtual void DrawBackground(CDC* pDC, CRect rect);
    virtual void DrawBannerText(CDC* pDC, CRect rect);
    virtual void DrawEdgeLine(CDC* pDC, CRect rect);
    virtual void DrawBannerIcon(CDC* pDC, CRect* pRect);

    // Docking and the parent's layout.
    BOOL AttachToParent(CWnd* pParent, UINT nPosition, UINT nID);
    void SetBannerSize(int nSize);
    void SetPosition(UINT nPosition);
    void FitToParent();

    // The icon and its alignment and ownership, set together. False when the icon's
    // size could not be read; everything is stored all the same.
    bool SetBannerIcon(HICON hIcon, UINT nAlign, bool bOwn);
    // Never repaints: the host invalidates the banner when it wants the texture shown.
    void SetTexture(HBITMAP hTexture, bool bOwn);
    CString GetTitle() const;
    CString GetCaption() const;

    // The gradient drawn one column (bHorizontal) or row at a time from crFrom to
    // crTo, reversed when bForward is false; used when the platform's gradient
    // routine is not available. The all-zero rectangle stands for the clip box.
    void FillGradient(CDC* pDC, COLORREF crFrom, COLORREF crTo, CRect rect, bool bHorizontal, bool bForward);

    CWnd* m_pParent;
    int m_nSize;
    UINT m_nPosition;
    int m_nFillStyle;
    UINT m_nIconAlign;
    CString m_strTitle;
    CString m_strCaption;
    HICON m_hIcon;
    bool m_bOwnIcon;
    BITMAP m_bmIcon;
    HBITMAP m_hTexture;
    bool m_bOwnTexture;
    PFN_GRADIENTFILL m_pfnGradientFill;
    HINSTANCE m_hMsimg32;
    POINT m_ptEdgeOffset;
    POINT m_ptCaptionOffset;
    LOGFONTA m_lfTitle;
    LOGFONTA m_lfCaption;
    COLORREF m_crColour1;
    COLORREF m_crColour2;
    COLORREF m_crEdge;
    COLORREF m_crTitle;
    COLORREF m_crCaption;

protected:
    // What ShiftChildren hands each call of ShiftChildProc.
    struct ShiftRecord {
        TQPennoraWnd* pBanner;
        CWnd* pParent;
        int nDistance;
        UINT nPosition;
    };

    void ShiftChildren(int nDistance);
    static BOOL CALLBACK ShiftChildProc(HWND hWnd, LPARAM lParam);

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnGetAccessibleName(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetAccessibleDescription(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The thickness the layout really holds: m_nSize as far as the window system
    // lets the parent grow (it caps window sizes), and never below 0. The parent
    // has grown, and the children have moved, by exactly this much, so a later
    // thickness undoes it however large m_nSize was.
    int m_nAppliedSize = 0;

    // Tells assistive technology that what the banner shows may have changed: the
    // title is its name, the caption its description, both read when asked
    // (OnGetAccessibleName, OnGetAccessibleDescription). A host writes both
    // fields directly and invalidates, so the paint that shows them tells; it
    // changes nothing of the window, whose text stays empty as created.
    void DescribeText();
};
