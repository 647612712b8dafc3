// The drawing objects behind GDI handles. Each lives in the handle table under
// its kind; stock objects are permanent entries made on first use. Brushes and
// icons keep their own copies of the pixels they were made from, so the bitmap
// a caller made them from may be deleted at once.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <platform/wintypes.h>
#include <platform/winconst.h>

#include "core/handle_table.h"
#include "gdi/scale.h"
#include "raster/held_surface.h"
#include "raster/pixel_memory.h"
#include "raster/surface.h"

namespace pn::gdi {

enum class PixelFormat : uint8_t {
    Monochrome, // pixels are only 0x000000 or 0xFFFFFF
    Colour,
};

class Bitmap {
public:
    PixelFormat format = PixelFormat::Colour;
    HDC selected_into = nullptr; // a bitmap is selected into at most one context
    // A bitmap made compatible with a scaled context holds device pixels: its
    // surface is the scaled size, and programs see logical_width() by
    // logical_height(). At a fractional scale it also takes the phase of the
    // context's origin: its logical (0, 0) lies at logical `phase` of its own
    // surface, whose first edge(phase) device columns and rows stay unused, so
    // that its logical pixels cover the same device pixels as they will where it
    // is copied to, and the copy moves device pixels one for one.
    Scale scale;
    POINT phase{0, 0};

    // Takes ownership of pixels from raster::acquire_pixels.
    explicit Bitmap(const raster::Surface& surface) : m_pixels(surface) {}
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // The pixels, and the fills held back over them: every drawing call asks
    // them for the area it touches (raster/held_surface.h). Const, as writing
    // held pixels out changes nothing anyone can observe.
    raster::HeldSurface& pixels() { return m_pixels; }
    const raster::HeldSurface& pixels() const { return m_pixels; }
    int width() const { return m_pixels.width(); }
    int height() const { return m_pixels.height(); }
    int logical_width() const { return scale.logical_edge(width()) - phase.x; }
    int logical_height() const { return scale.logical_edge(height()) - phase.y; }

private:
    raster::HeldSurface m_pixels;
};

struct Brush {
    UINT style = BS_SOLID; // BS_SOLID, BS_NULL or BS_PATTERN
    COLORREF colour = 0;
    // BS_PATTERN: the tile, stored repeated side by side to pattern_stride pixels
    // per row so that filling a long row takes few copies.
    std::vector<uint32_t> pattern;
    int pattern_width = 0;
    int pattern_height = 0;
    int pattern_stride = 0;
    // The tile as a scaled context draws it: each logical pixel repeated over
    // the device pixels it covers, for one scale and one phase of the brush
    // origin (at a fractional scale the device widths depend on it). Made on
    // first use, kept until another scale or phase asks.
    struct ScaledTile {
        int dots = 0;
        int phase_x = 0;
        int phase_y = 0;
        int width = 0; // device pixels of one period
        int height = 0;
        std::vector<uint32_t> pixels;
    };
    mutable ScaledTile scaled;
};

struct Pen {
    UINT style = PS_SOLID; // PS_SOLID or PS_NULL; other dash styles draw solid
    int width = 0;         // 0 and 1 both draw one pixel
    COLORREF colour = 0;
};

struct Font {
    LOGFONTA record{};
    // Kept for the text engine: what the record resolved to, good while the
    // engine's font generation is still `resolved_generation` (0: never). A
    // caption makes a text call per character with the same font.
    mutable const void* resolved[2] = {nullptr, nullptr};
    mutable uint64_t resolved_generation = 0;
};

inline const Font* font_from_handle(HFONT font) {
    return lookup<Font>(font, ObjectKind::Font);
}

// Counts the font objects deleted: what a caller kept by a font's handle (a
// handle is never given out twice) is still that font's while this stays the
// same. Inline: a caption drawn a character at a time reads it on every call.
inline uint64_t fonts_deleted = 0;

// The system's icon sizes, in pixels: what DrawIcon draws, what the loaders
// choose from an icon group and what the system metrics report.
inline constexpr int kSystemIconSize = 32;
inline constexpr int kSmallIconSize = 16;

struct Icon {
    bool is_icon = true;
    DWORD hotspot_x = 0;
    DWORD hotspot_y = 0;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> mask;   // AND image, width * height
    std::vector<uint32_t> colour; // XOR image; empty for a monochrome icon
    PixelFormat colour_format = PixelFormat::Colour;
    // The group's images of other sizes (the loader's icons): a drawing whose
    // device size one of them fits better, a scaled context's, draws that one.
    // Most are never drawn (a group goes up to 256 by 256), so each is made
    // from its source the first time it is drawn and only then held.
    struct Image {
        int width = 0;
        int height = 0;
        // A counted icon of this size, which the image takes the pixels of;
        // null when the source is gone or unreadable.
        std::function<HICON()> make;
        mutable bool made = false;
        mutable bool unreadable = false; // tried once and failed: not tried again
        mutable std::vector<uint32_t> mask;
        mutable std::vector<uint32_t> colour;
    };
    std::vector<Image> other_sizes;
};

// The image's pixels, made now if they were not yet; false (the pixels empty)
// when they cannot be made.
bool make_icon_image(const Icon::Image& image);
// Calls `use` with each of the icon's images (width, height, mask, colour)
// that `wanted` takes by its size, the main one first. An image not made yet
// is made for the call only and not kept, for a reader that copies every size
// once (the desktop's icon).
void for_each_icon_image(
    const Icon& icon, const std::function<bool(int, int)>& wanted,
    const std::function<void(int, int, const std::vector<uint32_t>&, const std::vector<uint32_t>&)>& use);

// Inline, as the handle table's lookup is: drawing calls make these on every call.
inline Bitmap* bitmap_from_handle(HBITMAP bitmap) {
    return lookup<Bitmap>(bitmap, ObjectKind::Bitmap);
}
inline Brush* brush_from_handle(HBRUSH brush) {
    return lookup<Brush>(brush, ObjectKind::Brush);
}
inline Pen* pen_from_handle(HPEN pen) {
    return lookup<Pen>(pen, ObjectKind::Pen);
}
inline Icon* icon_from_handle(HICON icon) {
    return lookup<Icon>(icon, ObjectKind::Icon);
}

// The font record behind a font handle, for the text layer; nullptr for a handle
// that is not a live font.
inline const LOGFONTA* font_record(HFONT font) {
    const Font* object = font_from_handle(font);
    return object ? &object->record : nullptr;
}

// A new counted bitmap of that size and format, its pixels zeroed unless the
// caller asks for unspecified contents; null when the size is not positive or
// too large to allocate.
HBITMAP create_bitmap(int width, int height, PixelFormat format,
                      raster::PixelContents contents = raster::PixelContents::Zeroed);

// An icon from a mask and an optional colour bitmap (CreateIconIndirect's
// rules); a permanent icon is one that DestroyIcon leaves alone (the loader's
// shared icons).
HICON create_icon(const ICONINFO* info, Lifetime lifetime);
// Gives `icon` another image, of another size, that `make` gives the pixels of
// when the image is first drawn; false (and nothing changed) when it cannot.
bool add_icon_size(HICON icon, int width, int height, std::function<HICON()> make);
// Destroys a permanent icon (for the loader, whose shared icons go with the
// resources they came from); its handle is stale afterwards. Nothing for any
// other handle.
void destroy_permanent_icon(HICON icon);

// Stock objects by their GetStockObject index; null for an index that names none.
HGDIOBJ stock_object(int index);

// The screen as the drawing system reports it through GetDeviceCaps: what the
// program sees, in its own pixels. The display layer calls this when a display
// is chosen; until then 32 bits and 96 dots per inch. The stock fonts follow the
// dots per inch.
void set_screen_caps(int bits_per_pixel, int dots_per_inch_x, int dots_per_inch_y);
void set_screen_size(int width, int height);
struct ScreenCaps {
    int bits_per_pixel = 32;
    int dots_per_inch_x = 96;
    int dots_per_inch_y = 96;
    int width = 1920;
    int height = 1080;
    // The scale that the window system shows top-level windows at: identity
    // for a program that declared density awareness or on a screen of 96 dots
    // per inch or fewer.
    Scale window_scale;
};
const ScreenCaps& screen_caps();
void set_window_scale(Scale scale);
// A size that the window system draws at 96 dots per inch, at the dots per
// inch the program sees (so unchanged for one that declared nothing), rounded.
inline int scaled_metric(int size) {
    const int dots = screen_caps().dots_per_inch_y;
    return dots == Scale::kLogicalDots ? size : (size * dots + Scale::kLogicalDots / 2) / Scale::kLogicalDots;
}
// Whether the program declared that it handles the screen's density itself
// (SetProcessDPIAware). The display layer reads it when it publishes the screen.
bool density_aware();
void set_density_aware(bool aware);

// A menu entry's check mark or pop-up arrow, centred in `cell` (the context's
// pixels) and drawn at the screen's resolution, as the frame controls are.
enum class MenuMark { Check, Arrow };
bool draw_menu_mark(HDC dc, const RECT& cell, MenuMark mark, COLORREF colour);

// The system colours that edges and frame controls are drawn in. The window
// system installs its GetSysColor here; until then a fixed classic scheme.
using SystemColourSource = COLORREF (*)(int index);
void set_system_colour_source(SystemColourSource source);
COLORREF system_colour(int index);

// Called with every drawing object or context handle just before it goes away,
// so that wrappers kept per handle (the framework's temporary objects) can be
// dropped with it.
using ReleaseListener = void (*)(void* handle);
void set_release_listener(ReleaseListener listener);
void notify_release(void* handle);

} // namespace pn::gdi
