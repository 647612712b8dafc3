// LoadIconA, LoadCursorA, LoadBitmapA and LoadImageA: resource images (or the
// platform's own pictures, for a null module) turned into drawing objects.
// Shared icons and cursors are made once per image and size as permanent
// handles: DestroyIcon leaves them alone and the live object counts do not see
// them, as for stock objects. The platform's own live for the process; a
// module's live as long as its resources, and go when they are replaced.
#include <platform/gdi.h>
#include <platform/resources.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "core/handle_table.h"
#include "gdi/dib.h"
#include "gdi/objects.h"
#include "resources/builtin_images.h"
#include "resources/images.h"
#include "resources/module_resources.h"

namespace pn::res {

namespace {

// Icons are chosen as for a true-colour screen: ours hold 16 colours at most,
// which every screen depth the platform offers shows.
constexpr int kScreenBits = 32;

constexpr uint16_t kTypeCursor = 1, kTypeBitmap = 2, kTypeIcon = 3, kTypeGroupCursor = 12,
                   kTypeGroupIcon = 14;

enum class Kind { Icon, Cursor };

HBITMAP bitmap_from(const DibImage& image) {
    return gdi::create_bitmap_from_dib(image.header, image.palette.data(), image.palette.size(),
                                       image.bits.data(), image.bits.size());
}

HBITMAP mask_from(const IconImage& image) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = image.width;
    header.biHeight = image.height;
    header.biPlanes = 1;
    header.biBitCount = 1;
    header.biCompression = BI_RGB;
    header.biClrUsed = 2;
    // A set bit lets the screen show through: white in the platform's masks.
    const RGBQUAD palette[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    return gdi::create_bitmap_from_dib(header, palette, 2, image.mask.data(), image.mask.size());
}

// Top-down 32-bit images of a picture: its pixels are already in that layout.
HBITMAP bitmap_from_pixels(const std::vector<uint32_t>& pixels, int width, int height) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = -height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    return gdi::create_bitmap_from_dib(header, nullptr, 0, reinterpret_cast<const uint8_t*>(pixels.data()),
                                       pixels.size() * sizeof(uint32_t));
}

HICON icon_from_bitmaps(HBITMAP colour, HBITMAP mask, Kind kind, POINT hotspot, Lifetime lifetime) {
    HICON icon = nullptr;
    if (colour && mask) {
        ICONINFO info{kind == Kind::Icon ? TRUE : FALSE, static_cast<DWORD>(hotspot.x),
                      static_cast<DWORD>(hotspot.y), mask, colour};
        icon = gdi::create_icon(&info, lifetime);
    }
    // The icon holds copies of both images.
    if (colour)
        DeleteObject(colour);
    if (mask)
        DeleteObject(mask);
    return icon;
}

HICON icon_from_picture(const Picture& picture, Kind kind, Lifetime lifetime) {
    return icon_from_bitmaps(bitmap_from_pixels(picture.colour, picture.width, picture.height),
                             bitmap_from_pixels(picture.mask, picture.width, picture.height), kind,
                             picture.hotspot, lifetime);
}

// The platform's own shared handles: per built-in id, kind and size.
using BuiltinKey = std::tuple<uint16_t, Kind, int, int>;
std::map<BuiltinKey, HICON>& shared_builtins() {
    static std::map<BuiltinKey, HICON> handles;
    return handles;
}

HICON builtin(uint16_t id, Kind kind, int width, int height, bool is_shared) {
    auto& shared = shared_builtins();
    const BuiltinKey key{id, kind, width, height};
    if (is_shared) {
        if (auto found = shared.find(key); found != shared.end())
            return found->second;
    }
    const auto picture = kind == Kind::Icon ? builtin_icon(id, width, height) : builtin_cursor(id);
    if (!picture)
        return nullptr;
    HICON icon = icon_from_picture(*picture, kind, is_shared ? Lifetime::Permanent : Lifetime::Counted);
    if (icon && is_shared)
        shared[key] = icon;
    return icon;
}

// A counted icon from an icon image resource, or null when it is gone (its
// blob replaced) or cannot be read.
HICON icon_from_resource(HMODULE module, HRSRC resource) {
    const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(module, resource)));
    if (!bytes)
        return nullptr;
    const auto image = parse_icon_image({bytes, SizeofResource(module, resource)});
    if (!image)
        return nullptr;
    return icon_from_bitmaps(bitmap_from(image->colour), mask_from(*image), Kind::Icon, {},
                             Lifetime::Counted);
}

// The group's best image of each other size goes with the icon, so that a
// drawing at a scaled size can use the one that fits it. Each is read from the
// resources the first time it is drawn: a resource handle finds nothing once
// its blob is replaced, so an icon that outlives its module draws its main
// image, scaled.
void add_other_sizes(HICON icon, HMODULE module, const std::vector<GroupEntry>& group,
                     const GroupEntry& chosen) {
    std::vector<std::pair<int, int>> sizes{{chosen.width, chosen.height}};
    for (const GroupEntry& entry : group) {
        const std::pair<int, int> size{entry.width, entry.height};
        if (std::find(sizes.begin(), sizes.end(), size) != sizes.end())
            continue;
        sizes.push_back(size);
        const GroupEntry* best = choose_group_entry(group, entry.width, entry.height, kScreenBits);
        const HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(best->id), MAKEINTRESOURCEA(kTypeIcon));
        if (resource)
            gdi::add_icon_size(icon, entry.width, entry.height,
                               [module, resource] { return icon_from_resource(module, resource); });
    }
}

// width and height 0: the size of the group's first image.
HICON from_resources(HMODULE module, const NameOrOrdinal& name, Kind kind, int width, int height,
                     bool is_shared) {
    const auto group_data =
        resource_data(module, kind == Kind::Icon ? kTypeGroupIcon : kTypeGroupCursor, name);
    const auto group = parse_group(group_data, kind == Kind::Icon ? GroupKind::Icon : GroupKind::Cursor);
    if (!group || group->empty())
        return nullptr;
    if (width == 0 || height == 0) {
        width = group->front().width;
        height = group->front().height;
    }
    const GroupEntry* chosen = choose_group_entry(*group, width, height, kScreenBits);
    const ResourceEntry* image_entry =
        find_resource(module, NameOrOrdinal::from_ordinal(kind == Kind::Icon ? kTypeIcon : kTypeCursor),
                      NameOrOrdinal::from_ordinal(chosen->id));
    if (!image_entry)
        return nullptr;
    // The image entry names the image within the module's current blob, and the
    // keep goes with that blob, so a key never outlives the entry it points to.
    BlobKeep* keep = is_shared ? keep_of(module) : nullptr;
    if (is_shared && !keep)
        return nullptr;
    const BlobKeep::IconKey key{image_entry, kind == Kind::Cursor, width, height};
    if (keep) {
        if (auto found = keep->shared_icons.find(key); found != keep->shared_icons.end())
            return found->second;
    }
    POINT hotspot{};
    const auto image = kind == Kind::Icon ? parse_icon_image(image_entry->data)
                                          : parse_cursor_image(image_entry->data, &hotspot);
    if (!image)
        return nullptr;
    // An image of another size than asked for keeps its own; drawing at a size scales it.
    HICON icon = icon_from_bitmaps(bitmap_from(image->colour), mask_from(*image), kind, hotspot,
                                   is_shared ? Lifetime::Permanent : Lifetime::Counted);
    if (icon && kind == Kind::Icon)
        add_other_sizes(icon, module, *group, *chosen);
    if (icon && keep)
        keep->shared_icons[key] = icon;
    return icon;
}

HICON load(HINSTANCE instance, LPCSTR name, Kind kind, int width, int height, bool is_shared) {
    const auto id = resource_id(name);
    if (!id)
        return nullptr;
    if (instance == nullptr) {
        if (!id->is_ordinal)
            return nullptr;
        if (width == 0 || height == 0)
            width = height = gdi::kSystemIconSize;
        return builtin(id->ordinal, kind, width, height, is_shared);
    }
    return from_resources(instance, *id, kind, width, height, is_shared);
}

// Images up to this many pixels keep their decoded pixels with the blob; a
// bigger one is decoded every time rather than held twice.
constexpr size_t kLargestKeptBitmap = size_t{1} << 20;

HBITMAP copy_of(const BlobKeep::Decoded& decoded) {
    HBITMAP bitmap =
        gdi::create_bitmap(decoded.width, decoded.height, decoded.format, raster::PixelContents::Unspecified);
    if (!bitmap)
        return nullptr;
    const raster::Surface& surface = gdi::bitmap_from_handle(bitmap)->pixels().writable();
    for (int y = 0; y < decoded.height; ++y)
        std::memcpy(surface.row(y), decoded.pixels.data() + static_cast<size_t>(y) * decoded.width,
                    static_cast<size_t>(decoded.width) * sizeof(uint32_t));
    return bitmap;
}

void keep_decoded(BlobKeep& keep, const ResourceEntry* entry, HBITMAP bitmap) {
    const gdi::Bitmap& made = *gdi::bitmap_from_handle(bitmap);
    const raster::Surface& surface = made.pixels().writable();
    const size_t count = static_cast<size_t>(surface.width) * static_cast<size_t>(surface.height);
    if (count > kLargestKeptBitmap)
        return;
    BlobKeep::Decoded decoded{surface.width, surface.height, made.format, {}};
    decoded.pixels.reserve(count);
    for (int y = 0; y < surface.height; ++y)
        decoded.pixels.insert(decoded.pixels.end(), surface.row(y), surface.row(y) + surface.width);
    keep.bitmaps.emplace(entry, std::move(decoded));
}

HBITMAP load_bitmap(HINSTANCE instance, LPCSTR name) {
    const auto id = resource_id(name);
    if (!id || instance == nullptr)
        return nullptr;
    const ResourceEntry* entry = find_resource(instance, NameOrOrdinal::from_ordinal(kTypeBitmap), *id);
    BlobKeep* keep = keep_of(instance);
    if (!entry || !keep)
        return nullptr;
    if (const auto found = keep->bitmaps.find(entry); found != keep->bitmaps.end())
        return copy_of(found->second);
    const auto image = parse_dib(entry->data);
    HBITMAP bitmap = image ? bitmap_from(*image) : nullptr;
    if (bitmap)
        keep_decoded(*keep, entry, bitmap);
    return bitmap;
}

} // namespace

} // namespace pn::res

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    return pn::res::load(instance, name, pn::res::Kind::Icon, pn::gdi::kSystemIconSize,
                         pn::gdi::kSystemIconSize, true);
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    return pn::res::load(instance, name, pn::res::Kind::Cursor, pn::gdi::kSystemIconSize,
                         pn::gdi::kSystemIconSize, true);
}

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name) {
    return pn::res::load_bitmap(instance, name);
}

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
    if (cx < 0 || cy < 0 || (flags & LR_LOADFROMFILE))
        return nullptr;
    if (type == IMAGE_BITMAP)
        return pn::res::load_bitmap(instance, name);
    if (type != IMAGE_ICON && type != IMAGE_CURSOR)
        return nullptr;
    if ((cx == 0 || cy == 0) && (flags & LR_DEFAULTSIZE))
        cx = cy = pn::gdi::kSystemIconSize;
    const auto kind = type == IMAGE_ICON ? pn::res::Kind::Icon : pn::res::Kind::Cursor;
    return pn::res::load(instance, name, kind, cx, cy, (flags & LR_SHARED) != 0);
}
