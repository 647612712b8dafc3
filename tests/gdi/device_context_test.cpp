/*
 * Checks the state a device context carries: its selected objects, colours and modes, its clip,
 * and the stack of saved states. Memory contexts draw on whichever bitmap is selected into them,
 * while a Canvas supplies a context over pixels of its own. SelectObject hands back the object it
 * replaces, and the tests keep that handle to put it back, since a bitmap can be deleted only once
 * no context holds it. The last test passes handles that are not live contexts and expects every
 * call to fail without drawing.
 */
#include <gtest/gtest.h>

#include <platform/diagnostics.h>
#include <platform/gdi.h>

#include "canvas.h"

namespace {

TEST(MemoryContext, StartsWithThePlatformDefaults) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    // Starts away from zero so that the zeros checked below must have been written by the call.
    POINT origin{7, 7};
    GetBrushOrgEx(dc, &origin);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));

    BITMAP record{};
    // GetObjectA returns the number of bytes it filled in, so a full record is confirmed before
    // its fields are read. A new memory context holds a monochrome bitmap of a single pixel.
    ASSERT_EQ(GetObjectA(GetCurrentObject(dc, OBJ_BITMAP), sizeof record, &record), int{sizeof(BITMAP)});
    EXPECT_EQ(record.bmWidth, 1);
    EXPECT_EQ(record.bmHeight, 1);
    EXPECT_EQ(record.bmBitsPixel, 1);
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(MemoryContext, SelectionReturnsWhatItReplacesAndCountsReturnToTheStart) {
    const size_t before = PnLiveDrawingObjects();
    test::Canvas screen(4, 4);
    HDC memory = CreateCompatibleDC(screen.dc());
    HBITMAP bitmap = CreateCompatibleBitmap(screen.dc(), 20, 10);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(4, 5, 6));
    ASSERT_TRUE(bitmap && brush && pen);

    // Kept because the context's first bitmap is the only thing to select in its place later, when
    // this one has to be released for deletion.
    const HGDIOBJ default_bitmap = SelectObject(memory, bitmap);
    EXPECT_NE(default_bitmap, nullptr);
    EXPECT_EQ(SelectObject(memory, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(memory, pen), GetStockObject(BLACK_PEN));
    // Selecting a stock object serves two ends: the return value shows that the pen was the
    // current one, and the pen is now free to be deleted.
    EXPECT_EQ(SelectObject(memory, GetStockObject(NULL_PEN)), pen);
    EXPECT_EQ(SelectObject(memory, GetStockObject(WHITE_BRUSH)), brush);
    EXPECT_EQ(SelectObject(memory, default_bitmap), bitmap);

    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_EQ(PnLiveDrawingObjects(), before + 3)
        << "only the canvas is left: its context, the context's first bitmap and its own";
}

TEST(MemoryContext, ABitmapGoesIntoOneContextAtATimeAndIsNotDeletedWhileSelected) {
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
    const HGDIOBJ old = SelectObject(first, bitmap);
    // A null result means the selection was refused: the bitmap is still the drawing surface of
    // the first context.
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    EXPECT_FALSE(DeleteObject(bitmap)) << "its pixels are the context's surface";
    SelectObject(first, old);
    EXPECT_TRUE(DeleteObject(bitmap));
    DeleteDC(first);
    DeleteDC(second);
}

// Drawing calls keep the selected bitmap at hand instead of looking it up each
// time; whatever changes the selection (SelectObject, RestoreDC, a deleted and
// remade bitmap in the same handle slot) must move the drawing with it.
TEST(MemoryContext, DrawingFollowsEveryChangeOfTheSelectedBitmap) {
    HDC dc = CreateCompatibleDC(nullptr);
    // Covers 4 by 4 pixels whatever is selected; on a smaller bitmap the rest is clipped.
    const auto fill = [&](COLORREF colour) {
        const RECT all{0, 0, 4, 4};
        EXPECT_TRUE(PnFillSolidRect(dc, &all, colour));
    };
    // Reads a bitmap through a second context, so the bitmap must not be selected into dc at that
    // moment, or the selection here would be refused. The pixel read is (1, 1), so a bitmap needs
    // to be at least 2 by 2.
    const auto pixel_of = [](HBITMAP bitmap) {
        HDC reader = CreateCompatibleDC(nullptr);
        const HGDIOBJ old = SelectObject(reader, bitmap);
        const COLORREF colour = GetPixel(reader, 1, 1);
        SelectObject(reader, old);
        DeleteDC(reader);
        return colour;
    };
    HBITMAP first = CreateBitmap(4, 4, 1, 32, nullptr);
    HBITMAP second = CreateBitmap(4, 4, 1, 32, nullptr);
    const HGDIOBJ original = SelectObject(dc, first);
    fill(RGB(10, 0, 0));
    const int saved = SaveDC(dc);
    SelectObject(dc, second);
    fill(RGB(20, 0, 0));
    // Restoring brings the first bitmap back, so the next fill belongs there. Had drawing stayed
    // on the second, the checks would find 10 in the first and 30 in the second instead of 30 and
    // 20.
    ASSERT_TRUE(RestoreDC(dc, saved));
    fill(RGB(30, 0, 0));
    // Releases the first bitmap so that pixel_of can select it.
    SelectObject(dc, original);
    EXPECT_EQ(pixel_of(first), RGB(30, 0, 0));
    EXPECT_EQ(pixel_of(second), RGB(20, 0, 0));

    // A bitmap made after the selected one was swapped out and deleted may get
    // its slot; the context must not draw on the old one through it.
    SelectObject(dc, second);
    SelectObject(dc, original);
    ASSERT_TRUE(DeleteObject(second));
    // Given a different size from the deleted bitmap, so that drawing with the old one's pixels or
    // dimensions would not fit it.
    HBITMAP third = CreateBitmap(2, 2, 1, 32, nullptr);
    SelectObject(dc, third);
    fill(RGB(40, 0, 0));
    SelectObject(dc, original);
    EXPECT_EQ(pixel_of(third), RGB(40, 0, 0));
    fill(RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255)) << "back on its own monochrome bitmap";
    EXPECT_TRUE(DeleteObject(first));
    EXPECT_TRUE(DeleteObject(third));
    DeleteDC(dc);
}

TEST(DeviceContext, SettersReturnTheValueTheyReplace) {
    test::Canvas canvas(2, 2);
    HDC dc = canvas.dc();
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
    // Zero is not a valid mode, so it can stand for failure; the next line shows that the mode in
    // force was left alone.
    EXPECT_EQ(SetBkMode(dc, 99), 0) << "an unknown mode is refused";
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(SetBkColor(dc, RGB(1, 2, 3)), RGB(255, 255, 255));
    EXPECT_EQ(SetBkColor(dc, RGB(4, 5, 6)), RGB(1, 2, 3));
    EXPECT_EQ(SetTextColor(dc, RGB(7, 8, 9)), RGB(0, 0, 0));
    EXPECT_EQ(SetTextColor(dc, RGB(0, 0, 0)), RGB(7, 8, 9));
    POINT previous{};
    SetBrushOrgEx(dc, 3, 4, &previous);
    // The first call's old origin is overwritten here; what is checked is that the second call
    // reports the (3, 4) set by the first.
    SetBrushOrgEx(dc, 0, 0, &previous);
    EXPECT_EQ(previous.x, 3);
    EXPECT_EQ(previous.y, 4);
}

TEST(DeviceContext, SaveAndRestoreBringBackObjectsColoursAndClip) {
    test::Canvas canvas(10, 10);
    HDC dc = canvas.dc();
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    const int saved = SaveDC(dc);
    // Saved states are numbered from 1, and the number is what RestoreDC takes to return to that
    // level.
    EXPECT_EQ(saved, 1);
    SelectObject(dc, brush);
    SetTextColor(dc, RGB(1, 1, 1));
    IntersectClipRect(dc, 2, 2, 5, 5);
    EXPECT_EQ(SaveDC(dc), 2);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    // A negative number counts back from the top, so -1 undoes only the latest save and brings
    // back the brush, not the state the test began with.
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
    EXPECT_TRUE(RestoreDC(dc, saved));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    RECT clip{};
    GetClipBox(dc, &clip);
    // The clip had been cut to end at 5, so 10 shows that the full canvas is open to drawing
    // again.
    EXPECT_EQ(clip.right, 10);
    // Restoring level 1 also removed it from the stack, so the same number cannot be used twice.
    EXPECT_FALSE(RestoreDC(dc, 1)) << "nothing is saved any more";
    DeleteObject(brush);
}

TEST(DeviceContext, ClipBoxFollowsIntersectAndExclude) {
    struct Case {
        const char* name;
        RECT intersect;
        RECT exclude;
        int result;
        RECT box;
    };
    // Excluding rows up to 4 across the full width leaves a single rectangle, {0, 4, 10, 10}. A
    // hole in the middle leaves an area that is no longer one rectangle, so the result is
    // COMPLEXREGION although the surrounding box is unchanged.
    const Case cases[] = {
        {"intersect only", {2, 3, 8, 9}, {0, 0, 0, 0}, SIMPLEREGION, {2, 3, 8, 9}},
        {"exclude the top band", {0, 0, 10, 10}, {-5, -5, 20, 4}, SIMPLEREGION, {0, 4, 10, 10}},
        {"exclude the right band", {0, 0, 10, 10}, {6, -1, 11, 11}, SIMPLEREGION, {0, 0, 6, 10}},
        {"exclude everything", {0, 0, 10, 10}, {0, 0, 10, 10}, NULLREGION, {0, 0, 0, 0}},
        {"a hole keeps the box", {0, 0, 10, 10}, {3, 3, 5, 5}, COMPLEXREGION, {0, 0, 10, 10}},
        {"intersect outside", {20, 20, 30, 30}, {0, 0, 0, 0}, NULLREGION, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Canvas canvas(10, 10);
        int result = IntersectClipRect(canvas.dc(), c.intersect.left, c.intersect.top, c.intersect.right,
                                       c.intersect.bottom);
        // An exclusion of zero width marks a row that tests the intersection alone. Otherwise the
        // result of the second call replaces that of the first.
        if (c.exclude.right > c.exclude.left)
            result = ExcludeClipRect(canvas.dc(), c.exclude.left, c.exclude.top, c.exclude.right,
                                     c.exclude.bottom);
        EXPECT_EQ(result, c.result);
        RECT box{};
        GetClipBox(canvas.dc(), &box);
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.top, c.box.top);
        EXPECT_EQ(box.right, c.box.right);
        EXPECT_EQ(box.bottom, c.box.bottom);
    }
}

TEST(DeviceContext, ScreenCapsComeFromTheDisplaySetting) {
    test::Canvas canvas(1, 1);
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), LOGPIXELSY), 96);
    // Without a context there is nothing to ask, and the answer is 0.
    EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 0);
}

TEST(DeviceContext, NullStaleAndWrongKindHandlesAreRefusedWithoutEffect) {
    test::Canvas canvas(4, 4, RGB(255, 255, 255));
    // Four kinds of bad handle are tried: null, a context already deleted, a live brush passed as
    // a context, and a number that never came from any call.
    HDC gone = CreateCompatibleDC(nullptr);
    DeleteDC(gone);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    const HDC wrong_kind = reinterpret_cast<HDC>(brush);
    const HDC made_up = reinterpret_cast<HDC>(uintptr_t{0x12345678});
    for (HDC dc : {HDC{nullptr}, gone, wrong_kind, made_up}) {
        EXPECT_EQ(SelectObject(dc, brush), nullptr);
        EXPECT_EQ(SetBkMode(dc, TRANSPARENT), 0);
        EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
        EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
        EXPECT_FALSE(PatBlt(dc, 0, 0, 4, 4, BLACKNESS));
        // Here the destination is good and only the source is bad, so this is the call that could
        // mark the canvas; the picture after the loop shows it still white.
        EXPECT_FALSE(BitBlt(canvas.dc(), 0, 0, 4, 4, dc, 0, 0, SRCCOPY));
        EXPECT_FALSE(DeleteDC(dc));
        EXPECT_EQ(RestoreDC(dc, -1), FALSE);
    }
    // The same mistake the other way round: a deleted context's handle given as the object to
    // select into a good context.
    EXPECT_EQ(SelectObject(canvas.dc(), reinterpret_cast<HGDIOBJ>(gone)), nullptr);
    EXPECT_EQ(canvas.picture(test::black_and_white), test::rows({"....", "....", "....", "...."}));
    DeleteObject(brush);
    EXPECT_FALSE(DeleteObject(brush)) << "a second delete is refused";
}

} // namespace
