// The images inside resources: bitmaps (an info header, a palette and the
// pixels), icon and cursor images (the same with a doubled height, colour rows
// followed by the AND mask), and the group directories that list the images of
// one icon or cursor at its several sizes and depths. Only parsing lives here;
// turning images into drawing objects is the loaders' business.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <platform/wintypes.h>

namespace pn::res {

struct DibImage {
    BITMAPINFOHEADER header{}; // as stored, except biClrUsed: the palette's real length
    std::vector<RGBQUAD> palette;
    std::span<const uint8_t> bits; // exactly the rows the image needs
};

// A bitmap resource: header, palette and pixel rows, all inside `bytes`.
// Uncompressed images of 1, 4, 8, 16, 24 or 32 bits per pixel.
std::optional<DibImage> parse_dib(std::span<const uint8_t> bytes);

struct IconImage {
    int width = 0;
    int height = 0;
    DibImage colour;               // its header holds the image's own height, not the doubled one
    std::span<const uint8_t> mask; // 1 bit per pixel, rows bottom-up, padded to 32 bits
};

// An icon image (RT_ICON); a cursor image (RT_CURSOR) is the same after its
// two hotspot words, which `hotspot` receives when given.
std::optional<IconImage> parse_icon_image(std::span<const uint8_t> bytes);
std::optional<IconImage> parse_cursor_image(std::span<const uint8_t> bytes, POINT* hotspot);
// How many icon and cursor images were read so far: a measure of the loaders'
// work, which reads an image only when it is drawn.
size_t icon_images_read();

struct GroupEntry {
    int width = 0;  // pixels; 0 in the file means 256
    int height = 0; // the image's own height (a cursor group stores it doubled)
    int colour_count = 0;
    int planes = 0;
    int bits_per_pixel = 0;
    uint32_t bytes = 0;
    uint16_t id = 0; // the RT_ICON or RT_CURSOR resource holding the image
};

enum class GroupKind : uint16_t { Icon = 1, Cursor = 2 };

// An RT_GROUP_ICON or RT_GROUP_CURSOR directory.
std::optional<std::vector<GroupEntry>> parse_group(std::span<const uint8_t> bytes, GroupKind kind);

// The entry that best fits the wanted size on a screen of `screen_bits` per
// pixel: that exact size first, then the nearest larger, then the nearest
// smaller size; among those the deepest image the screen can show, else the
// shallowest. Null for an empty group.
const GroupEntry* choose_group_entry(const std::vector<GroupEntry>& entries, int width, int height,
                                     int screen_bits);

} // namespace pn::res
