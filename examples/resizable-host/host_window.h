// The resizable host's main window: an ordinary overlapped window (sizing
// border, minimise and maximise boxes) with a banner docked along its top edge,
// a name field, a notes group and a Close button. Whenever the window's size
// changes, it tells the banner (FitToParent) and lays its controls out again
// in the room under the banner's strip.
#pragma once

#include <PennoraWnd.h>

#include <string>

class CResizableHost : public CWnd {
public:
    enum {
        IDC_NAME_LABEL = 100,
        IDC_NAME = 101,
        IDC_NOTES = 102,
        IDC_CLOSE = 103,
        IDC_BANNER = 0xFFF0,
    };
    // Sizes of the window at its start, before the banner makes it taller.
    static constexpr int kStartWidth = 440;
    static constexpr int kStartHeight = 260;

    // The window with its controls and the docked banner; FALSE when any is refused.
    BOOL Open(int x, int y, bool bQuitOnClose);

    // Where the banner and each control lie in the client area, one
    // "name=left,top,right,bottom" per line, the client's size first.
    std::string DescribeLayout() const;

    TQPennoraWnd m_banner;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnCloseButton();
    DECLARE_MESSAGE_MAP()

private:
    // The part of the client area that the banner leaves to the controls.
    CRect ControlArea() const;
    void LayOut();

    CWnd m_nameLabel;
    CWnd m_name;
    CWnd m_notes;
    CWnd m_close;
    bool m_bQuitOnClose = false;
};
