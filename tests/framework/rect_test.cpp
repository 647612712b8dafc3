/*
 * Checks rectangle arithmetic through the CRect members and through the plain functions on RECT,
 * with expected sides worked out by hand. Most steps change a rectangle in place and pass it to
 * rect_is, so later expectations in a test build on earlier ones. The cases concentrate on the
 * edges of the rules: values at the limits of int, empty and inverted rectangles, shared edges and
 * null pointers.
 */
#include <gtest/gtest.h>

#include <platform/afx_types.h>

#include <climits>

namespace {

::testing::AssertionResult rect_is(const RECT& r, LONG left, LONG top, LONG right, LONG bottom) {
    if (r.left == left && r.top == top && r.right == right && r.bottom == bottom)
        return ::testing::AssertionSuccess();
    // The actual sides go into the message, because EXPECT_TRUE on a plain bool would only report
    // that it was false.
    return ::testing::AssertionFailure()
           << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

TEST(CRect, InflateAndDeflateMoveEachSideByItsAmount) {
    CRect rect(10, 20, 30, 40);
    rect.InflateRect(1, 2, 3, 4);
    EXPECT_TRUE(rect_is(rect, 9, 18, 33, 44));
    rect.DeflateRect(1, 2, 3, 4);
    EXPECT_TRUE(rect_is(rect, 10, 20, 30, 40));
    // With two amounts each one applies to both opposite sides, so the width grows by 10, from 20
    // to 30, and the height by 12.
    rect.InflateRect(5, 6);
    EXPECT_TRUE(rect_is(rect, 5, 14, 35, 46));
    rect.DeflateRect(CSize(5, 6));
    EXPECT_TRUE(rect_is(rect, 10, 20, 30, 40));
    // Here the RECT is not a place but four separate amounts, one for each side.
    const RECT amounts{1, 1, 2, 2};
    rect.DeflateRect(&amounts);
    EXPECT_TRUE(rect_is(rect, 11, 21, 28, 38));
    rect.InflateRect(static_cast<LPCRECT>(nullptr));
    EXPECT_TRUE(rect_is(rect, 11, 21, 28, 38));
}

TEST(CRect, ArithmeticSaturatesInsteadOfWrapping) {
    CRect rect(INT_MIN + 1, INT_MIN, INT_MAX - 1, INT_MAX);
    rect.InflateRect(5, 5);
    EXPECT_TRUE(rect_is(rect, INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    EXPECT_EQ(rect.Width(), INT_MAX);
    EXPECT_EQ(rect.Height(), INT_MAX);
    EXPECT_EQ(rect.CenterPoint(), CPoint(0, 0)); // the sum is taken in 64 bits: -1 / 2 truncates to 0
    // Each side is moved and clamped by itself: the left side becomes INT_MIN + INT_MAX = -1,
    // while the right side would pass INT_MAX and stays there. A move at the limits can therefore
    // change the size.
    rect.OffsetRect(INT_MAX, INT_MIN);
    EXPECT_TRUE(rect_is(rect, -1, INT_MIN, INT_MAX, -1));
    EXPECT_EQ(CRect(INT_MIN, 0, INT_MAX, 0).Width(), INT_MAX);
    // The true difference is about minus 2 to the 32nd, so it is clamped at the negative end.
    EXPECT_EQ(CRect(INT_MAX, 0, INT_MIN, 0).Width(), INT_MIN);
    EXPECT_EQ(CPoint(INT_MAX, 0) - CPoint(-1, 0), CSize(INT_MAX, 0));
}

TEST(CRect, MeasuresAndTests) {
    const CRect rect(CPoint(-3, 2), CSize(4, 6));
    EXPECT_TRUE(rect_is(rect, -3, 2, 1, 8));
    EXPECT_EQ(rect.Size(), CSize(4, 6));
    EXPECT_EQ(rect.TopLeft(), CPoint(-3, 2));
    EXPECT_EQ(rect.BottomRight(), CPoint(1, 8));
    EXPECT_EQ(rect.CenterPoint(), CPoint(-1, 5));                 // -2 / 2 and 10 / 2
    EXPECT_EQ(CRect(-3, -3, 0, 0).CenterPoint(), CPoint(-1, -1)); // -1.5 truncates toward zero
    EXPECT_FALSE(rect.IsRectEmpty());
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
    EXPECT_TRUE(CRect(5, 5, 4, 9).IsRectEmpty());
    EXPECT_TRUE(CRect().IsRectNull());
    // Null means that all four sides are 0. This rectangle is empty, having no width, but its
    // bottom of 1 keeps it from being null.
    EXPECT_FALSE(CRect(0, 0, 0, 1).IsRectNull());

    // Half-open: the left and top edges are inside, right and bottom outside.
    struct Case {
        POINT point;
        BOOL inside;
    };
    const Case cases[] = {
        {{-3, 2}, TRUE}, {{0, 7}, TRUE}, {{1, 5}, FALSE}, {{0, 8}, FALSE}, {{-4, 5}, FALSE}};
    for (const Case& c : cases)
        EXPECT_EQ(rect.PtInRect(c.point), c.inside) << c.point.x << ", " << c.point.y;

    // Both axes are inverted here, and each pair is swapped on its own: 10 and 0 become 0 and 10,
    // 20 and 5 become 5 and 20.
    CRect normal(10, 20, 0, 5);
    normal.NormalizeRect();
    EXPECT_TRUE(rect_is(normal, 0, 5, 10, 20));
    EXPECT_TRUE(normal == CRect(0, 5, 10, 20));
    EXPECT_TRUE(normal != CRect(0, 5, 10, 21));
    EXPECT_TRUE(normal.EqualRect(CRect(0, 5, 10, 20)));
}

TEST(RectFunctions, IntersectAndUnion) {
    struct Case {
        RECT first;
        RECT second;
        BOOL intersects;
        RECT intersection;
        BOOL unites;
        RECT united;
    };
    // In the last row one rectangle has no area and the other is inverted. Both count as empty, so
    // even the union fails and gives all zeros.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, TRUE, {5, 5, 10, 10}, TRUE, {0, 0, 15, 15}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}, TRUE, {0, 0, 20, 10}}, // edges touch only
        {{0, 0, 10, 10}, {3, 3, 3, 8}, FALSE, {0, 0, 0, 0}, TRUE, {0, 0, 10, 10}},    // an empty one takes no
                                                                                      // part
        {{4, 4, 4, 4}, {9, 9, 2, 2}, FALSE, {0, 0, 0, 0}, FALSE, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The start value differs from every expected result, so a failing call that left the
        // destination untouched, instead of zeroing it, would be noticed.
        RECT result{-1, -1, -1, -1};
        EXPECT_EQ(IntersectRect(&result, &c.first, &c.second), c.intersects);
        EXPECT_TRUE(EqualRect(&result, &c.intersection));
        EXPECT_EQ(UnionRect(&result, &c.first, &c.second), c.unites);
        EXPECT_TRUE(EqualRect(&result, &c.united));
        CRect through_class;
        EXPECT_EQ(through_class.IntersectRect(&c.first, &c.second), c.intersects);
        EXPECT_TRUE(through_class == c.intersection);
    }
    // The destination may be one of the sources.
    CRect in_place(0, 0, 10, 10);
    // The larger left and top and the smaller right and bottom are kept: 5, 0, 10 and 5.
    in_place &= CRect(5, -5, 20, 5);
    EXPECT_TRUE(rect_is(in_place, 5, 0, 10, 5));
    in_place |= CRect(0, 0, 1, 1);
    EXPECT_TRUE(rect_is(in_place, 0, 0, 10, 5));
}

TEST(RectFunctions, NullPointersFailWithoutEffect) {
    RECT rect{1, 2, 3, 4};
    EXPECT_FALSE(SetRect(nullptr, 0, 0, 1, 1));
    EXPECT_FALSE(SetRectEmpty(nullptr));
    EXPECT_FALSE(CopyRect(&rect, nullptr));
    EXPECT_FALSE(CopyRect(nullptr, &rect));
    // A null rectangle counts as empty, so this is the one call in the group that answers TRUE.
    EXPECT_TRUE(IsRectEmpty(nullptr));
    EXPECT_FALSE(EqualRect(&rect, nullptr));
    EXPECT_FALSE(InflateRect(nullptr, 1, 1));
    EXPECT_FALSE(OffsetRect(nullptr, 1, 1));
    EXPECT_FALSE(IntersectRect(nullptr, &rect, &rect));
    EXPECT_FALSE(UnionRect(nullptr, &rect, &rect));
    EXPECT_FALSE(PtInRect(nullptr, POINT{1, 2}));
    EXPECT_TRUE(rect_is(rect, 1, 2, 3, 4));

    // A negative amount shrinks: left goes from 1 to 2 and right from 3 to 2, so the width becomes
    // 0 and the call still succeeds.
    EXPECT_TRUE(InflateRect(&rect, -1, 2));
    EXPECT_TRUE(rect_is(rect, 2, 0, 2, 6));
    EXPECT_TRUE(OffsetRect(&rect, 3, -3));
    EXPECT_TRUE(rect_is(rect, 5, -3, 5, 3));
    EXPECT_TRUE(SetRectEmpty(&rect));
    EXPECT_TRUE(rect_is(rect, 0, 0, 0, 0));
}

} // namespace
