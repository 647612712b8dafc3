// Device-independent images of every depth into bitmaps, and the damaged ones
// that must come back as null handles.
#include <gtest/gtest.h>

#include <platform/diagnostics.h>
#include <platform/gdi.h>

#include "gdi/dib.h"

namespace {

// Feeds hand-built DIB headers, palettes and bits to create_bitmap_from_dib, CreateDIBitmap and
// SetDIBits and compares the pixels that come out. The header helper gives a plain uncompressed
// header that tests alter field by field, and read_back turns a finished bitmap into 0xRRGGBB
// values, row by row from the top, in the same form as these constants. Damaged input must give
// null, and a count of live bitmaps taken before and after shows that the refusals leave nothing
// behind.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

BITMAPINFOHEADER header(LONG width, LONG height, WORD depth) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = depth;
    h.biCompression = BI_RGB;
    return h;
}

std::vector<uint32_t> read_back(HBITMAP bitmap, int width, int height) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            // A COLORREF keeps red in its low byte, so the channels are put back in the order of
            // the constants: RGB(255, 0, 0) is 0x0000FF as a COLORREF and becomes 0xFF0000, which
            // is kRed.
            pixels.push_back((uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c));
        }
    // The bitmap has to leave the context before the caller deletes it, because GDI does not
    // delete a bitmap that is still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    return pixels;
}

TEST(Dib, EveryDepthReadsIntoTheSamePixels) {
    // A 3 by 2 image, top row red green blue, bottom row white red green.
    const std::vector<uint32_t> expected{kRed, kGreen, kBlue, kWhite, kRed, kGreen};
    // RGBQUAD stores blue, green, red, so index 0 is red, 1 green, 2 blue and 3 white.
    const RGBQUAD palette[4] = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 255, 0}};
    struct Case {
        const char* name;
        WORD depth;
        LONG height;
        std::vector<uint8_t> bits; // rows padded to four bytes, as stored
    };
    // At 4 bits the left pixel is the high nibble: 0x30 0x10 holds indices 3, 0, 1, which is the
    // bottom row white, red, green. Three pixels need 2 bytes there, 3 at 8 bits and 9 at 24 bits,
    // padded to 4, 4 and 12; at 32 bits the 12 bytes need no padding. A negative height means the
    // top row is stored first.
    const Case cases[] = {
        // Bottom-up: the bottom row comes first.
        {"4 bits", 4, 2, {0x30, 0x10, 0, 0, 0x01, 0x20, 0, 0}},
        {"8 bits", 8, 2, {3, 0, 1, 0, 0, 1, 2, 0}},
        {"8 bits top-down", 8, -2, {0, 1, 2, 0, 3, 0, 1, 0}},
        {"24 bits", 24, 2, {255, 255, 255, 0, 0,   255, 0,   255, 0, 0, 0, 0,
                            0,   0,   255, 0, 255, 0,   255, 0,   0, 0, 0, 0}},
        {"32 bits top-down", 32, -2, {0,   0,   255, 0, 0, 255, 0,   0, 255, 0,   0, 0,
                                      255, 255, 255, 0, 0, 0,   255, 0, 0,   255, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BITMAPINFOHEADER h = header(3, c.height, c.depth);
        // Four entries are fewer than the 16 or 256 the depth could index, so the header must say
        // so. Deeper images carry their colours directly and pass a count of zero.
        h.biClrUsed = c.depth <= 8 ? 4 : 0;
        HBITMAP bitmap =
            pn::gdi::create_bitmap_from_dib(h, palette, c.depth <= 8 ? 4 : 0, c.bits.data(), c.bits.size());
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(read_back(bitmap, 3, 2), expected);
        DeleteObject(bitmap);
    }
}

TEST(Dib, OneBitBlackAndWhiteStaysMonochromeAndOtherPalettesBecomeColour) {
    const uint8_t bits[] = {0xA0, 0, 0, 0}; // one row: 1 0 1
    const RGBQUAD black_white[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    const RGBQUAD red_blue[2] = {{0, 0, 255, 0}, {255, 0, 0, 0}};
    const BITMAPINFOHEADER h = header(3, 1, 1);
    BITMAP record{};
    HBITMAP mono = pn::gdi::create_bitmap_from_dib(h, black_white, 2, bits, sizeof bits);
    GetObjectA(mono, sizeof record, &record);
    EXPECT_EQ(record.bmBitsPixel, 1);
    // The same bits 1 0 1 are read through both palettes: white, black, white here, and blue, red,
    // blue below, where index 1 is blue.
    EXPECT_EQ(read_back(mono, 3, 1), (std::vector<uint32_t>{kWhite, 0, kWhite}));
    HBITMAP colour = pn::gdi::create_bitmap_from_dib(h, red_blue, 2, bits, sizeof bits);
    GetObjectA(colour, sizeof record, &record);
    EXPECT_EQ(record.bmBitsPixel, 32);
    EXPECT_EQ(read_back(colour, 3, 1), (std::vector<uint32_t>{kBlue, kRed, kBlue}));
    DeleteObject(mono);
    DeleteObject(colour);
}

TEST(Dib, MalformedImagesGiveNoBitmap) {
    const size_t before = PnLiveObjects(pn::ObjectKind::Bitmap);
    const RGBQUAD palette[256] = {};
    // The buffer is as large as the largest size claimed below, so a case can vary the claimed
    // size without reading past real memory.
    std::vector<uint8_t> bits(4096);
    struct Case {
        const char* name;
        BITMAPINFOHEADER header;
        size_t palette_count;
        size_t bits_size;
    };
    // The header is taken by value, so each change lands on a copy and the good header stays the
    // same for the next case.
    auto with = [](BITMAPINFOHEADER h, auto change) {
        change(h);
        return h;
    };
    const BITMAPINFOHEADER good = header(8, 8, 8);
    // The good image has 8 rows of 8 bytes, 64 in all, and a full palette of 256, so 63 bytes and
    // 255 colours are each one short. Most later cases claim 4096 bytes, leaving the altered field
    // as the reason for refusal. INT32_MIN has no positive counterpart in 32 bits, and the huge
    // image would need 2^60 bytes.
    const Case cases[] = {
        {"too few bytes", good, 256, 63},
        {"palette too short", good, 255, 64},
        {"more colours used than the depth holds", with(good, [](auto& h) { h.biClrUsed = 300; }), 255, 64},
        {"compressed", with(good, [](auto& h) { h.biCompression = BI_RLE8; }), 256, 4096},
        {"depth 16", with(good, [](auto& h) { h.biBitCount = 16; }), 0, 4096},
        {"depth 0", with(good, [](auto& h) { h.biBitCount = 0; }), 0, 4096},
        {"two planes", with(good, [](auto& h) { h.biPlanes = 2; }), 256, 4096},
        {"zero width", with(good, [](auto& h) { h.biWidth = 0; }), 256, 4096},
        {"negative width", with(good, [](auto& h) { h.biWidth = -8; }), 256, 4096},
        {"zero height", with(good, [](auto& h) { h.biHeight = 0; }), 256, 4096},
        {"most negative height", with(good, [](auto& h) { h.biHeight = INT32_MIN; }), 256, 4096},
        {"huge", with(good, [](auto& h) { h.biWidth = h.biHeight = 1 << 30; }), 256, 4096},
        {"short header", with(good, [](auto& h) { h.biSize = 12; }), 256, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            pn::gdi::create_bitmap_from_dib(c.header, palette, c.palette_count, bits.data(), c.bits_size),
            nullptr);
    }
    EXPECT_EQ(pn::gdi::create_bitmap_from_dib(good, nullptr, 0, bits.data(), 64), nullptr) << "no palette";
    EXPECT_EQ(pn::gdi::create_bitmap_from_dib(good, palette, 256, nullptr, 64), nullptr) << "no bits";
    EXPECT_EQ(PnLiveObjects(pn::ObjectKind::Bitmap), before);
}

TEST(Dib, CreateDIBitmapAndSetDIBitsReadTheSameImage) {
    // BITMAPINFO declares room for one colour only, so this struct places both palette entries
    // straight after the header, where the cast below expects them.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } info{header(2, 2, 1), {{0, 0, 255, 0}, {0, 255, 0, 0}}};
    const uint8_t bits[] = {0x40, 0, 0, 0, 0x80, 0, 0, 0}; // bottom row 0 1, top row 1 0
    const auto* as_info = reinterpret_cast<const BITMAPINFO*>(&info);
    HBITMAP bitmap = CreateDIBitmap(nullptr, &info.header, CBM_INIT, bits, as_info, DIB_RGB_COLORS);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(read_back(bitmap, 2, 2), (std::vector<uint32_t>{kGreen, kRed, kRed, kGreen}));
    const uint8_t other[] = {0x00, 0, 0, 0, 0x00, 0, 0, 0};
    // Zero bits all select index 0, so the whole image turns red; the return value is the number
    // of rows set.
    EXPECT_EQ(SetDIBits(nullptr, bitmap, 0, 2, other, as_info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(read_back(bitmap, 2, 2), (std::vector<uint32_t>{kRed, kRed, kRed, kRed}));
    EXPECT_EQ(SetDIBits(nullptr, bitmap, 5, 2, other, as_info, DIB_RGB_COLORS), 0) << "start past the image";
    DeleteObject(bitmap);
    EXPECT_EQ(CreateDIBitmap(nullptr, &info.header, CBM_INIT, nullptr, as_info, DIB_RGB_COLORS), nullptr);
}

} // namespace
