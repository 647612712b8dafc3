// The plain rectangle functions; every sum saturates (see platform/rects.h).
#include <platform/rects.h>

#include <algorithm>

using pn::detail::add_saturated;
using pn::detail::subtract_saturated;

// Stores the edges as given without ordering them, so a right below left is kept and IsRectEmpty
// then reports the rectangle empty.
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (!rect)
        return FALSE;
    *rect = {left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) {
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL CopyRect(LPRECT destination, const RECT* source) {
    if (!destination || !source)
        return FALSE;
    *destination = *source;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rect) {
    // A null pointer counts as empty; UnionRect relies on this to take null sources.
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL EqualRect(const RECT* first, const RECT* second) {
    if (!first || !second)
        return FALSE;
    // Compares edges only, so two empty rectangles with different coordinates are unequal.
    return first->left == second->left && first->top == second->top && first->right == second->right &&
           first->bottom == second->bottom;
}

BOOL InflateRect(LPRECT rect, int dx, int dy) {
    if (!rect)
        return FALSE;
    // Subtracting dx, rather than adding its negation, avoids negating the lowest int. Negative
    // amounts shrink and may cross the edges: 0..10 with dx -6 becomes 6..4, which is empty.
    rect->left = subtract_saturated(rect->left, dx);
    rect->top = subtract_saturated(rect->top, dy);
    rect->right = add_saturated(rect->right, dx);
    rect->bottom = add_saturated(rect->bottom, dy);
    return TRUE;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
    if (!rect)
        return FALSE;
    // Each edge saturates alone, so size can be lost at the limit: edges 10 and 5 below the
    // maximum, moved by 20, both land on it.
    rect->left = add_saturated(rect->left, dx);
    rect->top = add_saturated(rect->top, dy);
    rect->right = add_saturated(rect->right, dx);
    rect->bottom = add_saturated(rect->bottom, dy);
    return TRUE;
}

BOOL IntersectRect(LPRECT destination, const RECT* first, const RECT* second) {
    if (!destination)
        return FALSE;
    if (!first || !second) {
        *destination = {0, 0, 0, 0};
        return FALSE;
    }
    *destination = pn::detail::intersection(*first, *second);
    return IsRectEmpty(destination) ? FALSE : TRUE;
}

BOOL UnionRect(LPRECT destination, const RECT* first, const RECT* second) {
    if (!destination)
        return FALSE;
    const bool first_empty = IsRectEmpty(first);
    const bool second_empty = IsRectEmpty(second);
    if (first_empty && second_empty) {
        *destination = {0, 0, 0, 0};
        return FALSE;
    }
    // Exactly one source is non-empty here, hence not null, so the dereference below is valid. An
    // empty source adds nothing, even if its coordinates lie far away.
    if (first_empty || second_empty) {
        *destination = first_empty ? *second : *first;
        return TRUE;
    }
    *destination = {std::min(first->left, second->left), std::min(first->top, second->top),
                    std::max(first->right, second->right), std::max(first->bottom, second->bottom)};
    return TRUE;
}

BOOL PtInRect(const RECT* rect, POINT point) {
    // Left and top are inside, right and bottom outside: 0..10 holds 9 but not 10.
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
           point.y < rect->bottom;
}
