// The framework's drawing wrappers, used as the banner uses them.
#include <gtest/gtest.h>

#include <cstring>

#include <platform/afx_gdi.h>
#include <platform/diagnostics.h>

#include "canvas.h"
#include "screen_settings.h"
#include "gdi/objects.h"

namespace {

using test::pixel;

TEST(CFontPointFont, RecordHoldsMinusTheCharacterHeightForTheScreen) {
    struct Case {
        int dots_per_inch;
        int tenths;
        const char* face;
        LONG height;
    };
    // The height is tenths * dots / 720, cut toward zero and negated: 110 at 96 gives 14.67, so
    // -14 where rounding would give -15, and 85 at 120 gives 14.17, so -14.
    const Case cases[] = {
        {96, 110, "Tahoma Bold", -14},
        {96, 85, "Tahoma", -11},
        {120, 110, "Tahoma Bold", -18},
        {120, 85, "Tahoma", -14},
    };
    const test::ScreenSettings settings; // puts back the caps set below from the screen
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tenths << " at " << c.dots_per_inch);
        pn::gdi::set_screen_caps(32, c.dots_per_inch, c.dots_per_inch);
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(c.tenths, c.face));
        LOGFONTA record;
        // The filler makes any byte that GetObjectA leaves unwritten show up in the memcmp below,
        // including those after the face name's terminator.
        std::memset(&record, 0xCD, sizeof record);
        ASSERT_EQ(GetObjectA(font.m_hObject, 60, &record), 60);
        LOGFONTA expected{};
        expected.lfHeight = c.height;
        expected.lfCharSet = DEFAULT_CHARSET;
        std::strcpy(expected.lfFaceName, c.face);
        EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0) << "weight 0 and every other field 0";
    }
}

TEST(CDCSelection, ReturnsTheWrapperOfWhatWasSelectedAndCountsComeBack) {
    const size_t before = PnLiveDrawingObjects();
    {
        // The inner scope destroys the canvas and the wrappers before the final count is compared
        // with the baseline.
        test::Canvas window(10, 10);
        CDC* paint = CDC::FromHandle(window.dc());
        ASSERT_NE(paint, nullptr);
        EXPECT_EQ(CDC::FromHandle(window.dc()), paint) << "one wrapper per handle";
        CDC memory;
        ASSERT_TRUE(memory.CreateCompatibleDC(paint));
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(paint, 10, 10));
        CBitmap* old_bitmap = memory.SelectObject(&bitmap);
        ASSERT_NE(old_bitmap, nullptr);
        CPen pen;
        pen.CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
        CPen* old_pen = memory.SelectObject(&pen);
        ASSERT_NE(old_pen, nullptr);
        // A new memory context starts with the stock black pen and white brush, so those are what
        // the first selections hand back.
        EXPECT_EQ(old_pen->m_hObject, GetStockObject(BLACK_PEN));
        CGdiObject* old_brush = memory.SelectStockObject(NULL_BRUSH);
        EXPECT_EQ(old_brush->m_hObject, GetStockObject(WHITE_BRUSH));
        // Besides checking the return value, this takes the pen out of the context. Locals are
        // destroyed in reverse order, so the pen and the bitmap go before the memory context and
        // must not still be selected in it.
        EXPECT_EQ(memory.SelectObject(old_pen), &pen) << "a wrapped handle comes back as its own wrapper";
        memory.SelectObject(old_brush);
        memory.FillSolidRect(0, 0, 10, 10, RGB(9, 8, 7));
        paint->BitBlt(0, 0, 10, 10, &memory, 0, 0, SRCCOPY);
        EXPECT_EQ(memory.SelectObject(old_bitmap), &bitmap);
        EXPECT_EQ(pixel(window, 9, 9), RGB(9, 8, 7));
    }
    EXPECT_EQ(PnLiveDrawingObjects(), before) << "wrappers deleted what they held";
}

TEST(CGdiObjectAttach, ADetachedHandleIsNotDeleted) {
    HBITMAP texture = CreateBitmap(4, 4, 1, 32, nullptr);
    {
        CBitmap borrowed;
        ASSERT_TRUE(borrowed.Attach(texture));
        EXPECT_EQ(CGdiObject::FromHandle(texture), &borrowed);
        CBrush brush;
        ASSERT_TRUE(brush.CreatePatternBrush(&borrowed));
        // Detaching has to happen before the scope ends, or the wrapper's destructor would delete
        // the texture that the test still uses and deletes itself below.
        EXPECT_EQ(borrowed.Detach(), texture);
    }
    EXPECT_EQ(GetObjectType(texture), DWORD{OBJ_BITMAP}) << "still alive";
    EXPECT_TRUE(DeleteObject(texture));
    // With no bitmap to build from, creation fails and the wrapper stays empty.
    CBrush none;
    EXPECT_FALSE(none.CreatePatternBrush(nullptr));
    EXPECT_EQ(none.m_hObject, nullptr);
}

TEST(CDCFills, BothFormsOfFillSolidRectColourTheSamePixels) {
    test::Canvas first(6, 4), second(6, 4);
    // Right and bottom are exclusive, so edges 1, 1, 4, 3 cover columns 1 to 3 and rows 1 to 2.
    // The other overload takes a size instead, hence 3 by 2 from the same corner.
    const CRect rect(1, 1, 4, 3);
    CDC::FromHandle(first.dc())->FillSolidRect(&rect, RGB(0, 0, 0));
    CDC::FromHandle(second.dc())->FillSolidRect(1, 1, 3, 2, RGB(0, 0, 0));
    EXPECT_EQ(first.picture(test::black_and_white), test::rows({"......", ".###..", ".###..", "......"}));
    EXPECT_EQ(second.picture(test::black_and_white), first.picture(test::black_and_white));
}

} // namespace
