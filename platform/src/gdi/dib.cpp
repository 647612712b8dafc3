// Reading device-independent images. Every size is checked before it is used:
// the header comes from files and resources that may be damaged.
#include "gdi/dib.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include <platform/gdi.h>

#include "gdi/dc.h"
#include "gdi/objects.h"

namespace pn::gdi {

// Zero is also the failure signal: layout_of refuses an image whose row comes out as 0. A row 3
// pixels wide at 24 bits takes 72 bits, and (72 + 31) / 32 = 3 words make 12 bytes; 5 pixels at 4
// bits take 20 bits and still fill 4 bytes.
size_t dib_row_bytes(LONG width, WORD bits_per_pixel) {
    if (width <= 0)
        return 0;
    switch (bits_per_pixel) {
    case 1:
    case 4:
    case 8:
    case 24:
    case 32:
        break;
    default:
        return 0;
    }
    // Widened before multiplying, since a large width times 32 does not fit in 32 bits.
    const uint64_t bits = static_cast<uint64_t>(width) * bits_per_pixel;
    return static_cast<size_t>(((bits + 31) / 32) * 4);
}

namespace {

// An image's shape once layout_of has accepted it: height is positive whatever the header's sign,
// and palette_needed stays 0 above 8 bits per pixel. After a refusal it may be half filled and
// must not be used.
struct ImageLayout {
    int width = 0;
    int height = 0;
    bool top_down = false;
    size_t row_bytes = 0;
    size_t palette_needed = 0;
};

// Both ways in, create_bitmap_from_dib and SetDIBits, pass through here before a pixel is read, so
// the decoding code relies on these checks and does not repeat them. A header longer than
// BITMAPINFOHEADER is accepted.
bool layout_of(const BITMAPINFOHEADER& header, size_t palette_count, ImageLayout& layout) {
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 || header.biCompression != BI_RGB)
        return false;
    // The smallest LONG has no positive counterpart, so negating it below would overflow.
    if (header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == std::numeric_limits<LONG>::min())
        return false;
    layout.width = header.biWidth;
    layout.height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    layout.top_down = header.biHeight < 0;
    layout.row_bytes = dib_row_bytes(header.biWidth, header.biBitCount);
    if (layout.row_bytes == 0)
        return false;
    // A biClrUsed of 0 means a full palette, and a larger count than the depth can index is cut
    // down: at 8 bits, 0 and 300 both give 256, while 16 stays 16 and pixels with higher indexes
    // decode to black.
    if (header.biBitCount <= 8) {
        const size_t full = size_t{1} << header.biBitCount;
        layout.palette_needed = header.biClrUsed ? std::min<size_t>(header.biClrUsed, full) : full;
        if (palette_count < layout.palette_needed)
            return false;
    }
    return true;
}

uint32_t palette_pixel(const RGBQUAD* palette, size_t palette_size, unsigned index) {
    // An index past a short palette takes black rather than reading beyond it.
    if (index >= palette_size)
        return 0;
    // Packs the entry as 0x00RRGGBB, the form the direct-colour depths below also produce.
    const RGBQUAD& entry = palette[index];
    return (uint32_t{entry.rgbRed} << 16) | (uint32_t{entry.rgbGreen} << 8) | entry.rgbBlue;
}

// Decodes the first `width` pixels of one stored row. The caller keeps width within both the
// image's width and the room at `out`; nothing here checks either.
void decode_row(const uint8_t* in, int width, WORD depth, const RGBQUAD* palette, size_t palette_size,
                uint32_t* out) {
    switch (depth) {
    // The leftmost pixel is the highest bit: x = 10 reads in[1] shifted right by 5.
    case 1:
        for (int x = 0; x < width; ++x)
            out[x] = palette_pixel(palette, palette_size, (in[x >> 3] >> (7 - (x & 7))) & 1);
        break;
    // The left pixel of each pair is the high half of the byte: x = 2 and x = 3 both read in[1],
    // first its high half, then its low one.
    case 4:
        for (int x = 0; x < width; ++x)
            out[x] = palette_pixel(palette, palette_size, (in[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F);
        break;
    case 8:
        for (int x = 0; x < width; ++x)
            out[x] = palette_pixel(palette, palette_size, in[x]);
        break;
    // Bytes are stored blue, green, red, so the third one supplies the top component.
    case 24:
        for (int x = 0; x < width; ++x)
            out[x] = (uint32_t{in[3 * x + 2]} << 16) | (uint32_t{in[3 * x + 1]} << 8) | in[3 * x];
        break;
    // The fourth byte of each pixel is dropped, which leaves the top byte of the result 0.
    case 32:
        for (int x = 0; x < width; ++x)
            out[x] = (uint32_t{in[4 * x + 2]} << 16) | (uint32_t{in[4 * x + 1]} << 8) | in[4 * x];
        break;
    default:
        break;
    }
}

// The row of the picture that the image's stored row `image_row` is: counted
// from the bottom for a bottom-up image.
int picture_row(const ImageLayout& layout, int image_row) {
    // In a bottom-up image 10 rows high, stored row 0 is picture row 9 and stored row 9 is picture
    // row 0.
    return layout.top_down ? image_row : layout.height - 1 - image_row;
}

// A pixel as a monochrome bitmap holds it: one of its two values.
uint32_t monochrome_pixel(uint32_t pixel) {
    // The threshold is an unweighted average of 128: grey 128 sums to 384 and turns white, grey
    // 127 sums to 381 and turns black, as does pure red at 255.
    const unsigned sum = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
    return sum >= 3 * 128 ? 0x00FFFFFF : 0;
}

// A bitmap made compatible with a scaled context holds device pixels: each
// image pixel, a logical one, covers the device pixels its scale gives it.
bool store_scaled_rows(Bitmap& bitmap, const ImageLayout& layout, WORD depth, const RGBQUAD* palette,
                       size_t palette_size, const uint8_t* bits, int first, int count) {
    // Each image row is decoded once into `row` at logical size, then repeated over the device
    // rows and columns that its pixels cover.
    const Scale& scale = bitmap.scale;
    const int width = std::min(layout.width, bitmap.logical_width());
    // No overlap counts as success. Leaving here also keeps a negative width from becoming a huge
    // size in the resize below.
    if (width <= 0)
        return true;
    std::vector<uint32_t> row;
    std::vector<int> columns; // device column where each logical one starts, and where the last ends
    // Both buffers are sized before any pixel is written, so a false return leaves the bitmap's
    // pixels as they were.
    try {
        row.resize(static_cast<size_t>(width));
        columns.resize(static_cast<size_t>(width) + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Neighbouring pixels share an edge, so they leave no gap and do not overlap: with edges 0, 2
    // and 3, the first pixel fills columns 0 and 1 and the second column 2. Capping at the
    // bitmap's width keeps the innermost loop from running past the row's end.
    for (int x = 0; x <= width; ++x)
        columns[static_cast<size_t>(x)] = std::min(scale.edge(int64_t{bitmap.phase.x} + x), bitmap.width());
    const bool monochrome = bitmap.format == PixelFormat::Monochrome;
    for (int stored = 0; stored < count; ++stored) {
        const int y = picture_row(layout, first + stored);
        // Rows that fall outside the bitmap are skipped, not treated as an error.
        if (y < 0 || y >= bitmap.logical_height())
            continue;
        // `bits` points at row `first`, not at row 0 of the image, so the offset counts from
        // `stored` alone.
        decode_row(bits + static_cast<size_t>(stored) * layout.row_bytes, width, depth, palette, palette_size,
                   row.data());
        const int top = scale.edge(int64_t{bitmap.phase.y} + y);
        const int bottom = std::min(scale.edge(int64_t{bitmap.phase.y} + y + 1), bitmap.height());
        for (int device_y = top; device_y < bottom; ++device_y) {
            uint32_t* out = bitmap.pixels().writable().row(device_y);
            for (int x = 0; x < width; ++x) {
                const uint32_t pixel =
                    monochrome ? monochrome_pixel(row[static_cast<size_t>(x)]) : row[static_cast<size_t>(x)];
                for (int device_x = columns[static_cast<size_t>(x)];
                     device_x < columns[static_cast<size_t>(x) + 1]; ++device_x)
                    out[device_x] = pixel;
            }
        }
    }
    return true;
}

// Writes rows [first, first + count) of the image, counted from the bottom for a
// bottom-up image as the format stores them, into `bitmap`. False only when
// memory runs out for a scaled bitmap's rows.
bool store_rows(Bitmap& bitmap, const ImageLayout& layout, WORD depth, const RGBQUAD* palette,
                size_t palette_size, const uint8_t* bits, int first, int count) {
    if (!bitmap.scale.identity())
        return store_scaled_rows(bitmap, layout, depth, palette, palette_size, bits, first, count);
    const bool monochrome = bitmap.format == PixelFormat::Monochrome;
    for (int stored = 0; stored < count; ++stored) {
        const int y = picture_row(layout, first + stored);
        // Picture rows are counted by the image's height, not the bitmap's. A bottom-up image of
        // 10 rows put into a bitmap of 8 loses its stored rows 0 and 1, which are picture rows 9
        // and 8.
        if (y < 0 || y >= bitmap.height())
            continue;
        uint32_t* out = bitmap.pixels().writable().row(y);
        // Decodes straight into the bitmap's row. Where the image is narrower, the pixels to its
        // right are not written by the decoder.
        decode_row(bits + static_cast<size_t>(stored) * layout.row_bytes,
                   std::min(layout.width, bitmap.width()), depth, palette, palette_size, out);
        // Running over the full width does no harm beyond the decoded part, because black and
        // white each map to themselves.
        if (monochrome)
            for (int x = 0; x < bitmap.width(); ++x)
                out[x] = monochrome_pixel(out[x]);
    }
    return true;
}

// The order counts: entry 0 must be black and entry 1 white. With the two swapped, or with only
// one entry in use, the image is kept in colour.
bool palette_is_black_and_white(const RGBQUAD* palette, size_t count) {
    if (count != 2)
        return false;
    auto is = [](const RGBQUAD& entry, BYTE value) {
        return entry.rgbRed == value && entry.rgbGreen == value && entry.rgbBlue == value;
    };
    return is(palette[0], 0) && is(palette[1], 255);
}

} // namespace

HBITMAP create_bitmap_from_dib(const BITMAPINFOHEADER& header, const RGBQUAD* palette, size_t palette_count,
                               const uint8_t* bits, size_t bits_size) {
    ImageLayout layout;
    // A null palette counts as having no entries, so depths up to 8 bits are refused without one,
    // while 24 and 32 bits pass.
    if (!layout_of(header, palette ? palette_count : 0, layout) || !bits)
        return nullptr;
    // An image 10 by 10 at 24 bits has rows of 32 bytes and needs 320, padding of the last row
    // included.
    const uint64_t needed = static_cast<uint64_t>(layout.row_bytes) * static_cast<uint64_t>(layout.height);
    if (needed > bits_size)
        return nullptr;
    // A two-colour black and white image is kept monochrome, as icon masks need.
    const PixelFormat format =
        header.biBitCount == 1 && palette_is_black_and_white(palette, layout.palette_needed)
            ? PixelFormat::Monochrome
            : PixelFormat::Colour;
    HBITMAP handle = create_bitmap(layout.width, layout.height, format);
    if (!handle)
        return nullptr;
    store_rows(*bitmap_from_handle(handle), layout, header.biBitCount, palette, layout.palette_needed, bits,
               0, layout.height);
    return handle;
}

} // namespace pn::gdi

using namespace pn;
using namespace pn::gdi;

namespace {

// The palette that follows the header in a BITMAPINFO; its length is not
// known here, so callers get the number of entries the header implies.
const RGBQUAD* info_palette(const BITMAPINFO* info) {
    // Steps by the header's own biSize, not by the structure's size, so that a longer header is
    // passed over whole.
    return reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(info) + info->bmiHeader.biSize);
}

// Follows the same rule as layout_of, so the palette length check there cannot fail for SetDIBits.
// The caller's BITMAPINFO must therefore really carry this many entries.
size_t implied_palette(const BITMAPINFOHEADER& header) {
    if (header.biBitCount > 8)
        return 0;
    const size_t full = size_t{1} << header.biBitCount;
    return header.biClrUsed ? std::min<size_t>(header.biClrUsed, full) : full;
}

} // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
    if (planes != 1 || (bits_per_pixel != 1 && bits_per_pixel != 32))
        return nullptr;
    HBITMAP handle =
        create_bitmap(width, height, bits_per_pixel == 1 ? PixelFormat::Monochrome : PixelFormat::Colour);
    // Without bits the new bitmap is returned as create_bitmap left it; a failed creation returns
    // null by the same path.
    if (!handle || !bits)
        return handle;
    Bitmap& bitmap = *bitmap_from_handle(handle);
    const auto* in = static_cast<const uint8_t*>(bits);
    // Rows of 32-bit pixels follow one another without padding, top row first. The unused top byte
    // is cleared so that pixels have the same form as those decode_row makes.
    if (bits_per_pixel == 32) {
        for (int y = 0; y < height; ++y) {
            std::memcpy(bitmap.pixels().writable().row(y), in + static_cast<size_t>(y) * width * 4,
                        static_cast<size_t>(width) * 4);
            for (int x = 0; x < width; ++x)
                bitmap.pixels().writable().row(y)[x] &= 0x00FFFFFF;
        }
    } else {
        // Device-dependent monochrome rows are padded to 16 bits.
        const size_t row_bytes = ((static_cast<size_t>(width) + 15) / 16) * 2;
        // A set bit is white and a clear one black, with no palette involved. A row 10 pixels wide
        // takes 2 bytes here, where a device-independent image would use 4.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bitmap.pixels().writable().row(y)[x] =
                    ((in[y * row_bytes + (x >> 3)] >> (7 - (x & 7))) & 1) ? 0x00FFFFFF : 0;
    }
    return handle;
}

// `header` gives the new bitmap's size, while `info` describes the bits. The two may differ, in
// which case SetDIBits stores only what falls inside the bitmap.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
    if (!header || usage != DIB_RGB_COLORS || header->biWidth <= 0 || header->biHeight == 0 ||
        header->biHeight == std::numeric_limits<LONG>::min())
        return nullptr;
    const int width = header->biWidth;
    const int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    // The bitmap takes the device's format; a null or colour context is colour.
    const DeviceContext* context = dc ? dc_from_handle(dc) : nullptr;
    // A handle that is given but names no live context is an error; only a null one falls back to
    // colour.
    if (dc && !context)
        return nullptr;
    const PixelFormat format = context ? context->format() : PixelFormat::Colour;
    // Without CBM_INIT, `bits` and `info` are not looked at and may be null.
    if (!(init & CBM_INIT))
        return create_bitmap(width, height, format);
    if (!bits || !info)
        return nullptr;
    HBITMAP handle = create_bitmap(width, height, format);
    if (!handle)
        return nullptr;
    // The bitmap has not been handed to the caller yet, so it must be deleted here or it would
    // leak. Storing fewer rows than `height` still counts as success.
    if (SetDIBits(dc, handle, 0, static_cast<UINT>(height), bits, info, usage) == 0) {
        DeleteObject(handle);
        return nullptr;
    }
    return handle;
}

// The context is ignored, as only palette entries given as RGB colours are supported. Returns the
// number of image rows taken, or 0 on failure.
int SetDIBits(HDC, HBITMAP handle, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage) {
    Bitmap* bitmap = bitmap_from_handle(handle);
    if (!bitmap || !bits || !info || usage != DIB_RGB_COLORS)
        return 0;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    const size_t palette_count = implied_palette(header);
    ImageLayout layout;
    if (!layout_of(header, palette_count, layout))
        return 0;
    // Must come before the subtraction below, which is unsigned and would wrap for a start past
    // the end.
    if (start >= static_cast<UINT>(layout.height))
        return 0;
    // With 10 rows in the image, a start of 8 and 5 lines asked for, count is 2.
    const int count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(layout.height) - start));
    // The caller promises `count` rows of bits; the header's own size, when given,
    // must hold them.
    if (header.biSizeImage != 0 &&
        static_cast<uint64_t>(layout.row_bytes) * static_cast<uint64_t>(count) > header.biSizeImage)
        return 0;
    if (!store_rows(*bitmap, layout, header.biBitCount, palette_count ? info_palette(info) : nullptr,
                    palette_count, static_cast<const uint8_t*>(bits), static_cast<int>(start), count))
        return 0;
    // Rows that fell outside the bitmap are included in this count.
    return count;
}
