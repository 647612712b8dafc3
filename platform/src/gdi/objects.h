// The drawing objects behind GDI handles. Each lives in the handle table under
// its kind; stock objects are permanent entries made on first use. Brushes and
// icons keep their own copies of the pixels they were made from, so the bitmap
// a caller made them from may be deleted at once.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <platform/wintypes.h>
#include <platform/winconst.h>

#include "core/handle_table.h"
#include "gdi/scale.h"
#include "raster/coverage.h"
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
    explicit Bitmap(const raster::Surface& surface) : m_surface(surface) {}
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    ~Bitmap();

    // The pixels, as every drawing call must see them: pixels held back are
    // written out first.
    const raster::Surface& surface() const {
        if (m_held_count != 0)
            write_held();
        return m_surface;
    }
    // The pixels, for a call that reads and writes nothing outside `area`
    // (surface coordinates): only the held pixels inside it are written out.
    // A banner's text and icon cover a small part of its fill, so most of a
    // wide gradient need never be written to the bitmap at all.
    const raster::Surface& surface_within(const raster::IntRect& area) const {
        if (m_held_count != 0)
            write_held_within(area);
        return m_surface;
    }
    // The same for a call that writes every pixel of `area` and reads none:
    // held pixels there need not be written out first.
    const raster::Surface& surface_to_overwrite(const raster::IntRect& area) const {
        if (m_held_count != 0 && !narrow_to_leave(area))
            write_held_within(area);
        return m_surface;
    }
    int width() const { return m_surface.width; }
    int height() const { return m_surface.height; }
    int logical_width() const { return scale.logical_edge(m_surface.width) - phase.x; }
    int logical_height() const { return scale.logical_edge(m_surface.height) - phase.y; }
    bool holds_pixels() const { return m_held_count != 0; }
    // The pixels as they stand, held ones not written out: for a caller that
    // asks surface_within() for each area before it touches it.
    const raster::Surface& surface_as_it_stands() const { return m_surface; }

    // A solid fill of one column, `column` (inside the bitmap), held back when it
    // continues the columns held so far and written out with them later: a
    // band-by-band gradient across a wide bitmap fills one-pixel columns side by
    // side, and written one by one each pixel of a column lands on a cache line of
    // its own. Written as rows, the same pixels cost a fraction of that.
    void fill_column(const raster::IntRect& column, uint32_t pixel);
    // A solid fill of one row, `row` (inside the bitmap), held back in the same
    // way: a band-by-band gradient down a bitmap. Held, most of a wide left
    // banner's pixels reach only the window, as a fill there, never the bitmap.
    void fill_row(const raster::IntRect& row, uint32_t pixel);
    // Makes room for a fill of `area` (inside the bitmap) whose rows are all the
    // same: the caller writes area.width() pixels of the row there, and they are
    // held back as if written to every row. Null when no room can be had; the
    // caller then writes the rows itself.
    uint32_t* hold_rows(const raster::IntRect& area) { return hold(area, HeldAxis::Across); }
    // The same for a fill whose rows are each one colour: the caller writes
    // area.height() pixels, one for each row from area.top on.
    uint32_t* hold_bands_down(const raster::IntRect& area) { return hold(area, HeldAxis::Down); }
    // Copies the pixels at (read_x, read_y) of this bitmap to `area` of `target`,
    // a surface with pixels of its own; the read lies inside the bitmap. Held
    // pixels are read from where they are held, so a copy to the screen takes
    // one pass over memory instead of three.
    void copy_to(const raster::Surface& target, const raster::IntRect& area, int read_x, int read_y) const;
    // Lays `pixel` over `area` (inside the bitmap) through `coverage`, whose
    // rows lie `coverage_stride` apart (0 keeps a pixel, 255 replaces it).
    // Over narrow rows held down, each one colour, the coverage is kept and
    // laid on wherever those rows are written, here or in a copy: a left
    // banner's text then reaches the window in the same pass as its fill, and
    // the bitmap is never written at all.
    // Const, as writing held pixels out is.
    // The area comes as its four edges: a glyph's are worked out one by one,
    // and taking them as a rectangle in memory would have the compiler build it
    // first and read each edge back out of it.
    void blend(int left, int top, int right, int bottom, const uint8_t* coverage, ptrdiff_t coverage_stride,
               uint32_t pixel) const {
        // Inline, the common case: a glyph inside the rows where the last one
        // was kept, kept too where there is room already.
        HeldCoverage& held = m_coverage;
        const raster::IntRect& window = m_hold_window;
        const size_t bytes = static_cast<size_t>(right - left) * static_cast<size_t>(bottom - top);
        if (left >= window.left && right <= window.right && top >= window.top && bottom <= window.bottom &&
            coverage_stride == right - left && held.used + bytes <= held.capacity &&
            held.blend_count < held.blend_capacity) {
            HeldBlend& kept = held.blends[held.blend_count++];
            store_edges(kept.area, left, top, right, bottom);
            kept.coverage = held.used;
            kept.pixel = pixel;
            raster::copy_coverage(held.bytes.get() + held.used, coverage, bytes);
            held.used += bytes;
            return;
        }
        raster::IntRect area;
        store_edges(area, left, top, right, bottom);
        blend_any(area, coverage, coverage_stride, pixel);
    }
    // Writes a rectangle's edges as two halves, from the registers. Written
    // as four integers, they are read back in halves (the width and height
    // of a glyph are taken two at a time) by loads that cannot take their
    // bytes from narrower stores still in flight and wait for the cache; and
    // the compiler may pack the four into a vector register first and take
    // each edge back out of it for the tests above.
    static void store_edges(raster::IntRect& rect, int left, int top, int right, int bottom) {
        static_assert(sizeof(raster::IntRect) == 2 * sizeof(uint64_t));
        const auto pair = [](int first, int second) {
            const uint64_t low = static_cast<uint32_t>(first), high = static_cast<uint32_t>(second);
            return std::endian::native == std::endian::little ? low | high << 32 : high | low << 32;
        };
        const uint64_t corner = pair(left, top), far = pair(right, bottom);
        auto* edges = reinterpret_cast<unsigned char*>(&rect);
        std::memcpy(edges, &corner, sizeof corner);
        std::memcpy(edges + sizeof corner, &far, sizeof far);
    }
    // Rows held down up to this wide are written out whole (see blend).
    static constexpr int kWholeRows = 256;

private:
    // The runs of columns of one held row that have been written out, each
    // [left, right), in order and apart. Two: a left banner's text and its edge
    // line lie at opposite ends of a row, and one run spanning both would write
    // out the whole row between them.
    struct Written {
        struct Run {
            int left = 0;
            int right = 0;
        };
        Run runs[2];
        int count = 0;
    };

    // What m_held_pixels gives: one pixel per column, the same in every row
    // (Across), or one pixel per row, the same in every column (Down).
    enum class HeldAxis : uint8_t { Across, Down };

    uint32_t* hold(const raster::IntRect& area, HeldAxis axis);
    // Writes the held pixels of row y, columns [from, to), to out.
    void put_held(uint32_t* out, int y, int from, int to) const;
    // Calls piece(from, to, held) for each part of [left, right), left to right:
    // held for the held columns outside the written runs, not for the runs.
    template <typename Piece>
    static void for_each_piece(const Written& written, int left, int right, Piece&& piece);
    // Writes out the held pixels of row y in [from, to) that are not yet, and
    // records them as written.
    void write_run(int y, Written& written, int from, int to) const;
    // Const: writing held pixels out changes nothing anyone can observe.
    void write_held() const;
    void write_held_within(const raster::IntRect& area) const;
    // Columns at one side down every held row (the edge line of a left or
    // right banner) leave the held rows narrower and every row still whole,
    // so nothing else need be written for them. False, changing nothing, for
    // any other area.
    bool narrow_to_leave(const raster::IntRect& part) const;
    // Whether growing the held buffer keeps the pixels held so far.
    enum class HeldContents : uint8_t { Dropped, Kept };
    bool ensure_held_capacity(int count, HeldContents contents = HeldContents::Dropped);
    // Whether one more column or row fits the hold, growing its buffer if need be.
    bool room_for_one_more();
    // Narrow rows held down are written out whole, each at the first call that
    // needs it: a row is then either held or written, and the written ones
    // are kept as a few runs of rows.
    bool writes_whole_rows() const {
        return m_held_count != 0 && m_held_axis == HeldAxis::Down && m_held.right - m_held.left <= kWholeRows;
    }
    // Calls piece(from, to, held) for each part of the rows [top, bottom), top
    // to bottom: held for rows still held, not for rows written out or outside
    // the held ones.
    template <typename Piece> void for_each_row_piece(int top, int bottom, Piece&& piece) const;
    // Starts the record of written runs, every held row unwritten. False when
    // there is no memory for it.
    bool start_written() const;
    // Writes out the held rows of [top, bottom) that are not yet, whole, with
    // the coverage held over them.
    void write_rows(int top, int bottom) const;
    void blend_any(const raster::IntRect& area, const uint8_t* coverage, ptrdiff_t coverage_stride,
                   uint32_t pixel) const;
    // Keeps the coverage of `area` to lay on later; false, keeping nothing, when
    // there is no room for it.
    bool hold_blend(const raster::IntRect& area, const uint8_t* coverage, ptrdiff_t coverage_stride,
                    uint32_t pixel) const;
    // Lays the coverage held over the rows of `source` that are still held onto
    // `target`, where this bitmap's pixel (x, y) is target pixel (x + dx, y + dy).
    void lay_held_blends(const raster::Surface& target, const raster::IntRect& source, int dx, int dy) const;
    void copy_whole_rows_to(const raster::Surface& target, const raster::IntRect& area, int read_x,
                            int read_y) const;
    void forget_whole_rows() const {
        m_coverage.blend_count = 0;
        m_coverage.used = 0;
        m_written_row_count = 0;
        m_hold_window = {};
        m_blends_meet_written = false;
    }
    // The unwritten held rows around [top, bottom), whole: where blend() may
    // keep a glyph without asking further.
    raster::IntRect unwritten_rows_around(int top, int bottom) const;
    // True when any row of [top, bottom) is written out.
    bool rows_written_within(int top, int bottom) const {
        for (int index = 0; index < m_written_row_count; ++index)
            if (m_written_rows[index].top < bottom && m_written_rows[index].bottom > top)
                return true;
        return false;
    }
    raster::IntRect held_rect() const {
        if (m_held_axis == HeldAxis::Down)
            return {m_held.left, m_held.top, m_held.right, m_held.top + m_held_count};
        return {m_held.left, m_held.top, m_held.left + m_held_count, m_held.bottom};
    }

    raster::Surface m_surface;
    // Held pixels, across: m_held_count columns from m_held.left on, each from
    // m_held.top to m_held.bottom, every row of them given by m_held_pixels.
    // Down: m_held_count rows from m_held.top on, each from m_held.left to
    // m_held.right in the one colour m_held_pixels gives for it.
    mutable raster::IntRect m_held;
    HeldAxis m_held_axis = HeldAxis::Across;
    mutable int m_held_count = 0;
    std::unique_ptr<uint32_t[]> m_held_pixels;
    int m_held_capacity = 0;
    // Once a call has asked for part of the held pixels, each held row records
    // the runs of it that have been written out (at most two, so the hull of
    // the nearer ones); the rest of the row is still only held. Null until then.
    mutable std::unique_ptr<Written[]> m_written;
    mutable int m_written_capacity = 0;
    mutable bool m_partly_written = false;
    // Coverage laid over held rows and on no pixel yet, in the order it came:
    // a held row takes every part that crosses it when it is written.
    struct HeldBlend {
        raster::IntRect area;
        size_t coverage = 0; // into HeldCoverage::bytes, area.width() bytes a row
        uint32_t pixel = 0;
    };
    struct HeldCoverage {
        std::unique_ptr<HeldBlend[]> blends;
        size_t blend_count = 0;
        size_t blend_capacity = 0;
        std::unique_ptr<uint8_t[]> bytes;
        size_t used = 0;
        size_t capacity = 0;
    };
    // A banner makes a bitmap for every paint: the storage goes from each one
    // to the next instead of being allocated anew (see ~Bitmap).
    static HeldCoverage& spare_coverage();
    void give_back_coverage();
    mutable HeldCoverage m_coverage;
    // The runs of rows written out while rows are held whole, [top, bottom),
    // in order and apart.
    struct RowRun {
        int top = 0;
        int bottom = 0;
    };
    static constexpr int kMaxRowRuns = 8;
    mutable RowRun m_written_rows[kMaxRowRuns];
    mutable int m_written_row_count = 0;
    // Where the last glyph was kept: held rows, none written, all columns held.
    // Set only while coverage is kept; empty (all zeros: no glyph lies inside
    // it) once rows are written or the coverage is let go.
    mutable raster::IntRect m_hold_window;
    // Rows written out since coverage was kept: some of it may lie on
    // written rows, which must not take it twice.
    mutable bool m_blends_meet_written = false;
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
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<uint32_t> mask;
        std::vector<uint32_t> colour;
    };
    std::vector<Image> other_sizes;
};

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
// Gives `icon` another image, of another size, from a mask and a colour bitmap
// as create_icon takes them; false (and nothing changed) when it cannot.
bool add_icon_size(HICON icon, const ICONINFO* info);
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
