// The framework's value types: CString (8-bit text), CRect, CPoint, CSize.
// CString holds bytes with their length, so embedded zero bytes are kept and no
// operation reads past the end; comparisons compare every byte held. Positions
// and counts out of range are clamped, never trusted. Rectangle arithmetic
// saturates like the plain rectangle functions.
#pragma once

#include <cstdarg>
#include <string>
#include <utility>

#include <platform/rects.h>
#include <platform/wintypes.h>

// Gives the plain POINT, SIZE and RECT records constructors and operators, and wraps a std::string
// as the framework's string. The three geometry classes add no data, so their objects can be
// handed directly to functions that take the plain records. Compound operators such as += do the
// arithmetic in place, and the binary ones apply them to a copy. CString keeps its bytes in one
// std::string; code that writes through GetBuffer must call ReleaseBuffer before the string is
// used again.
class CSize;
class CRect;

// Has no fields or virtual functions of its own, so it keeps the layout of POINT and a CPoint* can
// serve as a POINT*.
class CPoint : public POINT {
public:
    // A bare POINT would start with undefined coordinates; this one starts at the origin.
    CPoint() noexcept { x = y = 0; }
    CPoint(int initial_x, int initial_y) noexcept { x = initial_x, y = initial_y; }
    CPoint(POINT point) noexcept { x = point.x, y = point.y; }
    // Explicit, so a size is not taken for a position unless the caller says so.
    explicit CPoint(SIZE size) noexcept { x = size.cx, y = size.cy; }

    void Offset(int dx, int dy) noexcept {
        // Stops at the limits of int: x at 2147483647 stays there when dx is 1, where plain
        // addition would overflow.
        x = pn::detail::add_saturated(x, dx);
        y = pn::detail::add_saturated(y, dy);
    }
    void Offset(POINT point) noexcept { Offset(point.x, point.y); }
    void Offset(SIZE size) noexcept { Offset(size.cx, size.cy); }
    void SetPoint(int new_x, int new_y) noexcept { x = new_x, y = new_y; }

    bool operator==(POINT other) const noexcept { return x == other.x && y == other.y; }
    // Exact forms, so that C++20's reversed comparison of two CPoints is not ambiguous.
    bool operator==(const CPoint& other) const noexcept { return x == other.x && y == other.y; }
    bool operator!=(POINT other) const noexcept { return !(*this == other); }
    CPoint& operator+=(SIZE size) noexcept { return Offset(size), *this; }
    // Subtracts by offsetting with the negated size. The negation saturates too, because the
    // lowest int has no positive counterpart. The comma runs Offset first and then yields *this.
    CPoint& operator-=(SIZE size) noexcept {
        return Offset(pn::detail::subtract_saturated(0, size.cx), pn::detail::subtract_saturated(0, size.cy)),
               *this;
    }
    CPoint& operator+=(POINT point) noexcept { return Offset(point), *this; }
    CPoint& operator-=(POINT point) noexcept {
        return Offset(pn::detail::subtract_saturated(0, point.x), pn::detail::subtract_saturated(0, point.y)),
               *this;
    }
    // Works on a temporary copy, so this point is unchanged; the result is copied out before the
    // temporary ends.
    CPoint operator+(SIZE size) const noexcept { return CPoint(*this) += size; }
    CPoint operator-(SIZE size) const noexcept { return CPoint(*this) -= size; }
    CPoint operator+(POINT point) const noexcept { return CPoint(*this) += point; }
    // The difference of two points is a distance, hence a CSize. Only declared here, because CSize
    // is not yet complete.
    CSize operator-(POINT point) const noexcept;
    CPoint operator-() const noexcept {
        return CPoint(pn::detail::subtract_saturated(0, x), pn::detail::subtract_saturated(0, y));
    }
};

class CSize : public SIZE {
public:
    CSize() noexcept { cx = cy = 0; }
    CSize(int initial_cx, int initial_cy) noexcept { cx = initial_cx, cy = initial_cy; }
    CSize(SIZE size) noexcept { cx = size.cx, cy = size.cy; }
    // Explicit for the same reason as the opposite conversion in CPoint.
    explicit CSize(POINT point) noexcept { cx = point.x, cy = point.y; }

    void SetSize(int new_cx, int new_cy) noexcept { cx = new_cx, cy = new_cy; }
    bool operator==(SIZE other) const noexcept { return cx == other.cx && cy == other.cy; }
    bool operator==(const CSize& other) const noexcept { return cx == other.cx && cy == other.cy; }
    bool operator!=(SIZE other) const noexcept { return !(*this == other); }
    CSize& operator+=(SIZE size) noexcept {
        cx = pn::detail::add_saturated(cx, size.cx);
        cy = pn::detail::add_saturated(cy, size.cy);
        return *this;
    }
    // Subtracts directly instead of adding a negated size, so there is one saturating step per
    // side.
    CSize& operator-=(SIZE size) noexcept {
        cx = pn::detail::subtract_saturated(cx, size.cx);
        cy = pn::detail::subtract_saturated(cy, size.cy);
        return *this;
    }
    CSize operator+(SIZE size) const noexcept { return CSize(*this) += size; }
    CSize operator-(SIZE size) const noexcept { return CSize(*this) -= size; }
    // The lowest int turns into the highest one instead of overflowing.
    CSize operator-() const noexcept {
        return CSize(pn::detail::subtract_saturated(0, cx), pn::detail::subtract_saturated(0, cy));
    }
};

// Placed after CSize because it returns one by value; inline, so that several source files can
// include the header.
inline CSize CPoint::operator-(POINT point) const noexcept {
    return CSize(pn::detail::subtract_saturated(x, point.x), pn::detail::subtract_saturated(y, point.y));
}

// Holds four sides, not a position and a size. Nothing forces left <= right or top <= bottom; call
// NormalizeRect where that order matters.
class CRect : public RECT {
public:
    CRect() noexcept { left = top = right = bottom = 0; }
    CRect(int l, int t, int r, int b) noexcept { left = l, top = t, right = r, bottom = b; }
    CRect(const RECT& rect) noexcept { ::CopyRect(this, &rect); }
    // Accepts null and then gives the all-zero rectangle, so an optional rectangle can be passed
    // through.
    CRect(LPCRECT rect) noexcept {
        if (rect)
            ::CopyRect(this, rect);
        else
            left = top = right = bottom = 0;
    }
    // Left and top are set first because right and bottom are computed from them: (10, 20) with
    // size 30 by 40 gives right 40 and bottom 60.
    CRect(POINT top_left, SIZE size) noexcept {
        left = top_left.x, top = top_left.y;
        right = pn::detail::add_saturated(left, size.cx);
        bottom = pn::detail::add_saturated(top, size.cy);
    }
    CRect(POINT top_left, POINT bottom_right) noexcept {
        left = top_left.x, top = top_left.y, right = bottom_right.x, bottom = bottom_right.y;
    }

    // Negative when the sides are the wrong way round: left 10 and right 4 give -6.
    int Width() const noexcept { return pn::detail::subtract_saturated(right, left); }
    int Height() const noexcept { return pn::detail::subtract_saturated(bottom, top); }
    CSize Size() const noexcept { return CSize(Width(), Height()); }
    CPoint TopLeft() const noexcept { return CPoint(left, top); }
    CPoint BottomRight() const noexcept { return CPoint(right, bottom); }
    // Halves truncate toward zero.
    CPoint CenterPoint() const noexcept {
        // The sum is taken in 64 bits, since two sides of 2000000000 add up to more than an int
        // holds; half of the sum fits again. Left -3 and right 0 give -1.
        return CPoint(static_cast<int>((int64_t{left} + right) / 2),
                      static_cast<int>((int64_t{top} + bottom) / 2));
    }
    BOOL IsRectEmpty() const noexcept { return ::IsRectEmpty(this); }
    // Stricter than IsRectEmpty: (5, 5, 5, 9) has no width and is empty, but it is not null, as
    // its sides are not all 0.
    BOOL IsRectNull() const noexcept { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // Left and top belong to the rectangle, right and bottom do not: with sides 0 and 10, x 0 is
    // inside and x 10 is outside.
    BOOL PtInRect(POINT point) const noexcept { return ::PtInRect(this, point); }
    BOOL EqualRect(LPCRECT other) const noexcept { return ::EqualRect(this, other); }

    void SetRect(int l, int t, int r, int b) noexcept { left = l, top = t, right = r, bottom = b; }
    void SetRect(POINT top_left, POINT bottom_right) noexcept {
        SetRect(top_left.x, top_left.y, bottom_right.x, bottom_right.y);
    }
    void SetRectEmpty() noexcept { left = top = right = bottom = 0; }
    void CopyRect(LPCRECT source) noexcept { ::CopyRect(this, source); }

    // Each side moves outward by its amount (inward for Deflate).
    void InflateRect(int l, int t, int r, int b) noexcept {
        // Amounts (1, 2, 3, 4) turn (10, 10, 20, 20) into (9, 8, 23, 24). Negative amounts move
        // the sides inward.
        left = pn::detail::subtract_saturated(left, l);
        top = pn::detail::subtract_saturated(top, t);
        right = pn::detail::add_saturated(right, r);
        bottom = pn::detail::add_saturated(bottom, b);
    }
    void InflateRect(int dx, int dy) noexcept { InflateRect(dx, dy, dx, dy); }
    void InflateRect(SIZE size) noexcept { InflateRect(size.cx, size.cy); }
    // A null pointer leaves the rectangle as it is.
    void InflateRect(LPCRECT amounts) noexcept {
        if (amounts)
            InflateRect(amounts->left, amounts->top, amounts->right, amounts->bottom);
    }
    // Sides may cross, as nothing stops them at the middle: deflating a width of 10 by 6 on both
    // sides leaves a width of -2.
    void DeflateRect(int l, int t, int r, int b) noexcept {
        left = pn::detail::add_saturated(left, l);
        top = pn::detail::add_saturated(top, t);
        right = pn::detail::subtract_saturated(right, r);
        bottom = pn::detail::subtract_saturated(bottom, b);
    }
    void DeflateRect(int dx, int dy) noexcept { DeflateRect(dx, dy, dx, dy); }
    void DeflateRect(SIZE size) noexcept { DeflateRect(size.cx, size.cy); }
    void DeflateRect(LPCRECT amounts) noexcept {
        if (amounts)
            DeflateRect(amounts->left, amounts->top, amounts->right, amounts->bottom);
    }
    void OffsetRect(int dx, int dy) noexcept { ::OffsetRect(this, dx, dy); }
    void OffsetRect(POINT point) noexcept { OffsetRect(point.x, point.y); }
    void OffsetRect(SIZE size) noexcept { OffsetRect(size.cx, size.cy); }
    // Right and bottom must be set first, because Width and Height still read the old left and
    // top. Moving sides 10 and 30 to x 100 gives right 120, then left 100; the other order would
    // compute the width as 30 - 100.
    void MoveToXY(int x, int y) noexcept {
        right = pn::detail::add_saturated(x, Width());
        bottom = pn::detail::add_saturated(y, Height());
        left = x, top = y;
    }
    void MoveToXY(POINT point) noexcept { MoveToXY(point.x, point.y); }
    // FALSE when the two do not overlap, and this rectangle is then emptied. One of the sources
    // may be this rectangle, as in operator&=.
    BOOL IntersectRect(LPCRECT first, LPCRECT second) noexcept {
        return ::IntersectRect(this, first, second);
    }
    // An empty source adds nothing, so the result is then the other rectangle.
    BOOL UnionRect(LPCRECT first, LPCRECT second) noexcept { return ::UnionRect(this, first, second); }
    // Swaps the sides that are the wrong way round.
    void NormalizeRect() noexcept {
        // The two axes are handled separately: (30, 5, 10, 8) becomes (10, 5, 30, 8).
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }

    // Points at this object, not at a copy, so a function that writes through it changes the
    // rectangle.
    operator LPRECT() noexcept { return this; }
    operator LPCRECT() const noexcept { return this; }
    CRect& operator=(const RECT& rect) noexcept { return ::CopyRect(this, &rect), *this; }
    // The plain function returns a BOOL; the comparison turns it into a bool.
    bool operator==(const RECT& other) const noexcept { return ::EqualRect(this, &other) != FALSE; }
    bool operator==(const CRect& other) const noexcept { return ::EqualRect(this, &other) != FALSE; }
    bool operator!=(const RECT& other) const noexcept { return !(*this == other); }
    CRect& operator+=(POINT point) noexcept { return OffsetRect(point), *this; }
    CRect& operator-=(POINT point) noexcept {
        return OffsetRect(pn::detail::subtract_saturated(0, point.x),
                          pn::detail::subtract_saturated(0, point.y)),
               *this;
    }
    CRect operator+(POINT point) const noexcept { return CRect(*this) += point; }
    CRect operator-(POINT point) const noexcept { return CRect(*this) -= point; }
    CRect& operator&=(const RECT& other) noexcept { return IntersectRect(this, &other), *this; }
    CRect& operator|=(const RECT& other) noexcept { return UnionRect(this, &other), *this; }
    // Collects the result in a new rectangle, so both operands stay as they were; without an
    // overlap it is all zeros.
    CRect operator&(const RECT& other) const noexcept {
        CRect result;
        result.IntersectRect(this, &other);
        return result;
    }
    // The smallest rectangle around both, including the gap between them: (0, 0, 10, 10) and (20,
    // 20, 30, 30) give (0, 0, 30, 30).
    CRect operator|(const RECT& other) const noexcept {
        CRect result;
        result.UnionRect(this, &other);
        return result;
    }
};

// Copying duplicates the bytes instead of sharing them, so changing one string does not show in
// another.
class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    // A null pointer gives an empty string; a resource id (MAKEINTRESOURCE) loads
    // that string from the application's resources.
    CString(LPCSTR text);
    // Changes the pointer type only; the rules of the LPCSTR constructor for null and resource ids
    // apply.
    CString(const unsigned char* text) : CString(reinterpret_cast<LPCSTR>(text)) {}
    // `length` bytes, zero bytes included; a negative length or a null pointer gives
    // an empty string.
    CString(LPCSTR text, int length);
    CString(char character, int repeat = 1);
    ~CString() = default;

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCSTR text);
    CString& operator=(char character);

    // Counts bytes, not characters, so a character of two bytes counts twice and an embedded zero
    // counts as one.
    int GetLength() const noexcept { return static_cast<int>(m_bytes.size()); }
    BOOL IsEmpty() const noexcept { return m_bytes.empty(); }
    void Empty() noexcept { m_bytes.clear(); }
    // The byte at `index`; 0 for an index outside the string.
    char GetAt(int index) const noexcept;
    // Returns the byte by value, so it cannot be assigned to; use SetAt to write.
    char operator[](int index) const noexcept { return GetAt(index); }
    // Ignored for an index outside the string.
    void SetAt(int index, char character) noexcept;
    // The pointer belongs to the string and goes stale when the string is changed or destroyed. A
    // reader that stops at the first zero may see fewer bytes than GetLength reports.
    operator LPCSTR() const noexcept { return m_bytes.c_str(); }
    LPCSTR GetString() const noexcept { return m_bytes.c_str(); }

    // A writable buffer of at least `min_length` bytes plus a terminating zero,
    // holding the current text. Call ReleaseBuffer before using the string again:
    // with -1 the length becomes that of the zero-terminated text in the buffer.
    LPSTR GetBuffer(int min_length = 0);
    LPSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int new_length = -1);

    // Appends all bytes of the other string, embedded zeros included.
    CString& operator+=(const CString& text) { return m_bytes += text.m_bytes, *this; }
    CString& operator+=(LPCSTR text);
    CString& operator+=(char character) { return m_bytes += character, *this; }
    // Free functions, not members, so that a literal or a single character can also stand on the
    // left.
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCSTR b);
    friend CString operator+(LPCSTR a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);

    // Byte-wise, unsigned: negative, 0 or positive.
    int Compare(LPCSTR text) const noexcept;
    // The same with the letters of the platform's code page folded to one case.
    int CompareNoCase(LPCSTR text) const noexcept;
    friend bool operator==(const CString& a, const CString& b) noexcept { return a.m_bytes == b.m_bytes; }
    // Taking LPCSTR directly avoids building a temporary CString for a literal, and keeps the
    // comparison on the text, not on pointer addresses.
    friend bool operator==(const CString& a, LPCSTR b) noexcept { return a.Compare(b) == 0; }
    // std::string orders bytes as unsigned, like Compare, so byte 0xE9 sorts after 'z'.
    friend bool operator<(const CString& a, const CString& b) noexcept { return a.m_bytes < b.m_bytes; }
    friend bool operator<(const CString& a, LPCSTR b) noexcept { return a.Compare(b) < 0; }
    friend bool operator>(const CString& a, const CString& b) noexcept { return b < a; }
    friend bool operator>(const CString& a, LPCSTR b) noexcept { return a.Compare(b) > 0; }
    // Derived from operator<, as are > and >=, so the orderings of two CStrings cannot disagree.
    friend bool operator<=(const CString& a, const CString& b) noexcept { return !(b < a); }
    friend bool operator<=(const CString& a, LPCSTR b) noexcept { return a.Compare(b) <= 0; }
    friend bool operator>=(const CString& a, const CString& b) noexcept { return !(a < b); }
    friend bool operator>=(const CString& a, LPCSTR b) noexcept { return a.Compare(b) >= 0; }

    // The substring methods return new strings and leave this one unchanged. Counts are clamped,
    // so Left(10) of a 3-byte string gives its 3 bytes.
    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;
    // The index of the first match at or after `start`, or -1.
    int Find(char character, int start = 0) const noexcept;
    int Find(LPCSTR text, int start = 0) const noexcept;
    int ReverseFind(char character) const noexcept;
    int FindOneOf(LPCSTR characters) const noexcept;

    // printf-style; the result is sized first, so it never overruns. A format
    // that cannot be converted leaves the string empty.
    void Format(LPCSTR format, ...) __attribute__((format(printf, 2, 3)));
    // Takes an already started va_list, which a caller must not read from again afterwards; ending
    // it stays with the caller.
    void FormatV(LPCSTR format, va_list arguments);
    // The attribute counts the hidden this as argument 1, so the format is 2 and the values start
    // at 3. A CString passed as a value needs a cast to LPCSTR, because its conversion is not
    // applied through the ellipsis.
    void AppendFormat(LPCSTR format, ...) __attribute__((format(printf, 2, 3)));

    // Without an argument: spaces, tabs, line breaks and the other white space.
    CString& TrimLeft();
    CString& TrimLeft(char character);
    CString& TrimLeft(LPCSTR characters);
    CString& TrimRight();
    CString& TrimRight(char character);
    CString& TrimRight(LPCSTR characters);
    // Works in place: TrimLeft returns this same string, so TrimRight continues on it, and the
    // caller gets a reference, not a trimmed copy.
    CString& Trim() { return TrimLeft().TrimRight(); }
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    int Replace(char old_character, char new_character);
    int Replace(LPCSTR old_text, LPCSTR new_text);
    int Remove(char character);
    int Insert(int index, char character);
    int Insert(int index, LPCSTR text);
    int Delete(int index, int count = 1);

    // The string resource `id` of the application's module; FALSE (and the string
    // left empty) when there is none.
    BOOL LoadString(UINT id);

private:
    // Private, so std::string stays out of the public interface. The bytes are taken by value and
    // moved in, which saves a second copy and keeps embedded zeros.
    explicit CString(std::string bytes) : m_bytes(std::move(bytes)) {}
    // The whole state of the string. The length is the vector's own size, never found by searching
    // for a zero, and c_str supplies the terminating zero.
    std::string m_bytes;
};
