/*
 * Decodes bitmap, icon and cursor resources and picks the best entry of an icon or cursor
 * directory. The bitmap and icon paths share one header and palette reader, which leaves the
 * ByteReader at the first pixel row; the caller then works out the pixel size and takes the bytes.
 * A cursor is an icon image behind a two-word hotspot. Directories take a separate path:
 * parse_group builds the entries and choose_group_entry ranks them. The one piece of shared state
 * is an atomic count of icon and cursor reads.
 */
#include "resources/images.h"

#include <platform/winconst.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>

#include "resources/byte_reader.h"

namespace pn::res {

namespace {

constexpr uint32_t kInfoHeaderSize = 40;
// The later, larger headers begin with the same 40 bytes; the rest (colour
// masks, colour space) does not change how the pixels read.
constexpr uint32_t kV4HeaderSize = 108;
constexpr uint32_t kV5HeaderSize = 124;
constexpr int kLargestSide = 1 << 15;

bool supported_depth(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Rows are padded to whole 32-bit words: 5 pixels at 24 bits are 120 bits, so (120 + 31) / 32 = 4
// words, 16 bytes.
size_t row_bytes(int width, int bits) {
    return (static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32 * 4;
}

// Reads header and palette; `height` is the number of pixel rows that follow
// (the header's for a bitmap, half of it for an icon image).
std::optional<DibImage> read_header_and_palette(ByteReader& reader) {
    DibImage image;
    BITMAPINFOHEADER& header = image.header;
    header.biSize = reader.u32();
    header.biWidth = static_cast<LONG>(reader.u32());
    header.biHeight = static_cast<LONG>(reader.u32());
    header.biPlanes = reader.u16();
    header.biBitCount = reader.u16();
    header.biCompression = reader.u32();
    header.biSizeImage = reader.u32();
    header.biXPelsPerMeter = static_cast<LONG>(reader.u32());
    header.biYPelsPerMeter = static_cast<LONG>(reader.u32());
    header.biClrUsed = reader.u32();
    header.biClrImportant = reader.u32();
    if (!reader.ok())
        return std::nullopt;
    if (header.biSize != kInfoHeaderSize && header.biSize != kV4HeaderSize && header.biSize != kV5HeaderSize)
        return std::nullopt;
    // The fields read above take exactly 40 bytes, so this lands on the palette: a 108-byte header
    // skips 68 more. The size test must come first, since a smaller biSize would make the
    // subtraction wrap.
    reader.skip(header.biSize - kInfoHeaderSize);
    if (header.biPlanes != 1 || !supported_depth(header.biBitCount))
        return std::nullopt;
    // The lowest LONG is refused before std::abs, which cannot represent its positive value.
    // Height may reach twice the side limit because an icon's height counts colour and mask rows
    // together; a negative height passes here, and read_icon_image refuses it.
    if (header.biWidth <= 0 || header.biWidth > kLargestSide || header.biHeight == 0 ||
        header.biHeight == std::numeric_limits<LONG>::min() || std::abs(header.biHeight) > 2 * kLargestSide)
        return std::nullopt;
    // Sixteen and thirty-two bits per pixel may name their channels with three
    // masks after the header; only the standard 5-5-5 and 8-8-8 layouts are taken.
    if (header.biCompression != BI_RGB)
        return std::nullopt;

    // At 8 bits or fewer a count of zero means the full table, so 4 bits gives 16 entries. At
    // greater depths a stored count is still honoured, because those entries lie before the
    // pixels.
    size_t palette_count = header.biClrUsed;
    if (header.biBitCount <= 8) {
        const size_t full = size_t{1} << header.biBitCount;
        if (palette_count == 0)
            palette_count = full;
        if (palette_count > full)
            return std::nullopt;
    }
    // Tested before the resize, so a huge count in a short resource allocates nothing; dividing
    // the remainder avoids overflow in count * 4.
    if (palette_count > reader.remaining() / 4)
        return std::nullopt;
    image.palette.resize(palette_count);
    for (RGBQUAD& entry : image.palette) {
        entry.rgbBlue = reader.u8();
        entry.rgbGreen = reader.u8();
        entry.rgbRed = reader.u8();
        entry.rgbReserved = reader.u8();
    }
    header.biClrUsed = static_cast<DWORD>(palette_count);
    if (!reader.ok())
        return std::nullopt;
    return image;
}

std::atomic<size_t> images_read{0};

std::optional<IconImage> read_icon_image(ByteReader& reader) {
    // Counted before anything is validated, so failed reads count too. Relaxed order is enough
    // because no other data is published through the counter.
    images_read.fetch_add(1, std::memory_order_relaxed);
    auto colour = read_header_and_palette(reader);
    // The stored height covers the colour rows and the mask rows; both are bottom-up.
    if (!colour || colour->header.biHeight <= 0 || colour->header.biHeight % 2 != 0)
        return std::nullopt;
    IconImage image;
    image.width = colour->header.biWidth;
    image.height = colour->header.biHeight / 2;
    // From here the header describes the colour half alone. A 32 by 32 image at 4 bits is stored
    // with height 64; halved, it takes 32 rows of 16 bytes for colour, then 32 rows of 4 bytes for
    // the mask.
    colour->header.biHeight = image.height;
    colour->header.biSizeImage = 0;
    colour->bits = reader.bytes(row_bytes(image.width, colour->header.biBitCount) * image.height);
    image.mask = reader.bytes(row_bytes(image.width, 1) * image.height);
    if (!reader.ok())
        return std::nullopt;
    image.colour = std::move(*colour);
    return image;
}

} // namespace

std::optional<DibImage> parse_dib(std::span<const uint8_t> bytes) {
    ByteReader reader(bytes);
    auto image = read_header_and_palette(reader);
    if (!image)
        return std::nullopt;
    // A negative height marks a top-down bitmap; the sign stays in the header and only the row
    // count drops it.
    const size_t rows = static_cast<size_t>(std::abs(image->header.biHeight));
    image->bits = reader.bytes(row_bytes(image->header.biWidth, image->header.biBitCount) * rows);
    if (!reader.ok())
        return std::nullopt;
    return image;
}

std::optional<IconImage> parse_icon_image(std::span<const uint8_t> bytes) {
    ByteReader reader(bytes);
    return read_icon_image(reader);
}

std::optional<IconImage> parse_cursor_image(std::span<const uint8_t> bytes, POINT* hotspot) {
    ByteReader reader(bytes);
    const uint16_t x = reader.u16();
    const uint16_t y = reader.u16();
    auto image = read_icon_image(reader);
    // `hotspot` may be null, and is left untouched when the image fails to parse.
    if (image && hotspot)
        *hotspot = {x, y};
    return image;
}

size_t icon_images_read() {
    return images_read.load(std::memory_order_relaxed);
}

std::optional<std::vector<GroupEntry>> parse_group(std::span<const uint8_t> bytes, GroupKind kind) {
    ByteReader reader(bytes);
    const uint16_t reserved = reader.u16();
    const uint16_t type = reader.u16();
    const uint16_t count = reader.u16();
    if (!reader.ok() || reserved != 0 || type != static_cast<uint16_t>(kind))
        return std::nullopt;
    std::vector<GroupEntry> entries;
    for (uint16_t index = 0; index < count; ++index) {
        GroupEntry entry;
        // Both layouts fill 4 bytes here, so an entry is 14 bytes for either kind. An icon side is
        // one byte, with 0 standing for 256; a cursor's height counts the mask rows too, so 64
        // means 32.
        if (kind == GroupKind::Icon) {
            const uint8_t width = reader.u8();
            const uint8_t height = reader.u8();
            entry.width = width == 0 ? 256 : width;
            entry.height = height == 0 ? 256 : height;
            entry.colour_count = reader.u8();
            reader.u8(); // reserved
        } else {
            entry.width = reader.u16();
            entry.height = reader.u16() / 2;
        }
        entry.planes = reader.u16();
        entry.bits_per_pixel = reader.u16();
        entry.bytes = reader.u32();
        entry.id = reader.u16();
        // Some writers leave the depth out of the directory and give only the colour count.
        if (entry.bits_per_pixel == 0)
            for (int colours = entry.colour_count; colours > 1; colours >>= 1)
                ++entry.bits_per_pixel;
        if (!reader.ok())
            return std::nullopt;
        entries.push_back(entry);
    }
    return entries;
}

// The result points into `entries` and lasts only as long as that vector is unchanged; it is null
// when the vector is empty. On equal ranks the earlier entry stays.
const GroupEntry* choose_group_entry(const std::vector<GroupEntry>& entries, int width, int height,
                                     int screen_bits) {
    // Lower is better: the size first, then the depth.
    auto size_rank = [&](const GroupEntry& entry) -> int64_t {
        // Sizes compare by area. For 32 by 32, a 48 by 48 entry ranks 1 + (2304 - 1024) = 1281 and
        // a 16 by 16 one 2^40 + 768: the offset exceeds the areas parse_group can yield, so a
        // larger image beats a smaller one.
        const int64_t wanted = int64_t{width} * height;
        const int64_t have = int64_t{entry.width} * entry.height;
        if (entry.width == width && entry.height == height)
            return 0;
        if (have >= wanted)
            return 1 + (have - wanted);
        return (int64_t{1} << 40) + (wanted - have);
    };
    auto depth_rank = [&](const GroupEntry& entry) -> int {
        // Depths up to the screen's rank below 64 as they deepen, and deeper ones rank above it:
        // on an 8-bit screen 8 bits gives 56, 4 gives 60 and 32 gives 96. A plane count of 0 is
        // taken as 1.
        const int bits = entry.bits_per_pixel * std::max(entry.planes, 1);
        return bits <= screen_bits ? 64 - bits : 64 + bits;
    };
    const GroupEntry* best = nullptr;
    for (const GroupEntry& entry : entries) {
        if (!best || size_rank(entry) < size_rank(*best) ||
            (size_rank(entry) == size_rank(*best) && depth_rank(entry) < depth_rank(*best)))
            best = &entry;
    }
    return best;
}

} // namespace pn::res
