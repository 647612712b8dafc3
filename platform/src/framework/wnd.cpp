// CCmdTarget's table lookup and CWnd: the object of a window, its message routing
// (WindowProc -> OnWndMsg -> the tables -> default processing) and its wrappers
// of the window functions.
#include <platform/afx_core.h>
#include <platform/afx_gdi.h>

#include "framework/window_map.h"
#include "user/window.h"
#include "user/colours.h"

using pn::framework::permanent_object;

// Routes window messages to C++ objects and wraps the window functions. AfxWndProc finds the
// permanent object of a handle, records the message as current and calls the object, whose tables
// are searched from its own class down to this empty one; what no entry takes goes to the former
// window procedure or the system's default. An object gets its handle in Attach, called by the
// creation hook that CreateEx sets or by SubclassWindow, and loses it in Detach. The handlers at
// the end rely on the recorded message, which Default repeats. Handles that come back from the
// system become objects through FromHandle.
const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

// Walks the tables from the object's own class towards the base, so an entry in a derived class
// hides one for the same message further down. A table ends at the first entry without a function,
// and the walk ends at a map without a base.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry && entry->pfn; ++entry) {
            if (entry->nMessage != message)
                continue;
            // Only commands are compared by code and id; for other messages the first entry with
            // the right number wins. An entry with nID 100 and nLastID 110 takes id 105 but not
            // 111, and only with its own code.
            if (message != WM_COMMAND || (entry->nCode == code && id >= entry->nID && id <= entry->nLastID))
                return entry;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void*, void* pHandlerInfo) {
    // Code and id are cut to 16 bits, the width they have inside WM_COMMAND's wParam, so a code of
    // -1 is looked up as 0xFFFF.
    const AFX_MSGMAP_ENTRY* entry =
        FindMessageEntry(WM_COMMAND, static_cast<WORD>(nCode), static_cast<WORD>(nID));
    if (!entry)
        return FALSE;
    // A caller that passes pHandlerInfo only learns whether a handler exists: the result is TRUE,
    // but nothing runs.
    if (!pHandlerInfo)
        entry->pfn(this, WM_COMMAND, MAKEWPARAM(nID, nCode), 0);
    return TRUE;
}

// CWnd's own table is empty, so the default handlers at the end of this file run only when a
// derived class's table names them or other code calls them.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd() {
    // Cleared before the window is destroyed, so the application keeps no dangling pointer and
    // AfxWndProc does not take this for the main window closing and post a quit.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    // Only the permanent object destroys the window; a temporary one leaves it alone. The derived
    // part of the object is already gone here, so the messages sent during the destruction reach
    // CWnd's versions of the virtual methods, not the overrides.
    if (m_hWnd && permanent_object(m_hWnd) == this && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    // The destruction above clears the handle through WM_NCDESTROY. One that is still set belongs,
    // for example, to an object that is not the window's permanent one.
    if (m_hWnd)
        Detach();
}

// The permanent object comes first; a temporary one is made only for a live window. Null or a dead
// handle gives nullptr, so callers can pass on what the system returned unchecked.
CWnd* PASCAL CWnd::FromHandle(HWND hWnd) {
    if (!hWnd)
        return nullptr;
    if (CWnd* object = permanent_object(hWnd))
        return object;
    if (!::IsWindow(hWnd))
        return nullptr;
    return pn::framework::temporary_object(hWnd);
}

// Never makes an object, so nullptr means that no permanent object holds the window.
CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd) {
    return hWnd ? permanent_object(hWnd) : nullptr;
}

// Keeps the pairing one to one: an object that has a window, or a window that has a permanent
// object, is refused. The window procedure is not touched, so attaching alone does not bring
// messages to the object; SubclassWindow does that too.
BOOL CWnd::Attach(HWND hWndNew) {
    if (!hWndNew || m_hWnd || !::IsWindow(hWndNew) || permanent_object(hWndNew))
        return FALSE;
    m_hWnd = hWndNew;
    pn::framework::map_object(hWndNew, this);
    return TRUE;
}

// Clears the handle but leaves the window procedure as it is. If that is AfxWndProc, later
// messages find no object and get the system's default processing.
HWND CWnd::Detach() {
    return pn::framework::unmap_object(this);
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    // The object must be in the map before the procedure is swapped, or the first messages through
    // AfxWndProc would find no object.
    if (!Attach(hWnd))
        return FALSE;
    const auto previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // A window that already ran AfxWndProc has no other procedure to keep. Storing AfxWndProc here
    // would make DefWindowProc call back into this object without end.
    if (previous != &AfxWndProc)
        m_pfnSuper = previous;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    if (!pParent)
        return FALSE;
    // A missing item gives a null handle, which Attach refuses.
    return SubclassWindow(::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)));
}

HWND CWnd::UnsubclassWindow() {
    if (!m_hWnd)
        return nullptr;
    // Done before Detach, which clears the handle needed here.
    if (m_pfnSuper)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) {
    return TRUE;
}

// The handle is not taken from the return value: the hooked object is attached while
// CreateWindowExA runs, so it already has its window when the call returns.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x,
                    int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
    if (m_hWnd)
        return FALSE;
    // The structure's order is the reverse of the parameters': height comes before width and y
    // before x.
    CREATESTRUCT cs{lpParam, AfxGetInstanceHandle(),     nIDorHMenu,     hWndParent,    nHeight,  nWidth, y,
                    x,       static_cast<LONG>(dwStyle), lpszWindowName, lpszClassName, dwExStyle};
    // An override may change any field of cs, and so the creation below reads all its arguments
    // from there.
    if (!PreCreateWindow(cs)) {
        // Lets an object that frees itself in PostNcDestroy do so although it never had a window.
        // The object may be gone afterwards, so nothing touches it again.
        PostNcDestroy();
        return FALSE;
    }
    AfxHookWindowCreate(this);
    const HWND hwnd =
        ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                          cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // If the creation failed before the hook was used, the object would otherwise be handed the
    // next window that anyone creates.
    AfxUnhookWindowCreate();
    return hwnd != nullptr;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    // The system takes a child's id in the menu argument. A rect of {10, 20, 110, 70} becomes
    // position 10, 20 and size 100 by 50.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    // Create makes child windows only.
    if (!pParentWnd || !pParentWnd->m_hWnd || (dwStyle & WS_POPUP))
        return FALSE;
    // pContext travels as the creation parameter and arrives in the CREATESTRUCT's lpCreateParams.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd)
        return FALSE;
    // An override of PostNcDestroy may free the object during this call, so callers must not count
    // on it afterwards.
    return ::DestroyWindow(m_hWnd);
}

// The last call AfxWndProc makes on an object whose window is gone, and so the place where an
// override may delete it.
void CWnd::PostNcDestroy() {}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* object = permanent_object(hWnd);
    if (!object)
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    // What Default() repeats, put back however the handler leaves (an exception
    // thrown through a handler included).
    struct Current {
        // Handlers can cause further messages, which nest here. Each level saves the outer message
        // before setting its own, so after an inner message returns, Default in the outer handler
        // repeats the right one.
        pn::framework::CurrentMessage saved = pn::framework::current_message();
        ~Current() { pn::framework::set_current_message(saved); }
    } current;
    pn::framework::set_current_message({hWnd, message, wParam, lParam});
    const LRESULT result = object->WindowProc(message, wParam, lParam);
    // The window is gone: its object lets go of it (and the application of its
    // main window), then hears of it.
    if (message == WM_NCDESTROY && permanent_object(hWnd) == object) {
        // The map was asked again because the handler may have detached or deleted the object; in
        // that case the old pointer is only compared, not used.
        object->Detach();
        // The object can take another window later, and that one must not inherit this procedure.
        object->m_pfnSuper = nullptr;
        if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == object) {
            app->m_pMainWnd = nullptr;
            ::PostQuitMessage(0);
        }
        // Must stay the last use of the object, which may delete itself here.
        object->PostNcDestroy();
    }
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

// TRUE means handled, and only then is pResult written. Commands leave the result at 0;
// notifications and table handlers supply their own.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT result = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
    } else if (message == WM_NOTIFY) {
        if (!OnNotify(wParam, lParam, &result))
            return FALSE;
    } else {
        // Every kind of control-colour request has the one entry.
        const UINT key = pn::user::is_control_colour_request(message) ? WM_CTLCOLOR : message;
        const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(key, 0, 0);
        if (!entry)
            return FALSE;
        // The handler gets the original message, not the lookup key, so it can still tell the
        // kinds of colour request apart.
        result = entry->pfn(this, message, wParam, lParam);
    }
    if (pResult)
        *pResult = result;
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A subclassed control keeps its own behaviour this way: its former procedure gets whatever
    // the object did not handle.
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    // A wParam of 0x00010064 splits into id 100 and code 1.
    const UINT id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (OnCmdMsg(id, code, nullptr, nullptr))
        return TRUE;
    // A command that the window leaves goes to the application's table.
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, code, nullptr, nullptr);
}

// FALSE sends the notification on to default processing unless an override handles it.
BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) {
    return FALSE;
}

// FALSE lets CWinApp go on to the parent window and finally dispatch the message.
BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

// Repeats the recorded message, so arguments a handler changed have no effect. The window is this
// object's own, not the recorded one; call it from a handler of the same object.
LRESULT CWnd::Default() {
    const pn::framework::CurrentMessage& current = pn::framework::current_message();
    return DefWindowProc(current.message, current.wParam, current.lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Goes straight to the window procedure, whereas a posted message waits for the message loop
    // and passes PreTranslateMessage first.
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

CWnd* CWnd::GetParent() const {
    return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::GetOwner() const {
    const HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    // A child window has no owner, so its parent stands in.
    return FromHandle(owner ? owner : ::GetParent(m_hWnd));
}

CWnd* CWnd::GetDlgItem(int nID) const {
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}

int CWnd::GetDlgCtrlID() const {
    return ::GetDlgCtrlID(m_hWnd);
}

void CWnd::SetWindowText(LPCTSTR lpszString) {
    ::SetWindowTextA(m_hWnd, lpszString);
}

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const {
    return ::GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount);
}

void CWnd::GetWindowText(CString& rString) const {
    const int length = ::GetWindowTextLengthA(m_hWnd);
    LPSTR buffer = rString.GetBufferSetLength(length);
    // The count includes the terminating null: for a length of 5, 6 are asked for. The string is
    // then set to what was really copied, which can be less than the length reported before.
    const int copied = ::GetWindowTextA(m_hWnd, buffer, length + 1);
    rString.ReleaseBuffer(copied);
}

int CWnd::GetWindowTextLength() const {
    return ::GetWindowTextLengthA(m_hWnd);
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
    ::GetWindowRect(m_hWnd, lpRect);
}

void CWnd::GetClientRect(LPRECT lpRect) const {
    ::GetClientRect(m_hWnd, lpRect);
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const {
    ::ScreenToClient(m_hWnd, lpPoint);
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
    // The rectangle is converted as two points, left/top and right/bottom; the null window stands
    // for the screen.
    if (lpRect)
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const {
    ::ClientToScreen(m_hWnd, lpPoint);
}

void CWnd::ClientToScreen(LPRECT lpRect) const {
    if (lpRect)
        ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    // A null window here has the value of HWND_TOP, so the window moves to the top unless nFlags
    // has SWP_NOZORDER.
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
    if (lpRect)
        ::MoveWindow(m_hWnd, lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                     lpRect->bottom - lpRect->top, bRepaint);
}

void CWnd::Invalidate(BOOL bErase) {
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
    ::InvalidateRect(m_hWnd, lpRect, bErase);
}

void CWnd::ValidateRect(LPCRECT lpRect) {
    ::ValidateRect(m_hWnd, lpRect);
}

void CWnd::UpdateWindow() {
    ::UpdateWindow(m_hWnd);
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, HRGN hrgnUpdate, UINT flags) {
    return ::RedrawWindow(m_hWnd, lpRectUpdate, hrgnUpdate, flags);
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    // The result tells whether the window was visible before, not whether the call worked.
    return ::ShowWindow(m_hWnd, nCmdShow);
}

BOOL CWnd::IsIconic() const {
    return ::IsIconic(m_hWnd);
}

BOOL CWnd::IsZoomed() const {
    return ::IsZoomed(m_hWnd);
}

BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}

BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
    // Nonzero means that the window was disabled before.
    return ::EnableWindow(m_hWnd, bEnable);
}

CWnd* CWnd::SetFocus() {
    // The result is the window that had the focus before, or nullptr if there was none.
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd* PASCAL CWnd::GetFocus() {
    return FromHandle(::GetFocus());
}

CWnd* CWnd::SetActiveWindow() {
    return FromHandle(::SetActiveWindow(m_hWnd));
}

CWnd* PASCAL CWnd::GetActiveWindow() {
    return FromHandle(::GetActiveWindow());
}

CWnd* CWnd::SetCapture() {
    return FromHandle(::SetCapture(m_hWnd));
}

CWnd* PASCAL CWnd::GetCapture() {
    return FromHandle(::GetCapture());
}

DWORD CWnd::GetStyle() const {
    return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const {
    return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE));
}

namespace {

BOOL modify(HWND hwnd, int index, DWORD remove, DWORD add, UINT flags) {
    if (!::IsWindow(hwnd))
        return FALSE;
    const DWORD style = static_cast<DWORD>(::GetWindowLongA(hwnd, index));
    // Removal comes first, so a bit in both masks ends up set: style 6, remove 2, add 1 gives 5.
    const DWORD changed = (style & ~remove) | add;
    // FALSE therefore also means that the style was already as wanted, not just that the window is
    // missing.
    if (changed == style)
        return FALSE;
    ::SetWindowLongA(hwnd, index, static_cast<LONG>(changed));
    // The caller's flags, such as SWP_FRAMECHANGED, are applied with size, place and order held,
    // so the zeros are ignored.
    if (flags)
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

} // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return modify(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return modify(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL,
                                                  reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const {
    return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL, 0));
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
    // Without a callback the timer arrives as WM_TIMER through the message tables.
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    return ::KillTimer(m_hWnd, nIDEvent);
}

CDC* CWnd::GetDC() {
    // Give the context back with ReleaseDC on the same window.
    return CDC::FromHandle(::GetDC(m_hWnd));
}

CDC* CWnd::GetWindowDC() {
    return CDC::FromHandle(::GetWindowDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* pDC) {
    return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0;
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageA(::GetDlgItem(m_hWnd, nID), message, wParam, lParam);
}

BOOL CWnd::IsChild(const CWnd* pWnd) const {
    return pWnd ? ::IsChild(m_hWnd, pWnd->m_hWnd) : FALSE;
}

CWnd* CWnd::GetTopLevelParent() const {
    return FromHandle(::GetAncestor(m_hWnd, GA_ROOT));
}

BOOL CWnd::CenterWindow(CWnd* pAlternateOwner) {
    if (!m_hWnd)
        return FALSE;
    RECT area{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    const DWORD style = GetStyle();
    // An explicit owner wins; otherwise a child is centred in its parent and a top-level window
    // over its owner.
    HWND over = pAlternateOwner      ? pAlternateOwner->m_hWnd
                : (style & WS_CHILD) ? ::GetParent(m_hWnd)
                                     : ::GetWindow(m_hWnd, GW_OWNER);
    // A child's position counts from its parent's client area. A hidden or minimised owner is
    // passed over, which leaves the whole screen as the area.
    if (style & WS_CHILD) {
        ::GetClientRect(over, &area);
    } else if (over && ::IsWindowVisible(over) && !::IsIconic(over)) {
        ::GetWindowRect(over, &area);
    }
    RECT rect;
    ::GetWindowRect(m_hWnd, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // An area from 100 to 300 and a width of 400 give 100 + (200 - 400) / 2 = 0: a window that is
    // too wide sticks out equally on both sides.
    const int x = area.left + ((area.right - area.left) - width) / 2;
    const int y = area.top + ((area.bottom - area.top) - height) / 2;
    return ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The default handlers: the window's default processing of the message at hand.
void CWnd::OnPaint() {
    Default();
}
void CWnd::OnNcPaint() {
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnMove(int, int) {
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
HCURSOR CWnd::OnQueryDragIcon() {
    return reinterpret_cast<HCURSOR>(Default());
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) {
    // Repeats the specific colour request that arrived, as the record holds that and not
    // WM_CTLCOLOR.
    return reinterpret_cast<HBRUSH>(Default());
}
int CWnd::OnCreate(LPCREATESTRUCT) {
    // A result of -1 makes the window's creation fail.
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnClose() {
    // The system's default for WM_CLOSE destroys the window; an override that skips this keeps it
    // open.
    Default();
}
void CWnd::OnCancelMode() {
    Default();
}
void CWnd::OnCaptureChanged(CWnd*) {
    Default();
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}
void CWnd::OnEnable(BOOL) {
    Default();
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) {
    Default();
}
LRESULT CWnd::OnNcHitTest(CPoint) {
    return Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL) {
    Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT) {
    // Default processing turns system keys into menu access and Alt+F4, which an override loses if
    // it does not call this.
    Default();
}
void CWnd::OnSysKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysChar(UINT, UINT, UINT) {
    Default();
}
UINT CWnd::OnGetDlgCode() {
    return static_cast<UINT>(Default());
}
