// Icons: made from a mask and a colour image, drawn through the mask, and
// handed back as two new bitmaps.
#include <gtest/gtest.h>

#include <platform/diagnostics.h>
#include <platform/gdi.h>

#include "canvas.h"
#include "recorder.h"

namespace {

using test::Canvas;
using test::pixel;

constexpr COLORREF kRed = RGB(255, 0, 0);
// The colour of the canvas before drawing. It differs from the icon's red and black, so a
// transparent pixel cannot be mistaken for either.
constexpr COLORREF kScreen = RGB(0, 128, 0);

// A size by size icon: opaque red in its left half, transparent in its right
// half, except one opaque black pixel at the top right.
HICON make_icon(int size) {
    std::vector<uint32_t> colour(static_cast<size_t>(size) * size, 0);
    std::vector<uint8_t> mask(static_cast<size_t>((size + 15) / 16 * 2) * size, 0);
    // Rows of a one-bit bitmap are padded to 16 bits: 32 pixels take 4 bytes and 16 take 2.
    const size_t mask_row = (size + 15) / 16 * 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool opaque = x < size / 2 || (y == 0 && x == size - 1);
            if (!opaque)
                mask[y * mask_row + x / 8] |= uint8_t(0x80 >> (x % 8));
            else if (x < size / 2)
                colour[y * size + x] = 0xFF0000;
        }
    HBITMAP mask_bitmap = CreateBitmap(size, size, 1, 1, mask.data());
    HBITMAP colour_bitmap = CreateBitmap(size, size, 1, 32, colour.data());
    // TRUE makes it an icon, not a cursor. The two zeros are the hot spot.
    ICONINFO info{TRUE, 0, 0, mask_bitmap, colour_bitmap};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask_bitmap); // the icon keeps copies
    DeleteObject(colour_bitmap);
    return icon;
}

TEST(Icons, DrawIconShowsTheColourWhereTheMaskIsBlackAndTheScreenElsewhere) {
    HICON icon = make_icon(32);
    ASSERT_NE(icon, nullptr);
    Canvas canvas(40, 40, kScreen);
    // From (4, 2) the icon covers x 4 to 35 and y 2 to 33. Its red half ends at x 19, and the
    // single black pixel falls on (35, 2).
    ASSERT_TRUE(DrawIcon(canvas.dc(), 4, 2, icon));
    EXPECT_EQ(pixel(canvas, 3, 2), kScreen) << "left of the icon";
    EXPECT_EQ(pixel(canvas, 4, 2), kRed) << "top-left corner at (x, y)";
    EXPECT_EQ(pixel(canvas, 19, 33), kRed);
    EXPECT_EQ(pixel(canvas, 20, 33), kScreen) << "transparent half";
    EXPECT_EQ(pixel(canvas, 35, 2), RGB(0, 0, 0)) << "opaque black";
    EXPECT_EQ(pixel(canvas, 35, 3), kScreen);
    EXPECT_EQ(pixel(canvas, 19, 34), kScreen) << "below the icon";
    DestroyIcon(icon);
}

TEST(Icons, DrawIconDrawsAtTheSystemSizeAndDrawIconExAtTheSizeAsked) {
    HICON small = make_icon(16);
    Canvas canvas(40, 40, kScreen);
    DrawIcon(canvas.dc(), 0, 0, small);
    // Stretched from 16 to 32, the red half grows from 8 to 16 columns and so ends at x 15.
    EXPECT_EQ(pixel(canvas, 15, 31), kRed) << "a 16 by 16 icon is drawn 32 by 32";
    EXPECT_EQ(pixel(canvas, 16, 31), kScreen);
    Canvas other(40, 40, kScreen);
    ASSERT_TRUE(DrawIconEx(other.dc(), 0, 0, small, 16, 16, 0, nullptr, DI_NORMAL));
    // At its own size the red half covers x 0 to 7 and y 0 to 15, so both checks sit right at its
    // lower edge.
    EXPECT_EQ(pixel(other, 7, 15), kRed);
    EXPECT_EQ(pixel(other, 7, 16), kScreen);
    DestroyIcon(small);
}

TEST(Icons, GetIconInfoHandsOutTwoNewBitmapsThatTheCallerDeletes) {
    HICON icon = make_icon(32);
    // Taken after the icon exists, so the bitmaps used to make it do not count and the rise of two
    // is due to GetIconInfo alone.
    const size_t bitmaps = PnLiveObjects(pn::ObjectKind::Bitmap);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_TRUE(info.fIcon);
    EXPECT_EQ(PnLiveObjects(pn::ObjectKind::Bitmap), bitmaps + 2);
    BITMAP record{};
    ASSERT_EQ(GetObjectA(info.hbmColor, sizeof record, &record), int{sizeof record});
    EXPECT_EQ(record.bmWidth, 32);
    EXPECT_EQ(record.bmHeight, 32);
    GetObjectA(info.hbmMask, sizeof record, &record);
    EXPECT_EQ(record.bmBitsPixel, 1);
    // The copies are the icon's images: drawing the mask shows the transparent half white.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, info.hbmMask);
    EXPECT_EQ(GetPixel(dc, 0, 5), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 20, 5), RGB(255, 255, 255));
    // The mask is taken out of the context before it is deleted further down.
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(info.hbmColor));
    EXPECT_TRUE(DeleteObject(info.hbmMask));
    EXPECT_EQ(PnLiveObjects(pn::ObjectKind::Bitmap), bitmaps);
    DestroyIcon(icon);
}

TEST(Icons, BadInputIsRefusedAndDestroyedIconsAreStale) {
    const size_t icons = PnLiveObjects(pn::ObjectKind::Icon);
    ICONINFO none{TRUE, 0, 0, nullptr, nullptr};
    EXPECT_EQ(CreateIconIndirect(&none), nullptr) << "no mask";
    EXPECT_EQ(CreateIconIndirect(nullptr), nullptr);
    // A live handle of the wrong kind: the kind has to be checked, not just whether the handle
    // exists. DeleteObject takes any drawing object, so the cast handle still frees the brush.
    HBITMAP brush_not_bitmap = reinterpret_cast<HBITMAP>(CreateSolidBrush(0));
    ICONINFO wrong{TRUE, 0, 0, brush_not_bitmap, nullptr};
    EXPECT_EQ(CreateIconIndirect(&wrong), nullptr);
    DeleteObject(brush_not_bitmap);

    HICON icon = make_icon(32);
    EXPECT_EQ(PnLiveObjects(pn::ObjectKind::Icon), icons + 1);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_EQ(PnLiveObjects(pn::ObjectKind::Icon), icons);
    // The handle is stale from here on. Each further use must fail without drawing, which the
    // pixel check at the end confirms.
    EXPECT_FALSE(DestroyIcon(icon));
    Canvas canvas(4, 4, kScreen);
    EXPECT_FALSE(DrawIcon(canvas.dc(), 0, 0, icon));
    ICONINFO info{};
    EXPECT_FALSE(GetIconInfo(icon, &info));
    EXPECT_EQ(pixel(canvas, 0, 0), kScreen);
}

TEST(Icons, DrawingIsRecordedWithItsPlace) {
    HICON icon = make_icon(32);
    Canvas canvas(40, 40);
    test::Recorder recorder;
    DrawIcon(canvas.dc(), 9, 365, icon);
    const auto calls = recorder.calls_of(pn::gdi::DrawingCall::DrawIcon);
    ASSERT_EQ(calls.size(), 1u);
    // The place comes first, then the size drawn. Row 365 lies far below the 40 rows of the
    // canvas, and the call is still recorded with the numbers it was given.
    EXPECT_EQ(calls[0].values, (std::vector<long>{9, 365, 32, 32}));
    EXPECT_EQ(calls[0].handle, static_cast<void*>(icon));
    DestroyIcon(icon);
}

} // namespace
