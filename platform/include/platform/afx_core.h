// The platform's framework core: CObject, CCmdTarget and the message tables,
// CWnd, CWinApp, the exceptions and the framework's global functions.
//
// Message tables: a class declares DECLARE_MESSAGE_MAP() and defines its table
// between BEGIN_MESSAGE_MAP(theClass, baseClass) and END_MESSAGE_MAP(). A message
// reaches the first entry for it in the most derived table, else the base class's
// table, and so on up; a message no table takes gets the window's default
// processing. Every entry calls its handler through a member pointer of the exact
// handler type, so a handler with the wrong signature does not compile.
#pragma once

#include <type_traits>

#include <platform/wintypes.h>
#include <platform/winconst.h>
// The window functions' names stand for their 8-bit forms (SendMessage is
// SendMessageA), CWnd's members of the same names included: this comes first so
// that every file sees the members by the same names.
#include <platform/user.h>
#include <platform/afx_types.h>

#define afx_msg

class CDC;
class CMenu;
class CWnd;
class CCmdTarget;
class CString;
class CPoint;
struct CCreateContext {};

class CObject {
public:
    virtual ~CObject() = default;

protected:
    CObject() = default;
};

class CException : public CObject {
public:
    // Exceptions are thrown as pointers and released by the catcher with Delete().
    void Delete() { delete this; }
};

class CResourceException : public CException {};

[[noreturn]] void AfxThrowResourceException();

typedef LRESULT (*AFX_PMSGHANDLER)(CCmdTarget* target, UINT message, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage; // WM_COMMAND entries match nCode and an id in [nID, nLastID]
    UINT nCode;
    UINT nID;
    UINT nLastID;
    AFX_PMSGHANDLER pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

class CCmdTarget : public CObject {
public:
    // Looks for a WM_COMMAND entry with that notification code and control id in
    // this object's tables and calls it. TRUE when one was found.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

    // The first entry for a message in this object's tables, derived first.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;

protected:
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

// The table macros are laid out by hand, one entry kind a definition.
// clang-format off
#define DECLARE_MESSAGE_MAP()                                                                                \
protected:                                                                                                   \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();                                                     \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                                      \
        return GetThisMessageMap();                                                                          \
    }                                                                                                        \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() {                                                 \
        typedef theClass ThisClass;                                                                          \
        typedef baseClass TheBaseClass;                                                                      \
        static_assert(std::is_base_of_v<TheBaseClass, ThisClass>,                                            \
                      "BEGIN_MESSAGE_MAP names a base class that " #theClass " does not derive from");      \
        static const AFX_MSGMAP_ENTRY pnMessageEntries[] = {

#define END_MESSAGE_MAP()                                                                                    \
    {0, 0, 0, 0, nullptr}                                                                                    \
    }                                                                                                        \
    ;                                                                                                        \
    static const AFX_MSGMAP pnMessageMap = {&TheBaseClass::GetThisMessageMap, &pnMessageEntries[0]};         \
    return &pnMessageMap;                                                                                    \
    }

// The pieces every entry is made of: a thunk with the one signature that the
// tables store, and a call through a member pointer of the handler's exact type.
#define PN_MSG_THUNK(...)                                                                                    \
    [](CCmdTarget* pnTarget, UINT pnMessage, WPARAM pnWParam, LPARAM pnLParam) -> LRESULT {                  \
        (void)pnMessage;                                                                                     \
        (void)pnWParam;                                                                                      \
        (void)pnLParam;                                                                                      \
        __VA_ARGS__                                                                                          \
    }
#define PN_MSG_CALL(signature, member)                                                                       \
    (static_cast<ThisClass*>(pnTarget)->*static_cast<signature>(&ThisClass::member))

#define PN_ON_VOID(message, member, signature)                                                               \
    {message, 0, 0, 0, PN_MSG_THUNK(PN_MSG_CALL(signature, member)(); return 0;)},

// Window messages.
#define ON_WM_PAINT() PN_ON_VOID(WM_PAINT, OnPaint, void (ThisClass::*)())
#define ON_WM_DESTROY() PN_ON_VOID(WM_DESTROY, OnDestroy, void (ThisClass::*)())
#define ON_WM_CLOSE() PN_ON_VOID(WM_CLOSE, OnClose, void (ThisClass::*)())
#define ON_WM_NCPAINT() PN_ON_VOID(WM_NCPAINT, OnNcPaint, void (ThisClass::*)())
#define ON_WM_CANCELMODE() PN_ON_VOID(WM_CANCELMODE, OnCancelMode, void (ThisClass::*)())
#define ON_WM_CAPTURECHANGED()                                                                               \
    {WM_CAPTURECHANGED, 0, 0, 0, PN_MSG_THUNK(                                                               \
        PN_MSG_CALL(void (ThisClass::*)(CWnd*), OnCaptureChanged)(CWnd::FromHandle((HWND)pnLParam)); return 0;)},
#define ON_WM_CREATE()                                                                                       \
    {WM_CREATE, 0, 0, 0, PN_MSG_THUNK(                                                                       \
        return PN_MSG_CALL(int (ThisClass::*)(LPCREATESTRUCT), OnCreate)((LPCREATESTRUCT)pnLParam);)},
#define ON_WM_ERASEBKGND()                                                                                   \
    {WM_ERASEBKGND, 0, 0, 0, PN_MSG_THUNK(                                                                   \
        return PN_MSG_CALL(BOOL (ThisClass::*)(CDC*), OnEraseBkgnd)(CDC::FromHandle((HDC)pnWParam));)},
#define ON_WM_SIZE()                                                                                         \
    {WM_SIZE, 0, 0, 0, PN_MSG_THUNK(PN_MSG_CALL(void (ThisClass::*)(UINT, int, int), OnSize)(                \
        (UINT)pnWParam, (int)LOWORD(pnLParam), (int)HIWORD(pnLParam)); return 0;)},
#define ON_WM_MOVE()                                                                                         \
    {WM_MOVE, 0, 0, 0, PN_MSG_THUNK(PN_MSG_CALL(void (ThisClass::*)(int, int), OnMove)(                      \
        GET_X_LPARAM(pnLParam), GET_Y_LPARAM(pnLParam)); return 0;)},
#define ON_WM_SYSCOMMAND()                                                                                   \
    {WM_SYSCOMMAND, 0, 0, 0, PN_MSG_THUNK(                                                                   \
        PN_MSG_CALL(void (ThisClass::*)(UINT, LPARAM), OnSysCommand)((UINT)pnWParam, pnLParam); return 0;)},
#define ON_WM_QUERYDRAGICON()                                                                                \
    {WM_QUERYDRAGICON, 0, 0, 0, PN_MSG_THUNK(                                                                \
        return (LRESULT)PN_MSG_CALL(HCURSOR (ThisClass::*)(), OnQueryDragIcon)();)},
// Every WM_CTLCOLOR* request reaches OnCtlColor with its CTLCOLOR_* kind.
#define ON_WM_CTLCOLOR()                                                                                     \
    {WM_CTLCOLOR, 0, 0, 0, PN_MSG_THUNK(return (LRESULT)PN_MSG_CALL(HBRUSH (ThisClass::*)(CDC*, CWnd*, UINT), \
                                                                    OnCtlColor)(                              \
        CDC::FromHandle((HDC)pnWParam), CWnd::FromHandle((HWND)pnLParam),                                    \
        pnMessage == WM_CTLCOLOR ? (UINT)CTLCOLOR_MSGBOX : (UINT)(pnMessage - WM_CTLCOLORMSGBOX));)},
#define ON_WM_TIMER()                                                                                        \
    {WM_TIMER, 0, 0, 0, PN_MSG_THUNK(PN_MSG_CALL(void (ThisClass::*)(UINT_PTR), OnTimer)((UINT_PTR)pnWParam); \
                                     return 0;)},
#define ON_WM_SETFOCUS()                                                                                     \
    {WM_SETFOCUS, 0, 0, 0, PN_MSG_THUNK(                                                                     \
        PN_MSG_CALL(void (ThisClass::*)(CWnd*), OnSetFocus)(CWnd::FromHandle((HWND)pnWParam)); return 0;)},
#define ON_WM_KILLFOCUS()                                                                                    \
    {WM_KILLFOCUS, 0, 0, 0, PN_MSG_THUNK(                                                                    \
        PN_MSG_CALL(void (ThisClass::*)(CWnd*), OnKillFocus)(CWnd::FromHandle((HWND)pnWParam)); return 0;)},
#define ON_WM_SHOWWINDOW()                                                                                   \
    {WM_SHOWWINDOW, 0, 0, 0, PN_MSG_THUNK(PN_MSG_CALL(void (ThisClass::*)(BOOL, UINT), OnShowWindow)(        \
        (BOOL)pnWParam, (UINT)pnLParam); return 0;)},
#define ON_WM_ENABLE()                                                                                       \
    {WM_ENABLE, 0, 0, 0, PN_MSG_THUNK(PN_MSG_CALL(void (ThisClass::*)(BOOL), OnEnable)((BOOL)pnWParam);      \
                                      return 0;)},
#define ON_WM_GETMINMAXINFO()                                                                                \
    {WM_GETMINMAXINFO, 0, 0, 0, PN_MSG_THUNK(                                                                \
        PN_MSG_CALL(void (ThisClass::*)(MINMAXINFO*), OnGetMinMaxInfo)((MINMAXINFO*)pnLParam); return 0;)},
#define ON_WM_NCHITTEST()                                                                                    \
    {WM_NCHITTEST, 0, 0, 0, PN_MSG_THUNK(return (LRESULT)PN_MSG_CALL(LRESULT (ThisClass::*)(CPoint),         \
                                                                     OnNcHitTest)(                           \
        CPoint(GET_X_LPARAM(pnLParam), GET_Y_LPARAM(pnLParam)));)},
#define ON_WM_ACTIVATE()                                                                                     \
    {WM_ACTIVATE, 0, 0, 0, PN_MSG_THUNK(PN_MSG_CALL(void (ThisClass::*)(UINT, CWnd*, BOOL), OnActivate)(     \
        (UINT)LOWORD(pnWParam), CWnd::FromHandle((HWND)pnLParam), (BOOL)HIWORD(pnWParam)); return 0;)},
#define ON_WM_SETCURSOR()                                                                                    \
    {WM_SETCURSOR, 0, 0, 0, PN_MSG_THUNK(return (LRESULT)PN_MSG_CALL(BOOL (ThisClass::*)(CWnd*, UINT, UINT),  \
                                                                     OnSetCursor)(                           \
        CWnd::FromHandle((HWND)pnWParam), (UINT)LOWORD(pnLParam), (UINT)HIWORD(pnLParam));)},

// Mouse messages: OnXxx(UINT nFlags, CPoint point), point in client coordinates.
#define PN_ON_MOUSE(message, member)                                                                         \
    {message, 0, 0, 0, PN_MSG_THUNK(PN_MSG_CALL(void (ThisClass::*)(UINT, CPoint), member)(                  \
        (UINT)pnWParam, CPoint(GET_X_LPARAM(pnLParam), GET_Y_LPARAM(pnLParam))); return 0;)},
#define ON_WM_MOUSEMOVE() PN_ON_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() PN_ON_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() PN_ON_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() PN_ON_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() PN_ON_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() PN_ON_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() PN_ON_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)

// Key messages: OnXxx(UINT nChar, UINT nRepCnt, UINT nFlags).
#define PN_ON_KEY(message, member)                                                                           \
    {message, 0, 0, 0, PN_MSG_THUNK(PN_MSG_CALL(void (ThisClass::*)(UINT, UINT, UINT), member)(              \
        (UINT)pnWParam, (UINT)LOWORD(pnLParam), (UINT)HIWORD(pnLParam)); return 0;)},
#define ON_WM_KEYDOWN() PN_ON_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() PN_ON_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() PN_ON_KEY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() PN_ON_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() PN_ON_KEY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_SYSCHAR() PN_ON_KEY(WM_SYSCHAR, OnSysChar)
#define ON_WM_GETDLGCODE()                                                                                   \
    {WM_GETDLGCODE, 0, 0, 0, PN_MSG_THUNK(return (LRESULT)PN_MSG_CALL(UINT (ThisClass::*)(), OnGetDlgCode)();)},

// Any message: LRESULT OnXxx(WPARAM, LPARAM).
#define ON_MESSAGE(message, member)                                                                          \
    {(UINT)(message), 0, 0, 0, PN_MSG_THUNK(                                                                 \
        return PN_MSG_CALL(LRESULT (ThisClass::*)(WPARAM, LPARAM), member)(pnWParam, pnLParam);)},

// Commands and control notifications: void OnXxx().
#define ON_CONTROL(code, id, member)                                                                         \
    {WM_COMMAND, (UINT)(WORD)(code), (UINT)(WORD)(id), (UINT)(WORD)(id),                                     \
     PN_MSG_THUNK(PN_MSG_CALL(void (ThisClass::*)(), member)(); return 0;)},
#define ON_COMMAND(id, member) ON_CONTROL(0, id, member)
#define ON_COMMAND_RANGE(id, lastId, member)                                                                 \
    {WM_COMMAND, 0, (UINT)(WORD)(id), (UINT)(WORD)(lastId),                                                  \
     PN_MSG_THUNK(PN_MSG_CALL(void (ThisClass::*)(UINT), member)((UINT)LOWORD(pnWParam)); return 0;)},
#define ON_CONTROL_RANGE(code, id, lastId, member)                                                           \
    {WM_COMMAND, (UINT)(WORD)(code), (UINT)(WORD)(id), (UINT)(WORD)(lastId),                                 \
     PN_MSG_THUNK(PN_MSG_CALL(void (ThisClass::*)(UINT), member)((UINT)LOWORD(pnWParam)); return 0;)},
#define ON_BN_CLICKED(id, member) ON_CONTROL(BN_CLICKED, id, member)
#define ON_BN_DOUBLECLICKED(id, member) ON_CONTROL(BN_DOUBLECLICKED, id, member)
#define ON_STN_CLICKED(id, member) ON_CONTROL(STN_CLICKED, id, member)
#define ON_EN_CHANGE(id, member) ON_CONTROL(EN_CHANGE, id, member)
#define ON_EN_UPDATE(id, member) ON_CONTROL(EN_UPDATE, id, member)
#define ON_EN_SETFOCUS(id, member) ON_CONTROL(EN_SETFOCUS, id, member)
#define ON_EN_KILLFOCUS(id, member) ON_CONTROL(EN_KILLFOCUS, id, member)
#define ON_CBN_SELCHANGE(id, member) ON_CONTROL(CBN_SELCHANGE, id, member)
#define ON_CBN_EDITCHANGE(id, member) ON_CONTROL(CBN_EDITCHANGE, id, member)
#define ON_CBN_DROPDOWN(id, member) ON_CONTROL(CBN_DROPDOWN, id, member)
#define ON_CBN_CLOSEUP(id, member) ON_CONTROL(CBN_CLOSEUP, id, member)
#define ON_CBN_SELENDOK(id, member) ON_CONTROL(CBN_SELENDOK, id, member)
#define ON_CBN_SETFOCUS(id, member) ON_CONTROL(CBN_SETFOCUS, id, member)
#define ON_CBN_KILLFOCUS(id, member) ON_CONTROL(CBN_KILLFOCUS, id, member)

// clang-format on

class CWnd : public CCmdTarget {
public:
    HWND m_hWnd = nullptr;

    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    // Destroys the window if it still exists and belongs to this object.
    ~CWnd() override;

    // The object of a window: its own when the framework knows the window, else a
    // temporary one that lives until the window is destroyed. Null for null or
    // stale handles.
    static CWnd* PASCAL FromHandle(HWND hWnd);
    static CWnd* PASCAL FromHandlePermanent(HWND hWnd);
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    BOOL Attach(HWND hWndNew);
    HWND Detach();
    // Routes the window's messages through this object's tables; its previous
    // procedure becomes the default processing.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                          int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                          LPVOID lpParam = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    virtual BOOL DestroyWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT Default();

    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    CWnd* GetDlgItem(int nID) const;
    int GetDlgCtrlID() const;
    void SetWindowText(LPCTSTR lpszString);
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    void GetWindowRect(LPRECT lpRect) const;
    void GetClientRect(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, HRGN hrgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    BOOL ShowWindow(int nCmdShow);
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    BOOL IsWindowVisible() const;
    BOOL IsWindowEnabled() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    CWnd* SetFocus();
    static CWnd* PASCAL GetFocus();
    CWnd* SetActiveWindow();
    static CWnd* PASCAL GetActiveWindow();
    CWnd* SetCapture();
    static CWnd* PASCAL GetCapture();
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    // The window's system menu (afx_menu.h); null for a window without one.
    CMenu* GetSystemMenu(BOOL bRevert) const;
    HICON GetIcon(BOOL bBigIcon) const;
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
    BOOL KillTimer(UINT_PTR nIDEvent);
    CDC* GetDC();
    CDC* GetWindowDC();
    int ReleaseDC(CDC* pDC);
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL IsChild(const CWnd* pWnd) const;
    CWnd* GetTopLevelParent() const;
    BOOL CenterWindow(CWnd* pAlternateOwner = nullptr);

    // Message routing.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Called after WM_NCDESTROY, once the object has let go of its window.
    virtual void PostNcDestroy();

    // The procedure that default processing calls (the window's procedure from
    // before the framework took it over).
    WNDPROC m_pfnSuper = nullptr;

protected:
    // Default handlers: each gives the message the window's default processing.
    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnCancelMode();
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg UINT OnGetDlgCode();

    DECLARE_MESSAGE_MAP()
};

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // The application's name: the one given to the constructor, else the
    // program's file name without its folder and extension.
    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszExeName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    CWnd* m_pMainWnd = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The application's message loop, until WM_QUIT; returns ExitInstance().
    virtual int Run();
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual CWnd* GetMainWnd();

    // Handles ID_HELP. The application carries no help file; this is a no-op.
    afx_msg void OnHelp();
    BOOL Enable3dControls() { return TRUE; }

    DECLARE_MESSAGE_MAP()

private:
    char m_appNameStorage[260] = {};
    char m_exeNameStorage[260] = {};
    friend int AfxWinMain(int argc, char** argv);
};

// Hands the next window that CreateWindowExA makes to this object, before the
// window's first message (framework classes creating windows indirectly, such as
// dialogs, call these around the creating call).
void AfxHookWindowCreate(CWnd* pWnd);
BOOL AfxUnhookWindowCreate();
// The window procedure of every window that the framework has taken over.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// The executable's module (the resource handle's functions are with the resources).
HINSTANCE AfxGetInstanceHandle();
LPCTSTR AfxGetAppName();
// Registers the class unless a class of that name exists already for its
// instance; FALSE when registration fails.
BOOL AfxRegisterClass(WNDCLASS* lpWndClass);

// The framework's start-up: runs the application object's InitInstance and, when
// that returns TRUE, its message loop. Called by the framework's own main().
int AfxWinMain(int argc, char** argv);
