// The banner object itself: its window class, its defaults, the two font records,
// the optional gradient routine, and who releases the icon and the texture.
#include "PennoraWnd.h"

#include <cstring>

namespace {

const char kClassName[] = "TQPennora";
const char kGradientModule[] = "MSIMG32.DLL";

// The record of a point font made for the screen (no device context), read back
// from a temporary font object that is deleted again: only the record lives on.
void MakePointFontRecord(int nTenths, LPCTSTR lpszFace, LOGFONTA& record) {
    CFont font;
    font.CreatePointFont(nTenths, lpszFace, nullptr);
    ::GetObjectA(font.GetSafeHandle(), sizeof(LOGFONTA), &record);
    font.DeleteObject();
}

} // namespace

CWndClassRegistrar::CWndClassRegistrar(LPCTSTR lpszClassName) : m_strClassName(lpszClassName) {}

CWndClassRegistrar::~CWndClassRegistrar() = default;

BOOL CWndClassRegistrar::RegisterWndClass() {
    HINSTANCE hInstance = AfxGetInstanceHandle();
    WNDCLASSA wc;
    std::memset(&wc, 0, sizeof(wc));
    if (::GetClassInfoA(hInstance, m_strClassName, &wc)) {
        return TRUE;
    }
    std::memset(&wc, 0, sizeof(wc));
    // Every change of width or height repaints all of the window, and there is no
    // background brush: the paint itself covers every pixel.
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = hInstance;
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = m_strClassName;
    if (!AfxRegisterClass(&wc)) {
        AfxThrowResourceException();
    }
    return TRUE;
}

TQPennoraWnd::TQPennoraWnd()
    : CWndClassRegistrar(kClassName), m_pParent(nullptr), m_nSize(50), m_nPosition(0),
      m_nFillStyle(FILL_GRADIENT), m_nIconAlign(ALIGN_RIGHT), m_strTitle("This is the sample title"),
      m_strCaption("This is the sample caption..."), m_hIcon(nullptr), m_bOwnIcon(false), m_bmIcon(),
      m_hTexture(nullptr), m_bOwnTexture(false), m_pfnGradientFill(nullptr),
      m_hMsimg32(nullptr), m_ptEdgeOffset{5, 3}, m_ptCaptionOffset{4, 10}, m_lfTitle(), m_lfCaption(),
      m_crColour1(RGB(255, 255, 255)), m_crColour2(RGB(128, 128, 192)), m_crEdge(RGB(0, 0, 0)),
      m_crTitle(RGB(0, 0, 0)), m_crCaption(RGB(0, 0, 0)) {
    RegisterWndClass();

    MakePointFontRecord(110, "Tahoma Bold", m_lfTitle);
    MakePointFontRecord(85, "Tahoma", m_lfCaption);

    // Looked up once per banner, never per paint; a missing module or entry only
    // means that gradients are drawn band by band.
    m_hMsimg32 = ::LoadLibraryA(kGradientModule);
    if (m_hMsimg32 != nullptr) {
        m_pfnGradientFill = reinterpret_cast<PFN_GRADIENTFILL>(::GetProcAddress(m_hMsimg32, "GradientFill"));
    }
}

TQPennoraWnd::~TQPennoraWnd() {
    if (m_hTexture != nullptr && m_bOwnTexture) {
        ::DeleteObject(m_hTexture);
    }
    if (m_hIcon != nullptr && m_bOwnIcon) {
        ::DestroyIcon(m_hIcon);
    }
    if (m_hMsimg32 != nullptr) {
        ::FreeLibrary(m_hMsimg32);
    }
    // The strings, the registrar and then CWnd (which destroys a window that still
    // exists) go in that order as members and bases unwind.
}

BOOL TQPennoraWnd::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                          CCreateContext* pContext) {
    if (!CWnd::Create(kClassName, "", dwStyle, rect, pParentWnd, nID, pContext)) {
        return FALSE;
    }
    ::PnSetAccessibleRole(m_hWnd, PN_ROLE_BANNER);
    return TRUE;
}

bool TQPennoraWnd::SetBannerIcon(HICON hIcon, UINT nAlign, bool bOwn) {
    if (m_bOwnIcon && m_hIcon != nullptr && m_hIcon != hIcon) {
        ::DestroyIcon(m_hIcon);
    }
    m_bOwnIcon = bOwn;
    m_nIconAlign = nAlign;
    m_hIcon = hIcon;

    bool bResult = true;
    if (hIcon != nullptr) {
        ICONINFO info;
        std::memset(&info, 0, sizeof(info));
        if (!::GetIconInfo(hIcon, &info)) {
            bResult = false;
        } else {
            if (::GetObjectA(info.hbmColor, sizeof(BITMAP), &m_bmIcon) == 0) {
                bResult = false;
            }
            // Both bitmaps are ours whether or not the colour one could be read: an
            // icon without a colour image would otherwise leak its mask each time.
            if (info.hbmColor != nullptr) {
                ::DeleteObject(info.hbmColor);
            }
            if (info.hbmMask != nullptr) {
                ::DeleteObject(info.hbmMask);
            }
        }
    }
    if (::IsWindow(m_hWnd) && m_hIcon != nullptr) {
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    }
    return bResult;
}

void TQPennoraWnd::SetTexture(HBITMAP hTexture, bool bOwn) {
    if (m_hTexture != nullptr && m_bOwnTexture && m_hTexture != hTexture) {
        ::DeleteObject(m_hTexture);
    }
    m_bOwnTexture = bOwn;
    m_hTexture = hTexture;
}

CString TQPennoraWnd::GetTitle() const {
    return m_strTitle;
}

CString TQPennoraWnd::GetCaption() const {
    return m_strCaption;
}

BEGIN_MESSAGE_MAP(TQPennoraWnd, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_PN_GETACCESSIBLENAME, OnGetAccessibleName)
ON_MESSAGE(WM_PN_GETACCESSIBLEDESCRIPTION, OnGetAccessibleDescription)
END_MESSAGE_MAP()
