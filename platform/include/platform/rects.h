// The plain rectangle functions. Rectangles are half-open: right and bottom lie
// just outside. Every result saturates at the ends of the 32-bit range instead of
// wrapping, so no call turns a huge rectangle inside out.
#pragma once

#include <algorithm>

#include <platform/wintypes.h>

namespace pn::detail {
// The one way back from 64-bit coordinate arithmetic: the value, or the end of
// the 32-bit range it passed.
constexpr LONG saturate(int64_t value) {
    return static_cast<LONG>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}
constexpr LONG add_saturated(LONG a, LONG b) {
    return saturate(int64_t{a} + b);
}
constexpr LONG subtract_saturated(LONG a, LONG b) {
    return saturate(int64_t{a} - b);
}

// The common part of two half-open rectangles, for RECT and the rasterizer's
// IntRect alike; an empty one comes back as all zeros.
template <class Rect> constexpr Rect intersection(const Rect& a, const Rect& b) {
    const Rect common{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
    if (common.right <= common.left || common.bottom <= common.top)
        return Rect{};
    return common;
}
} // namespace pn::detail

// Each returns FALSE for a null rectangle pointer and does nothing then.
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT destination, const RECT* source);
// TRUE when the rectangle has no area (right <= left or bottom <= top), or is null.
BOOL IsRectEmpty(const RECT* rect);
// Exact comparison of the four coordinates.
BOOL EqualRect(const RECT* first, const RECT* second);
// Moves left and top out by dx and dy, right and bottom by the same amounts.
BOOL InflateRect(LPRECT rect, int dx, int dy);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
// The common part; when there is none the result is (0, 0, 0, 0) and FALSE.
BOOL IntersectRect(LPRECT destination, const RECT* first, const RECT* second);
// The smallest rectangle holding both; an empty one takes no part. Both empty:
// (0, 0, 0, 0) and FALSE.
BOOL UnionRect(LPRECT destination, const RECT* first, const RECT* second);
// left <= x < right and top <= y < bottom.
BOOL PtInRect(const RECT* rect, POINT point);
