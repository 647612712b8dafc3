// Drawing objects as handles: what GetObjectA reports, the stock objects, and
// that nothing stale or of another kind is ever accepted.
#include <gtest/gtest.h>

#include <cstring>

#include <platform/diagnostics.h>
#include <platform/gdi.h>

#include "gdi/objects.h"
#include "screen_settings.h"

namespace {

// Takes each object through its life: the count rises by one on making and falls back on deletion,
// after which the old handle must be refused by each call that is tried.
TEST(Objects, EachKindIsCountedWhileAliveAndReportsItsType) {
    using K = pn::ObjectKind;
    struct Case {
        const char* name;
        K kind;
        DWORD type;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        HGDIOBJ (*make)();
    };
    const Case cases[] = {
        {"bitmap", K::Bitmap, OBJ_BITMAP, [] { return HGDIOBJ(CreateBitmap(3, 3, 1, 32, nullptr)); }},
        {"solid brush", K::Brush, OBJ_BRUSH, [] { return HGDIOBJ(CreateSolidBrush(RGB(1, 2, 3))); }},
        {"null pen", K::Pen, OBJ_PEN, [] { return HGDIOBJ(CreatePen(PS_NULL, 0, 0)); }},
        {"wide pen", K::Pen, OBJ_PEN, [] { return HGDIOBJ(CreatePen(PS_SOLID, 1, 0)); }},
        {"font", K::Font, OBJ_FONT,
         [] {
             LOGFONTA record{};
             return HGDIOBJ(CreateFontIndirectA(&record));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = PnLiveObjects(c.kind);
        HGDIOBJ object = c.make();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(PnLiveObjects(c.kind), before + 1);
        EXPECT_EQ(GetObjectType(object), c.type);
        EXPECT_TRUE(DeleteObject(object));
        EXPECT_EQ(PnLiveObjects(c.kind), before);
        EXPECT_EQ(GetObjectType(object), 0u) << "stale";
        EXPECT_FALSE(DeleteObject(object));
        // For a live object a null buffer asks for the size of the record, so 0 here means that
        // the handle itself was refused.
        EXPECT_EQ(GetObjectA(object, 64, nullptr), 0);
    }
}

TEST(StockObjects, AreFixedAndNeverCounted) {
    const size_t before = PnLiveDrawingObjects();
    struct Case {
        int index;
        DWORD type;
    };
    for (const Case c :
         {Case{WHITE_BRUSH, OBJ_BRUSH}, Case{NULL_BRUSH, OBJ_BRUSH}, Case{BLACK_PEN, OBJ_PEN},
          Case{NULL_PEN, OBJ_PEN}, Case{SYSTEM_FONT, OBJ_FONT}, Case{DEFAULT_GUI_FONT, OBJ_FONT}}) {
        SCOPED_TRACE(c.index);
        HGDIOBJ object = GetStockObject(c.index);
        ASSERT_NE(object, nullptr);
        // Asking again must give the same handle, since callers do not own a stock object and may
        // fetch it at any time.
        EXPECT_EQ(GetStockObject(c.index), object);
        EXPECT_EQ(GetObjectType(object), c.type);
        // Programs often delete whatever they selected, stock objects too, so this has to report
        // success and leave the object usable, as the type check after it shows.
        EXPECT_TRUE(DeleteObject(object)) << "allowed, and does nothing";
        EXPECT_EQ(GetObjectType(object), c.type);
    }
    // 9 is a gap in the stock numbers, between the pens and the fonts, so a check of the range
    // alone would let it through.
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetStockObject(-1), nullptr);
    EXPECT_EQ(GetStockObject(1000), nullptr);
    EXPECT_EQ(PnLiveDrawingObjects(), before);

    LOGPEN pen{};
    ASSERT_EQ(GetObjectA(GetStockObject(NULL_PEN), sizeof pen, &pen), int{sizeof pen});
    EXPECT_EQ(pen.lopnStyle, UINT{PS_NULL});
    LOGBRUSH brush{};
    GetObjectA(GetStockObject(WHITE_BRUSH), sizeof brush, &brush);
    EXPECT_EQ(brush.lbColor, RGB(255, 255, 255));
}

TEST(StockFonts, TheDialogFontsAreEightPointAtTheScreensDotsPerInch) {
    struct Case {
        int dots_per_inch;
        LONG height;
    };
    const test::ScreenSettings settings; // puts back the caps set below from the screen
    // Eight points at 72 to the inch: 8 * 96 / 72 is 10.67, rounded to 11, and 8 * 120 / 72 is
    // 13.33, rounded to 13. The minus sign asks for the height of the characters, not of the whole
    // cell.
    for (const Case c : {Case{96, -11}, Case{120, -13}}) {
        pn::gdi::set_screen_caps(32, c.dots_per_inch, c.dots_per_inch);
        for (const int index : {DEFAULT_GUI_FONT, SYSTEM_FONT}) {
            // The stock font is fetched again after each change of the caps, so its record must
            // follow the screen and not keep the height from the first time.
            LOGFONTA record{};
            // 60 is the size of the record: five 4-byte numbers, eight single bytes and a face
            // name of 32.
            ASSERT_EQ(GetObjectA(GetStockObject(index), sizeof record, &record), 60);
            EXPECT_EQ(record.lfHeight, c.height) << index << " at " << c.dots_per_inch;
            EXPECT_STREQ(record.lfFaceName, "MS Sans Serif");
        }
    }
}

TEST(Fonts, ARecordComesBackAsItWasGivenAndTheFaceIsAlwaysTerminated) {
    // Cleared first because the whole record is compared byte by byte below, including what
    // follows the end of the face name.
    LOGFONTA given{};
    given.lfHeight = -14;
    given.lfEscapement = 900;
    given.lfOrientation = 900;
    given.lfWeight = FW_BOLD;
    given.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(given.lfFaceName, "Tahoma Bold");
    HFONT font = CreateFontIndirectA(&given);
    LOGFONTA back{};
    ASSERT_EQ(GetObjectA(font, sizeof back, &back), 60);
    EXPECT_EQ(std::memcmp(&back, &given, sizeof back), 0);
    EXPECT_EQ(pn::gdi::font_record(font)->lfEscapement, 900);
    DeleteObject(font);
    EXPECT_EQ(pn::gdi::font_record(font), nullptr);

    LOGFONTA unterminated{};
    // Fills all 32 characters and leaves no room for the ending zero. The stored name must give up
    // its last character for it, hence the length of 31.
    std::memset(unterminated.lfFaceName, 'x', LF_FACESIZE);
    font = CreateFontIndirectA(&unterminated);
    EXPECT_EQ(std::strlen(pn::gdi::font_record(font)->lfFaceName), size_t{LF_FACESIZE - 1});
    DeleteObject(font);
    EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
}

TEST(Bitmaps, GetObjectFillsTheRecordOfOurOwnSize) {
    HBITMAP colour = CreateBitmap(130, 127, 1, 32, nullptr);
    BITMAP record{};
    // Without a buffer the call just reports how many bytes the record needs.
    EXPECT_EQ(GetObjectA(colour, sizeof record, nullptr), int{sizeof(BITMAP)});
    EXPECT_EQ(GetObjectA(colour, 24, &record), 0) << "too small a buffer is refused";
    ASSERT_EQ(GetObjectA(colour, sizeof record, &record), int{sizeof(BITMAP)});
    EXPECT_EQ(record.bmWidth, 130);
    EXPECT_EQ(record.bmHeight, 127);
    EXPECT_EQ(record.bmBitsPixel, 32);
    // 130 pixels of 4 bytes each.
    EXPECT_EQ(record.bmWidthBytes, 520);
    DeleteObject(colour);
}

TEST(Bitmaps, TooLargeOrNonsensicalSizesGiveANullHandle) {
    const size_t before = PnLiveObjects(pn::ObjectKind::Bitmap);
    HDC dc = CreateCompatibleDC(nullptr);
    struct Case {
        int width;
        int height;
    };
    // Sizes whose product goes wrong in narrow arithmetic: 70000 by 70000 is 4,900,000,000 pixels,
    // more than 32 bits hold, and 2147483647 overflows as soon as a row is counted in bytes. The
    // negative ones must not slip through as huge unsigned numbers.
    for (const Case c :
         {Case{1 << 30, 1 << 30}, Case{2147483647, 2}, Case{-5, 5}, Case{5, -5}, Case{70000, 70000}}) {
        EXPECT_EQ(CreateBitmap(c.width, c.height, 1, 32, nullptr), nullptr) << c.width << "x" << c.height;
        EXPECT_EQ(CreateCompatibleBitmap(dc, c.width, c.height), nullptr) << c.width << "x" << c.height;
    }
    EXPECT_EQ(CreateBitmap(4, 4, 1, 8, nullptr), nullptr) << "only 1 and 32 bits";
    DeleteDC(dc);
    // The context was made after the first count and is deleted before this one, so it cannot blur
    // the result: no refused bitmap may stay counted.
    EXPECT_EQ(PnLiveObjects(pn::ObjectKind::Bitmap), before);
}

TEST(Bitmaps, CompatibleWithAMemoryContextFollowsItsSelectedBitmap) {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAP record{};
    // Made before anything is selected, so it follows the one-bit bitmap that a new memory context
    // starts with.
    HBITMAP first = CreateCompatibleBitmap(dc, 8, 8);
    GetObjectA(first, sizeof record, &record);
    EXPECT_EQ(record.bmBitsPixel, 1) << "a fresh memory context holds a monochrome bitmap";
    HBITMAP colour = CreateBitmap(2, 2, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, colour);
    // The same call on the same context now gives 32 bits, because the depth is taken from the
    // bitmap selected at that moment.
    HBITMAP second = CreateCompatibleBitmap(dc, 8, 8);
    GetObjectA(second, sizeof record, &record);
    EXPECT_EQ(record.bmBitsPixel, 32);
    // A zero width or height gives the one-pixel monochrome bitmap, whatever
    // the context holds.
    for (const SIZE size : {SIZE{0, 5}, SIZE{5, 0}, SIZE{0, 0}}) {
        HBITMAP empty = CreateCompatibleBitmap(dc, size.cx, size.cy);
        ASSERT_NE(empty, nullptr) << size.cx << "x" << size.cy;
        GetObjectA(empty, sizeof record, &record);
        EXPECT_EQ(record.bmWidth, 1);
        EXPECT_EQ(record.bmHeight, 1);
        EXPECT_EQ(record.bmBitsPixel, 1);
        DeleteObject(empty);
    }
    // Puts the first bitmap back before the loop deletes the colour one, which was selected until
    // now.
    SelectObject(dc, old);
    for (HBITMAP bitmap : {first, colour, second})
        DeleteObject(bitmap);
    DeleteDC(dc);
}

// Compatible bitmaps reuse freed pixel blocks without clearing them; every
// bitmap made without bits must still start black even when it gets such a block.
TEST(Bitmaps, MadeWithoutBitsStartBlackEvenOnAReusedBlock) {
    // A memory context holding a colour bitmap makes colour compatible bitmaps.
    HDC screen = CreateCompatibleDC(nullptr);
    HBITMAP colour = CreateBitmap(1, 1, 1, 32, nullptr);
    HGDIOBJ screen_old = SelectObject(screen, colour);
    // A second context for drawing, so the first keeps its colour bitmap selected and goes on
    // making colour bitmaps.
    HDC dc = CreateCompatibleDC(nullptr);
    struct Case {
        const char* name;
        HBITMAP (*make)(HDC screen);
    };
    const Case cases[] = {
        {"CreateBitmap", [](HDC) { return CreateBitmap(37, 23, 1, 32, nullptr); }},
        {"CreateDIBitmap without CBM_INIT",
         [](HDC screen) {
             BITMAPINFOHEADER header{};
             header.biSize = sizeof header;
             header.biWidth = 37;
             header.biHeight = 23;
             header.biPlanes = 1;
             header.biBitCount = 32;
             // The flags are 0 and no bits are passed, so the header gives just the size and the
             // depth.
             return CreateDIBitmap(screen, &header, 0, nullptr, nullptr, DIB_RGB_COLORS);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // As large as the bitmaps the cases make, so the block it frees fits them. It is filled
        // white, so pixels left uncleared would show.
        HBITMAP dirty = CreateCompatibleBitmap(screen, 37, 23);
        HGDIOBJ old = SelectObject(dc, dirty);
        const RECT all{0, 0, 37, 23};
        PnFillSolidRect(dc, &all, RGB(255, 255, 255));
        SelectObject(dc, old);
        // Must come before the fresh bitmap is made, or there would be no freed block to reuse.
        DeleteObject(dirty);
        HBITMAP fresh = c.make(screen);
        ASSERT_NE(fresh, nullptr);
        old = SelectObject(dc, fresh);
        // The first pixel, the middle one and the last, so a block cleared in part is noticed.
        EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
        EXPECT_EQ(GetPixel(dc, 18, 11), RGB(0, 0, 0));
        EXPECT_EQ(GetPixel(dc, 36, 22), RGB(0, 0, 0));
        SelectObject(dc, old);
        DeleteObject(fresh);
    }
    DeleteDC(dc);
    SelectObject(screen, screen_old);
    DeleteObject(colour);
    DeleteDC(screen);
}

TEST(Bitmaps, DrawingOnAMonochromeBitmapTakesTheNearerOfBlackAndWhite) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(3, 1, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Nearness is measured over all three parts. This grey is 55 from white and 200 from black in
    // each, so it turns white. Pure blue matches white in one part and black in two, so it turns
    // black.
    SetPixel(dc, 0, 0, RGB(200, 200, 200));
    SetPixel(dc, 1, 0, RGB(100, 90, 80));
    SetPixel(dc, 2, 0, RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 2, 0), RGB(0, 0, 0));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

} // namespace
