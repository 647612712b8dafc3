#include "TesterDialog.h"

#include <utility>

#include "AboutBox.h"
#include "resource.h"

namespace {
// Which docking edges a position button swaps the offsets from: moving between
// a vertical and a horizontal edge turns the text, and the offsets are in
// screen axes.
constexpr UINT kVerticalEdges = TQPennoraWnd::POS_LEFT | TQPennoraWnd::POS_RIGHT;   // 0x05
constexpr UINT kHorizontalEdges = TQPennoraWnd::POS_TOP | TQPennoraWnd::POS_BOTTOM; // 0x0A

const unsigned char* Bytes(LPCSTR text) {
    return reinterpret_cast<const unsigned char*>(text);
}
} // namespace

CTesterDialog::CTesterDialog(CWnd* pParent)
    : CDialog(IDD_TESTER, pParent), m_nFill(1), m_nCaptionOffsetX(0), m_nEdgeOffsetX(0), m_nCaptionOffsetY(0),
      m_nEdgeOffsetY(0), m_nBannerSize(0), m_hIcon(nullptr), m_hSwatchBrush(nullptr) {
    m_hIcon =
        ::LoadIconA(AfxFindResourceHandle(MAKEINTRESOURCE(IDI_APP), RT_GROUP_ICON), MAKEINTRESOURCE(IDI_APP));
}

CTesterDialog::~CTesterDialog() {
    if (m_hSwatchBrush != nullptr)
        ::DeleteObject(m_hSwatchBrush);
}

void CTesterDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The order matters: an exchange from the controls stops at the first integer
    // edit that does not hold an integer, and the fields after it keep their values.
    DDX_Control(pDX, IDC_VERT_ALIGN, m_cbVertAlign);
    DDX_Control(pDX, IDC_HORZ_ALIGN, m_cbHorzAlign);
    DDX_Radio(pDX, IDC_FILL_FLAT, m_nFill);
    DDX_Text(pDX, IDC_CAPTION, m_strCaption);
    DDX_Text(pDX, IDC_TITLE, m_strTitle);
    DDX_Text(pDX, IDC_CAPTION_X, m_nCaptionOffsetX);
    DDX_Text(pDX, IDC_EDGE_X, m_nEdgeOffsetX);
    DDX_Text(pDX, IDC_CAPTION_Y, m_nCaptionOffsetY);
    DDX_Text(pDX, IDC_EDGE_Y, m_nEdgeOffsetY);
    DDX_Text(pDX, IDC_SIZE, m_nBannerSize);
}

BEGIN_MESSAGE_MAP(CTesterDialog, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDC_POS_TOP, OnPosTop)
ON_BN_CLICKED(IDC_POS_LEFT, OnPosLeft)
ON_BN_CLICKED(IDC_POS_BOTTOM, OnPosBottom)
ON_BN_CLICKED(IDC_POS_RIGHT, OnPosRight)
ON_EN_CHANGE(IDC_CAPTION, OnChangeCaption)
ON_EN_CHANGE(IDC_TITLE, OnChangeTitle)
ON_BN_CLICKED(IDC_FILL_FLAT, OnFillFlat)
ON_BN_CLICKED(IDC_FILL_GRADIENT, OnFillGradient)
ON_EN_CHANGE(IDC_CAPTION_X, OnChangeCaptionOffset)
ON_EN_CHANGE(IDC_EDGE_X, OnChangeEdgeOffset)
ON_EN_CHANGE(IDC_SIZE, OnChangeBannerSize)
ON_WM_CTLCOLOR()
ON_BN_CLICKED(IDC_COLOUR1, OnColour1)
ON_BN_CLICKED(IDC_COLOUR2, OnColour2)
ON_WM_SIZE()
ON_CBN_SELCHANGE(IDC_HORZ_ALIGN, OnSelChangeIconAlign)
ON_EN_CHANGE(IDC_EDGE_Y, OnChangeEdgeOffset)
ON_EN_CHANGE(IDC_CAPTION_Y, OnChangeCaptionOffset)
ON_CBN_SELCHANGE(IDC_VERT_ALIGN, OnSelChangeIconAlign)
ON_BN_CLICKED(IDC_FILL_TEXTURE, OnFillTexture)
END_MESSAGE_MAP()

BOOL CTesterDialog::OnInitDialog() {
    // Adds the initial list entries and makes a first exchange into the controls.
    CDialog::OnInitDialog();

    CMenu* pSysMenu = GetSystemMenu(FALSE);
    if (pSysMenu != nullptr) {
        CString strAboutMenu;
        strAboutMenu.LoadString(IDS_ABOUT_MENU);
        if (!strAboutMenu.IsEmpty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, ID_SYS_ABOUT, strAboutMenu);
        }
    }

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    // The dialog grows by the banner's thickness and its controls move out of the way.
    m_wndBanner.AttachToParent(this, TQPennoraWnd::POS_LEFT, IDC_BANNER);

    m_wndBanner.m_crColour1 = ::GetSysColor(COLOR_BTNFACE);
    m_wndBanner.m_crColour2 = RGB(101, 141, 190);
    m_wndBanner.m_crEdge = RGB(0, 0, 0);

    HICON hSample = ::LoadIconA(AfxFindResourceHandle(MAKEINTRESOURCE(IDI_SAMPLE), RT_GROUP_ICON),
                                MAKEINTRESOURCE(IDI_SAMPLE));
    m_wndBanner.SetBannerIcon(hSample, TQPennoraWnd::ALIGN_LEFT | TQPennoraWnd::ALIGN_CENTER, true);

    // Selecting by hand sends no selection-change notification.
    m_cbHorzAlign.SelectString(-1, "Left");
    m_cbVertAlign.SelectString(-1, "Center");

    HBITMAP hTexture = ::LoadBitmapA(AfxFindResourceHandle(MAKEINTRESOURCE(IDB_TEXTURE), RT_BITMAP),
                                     MAKEINTRESOURCE(IDB_TEXTURE));
    m_wndBanner.SetTexture(hTexture, true);

    m_strTitle = m_wndBanner.GetTitle();
    m_strCaption = m_wndBanner.GetCaption();
    m_nEdgeOffsetX = m_wndBanner.m_ptEdgeOffset.x;
    m_nEdgeOffsetY = m_wndBanner.m_ptEdgeOffset.y;
    m_nCaptionOffsetX = m_wndBanner.m_ptCaptionOffset.x;
    m_nCaptionOffsetY = m_wndBanner.m_ptCaptionOffset.y;
    m_nBannerSize = m_wndBanner.m_nSize;

    // The edits' change notifications do not reach the handlers during the
    // exchange, so nothing is written back into the banner here.
    UpdateData(FALSE);

    return TRUE;
}

void CTesterDialog::OnSysCommand(UINT nID, LPARAM /*lParam*/) {
    if ((nID & 0xFFF0) == ID_SYS_ABOUT) {
        CAboutBox about;
        about.DoModal();
    } else {
        Default();
    }
}

void CTesterDialog::OnPaint() {
    if (!IsIconic()) {
        Default();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);

    const int cxIcon = ::GetSystemMetrics(SM_CXICON);
    const int cyIcon = ::GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    const int x = (rect.Width() - cxIcon + 1) / 2;
    const int y = (rect.Height() - cyIcon + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CTesterDialog::OnQueryDragIcon() {
    return static_cast<HCURSOR>(m_hIcon);
}

void CTesterDialog::InvalidateBanner() {
    // The banner's window exists from the dialog's initialisation on; a handler
    // that runs without it has nothing to repaint.
    if (::IsWindow(m_wndBanner.GetSafeHwnd()))
        ::InvalidateRect(m_wndBanner.GetSafeHwnd(), nullptr, TRUE);
}

void CTesterDialog::MoveBanner(UINT position, UINT swapWhenAt) {
    if ((m_wndBanner.m_nPosition & swapWhenAt) != 0)
        SwapOffsets();
    m_wndBanner.SetPosition(position);
}

void CTesterDialog::OnPosTop() {
    MoveBanner(TQPennoraWnd::POS_TOP, kVerticalEdges);
}

void CTesterDialog::OnPosLeft() {
    MoveBanner(TQPennoraWnd::POS_LEFT, kHorizontalEdges);
}

void CTesterDialog::OnPosBottom() {
    MoveBanner(TQPennoraWnd::POS_BOTTOM, kVerticalEdges);
}

void CTesterDialog::OnPosRight() {
    MoveBanner(TQPennoraWnd::POS_RIGHT, kHorizontalEdges);
}

void CTesterDialog::OnChangeCaption() {
    CString text;
    GetDlgItem(IDC_CAPTION)->GetWindowText(text);
    m_wndBanner.m_strCaption = text;
    InvalidateBanner();
}

void CTesterDialog::OnChangeTitle() {
    CString text;
    GetDlgItem(IDC_TITLE)->GetWindowText(text);
    m_wndBanner.m_strTitle = text;
    InvalidateBanner();
}

void CTesterDialog::SetFillStyle(int fillStyle) {
    m_wndBanner.m_nFillStyle = fillStyle;
    InvalidateBanner();
}

void CTesterDialog::OnFillFlat() {
    SetFillStyle(TQPennoraWnd::FILL_FLAT);
}

void CTesterDialog::OnFillGradient() {
    SetFillStyle(TQPennoraWnd::FILL_GRADIENT);
}

void CTesterDialog::OnFillTexture() {
    SetFillStyle(TQPennoraWnd::FILL_TEXTURE);
}

void CTesterDialog::OnChangeCaptionOffset() {
    UpdateData(TRUE);
    m_wndBanner.m_ptCaptionOffset.x = m_nCaptionOffsetX;
    m_wndBanner.m_ptCaptionOffset.y = m_nCaptionOffsetY;
    InvalidateBanner();
}

void CTesterDialog::OnChangeEdgeOffset() {
    UpdateData(TRUE);
    m_wndBanner.m_ptEdgeOffset.x = m_nEdgeOffsetX;
    m_wndBanner.m_ptEdgeOffset.y = m_nEdgeOffsetY;
    InvalidateBanner();
}

void CTesterDialog::OnChangeBannerSize() {
    UpdateData(TRUE);
    // Resizes the dialog, moves the controls and repaints by itself.
    m_wndBanner.SetBannerSize(m_nBannerSize);
}

void CTesterDialog::SwapOffsets() {
    UpdateData(TRUE);
    std::swap(m_nCaptionOffsetX, m_nCaptionOffsetY);
    std::swap(m_nEdgeOffsetX, m_nEdgeOffsetY);
    UpdateData(FALSE);
    // The exchange kept the edits' notifications from the handlers, so the
    // banner learns of the swapped values here.
    OnChangeCaptionOffset();
    OnChangeEdgeOffset();
}

HBRUSH CTesterDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // The brush handed out last is valid only until the next request.
    if (m_hSwatchBrush != nullptr) {
        ::DeleteObject(m_hSwatchBrush);
        m_hSwatchBrush = nullptr;
    }
    const int id = pWnd != nullptr ? pWnd->GetDlgCtrlID() : 0;
    if (id != IDC_COLOUR1 && id != IDC_COLOUR2)
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);

    m_hSwatchBrush =
        ::CreateSolidBrush(id == IDC_COLOUR1 ? m_wndBanner.m_crColour1 : m_wndBanner.m_crColour2);
    pDC->SetBkMode(TRANSPARENT);
    return m_hSwatchBrush;
}

void CTesterDialog::ChooseColour(COLORREF& colour, int swatchId) {
    CColorDialog dlg(colour, CC_FULLOPEN, nullptr);
    if (dlg.DoModal() != IDOK)
        return;
    colour = dlg.GetColor();
    InvalidateBanner();
    if (CWnd* swatch = GetDlgItem(swatchId))
        swatch->InvalidateRect(nullptr, TRUE);
}

void CTesterDialog::OnColour1() {
    ChooseColour(m_wndBanner.m_crColour1, IDC_COLOUR1);
}

void CTesterDialog::OnColour2() {
    ChooseColour(m_wndBanner.m_crColour2, IDC_COLOUR2);
}

void CTesterDialog::OnSize(UINT /*nType*/, int /*cx*/, int /*cy*/) {
    Default();
    // Before the banner is docked there is nothing to fit.
    if (::IsWindow(m_wndBanner.GetSafeHwnd()))
        m_wndBanner.FitToParent();
}

void CTesterDialog::OnSelChangeIconAlign() {
    // The alignment does not depend on whether this exchange succeeds.
    UpdateData(TRUE);

    UINT align = 0;
    CString text;
    const int horizontal = m_cbHorzAlign.GetCurSel();
    if (horizontal != CB_ERR) {
        m_cbHorzAlign.GetLBText(horizontal, text);
        if (_mbscmp(Bytes(text), Bytes("Left")) == 0)
            align |= TQPennoraWnd::ALIGN_LEFT;
        else if (_mbscmp(Bytes(text), Bytes("Right")) == 0)
            align |= TQPennoraWnd::ALIGN_RIGHT;
    }
    const int vertical = m_cbVertAlign.GetCurSel();
    if (vertical != CB_ERR) {
        m_cbVertAlign.GetLBText(vertical, text);
        if (_mbscmp(Bytes(text), Bytes("Top")) == 0)
            align |= TQPennoraWnd::ALIGN_TOP;
        else if (_mbscmp(Bytes(text), Bytes("Center")) == 0)
            align |= TQPennoraWnd::ALIGN_CENTER;
        else if (_mbscmp(Bytes(text), Bytes("Bottom")) == 0)
            align |= TQPennoraWnd::ALIGN_BOTTOM;
    }
    m_wndBanner.m_nIconAlign = align;
    InvalidateBanner();
}
