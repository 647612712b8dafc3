// The framework's drawing wrappers: CDC and the drawing objects CGdiObject,
// CBitmap, CBrush, CPen and CFont. A wrapper owns the handle it holds and
// deletes it when destroyed, unless the handle was detached first. FromHandle
// gives the permanent wrapper of an attached handle, or a temporary one that
// lives until its handle is deleted. CPaintDC and CClientDC, which need windows,
// are in afx_gdi_window.h.
#pragma once

#include <platform/wintypes.h>
#include <platform/winconst.h>
#include <platform/afx_types.h>
#include <platform/gdi.h>
#include <platform/resources.h>
#include <platform/text.h>

// Thin C++ wrappers over the handle-based drawing functions: most methods pass the held handle and
// their arguments straight to the global function of the same purpose. Creation methods hand the
// new handle to Attach, and the BOOL they return is Attach's. The usual sequence is to create an
// object, select it into a CDC, draw, and select the returned previous object back before the
// first one is destroyed. Drawing state such as colours, origins and clipping lives in the
// context, not in the CDC object, so it outlasts each call.
class CDC;

// Base of the four drawing object classes. They add typed creation, access and conversion but no
// data of their own, so the single handle here is their whole state.
class CGdiObject {
public:
    // Null while nothing is held; the accessors and conversions then hand out null as well.
    HGDIOBJ m_hObject = nullptr;

    CGdiObject() = default;
    // A copy would hold the same handle, and both destructors would delete it.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    // Virtual, so deleting a CBitmap or CFont through a CGdiObject pointer is well defined. The
    // derived classes need no destructor because this one releases whichever kind of handle is
    // held.
    virtual ~CGdiObject() { DeleteObject(); }

    static CGdiObject* PASCAL FromHandle(HGDIOBJ object);

    BOOL Attach(HGDIOBJ object);
    // After this the caller has the duty to delete the returned handle.
    HGDIOBJ Detach();
    BOOL DeleteObject();
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // Lends the handle to a plain function; the wrapper still owns it, so it must not be kept
    // beyond the wrapper's life.
    operator HGDIOBJ() const { return m_hObject; }
    int GetObject(int size, LPVOID buffer) const { return ::GetObjectA(m_hObject, size, buffer); }
    // The leading :: is needed, as the bare name would find this member instead of the global
    // function.
    UINT GetObjectType() const { return static_cast<UINT>(::GetObjectType(m_hObject)); }
    // Stock objects are shared by the process, yet they are attached like a created one, so the
    // destructor handles them the same way.
    BOOL CreateStockObject(int index) { return Attach(::GetStockObject(index)); }
};

class CBitmap : public CGdiObject {
public:
    static CBitmap* PASCAL FromHandle(HBITMAP bitmap);

    // Not inline, because CDC is still an incomplete type here and its handle cannot be read yet.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
        return Attach(::CreateBitmap(width, height, planes, bits_per_pixel, bits));
    }
    // From the application's resources.
    BOOL LoadBitmap(UINT id) { return LoadBitmap(MAKEINTRESOURCEA(id)); }
    // The name may be a resource id packed into a pointer, for example 130 stored as the pointer
    // value 130, so it must not be read as text. The same name first finds the module that holds
    // the bitmap, then loads it from there.
    BOOL LoadBitmap(LPCSTR name) {
        return Attach(::LoadBitmapA(AfxFindResourceHandle(name, RT_BITMAP), name));
    }
    // Returns a byte count, not a BOOL; 0 means failure.
    int GetBitmap(BITMAP* record) const { return ::GetObjectA(m_hObject, sizeof(BITMAP), record); }
    // The cast changes the type without testing the kind of object, so a handle attached by hand
    // must really be a bitmap.
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    // A constructor cannot return the BOOL of CreateSolidBrush, so a caller that cares about
    // failure has to look at the handle afterwards. Explicit, so a colour number does not turn
    // into a brush unnoticed.
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    static CBrush* PASCAL FromHandle(HBRUSH brush);

    BOOL CreateSolidBrush(COLORREF colour) { return Attach(::CreateSolidBrush(colour)); }
    BOOL CreatePatternBrush(CBitmap* bitmap) {
        return Attach(::CreatePatternBrush(bitmap ? static_cast<HBITMAP>(bitmap->GetSafeHandle()) : nullptr));
    }
    BOOL CreateBrushIndirect(const LOGBRUSH* brush) { return Attach(::CreateBrushIndirect(brush)); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    // As with the CBrush constructor, the creation result is not reported; check the handle.
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
    static CPen* PASCAL FromHandle(HPEN pen);

    BOOL CreatePen(int style, int width, COLORREF colour) {
        return Attach(::CreatePen(style, width, colour));
    }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CFont : public CGdiObject {
public:
    static CFont* PASCAL FromHandle(HFONT font);

    BOOL CreateFontIndirect(const LOGFONTA* record) { return Attach(::CreateFontIndirectA(record)); }
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strike_out, BYTE charset, BYTE out_precision, BYTE clip_precision,
                    BYTE quality, BYTE pitch_and_family, LPCSTR face) {
        return Attach(::CreateFontA(height, width, escapement, orientation, weight, italic, underline,
                                    strike_out, charset, out_precision, clip_precision, quality,
                                    pitch_and_family, face));
    }
    // A font of `tenths` tenths of a point for the context's (or, with no
    // context, the screen's) dots per inch: lfHeight is minus LOGPIXELSY times
    // tenths / 720, truncated; weight 0; DEFAULT_CHARSET; everything else 0.
    BOOL CreatePointFont(int tenths, LPCSTR face, CDC* dc = nullptr);
    int GetLogFont(LOGFONTA* record) const { return ::GetObjectA(m_hObject, sizeof(LOGFONTA), record); }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};

class CDC {
public:
    HDC m_hDC = nullptr;

    CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    // Destructors of derived classes run first. That lets CPaintDC and CClientDC detach their
    // borrowed context, so this test finds null and deletes nothing.
    virtual ~CDC() {
        if (m_hDC)
            DeleteDC();
    }

    static CDC* PASCAL FromHandle(HDC dc);

    BOOL Attach(HDC dc);
    HDC Detach();
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }

    // A null dc asks for a context compatible with the screen.
    BOOL CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }
    BOOL DeleteDC();
    int SaveDC() { return ::SaveDC(m_hDC); }
    BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

    // Selection returns the wrapper of what was selected before (temporary
    // unless a wrapper holds that handle), for selecting it back.
    CGdiObject* SelectObject(CGdiObject* object);
    // The typed overloads return the same wrapper type they take, so the previous object can be
    // selected back without a cast.
    CBitmap* SelectObject(CBitmap* bitmap);
    CBrush* SelectObject(CBrush* brush);
    CPen* SelectObject(CPen* pen);
    CFont* SelectObject(CFont* font);
    // Works on raw handles: the previous one comes back as it is, with no wrapper looked up.
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    CGdiObject* SelectStockObject(int index);

    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int GetBkMode() const { return ::GetBkMode(m_hDC); }
    COLORREF SetBkColor(COLORREF colour) { return ::SetBkColor(m_hDC, colour); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    COLORREF SetTextColor(COLORREF colour) { return ::SetTextColor(m_hDC, colour); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    CPoint SetBrushOrg(int x, int y) {
        // Zeroed first, so a failed call yields (0, 0) and not stack garbage. The result alone
        // cannot tell that from a real origin of (0, 0).
        POINT previous{0, 0};
        ::SetBrushOrgEx(m_hDC, x, y, &previous);
        return previous;
    }
    CPoint SetBrushOrg(POINT point) { return SetBrushOrg(point.x, point.y); }
    CPoint SetViewportOrg(int x, int y) {
        POINT previous{0, 0};
        ::SetViewportOrgEx(m_hDC, x, y, &previous);
        return previous;
    }

    // Returns the kind of region, not a BOOL: an empty clip area gives NULLREGION, which is not
    // zero.
    int GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }
    int IntersectClipRect(int left, int top, int right, int bottom) {
        return ::IntersectClipRect(m_hDC, left, top, right, bottom);
    }
    // The sides are read here, so rect must not be null; the same holds for ExcludeClipRect.
    int IntersectClipRect(LPCRECT rect) {
        return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom);
    }
    int ExcludeClipRect(int left, int top, int right, int bottom) {
        return ::ExcludeClipRect(m_hDC, left, top, right, bottom);
    }
    int ExcludeClipRect(LPCRECT rect) {
        return ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom);
    }

    // Exactly the rectangle, right and bottom exclusive; leaves the background
    // colour set to the fill colour.
    void FillSolidRect(LPCRECT rect, COLORREF colour) { ::PnFillSolidRect(m_hDC, rect, colour); }
    // Turns a size into exclusive sides: x 10 and width 5 give right 15, filling columns 10 to 14.
    // The sums are plain int additions and must fit.
    void FillSolidRect(int x, int y, int width, int height, COLORREF colour) {
        const RECT rect{x, y, x + width, y + height};
        ::PnFillSolidRect(m_hDC, &rect, colour);
    }
    // A null brush is passed on as a null handle; no default brush is put in its place.
    void FillRect(LPCRECT rect, CBrush* brush) {
        ::FillRect(m_hDC, rect, brush ? static_cast<HBRUSH>(brush->GetSafeHandle()) : nullptr);
    }
    void FrameRect(LPCRECT rect, CBrush* brush) {
        ::FrameRect(m_hDC, rect, brush ? static_cast<HBRUSH>(brush->GetSafeHandle()) : nullptr);
    }
    void InvertRect(LPCRECT rect) { ::InvertRect(m_hDC, rect); }
    // Drawn by inverting, so a second call with the same rectangle removes it.
    void DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }
    // Top and left in one colour, bottom and right in the other, one pixel wide.
    void Draw3dRect(LPCRECT rect, COLORREF top_left, COLORREF bottom_right) {
        Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, top_left,
                   bottom_right);
    }
    // The top and left strips stop one pixel short, which leaves the top right and bottom left
    // corners to the second colour. At (0, 0) with width 4 and height 3, the first colour covers x
    // 0 to 2 of row 0 and y 0 to 1 of column 0; the second covers column 3 and row 2 in full.
    // Expects width and height of at least 1, and leaves the background colour at bottom_right.
    void Draw3dRect(int x, int y, int width, int height, COLORREF top_left, COLORREF bottom_right) {
        FillSolidRect(x, y, width - 1, 1, top_left);
        FillSolidRect(x, y, 1, height - 1, top_left);
        FillSolidRect(x + width - 1, y, 1, height, bottom_right);
        FillSolidRect(x, y + height - 1, width, 1, bottom_right);
    }
    // Outlines with the selected pen and fills with the selected brush, so both must be selected
    // beforehand.
    BOOL Rectangle(int left, int top, int right, int bottom) {
        return ::Rectangle(m_hDC, left, top, right, bottom);
    }
    BOOL Rectangle(LPCRECT rect) {
        return ::Rectangle(m_hDC, rect->left, rect->top, rect->right, rect->bottom);
    }
    CPoint MoveTo(int x, int y) {
        POINT previous{0, 0};
        ::MoveToEx(m_hDC, x, y, &previous);
        return previous;
    }
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    // Starts at the position left by MoveTo or the previous LineTo and moves it to the end point,
    // whose own pixel is not drawn.
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT point) { return ::LineTo(m_hDC, point.x, point.y); }
    BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF GetPixel(POINT point) const { return ::GetPixel(m_hDC, point.x, point.y); }
    COLORREF SetPixel(int x, int y, COLORREF colour) { return ::SetPixel(m_hDC, x, y, colour); }
    COLORREF SetPixel(POINT point, COLORREF colour) { return ::SetPixel(m_hDC, point.x, point.y, colour); }

    // A null source suits raster operations that read no source, such as PATCOPY.
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int source_x, int source_y, DWORD rop) {
        return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, source_x, source_y,
                        rop);
    }
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int source_x, int source_y,
                    int source_width, int source_height, DWORD rop) {
        return ::StretchBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, source_x, source_y,
                            source_width, source_height, rop);
    }
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop) {
        return ::PatBlt(m_hDC, x, y, width, height, rop);
    }

    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
    BOOL DrawIcon(POINT point, HICON icon) { return ::DrawIcon(m_hDC, point.x, point.y, icon); }
    // With BF_ADJUST in flags the rectangle is shrunk to the area inside the edge, which is why
    // rect is not const.
    BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
    BOOL DrawFrameControl(LPRECT rect, UINT type, UINT state) {
        return ::DrawFrameControl(m_hDC, rect, type, state);
    }

    // Text, drawn and measured by the text layer in the selected font.
    BOOL TextOut(int x, int y, LPCSTR text, int count) { return ::TextOutA(m_hDC, x, y, text, count); }
    // Passes the stored length, so a zero byte inside the string does not cut the text short.
    BOOL TextOut(int x, int y, const CString& text) {
        return ::TextOutA(m_hDC, x, y, static_cast<LPCSTR>(text), text.GetLength());
    }
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count, LPINT widths) {
        return ::ExtTextOutA(m_hDC, x, y, options, rect, text, count, widths);
    }
    CSize GetTextExtent(LPCSTR text, int count) const {
        // Stays (0, 0) if the measuring call fails.
        SIZE size{0, 0};
        ::GetTextExtentPoint32A(m_hDC, text, count, &size);
        return size;
    }
    CSize GetTextExtent(const CString& text) const {
        return GetTextExtent(static_cast<LPCSTR>(text), text.GetLength());
    }
    BOOL GetTextMetrics(LPTEXTMETRICA metrics) const { return ::GetTextMetricsA(m_hDC, metrics); }
    // The buffer needs last - first + 1 entries: 32 to 126 takes 95 ints.
    BOOL GetCharWidth(UINT first, UINT last, LPINT widths) const {
        return ::GetCharWidthA(m_hDC, first, last, widths);
    }
    // With DT_CALCRECT in format nothing is drawn and rect receives the measured size.
    int DrawText(LPCSTR text, int count, LPRECT rect, UINT format) {
        return ::DrawTextA(m_hDC, text, count, rect, format);
    }
    int DrawText(const CString& text, LPRECT rect, UINT format) {
        return ::DrawTextA(m_hDC, static_cast<LPCSTR>(text), text.GetLength(), rect, format);
    }
    // Returns the previous alignment; put it back afterwards, since it changes what x and y mean
    // in later TextOut calls.
    UINT SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
    UINT GetTextAlign() const { return ::GetTextAlign(m_hDC); }
};
