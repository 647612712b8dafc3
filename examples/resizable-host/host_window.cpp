/*
 * Builds a resizable window whose children get their places from code, not from fixed coordinates.
 * Open creates the controls empty, lays them out, docks the banner and lays them out again before
 * showing the window. Later size changes refit the banner first and then run LayOut, which gets
 * its free room from ControlArea. DescribeLayout reads positions back from the live windows, so it
 * reports where they really are.
 */
#include "host_window.h"

#include <platform/resources.h>
#include <platform/user.h>

#include <algorithm>
#include <cstdio>

namespace {

const char kHostClass[] = "ResizableHostWindow";
constexpr int kMargin = 10;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
constexpr int kFieldHeight = 20;
constexpr int kLabelWidth = 48;

// The buffer has room to spare: a six-letter name, four 32-bit coordinates of up to 11 characters
// each and the punctuation come to 55 characters.
std::string Line(const char* name, const CRect& rect) {
    char text[96];
    std::snprintf(text, sizeof text, "%s=%ld,%ld,%ld,%ld\n", name, static_cast<long>(rect.left),
                  static_cast<long>(rect.top), static_cast<long>(rect.right), static_cast<long>(rect.bottom));
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CResizableHost, CWnd)
ON_WM_SIZE()
ON_WM_GETMINMAXINFO()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_CLOSE, OnCloseButton)
END_MESSAGE_MAP()

BOOL CResizableHost::Open(int x, int y, bool bQuitOnClose) {
    m_bQuitOnClose = bQuitOnClose;
    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kHostClass;
    ::RegisterClassA(&wc);
    // Created without WS_VISIBLE, so nothing shows until the controls and the banner are in place.
    // WS_CLIPCHILDREN keeps the window's own background painting off its children.
    if (!CreateEx(0, kHostClass, "Resizable host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, x, y, kStartWidth,
                  kStartHeight, nullptr, nullptr)) {
        return FALSE;
    }
    HICON icon = ::LoadIconA(nullptr, IDI_APPLICATION);
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    const CRect none(0, 0, 0, 0);
    if (!m_nameLabel.Create("STATIC", "Name:", WS_CHILD | WS_VISIBLE, none, this, IDC_NAME_LABEL) ||
        !m_name.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                         none, this, IDC_NAME) ||
        !m_notes.Create("BUTTON", "Notes", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, none, this, IDC_NOTES) ||
        !m_close.Create("BUTTON", "Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, none, this,
                        IDC_CLOSE)) {
        return FALSE;
    }
    HGDIOBJ font = ::GetStockObject(DEFAULT_GUI_FONT);
    for (CWnd* control : {&m_nameLabel, &m_name, &m_notes, &m_close})
        control->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    LayOut();

    m_banner.m_strTitle = "Resizable host";
    m_banner.m_strCaption = "Drag a border or a corner: the banner keeps to the top edge.";
    m_banner.m_crColour1 = RGB(255, 255, 255);
    m_banner.m_crColour2 = RGB(64, 96, 160);
    // The final false leaves ownership of the icon outside the banner: a system icon from
    // LoadIconA is shared and must not be destroyed.
    m_banner.SetBannerIcon(::LoadIconA(nullptr, IDI_INFORMATION), TQPennoraWnd::ALIGN_RIGHT, false);
    if (!m_banner.AttachToParent(this, TQPennoraWnd::POS_TOP, IDC_BANNER))
        return FALSE;
    // Docking moved the controls down by the strip's thickness, and the window
    // grew by as much: the same layout as before, under the strip.
    LayOut();
    ShowWindow(SW_SHOW);
    UpdateWindow();
    return TRUE;
}

CRect CResizableHost::ControlArea() const {
    CRect area;
    GetClientRect(&area);
    // The banner's strip, once it is docked, is not the controls' to use.
    if (m_banner.GetSafeHwnd() && m_banner.m_nPosition == TQPennoraWnd::POS_TOP) {
        CRect strip;
        m_banner.GetWindowRect(&strip);
        ScreenToClient(&strip);
        area.top = std::max(area.top, strip.bottom);
    }
    return area;
}

void CResizableHost::LayOut() {
    // Open creates the Close button last, so its handle means the other controls exist too. A size
    // message that arrives earlier ends here.
    if (!m_close.GetSafeHwnd())
        return;
    const CRect area = ControlArea();
    // The lower bound leaves the name field at least 40 wide, however narrow the client area gets.
    const int right = std::max<int>(area.right - kMargin, area.left + kMargin + kLabelWidth + 40);
    const int bottom = std::max<int>(area.bottom - kMargin, area.top + 80);
    const int top = area.top + kMargin;
    // The field stretches with the window, the notes with both sides of it,
    // and the button keeps to the bottom-right corner.
    m_nameLabel.MoveWindow(area.left + kMargin, top + 3, kLabelWidth, 16);
    m_name.MoveWindow(area.left + kMargin + kLabelWidth, top, right - (area.left + kMargin + kLabelWidth),
                      kFieldHeight);
    // With an area from 60 to 260, top is 70, bottom 250 and notes_top 100; the group is 116 high
    // and ends at 216, one margin above the button at 226. The floor of 24 keeps the height from
    // reaching zero or below.
    const int notes_top = top + kFieldHeight + kMargin;
    m_notes.MoveWindow(area.left + kMargin, notes_top, right - (area.left + kMargin),
                       std::max(bottom - kButtonHeight - kMargin - notes_top, 24));
    m_close.MoveWindow(right - kButtonWidth, bottom - kButtonHeight, kButtonWidth, kButtonHeight);
    Invalidate();
}

std::string CResizableHost::DescribeLayout() const {
    CRect client;
    GetClientRect(&client);
    std::string text = Line("client", client);
    const struct {
        const char* name;
        const CWnd* control;
    } parts[] = {{"banner", &m_banner}, {"name", &m_name}, {"notes", &m_notes}, {"close", &m_close}};
    for (const auto& part : parts) {
        // A window not yet created gets no line, so a reader must look lines up by name, not by
        // position.
        if (!part.control->GetSafeHwnd())
            continue;
        CRect rect;
        part.control->GetWindowRect(&rect);
        ScreenToClient(&rect);
        text += Line(part.name, rect);
    }
    return text;
}

void CResizableHost::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // A minimised window has no useful client area; the controls keep their places until restoring
    // sends another size message.
    if (nType == SIZE_MINIMIZED)
        return;
    // The banner does not watch its parent: the host tells it.
    m_banner.FitToParent();
    // Must follow FitToParent, because ControlArea measures the strip where it currently stands.
    LayOut();
}

void CResizableHost::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    CWnd::OnGetMinMaxInfo(lpMMI);
    // Small enough to be shrunk well below the start, large enough for the
    // banner's text and the controls to keep their places.
    lpMMI->ptMinTrackSize.x = std::max<LONG>(lpMMI->ptMinTrackSize.x, 300);
    lpMMI->ptMinTrackSize.y = std::max<LONG>(lpMMI->ptMinTrackSize.y, 220);
}

void CResizableHost::OnClose() {
    DestroyWindow();
}

void CResizableHost::OnDestroy() {
    CWnd::OnDestroy();
    if (m_bQuitOnClose)
        ::PostQuitMessage(0);
}

// Posted, not sent, so the button's click handling finishes before its window is destroyed;
// closing then takes the same path through OnClose as the caption's close box.
void CResizableHost::OnCloseButton() {
    PostMessage(WM_CLOSE);
}
