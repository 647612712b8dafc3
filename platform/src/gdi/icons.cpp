// Icons: a mask and a colour image copied out of the caller's bitmaps. Drawn
// as (screen AND mask) XOR colour, so white mask pixels over black colour ones
// leave the screen as it was.
#include <algorithm>
#include <cstring>
#include <new>

#include <platform/gdi.h>

#include "core/handle_table.h"
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/recorder.h"
#include "raster/operations.h"

namespace pn::gdi {
namespace {

// The standard icon size of the system, which DrawIcon draws at.
int system_icon_size() {
    return scaled_metric(kSystemIconSize);
}

bool copy_pixels(const Bitmap& bitmap, int rows_from, int rows, std::vector<uint32_t>& out) {
    try {
        out.resize(static_cast<size_t>(bitmap.width()) * static_cast<size_t>(rows));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int y = 0; y < rows; ++y)
        std::memcpy(out.data() + static_cast<size_t>(y) * bitmap.width(),
                    bitmap.pixels().writable().row(rows_from + y),
                    static_cast<size_t>(bitmap.width()) * sizeof(uint32_t));
    return true;
}

HBITMAP bitmap_of(const std::vector<uint32_t>& pixels, int width, int height, PixelFormat format) {
    HBITMAP handle = create_bitmap(width, height, format);
    if (!handle)
        return nullptr;
    Bitmap& bitmap = *bitmap_from_handle(handle);
    std::memcpy(bitmap.pixels().writable().pixels, pixels.data(), pixels.size() * sizeof(uint32_t));
    return handle;
}

// The icon's images scaled (nearest pixel) to width by height.
std::vector<uint32_t> scaled(const std::vector<uint32_t>& pixels, int width, int height, int to_width,
                             int to_height) {
    // This allocation may throw. draw_icon calls this function inside its try block and turns the
    // exception into a false result.
    std::vector<uint32_t> out(static_cast<size_t>(to_width) * static_cast<size_t>(to_height));
    for (int y = 0; y < to_height; ++y) {
        // The product is taken in 64 bits and before the division, so it neither overflows nor
        // loses the fraction early. Going from 32 rows to 48, row 47 reads 47 * 32 / 48 = 31, the
        // last source row; the result stays below `height` because y stays below `to_height`.
        const int from_y = static_cast<int>(int64_t{y} * height / to_height);
        for (int x = 0; x < to_width; ++x)
            out[static_cast<size_t>(y) * to_width + x] =
                pixels[static_cast<size_t>(from_y) * width +
                       static_cast<size_t>(int64_t{x} * width / to_width)];
    }
    return out;
}

// Another of the icon's images that fits `width` by `height` better than its
// main one: the same size, else the smallest larger one, else the largest;
// null when the main image fits best.
const Icon::Image* better_image(const Icon& icon, int width, int height) {
    // Lower is better, in three bands: 0 for the exact size, 1 plus the surplus area for images
    // that cover the wanted size, and 2^40 plus the missing area for the rest. For 40 by 40, a 48
    // by 48 image ranks 1 + 2304 - 1600 = 705, while a 32 by 32 one ranks 2^40 + 576 and loses.
    const auto rank = [&](int have_width, int have_height) -> int64_t {
        const int64_t wanted = int64_t{width} * height;
        const int64_t have = int64_t{have_width} * have_height;
        if (have_width == width && have_height == height)
            return 0;
        if (have_width >= width && have_height >= height)
            return 1 + (have - wanted);
        return (int64_t{1} << 40) + (wanted - have);
    };
    const Icon::Image* best = nullptr;
    // The main image sets the mark to beat. The comparison below is strict, so on a tie the main
    // image, or the earlier of two others, is kept.
    int64_t best_rank = rank(icon.width, icon.height);
    for (const Icon::Image& image : icon.other_sizes)
        if (const int64_t candidate = rank(image.width, image.height); candidate < best_rank) {
            best = &image;
            best_rank = candidate;
        }
    return best;
}

// What an icon's images at a device resolution are made from.
struct ScaledIconKey {
    HICON handle = nullptr;
    const Icon::Image* image = nullptr; // null: the main image
    int dots = 0;
    int width = 0; // the logical size asked for
    int height = 0;
    int64_t corner_x = 0; // the logical corner, moved by the origin
    int64_t corner_y = 0;
    raster::IntRect target; // device pixels
    raster::IntRect part;
    friend bool operator==(const ScaledIconKey&, const ScaledIconKey&) = default;
};

// The images last made, and what from.
struct ScaledIcon {
    ScaledIconKey key;
    std::vector<uint32_t> mask;
    std::vector<uint32_t> colour;
};

ScaledIcon& last_scaled_icon() {
    static ScaledIcon kept;
    return kept;
}

bool draw_icon(HDC handle, int x, int y, HICON icon_handle, const Icon& icon, int width, int height,
               UINT flags) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!dc)
        return false;
    if (recording(handle))
        record(recorded(DrawingCall::DrawIcon, handle, {x, y, width, height}, 0, icon_handle));
    if (width <= 0 || height <= 0)
        return true;
    const raster::IntRect target =
        dc->to_surface(x, y, static_cast<LONG>(int64_t{x} + width), static_cast<LONG>(int64_t{y} + height));
    const raster::Surface* surface = dc->surface_within(target);
    if (!surface)
        return true;
    if (target.empty())
        return true;
    std::vector<uint32_t> mask_pixels;
    std::vector<uint32_t> colour_pixels;
    raster::IntRect drawn = target; // where the images' top-left pixel goes
    const std::vector<uint32_t>* mask = &icon.mask;
    const std::vector<uint32_t>* colour = &icon.colour;
    try {
        const Icon::Image* image = better_image(icon, target.width(), target.height());
        if (image && !make_icon_image(*image))
            image = nullptr; // its source is gone: the main image, scaled
        if (image || !dc->scale.identity()) {
            // At the device's resolution, only the part that can show is made.
            const raster::IntRect part = raster::intersection(target, dc->clip());
            if (part.empty())
                return true;
            const int source_width = image ? image->width : icon.width;
            const int source_height = image ? image->height : icon.height;
            const std::vector<uint32_t>& source_mask = image ? image->mask : icon.mask;
            const std::vector<uint32_t>& source_colour = image ? image->colour : icon.colour;
            // The main image drawn at its own size on a scaled context: each
            // device pixel shows the pixel of the logical one it lies in. Any
            // other: the image that fits, scaled straight to the device pixels.
            // Mask and colour go through one map, so they stay aligned.
            const bool by_logical = !image && width == icon.width && height == icon.height;
            const Scale scale = dc->scale;
            const auto axis = [&](int first, int count, int target_first, int target_extent, int64_t corner,
                                  int logical, int source) {
                std::vector<int> map(static_cast<size_t>(count));
                for (int index = 0; index < count; ++index) {
                    const int64_t device = int64_t{first} + index;
                    map[static_cast<size_t>(index)] =
                        static_cast<int>(by_logical ? (scale.covering(device) - corner) * source / logical
                                                    : (2 * (device - target_first) + 1) * source /
                                                          (2 * int64_t{target_extent}));
                }
                return map;
            };
            const int64_t corner_x = moved(x, dc->origin_x()), corner_y = moved(y, dc->origin_y());
            // A banner draws the same icon at the same place in every paint:
            // the images made last time are kept while everything they were
            // made from is the same (an icon's handle is never given out twice,
            // and its images never change).
            ScaledIcon& kept = last_scaled_icon();
            const ScaledIconKey key{icon_handle, image,    scale.dots, width, height,
                                    corner_x,    corner_y, target,     part};
            if (!icon_handle || !(kept.key == key)) {
                kept.key = {}; // until both images are made
                const std::vector<int> columns =
                    axis(part.left, part.width(), target.left, target.width(), corner_x, width, source_width);
                const std::vector<int> rows = axis(part.top, part.height(), target.top, target.height(),
                                                   corner_y, height, source_height);
                const auto pick = [&](const std::vector<uint32_t>& from, std::vector<uint32_t>& out) {
                    out.assign(columns.size() * rows.size(), 0);
                    if (from.size() < static_cast<size_t>(source_width) * static_cast<size_t>(source_height))
                        return;
                    size_t index = 0;
                    for (const int row : rows)
                        for (const int column : columns)
                            out[index++] = from[static_cast<size_t>(row) * source_width + column];
                };
                pick(source_mask, kept.mask);
                pick(source_colour, kept.colour);
                kept.key = key;
            }
            mask = &kept.mask;
            colour = &kept.colour;
            width = part.width();
            height = part.height();
            drawn = part;
        } else if (width != icon.width || height != icon.height) {
            mask_pixels = scaled(icon.mask, icon.width, icon.height, width, height);
            colour_pixels = scaled(icon.colour, icon.width, icon.height, width, height);
            mask = &mask_pixels;
            colour = &colour_pixels;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    const raster::Surface mask_surface{const_cast<uint32_t*>(mask->data()), width, height, width};
    const raster::Surface colour_surface{const_cast<uint32_t*>(colour->data()), width, height, width};
    dc->for_each_visible(drawn, [&](const raster::IntRect& area) {
        const int from_x = area.left - drawn.left;
        const int from_y = area.top - drawn.top;
        if ((flags & DI_NORMAL) == DI_NORMAL)
            raster::draw_masked(*surface, area, mask_surface, colour_surface, from_x, from_y);
        else if (flags & DI_MASK)
            raster::combine(*surface, area, &mask_surface, from_x, from_y, nullptr, 0x88);
        else if (flags & DI_IMAGE)
            raster::combine(*surface, area, &colour_surface, from_x, from_y, nullptr,
                            raster::ternary::kSourceCopy);
    });
    return true;
}

} // namespace
} // namespace pn::gdi

using namespace pn;
using namespace pn::gdi;

HICON pn::gdi::create_icon(const ICONINFO* info, Lifetime lifetime) {
    if (!info)
        return nullptr;
    const Bitmap* mask = bitmap_from_handle(info->hbmMask);
    if (!mask)
        return nullptr;
    const Bitmap* colour = info->hbmColor ? bitmap_from_handle(info->hbmColor) : nullptr;
    if (info->hbmColor && !colour)
        return nullptr;
    auto* icon = new (std::nothrow) Icon;
    if (!icon)
        return nullptr;
    icon->is_icon = info->fIcon != FALSE;
    icon->hotspot_x = info->xHotspot;
    icon->hotspot_y = info->yHotspot;
    bool copied;
    if (colour) {
        // The icon is the colour image's size; a mask of another size is cut or
        // padded (with white, transparent) to match.
        icon->width = colour->width();
        icon->height = colour->height();
        icon->colour_format = colour->format;
        copied = copy_pixels(*colour, 0, icon->height, icon->colour);
        if (copied) {
            try {
                icon->mask.assign(icon->colour.size(), 0x00FFFFFF);
            } catch (const std::bad_alloc&) {
                copied = false;
            }
        }
        if (copied)
            for (int y = 0; y < std::min(icon->height, mask->height()); ++y)
                std::memcpy(icon->mask.data() + static_cast<size_t>(y) * icon->width,
                            mask->pixels().writable().row(y),
                            static_cast<size_t>(std::min(icon->width, mask->width())) * sizeof(uint32_t));
    } else {
        // A monochrome icon: the mask's top half is the AND image, its bottom
        // half the XOR image.
        icon->width = mask->width();
        icon->height = mask->height() / 2;
        icon->colour_format = PixelFormat::Monochrome;
        copied = icon->height > 0 && copy_pixels(*mask, 0, icon->height, icon->mask) &&
                 copy_pixels(*mask, icon->height, icon->height, icon->colour);
    }
    if (!copied) {
        delete icon;
        return nullptr;
    }
    const uintptr_t handle = handles().add(ObjectKind::Icon, icon, lifetime);
    if (handle == 0) {
        delete icon;
        return nullptr;
    }
    return make_handle<HICON>(handle);
}

HICON CreateIconIndirect(PICONINFO info) {
    return create_icon(info, Lifetime::Counted);
}

// Hands out newly made bitmaps, which the caller must delete. `info` is written only once
// everything has succeeded, so a failure leaves it as it was.
BOOL GetIconInfo(HICON handle, PICONINFO info) {
    const Icon* icon = icon_from_handle(handle);
    if (!icon || !info)
        return FALSE;
    HBITMAP mask = nullptr;
    HBITMAP colour = nullptr;
    // The format decides the layout, not how the icon was made: one created with a monochrome
    // colour bitmap is also returned as a single double-height mask with a null colour handle.
    if (icon->colour_format == PixelFormat::Colour) {
        mask = bitmap_of(icon->mask, icon->width, icon->height, PixelFormat::Monochrome);
        colour = bitmap_of(icon->colour, icon->width, icon->height, PixelFormat::Colour);
        if (!mask || !colour) {
            // One of the two may have been created before the other failed, so both are passed on
            // for deletion.
            DeleteObject(mask);
            DeleteObject(colour);
            return FALSE;
        }
    } else {
        std::vector<uint32_t> both;
        try {
            // Stacks the AND image above the XOR image, the layout create_icon splits, so a 32 by
            // 32 icon comes back as a 32 by 64 mask.
            both = icon->mask;
            both.insert(both.end(), icon->colour.begin(), icon->colour.end());
        } catch (const std::bad_alloc&) {
            return FALSE;
        }
        mask = bitmap_of(both, icon->width, icon->height * 2, PixelFormat::Monochrome);
        if (!mask)
            return FALSE;
    }
    info->fIcon = icon->is_icon ? TRUE : FALSE;
    // Icons report their centre whatever hotspot was stored, 16 and 16 for a 32 by 32 one; cursors
    // report the stored values.
    info->xHotspot = icon->is_icon ? static_cast<DWORD>(icon->width / 2) : icon->hotspot_x;
    info->yHotspot = icon->is_icon ? static_cast<DWORD>(icon->height / 2) : icon->hotspot_y;
    info->hbmMask = mask;
    info->hbmColor = colour;
    return TRUE;
}

BOOL DestroyIcon(HICON handle) {
    if (!icon_from_handle(handle))
        return FALSE;
    // Shared icons (the loader's) live as long as the resources they were loaded
    // from: destroying one is allowed and does nothing.
    if (handles().is_permanent(raw_handle(handle)))
        return TRUE;
    // Sent before the removal, while the handle still names a live icon.
    notify_release(handle);
    delete static_cast<Icon*>(handles().remove(raw_handle(handle), ObjectKind::Icon));
    return TRUE;
}

bool pn::gdi::add_icon_size(HICON icon_handle, int width, int height, std::function<HICON()> make) {
    Icon* icon = icon_from_handle(icon_handle);
    if (!icon || width <= 0 || height <= 0 || !make)
        return false;
    try {
        icon->other_sizes.push_back(Icon::Image{width, height, std::move(make), false, false, {}, {}});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

namespace {

// The pixels of the image its source makes now, or false; a source that gives
// another size than it promised is taken as unreadable.
bool pixels_of(const Icon::Image& image, std::vector<uint32_t>& mask, std::vector<uint32_t>& colour) {
    const HICON made = image.make ? image.make() : nullptr;
    Icon* source = icon_from_handle(made);
    bool fits = source && source->width == image.width && source->height == image.height &&
                source->colour.size() == source->mask.size();
    if (fits) {
        mask = std::move(source->mask);
        colour = std::move(source->colour);
    }
    if (made)
        DestroyIcon(made);
    return fits;
}

} // namespace

bool pn::gdi::make_icon_image(const Icon::Image& image) {
    if (image.made || image.unreadable)
        return image.made;
    image.made = pixels_of(image, image.mask, image.colour);
    image.unreadable = !image.made;
    return image.made;
}

void pn::gdi::for_each_icon_image(
    const Icon& icon, const std::function<bool(int, int)>& wanted,
    const std::function<void(int, int, const std::vector<uint32_t>&, const std::vector<uint32_t>&)>& use) {
    if (wanted(icon.width, icon.height))
        use(icon.width, icon.height, icon.mask, icon.colour);
    for (const Icon::Image& image : icon.other_sizes) {
        if (image.unreadable || !wanted(image.width, image.height))
            continue;
        if (image.made) {
            use(image.width, image.height, image.mask, image.colour);
            continue;
        }
        std::vector<uint32_t> mask;
        std::vector<uint32_t> colour;
        if (pixels_of(image, mask, colour))
            use(image.width, image.height, mask, colour);
        else
            image.unreadable = true;
    }
}

// Removes the permanent icons that DestroyIcon leaves alone. Any other handle is ignored, so a
// counted icon cannot be deleted this way.
void pn::gdi::destroy_permanent_icon(HICON handle) {
    if (!handles().is_permanent(raw_handle(handle)) || !icon_from_handle(handle))
        return;
    notify_release(handle);
    delete static_cast<Icon*>(handles().remove_permanent(raw_handle(handle), ObjectKind::Icon));
}

HICON CopyIcon(HICON handle) {
    const Icon* icon = icon_from_handle(handle);
    if (!icon)
        return nullptr;
    auto* copy = new (std::nothrow) Icon;
    if (!copy)
        return nullptr;
    // The assignment duplicates the pixel vectors and can run out of memory after the object
    // itself was made, so the object has to be deleted on that path.
    try {
        *copy = *icon;
    } catch (const std::bad_alloc&) {
        delete copy;
        return nullptr;
    }
    const uintptr_t added = handles().add(ObjectKind::Icon, copy);
    if (added == 0) {
        delete copy;
        return nullptr;
    }
    return make_handle<HICON>(added);
}

// Draws at the system size whatever the icon's own size is, so a larger or smaller icon is scaled
// or replaced by a better fitting image.
BOOL DrawIcon(HDC dc, int x, int y, HICON handle) {
    const Icon* icon = icon_from_handle(handle);
    if (!icon || !dc_from_handle(dc))
        return FALSE;
    return draw_icon(dc, x, y, handle, *icon, system_icon_size(), system_icon_size(), DI_NORMAL) ? TRUE
                                                                                                 : FALSE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON handle, int width, int height, UINT, HBRUSH, UINT flags) {
    const Icon* icon = icon_from_handle(handle);
    if (!icon || !dc_from_handle(dc))
        return FALSE;
    // Each direction is filled in on its own: width 0 and height 64 without DI_DEFAULTSIZE draws a
    // 32 by 32 icon 32 wide and 64 high. The fallback is the main image's size, not that of an
    // added one.
    if (width == 0)
        width = (flags & DI_DEFAULTSIZE) ? system_icon_size() : icon->width;
    if (height == 0)
        height = (flags & DI_DEFAULTSIZE) ? system_icon_size() : icon->height;
    // With neither bit set, draw_icon would match none of its cases and draw nothing, so such a
    // call is taken as a normal draw.
    if ((flags & DI_NORMAL) == 0)
        flags |= DI_NORMAL;
    return draw_icon(dc, x, y, handle, *icon, width, height, flags) ? TRUE : FALSE;
}
