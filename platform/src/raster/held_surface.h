// A surface that may hold fills back. A fill whose rows are all alike (bands
// across, or one colour per row down) is kept as one row and written out only
// where later drawing lands, block by block, so that a wide banner's fill
// crosses memory once, in the copy to the window; text over rows held
// down is kept too and laid on where those rows are written. docs/held-rows.md
// says what is held, when it is let go, what it buys and what guards it.
//
// Every drawing call reaches the pixels through writable(), naming the area it
// touches; a copy out (copy_to) reads held pixels from where they are held.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <variant>

#include "raster/coverage.h"
#include "raster/surface.h"

namespace pn::raster {

class HeldSurface {
public:
    // What is held back. Each state has its invariants, checked wherever the
    // state changes (see set_state).
    enum class State : uint8_t {
        Plain,            // nothing: the surface has every pixel
        RowsAcross,       // columns, one pixel each, the same in every held row
        RowsDown,         // rows, one colour each
        TextOverRowsDown, // rows held down with glyph coverage kept over them
    };
    // How a call uses the area it asks for.
    enum class Use : uint8_t {
        ReadAndWrite, // held pixels in the area are written out first
        Overwrite,    // every pixel is written and none read: held ones need not be
    };

    // Takes the pixels; the owner gives them back (see release()).
    explicit HeldSurface(const Surface& surface) : m_surface(surface) {}
    HeldSurface(const HeldSurface&) = delete;
    HeldSurface& operator=(const HeldSurface&) = delete;
    ~HeldSurface();

    // The pixels, for a call that reads and writes nothing outside `area`
    // (surface coordinates): the held pixels inside it are written out first.
    // A banner's text and icon cover a small part of its fill, so most of a
    // wide gradient need never be written at all. An area that covers all
    // that is held lets it all go; an empty one writes nothing, for a caller
    // that asks again for each part before it touches it.
    const Surface& writable(const IntRect& area, Use use = Use::ReadAndWrite) const {
        // Inline, the empty area too: a caption asks for the surface once per
        // character before it asks for each glyph's part of it.
        if (holds() && !area.empty() && !(use == Use::Overwrite && narrow_to_leave(area)))
            write_held_within(area);
        return m_surface;
    }
    // The same for the whole surface: nothing stays held.
    const Surface& writable() const {
        if (holds())
            write_held();
        return m_surface;
    }
    int width() const { return m_surface.width; }
    int height() const { return m_surface.height; }
    bool holds() const { return !std::holds_alternative<Plain>(m_hold.kind); }
    State state() const { return static_cast<State>(m_hold.kind.index()); }

    // A solid fill of one column, `column` (inside the surface), held back when it
    // continues the columns held so far and written out with them later: a
    // band-by-band gradient across a wide bitmap fills one-pixel columns side by
    // side, and written one by one each pixel of a column lands on a cache line of
    // its own. Written as rows, the same pixels cost a fraction of that.
    void fill_column(const IntRect& column, uint32_t pixel);
    // A solid fill of one row, `row` (inside the surface), held back in the same
    // way: a band-by-band gradient down a bitmap. Held, most of a wide left
    // banner's pixels reach only the window, as a fill there, never the bitmap.
    void fill_row(const IntRect& row, uint32_t pixel);
    // Makes room for a fill of `area` (inside the surface) whose rows are all the
    // same: the caller writes area.width() pixels of the row there, and they are
    // held back as if written to every row. Null when no room can be had; the
    // caller then writes the rows itself.
    uint32_t* hold_rows(const IntRect& area) { return hold(area, Direction::Across); }
    // The same for a fill whose rows are each one colour: the caller writes
    // area.height() pixels, one for each row from area.top on.
    uint32_t* hold_bands_down(const IntRect& area) { return hold(area, Direction::Down); }
    // Copies the pixels at (read_x, read_y) of this surface to `area` of
    // `target`, a surface with pixels of its own; the read lies inside this one. Held
    // pixels are read from where they are held, so a copy to the screen takes
    // one pass over memory instead of three.
    void copy_to(const Surface& target, const IntRect& area, int read_x, int read_y) const;
    // Lays `pixel` over `area` (inside the surface) through `coverage`, whose
    // rows lie `coverage_stride` apart (0 keeps a pixel, 255 replaces it).
    // Over rows held down, each one colour, the coverage is kept and
    // laid on wherever those rows are written, here or in a copy: a left
    // banner's text then reaches the window in the same pass as its fill, and
    // the surface is never written at all.
    // Const, as writing held pixels out is.
    // The area comes as its four edges: a glyph's are worked out one by one,
    // and taking them as a rectangle in memory would have the compiler build it
    // first and read each edge back out of it.
    void blend(int left, int top, int right, int bottom, const uint8_t* coverage, ptrdiff_t coverage_stride,
               uint32_t pixel) const {
        // Inline, the common case: a glyph inside the rows where the last one
        // was kept, kept too where there is room already.
        const TextOverDown* text = std::get_if<TextOverDown>(&m_hold.kind);
        HeldCoverage& held = m_hold.coverage;
        const size_t bytes = static_cast<size_t>(right - left) * static_cast<size_t>(bottom - top);
        if (text && left >= text->window.left && right <= text->window.right && top >= text->window.top &&
            bottom <= text->window.bottom && coverage_stride == right - left &&
            held.used + bytes <= held.capacity && held.blend_count < held.blend_capacity) {
            HeldBlend& kept = held.blends[held.blend_count++];
            store_edges(kept.area, left, top, right, bottom);
            kept.coverage = held.used;
            kept.pixel = pixel;
            copy_coverage(held.bytes.get() + held.used, coverage, bytes);
            held.used += bytes;
            return;
        }
        IntRect area;
        store_edges(area, left, top, right, bottom);
        blend_any(area, coverage, coverage_stride, pixel);
    }
    // Writes a rectangle's edges as two halves, from the registers. Written
    // as four integers, they are read back in halves (the width and height
    // of a glyph are taken two at a time) by loads that cannot take their
    // bytes from narrower stores still in flight and wait for the cache; and
    // the compiler may pack the four into a vector register first and take
    // each edge back out of it for the tests above.
    static void store_edges(IntRect& rect, int left, int top, int right, int bottom) {
        static_assert(sizeof(IntRect) == 2 * sizeof(uint64_t));
        const auto pair = [](int first, int second) {
            const uint64_t low = static_cast<uint32_t>(first), high = static_cast<uint32_t>(second);
            return std::endian::native == std::endian::little ? low | high << 32 : high | low << 32;
        };
        const uint64_t corner = pair(left, top), far = pair(right, bottom);
        auto* edges = reinterpret_cast<unsigned char*>(&rect);
        std::memcpy(edges, &corner, sizeof corner);
        std::memcpy(edges + sizeof corner, &far, sizeof far);
    }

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
    // A run of rows written out while rows are held whole, [top, bottom).
    struct RowRun {
        int top = 0;
        int bottom = 0;
    };
    static constexpr int kMaxRowRuns = 8;

    // What each state holds; Hold::pixels gives the held pixels of all but
    // Plain, one per column from area.left on (rows held across) or one per row
    // from area.top on (rows held down).
    struct Plain {};
    // Once a call has asked for part of the rows, Hold::written has the runs
    // of columns written out of every held row (at most two, so the hull of
    // the nearer ones); the rest of a row is still only held.
    struct Across {
        IntRect area;
        bool partly_written = false;
    };
    // Each row is either held or written out whole, the written ones
    // `written_count` runs, in order and apart: a few calls over a strip held
    // down touch whole rows (an icon) or whole columns (an edge line), and the
    // text over the rest is kept (TextOverDown). Keeping account of pieces of
    // rows would cost more than filling them, and would leave each glyph of a
    // turned caption, whose rows no other glyph of its line shares, to write a
    // block of its rows.
    struct Down {
        IntRect area;
        RowRun written[kMaxRowRuns];
        int written_count = 0;
    };
    // Rows down with the coverage of glyphs kept over them (Hold::coverage, in
    // the order it came: a held row takes every part that crosses it when it
    // is written).
    struct TextOverDown : Down {
        // Where the last glyph was kept: held rows, none written, all columns
        // held; empty once rows are written.
        IntRect window;
        // Rows written out since coverage was kept: some of it may lie on
        // written rows, which must not take it twice.
        bool meets_written = false;
    };
    // In the order of State.
    using Kind = std::variant<Plain, Across, Down, TextOverDown>;
    static_assert(
        std::is_same_v<std::variant_alternative_t<size_t(State::RowsAcross), Kind>, Across> &&
        std::is_same_v<std::variant_alternative_t<size_t(State::TextOverRowsDown), Kind>, TextOverDown>);

    struct HeldBlend {
        IntRect area;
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
    // The state and the storage it uses, kept from one hold to the next.
    struct Hold {
        Kind kind;
        std::unique_ptr<uint32_t[]> pixels;
        int pixel_capacity = 0;
        std::unique_ptr<Written[]> written; // one for each held row, while partly written
        int written_capacity = 0;
        HeldCoverage coverage; // blends only in TextOverDown
    };
    // A new hold of `area`, nothing of it written.
    template <typename K> static K holding(const IntRect& area) {
        K kind;
        kind.area = area;
        return kind;
    }
    // Moves to `kind`, checking what it requires.
    template <typename K> K& enter(const K& kind) const;
    // Checks the invariants of the state the surface is in.
    void check_state() const;
    // Lets go of everything held, written out or not, and of the text over it.
    void let_go() const;
    // The held area; empty when nothing is held.
    IntRect held_rect() const;
    // Rows held down, with or without text over them; null otherwise.
    Down* rows_down() const;

    // Which way the rows of a new hold are alike.
    enum class Direction : uint8_t { Across, Down };
    uint32_t* hold(const IntRect& area, Direction direction);
    // Where the pixels of a piece are now: still only in the hold, or in the
    // surface (written out, or never held).
    enum class PieceFrom : uint8_t { Surface, Held };
    // Calls piece(from, to, from_where) for each part of [left, right), left to
    // right: Held for the held columns outside the written runs, not for the runs.
    template <typename Piece>
    static void for_each_piece(const Written& written, int left, int right, Piece&& piece);
    // Writes out the held pixels of row y in [from, to) that are not yet, and
    // records them as written.
    void write_run(const Across& held, int y, Written& written, int from, int to) const;
    // Writes the held pixels of columns [from, to) of rows held across to out.
    void put_across(const Across& held, uint32_t* out, int from, int to) const;
    // Const: writing held pixels out changes nothing anyone can observe.
    void write_held() const;
    void write_held_within(const IntRect& area) const;
    // Columns at one side down every held row (the edge line of a left or
    // right banner) leave the held rows narrower and every row still whole,
    // so nothing else need be written for them. False, changing nothing, for
    // any other area.
    bool narrow_to_leave(const IntRect& part) const;
    // Makes room for `count` held pixels, keeping the first `kept` of them.
    bool ensure_held_capacity(int count, int kept = 0);
    // Whether one more column or row fits a hold of `count`, growing its
    // buffer if need be.
    bool room_for_one_more(int count);
    // Calls piece(from, to, from_where) for each part of the rows [top, bottom),
    // top to bottom: Held for rows still held, not for rows written out or
    // outside the held ones.
    template <typename Piece>
    static void for_each_row_piece(const Down& rows, int top, int bottom, Piece&& piece);
    // Starts the record of written runs, every held row unwritten. False when
    // there is no memory for it.
    bool start_written(Across& across) const;
    // Writes out the held rows of [top, bottom) that are not yet, whole, with
    // the coverage held over them.
    void write_rows(int top, int bottom) const;
    void blend_any(const IntRect& area, const uint8_t* coverage, ptrdiff_t coverage_stride,
                   uint32_t pixel) const;
    // Keeps the coverage of `area` to lay on later; false, keeping nothing, when
    // there is no room for it.
    bool hold_blend(const IntRect& area, const uint8_t* coverage, ptrdiff_t coverage_stride,
                    uint32_t pixel) const;
    // Lays the coverage held over the rows of `source` that are still held onto
    // `target`, where this surface's pixel (x, y) is target pixel (x + dx, y + dy).
    void lay_held_blends(const Surface& target, const IntRect& source, int dx, int dy) const;
    void copy_rows_down_to(const Down& rows, const Surface& target, const IntRect& area, int read_x,
                           int read_y) const;
    // The unwritten held rows around [top, bottom), whole: where blend() may
    // keep a glyph without asking further.
    static IntRect unwritten_rows_around(const Down& rows, int top, int bottom);
    // True when any row of [top, bottom) is written out.
    static bool rows_written_within(const Down& rows, int top, int bottom) {
        for (int index = 0; index < rows.written_count; ++index)
            if (rows.written[index].top < bottom && rows.written[index].bottom > top)
                return true;
        return false;
    }

    // A banner makes a bitmap for every paint: the storage goes from each one
    // to the next instead of being allocated anew (see ~HeldSurface).
    static HeldCoverage& spare_coverage();
    void give_back_coverage();

    Surface m_surface;
    // Mutable: writing held pixels out changes nothing anyone can observe.
    mutable Hold m_hold;
};

} // namespace pn::raster
