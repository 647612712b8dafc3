/*
 * Puts off writing fills into a surface. A held fill is an area plus one colour per column
 * (Across) or per row (Down) in m_hold.pixels; text over held rows is kept beside it as coverage.
 * write_held and write_held_within bring the pixels into memory, while copy_to composes a reader's
 * pixels from the held colours and the surface. Parts written early are recorded as runs, and
 * there the surface counts, since it may have been drawn on. The kind of hold changes through
 * enter, which checks the whole state, so whatever belongs to the new kind has to be in place
 * first.
 */
#include "raster/held_surface.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

#include "core/check.h"
#include "raster/operations.h"
#include "raster/pixel_memory.h"
#include "raster/span.h"

namespace pn::raster {

namespace {
// Columns held back at most at a time: enough for the widest screens in one go.
constexpr int kHeldCapacity = 4096;
// Held columns written out at a time (see write_held_within).
constexpr int kWrittenBlock = 64;
// Coverage kept over held rows at most, in bytes: a caption of some thousands
// of characters; past it, everything held is written out and drawn as usual.
constexpr size_t kMaxHeldCoverage = size_t{256} << 10;
// What is kept at first: a default banner's caption takes about 12 KB.
constexpr size_t kFirstHeldCoverage = size_t{16} << 10;
constexpr size_t kFirstHeldBlends = 256;
constexpr size_t kRowsTogether = 16;

// A range may arrive empty; a negative count would turn into a huge size_t, so it is stopped here.
void copy_row(uint32_t* destination, const uint32_t* source, int count) {
    if (count > 0)
        copy_disjoint(destination, source, static_cast<size_t>(count));
}
} // namespace

HeldSurface::~HeldSurface() {
    give_back_coverage();
    release_pixels(m_surface.pixels,
                   static_cast<size_t>(m_surface.stride) * static_cast<size_t>(m_surface.height));
}

IntRect HeldSurface::held_rect() const {
    return std::visit(
        [](const auto& kind) {
            if constexpr (std::is_same_v<std::decay_t<decltype(kind)>, Plain>)
                return IntRect{};
            else
                return kind.area;
        },
        m_hold.kind);
}

// get_if matches the exact alternative, so a TextOverDown is not found as the Down it derives from
// and is asked for separately. Code that must leave rows with text alone, such as narrow_to_leave,
// asks for Down directly. The result is null for Plain and Across.
HeldSurface::Down* HeldSurface::rows_down() const {
    if (Down* rows = std::get_if<Down>(&m_hold.kind))
        return rows;
    return std::get_if<TextOverDown>(&m_hold.kind);
}

// Replaces the value in the variant: a pointer or reference to the previous kind must not be used
// afterwards. The check runs at once, so coverage has to be recorded before entering TextOverDown
// and cleared before entering Plain.
template <typename K> K& HeldSurface::enter(const K& kind) const {
    m_hold.kind = kind;
    check_state();
    return std::get<K>(m_hold.kind);
}

void HeldSurface::check_state() const {
    const Hold& hold = m_hold;
    if (std::holds_alternative<Plain>(hold.kind)) {
        PN_CHECK(hold.coverage.blend_count == 0 && hold.coverage.used == 0,
                 "a surface let go of its held pixels but kept the text over them");
        return;
    }
    const IntRect held = held_rect();
    const bool across = std::holds_alternative<Across>(hold.kind);
    PN_CHECK(!held.empty() && intersection(held, surface_bounds(m_surface)) == held,
             "held pixels lie outside the surface");
    PN_CHECK((across ? held.width() : held.height()) <= hold.pixel_capacity,
             "held pixels outgrew their buffer");
    PN_CHECK(std::holds_alternative<TextOverDown>(hold.kind) == (hold.coverage.blend_count != 0),
             "text is kept exactly in the state that keeps it");
    if (const Across* held_across = std::get_if<Across>(&hold.kind)) {
        PN_CHECK(!held_across->partly_written || held.height() <= hold.written_capacity,
                 "held rows outgrew the record of what is written");
        return;
    }
    const Down& rows = *rows_down();
    PN_CHECK(rows.written_count >= 0 && rows.written_count <= kMaxRowRuns, "too many runs of written rows");
    // Runs have to be in order and must not overlap, because for_each_row_piece and write_rows go
    // through them once from top to bottom.
    int below = held.top;
    for (int index = 0; index < rows.written_count; ++index) {
        PN_CHECK(rows.written[index].top >= below && rows.written[index].top < rows.written[index].bottom &&
                     rows.written[index].bottom <= held.bottom,
                 "the runs of written rows are out of order or outside the held rows");
        below = rows.written[index].bottom;
    }
}

void HeldSurface::let_go() const {
    // Cleared before the change of kind, because check_state refuses a Plain surface with text.
    // The buffers stay allocated for the next hold.
    m_hold.coverage.blend_count = 0;
    m_hold.coverage.used = 0;
    enter(Plain{});
}

// `kept` is how many entries in use move to the new buffer; with 0 the old colours are lost when
// it grows. On failure the old buffer and its capacity stay as they were, so the current hold
// remains valid.
bool HeldSurface::ensure_held_capacity(int count, int kept) {
    if (count <= m_hold.pixel_capacity)
        return true;
    // Left uninitialised: only the entries a hold fills are ever read.
    std::unique_ptr<uint32_t[]> pixels(new (std::nothrow) uint32_t[static_cast<size_t>(count)]);
    if (!pixels)
        return false;
    if (kept != 0)
        std::copy_n(m_hold.pixels.get(), kept, pixels.get());
    m_hold.pixels = std::move(pixels);
    m_hold.pixel_capacity = count;
    return true;
}

bool HeldSurface::room_for_one_more(int count) {
    // A hold made for one fill (bands, a gradient) is sized to it; a column
    // or row beside it continues the hold only once the buffer has grown.
    if (count >= kHeldCapacity)
        return false;
    return count < m_hold.pixel_capacity || ensure_held_capacity(kHeldCapacity, count);
}

// Takes a column one pixel wide. If it starts where the held ones end and has the same top and
// bottom, it becomes one more entry: with columns 0 to 2 held, column 3 goes to pixels[3] and the
// area's right edge moves to 4. A column that does not fit closes the old hold and starts a new
// one.
void HeldSurface::fill_column(const IntRect& column, uint32_t pixel) {
    Across* across = std::get_if<Across>(&m_hold.kind);
    if (across && !across->partly_written && column.left == across->area.right &&
        column.top == across->area.top && column.bottom == across->area.bottom &&
        room_for_one_more(across->area.width())) {
        PN_CHECK(across->area.width() < m_hold.pixel_capacity, "a held fill outgrew its buffer");
        m_hold.pixels[across->area.width()] = pixel;
        ++across->area.right;
        return;
    }
    // The old hold has to be written before the buffer is touched: growing it here keeps nothing,
    // and the new hold overwrites entry 0.
    if (holds())
        write_held();
    if (!ensure_held_capacity(kHeldCapacity)) {
        fill_rect(m_surface, column, pixel);
        return;
    }
    m_hold.pixels[0] = pixel;
    enter(holding<Across>({column.left, column.top, column.left + 1, column.bottom}));
}

void HeldSurface::fill_row(const IntRect& row, uint32_t pixel) {
    // Continued only while no row is written: text may lie over the rows
    // held already, never over the new one.
    if (Down* rows = rows_down(); rows && rows->written_count == 0 && row.top == rows->area.bottom &&
                                  row.left == rows->area.left && row.right == rows->area.right &&
                                  room_for_one_more(rows->area.height())) {
        PN_CHECK(rows->area.height() < m_hold.pixel_capacity, "a held fill outgrew its buffer");
        m_hold.pixels[rows->area.height()] = pixel;
        // The area grows in place, so a TextOverDown stays one and its blends still lie inside it.
        ++rows->area.bottom;
        return;
    }
    if (holds())
        write_held();
    if (!ensure_held_capacity(kHeldCapacity)) {
        fill_span(m_surface.row(row.top) + row.left, static_cast<size_t>(row.width()), pixel);
        return;
    }
    m_hold.pixels[0] = pixel;
    enter(holding<Down>({row.left, row.top, row.right, row.top + 1}));
}

// Starts a hold and returns its buffer, one entry per column or row, for the caller to fill before
// anything reads it. Null means nothing is held, and pixels that lay wholly under `area` may have
// been dropped unwritten, so the caller then has to draw the area itself.
uint32_t* HeldSurface::hold(const IntRect& area, Direction direction) {
    // Held pixels the new fill covers entirely need never be written.
    if (holds() && intersection(held_rect(), area) != held_rect())
        write_held();
    let_go();
    const int count = direction == Direction::Across ? area.width() : area.height();
    if (area.empty() || !ensure_held_capacity(count))
        return nullptr;
    if (direction == Direction::Across)
        enter(holding<Across>(area));
    else
        enter(holding<Down>(area));
    return m_hold.pixels.get();
}

void HeldSurface::put_across(const Across& held, uint32_t* out, int from, int to) const {
    copy_row(out, m_hold.pixels.get() + (from - held.area.left), to - from);
}

// Splits [left, right) from left to right into columns still held and columns the surface already
// has. For 0 to 100 with runs [10, 20) and [50, 120) the pieces are held 0-10, surface 10-20, held
// 20-50 and surface 50-100. The runs have to be in order and apart.
template <typename Piece>
void HeldSurface::for_each_piece(const Written& written, int left, int right, Piece&& piece) {
    int at = left;
    for (int index = 0; index < written.count; ++index) {
        const int run_left = std::max(written.runs[index].left, left);
        const int run_right = std::min(written.runs[index].right, right);
        if (run_left >= run_right)
            continue;
        if (at < run_left)
            piece(at, run_left, PieceFrom::Held);
        piece(run_left, run_right, PieceFrom::Surface);
        at = run_right;
    }
    if (at < right)
        piece(at, right, PieceFrom::Held);
}

void HeldSurface::write_held() const {
    const IntRect area = held_rect();
    if (const Down* rows = rows_down()) {
        if (rows->written_count != 0 || std::holds_alternative<TextOverDown>(m_hold.kind)) {
            // Some rows written out or coverage kept over them: every row at
            // once joins the written ones into a single run.
            write_rows(area.top, area.bottom);
        } else {
            fill_rows(m_surface.row(area.top) + area.left, m_surface.stride,
                      static_cast<size_t>(area.width()), m_hold.pixels.get(),
                      static_cast<size_t>(area.height()));
        }
        let_go();
        return;
    }
    const Across& held = std::get<Across>(m_hold.kind);
    if (!held.partly_written && rows_repeat_cheaply(m_surface, area)) {
        // Narrow whole rows: one row, then copies of ever more rows at a time.
        copy_row(m_surface.row(area.top) + area.left, m_hold.pixels.get(), area.width());
        repeat_rows(m_surface, area, 1);
        let_go();
        return;
    }
    for (int y = area.top; y < area.bottom; ++y) {
        uint32_t* row = m_surface.row(y);
        if (!held.partly_written) {
            put_across(held, row + area.left, area.left, area.right);
            continue;
        }
        // Pieces the surface has are skipped, for they may have been drawn on since they were
        // written.
        for_each_piece(m_hold.written[y - area.top], area.left, area.right,
                       [&](int from, int to, PieceFrom source) {
                           if (source == PieceFrom::Held)
                               put_across(held, row + from, from, to);
                       });
    }
    let_go();
}

// Puts columns [from, to) of row y into the surface and adds them to that row's record, which is
// kept to two runs at most. Columns recorded already are not written again, as later drawing may
// lie there.
void HeldSurface::write_run(const Across& held, int y, Written& written, int from, int to) const {
    uint32_t* row = m_surface.row(y);
    Written::Run& first = written.runs[0];
    if (written.count == 0) {
        put_across(held, row + from, from, to);
        first = {from, to};
        written.count = 1;
        return;
    }
    if (written.count == 1 && from <= first.right && to >= first.left) {
        // Touching or overlapping the one run: it grows on either side.
        if (from < first.left) {
            put_across(held, row + from, from, first.left);
            first.left = from;
        }
        if (to > first.right) {
            put_across(held, row + first.right, first.right, to);
            first.right = to;
        }
        return;
    }
    // The old record still decides here what is missing, so the pixels are written before the runs
    // are merged.
    for_each_piece(written, from, to, [&](int left, int right, PieceFrom source) {
        if (source == PieceFrom::Held)
            put_across(held, row + left, left, right);
    });
    // The runs with [from, to) among them, those that touch or overlap merged.
    Written::Run runs[3];
    // There are at most three: the two recorded and the new one. They are added in order of their
    // left edges, so `add` need compare with the last one alone.
    int count = 0;
    bool placed = false;
    const auto add = [&](Written::Run run) {
        if (count > 0 && run.left <= runs[count - 1].right)
            runs[count - 1].right = std::max(runs[count - 1].right, run.right);
        else
            runs[count++] = run;
    };
    for (int index = 0; index < written.count; ++index) {
        if (!placed && from < written.runs[index].left) {
            add({from, to});
            placed = true;
        }
        add(written.runs[index]);
    }
    if (!placed)
        add({from, to});
    if (count == 3) {
        // Three runs apart: the narrower gap is written out and its runs joined.
        const int joined = runs[1].left - runs[0].right <= runs[2].left - runs[1].right ? 0 : 1;
        // With [0, 64), [128, 192) and [320, 384) the first gap is 64 wide and the second 128, so
        // columns 64 to 128 are written and [0, 192) and [320, 384) remain.
        put_across(held, row + runs[joined].right, runs[joined].right, runs[joined + 1].left);
        runs[joined].right = runs[joined + 1].right;
        if (joined == 0)
            runs[1] = runs[2];
        count = 2;
    }
    written.count = count;
    for (int index = 0; index < count; ++index)
        written.runs[index] = runs[index];
}

// Gives up a strip at the left or right edge without recording runs. What is left has to be a
// rectangle of the same rows, so that the colour entries keep their places. With columns 0 to 800
// held, asking for 0 to 200 leaves 200 to 800. The strip itself is not written here; the caller
// does that.
bool HeldSurface::narrow_to_leave(const IntRect& area) const {
    // Only rows held down with nothing written and no text over them.
    Down* rows = std::get_if<Down>(&m_hold.kind);
    if (!rows || rows->written_count != 0)
        return false;
    IntRect& held = rows->area;
    const IntRect part = intersection(area, held);
    if (part.empty() || part.top != held.top || part.bottom != held.bottom || part.width() >= held.width() ||
        (part.left != held.left && part.right != held.right))
        return false;
    if (part.left == held.left)
        held.left = part.right;
    else
        held.right = part.left;
    check_state();
    return true;
}

// Afterwards the part of `area` that was held is in the surface and can be drawn on. More than
// that may be written, and the hold may end altogether.
void HeldSurface::write_held_within(const IntRect& area) const {
    const IntRect held = held_rect();
    IntRect part = intersection(area, held);
    if (part.empty())
        return;
    if (part == held) {
        // Everything held is asked for: all of it is let go.
        write_held();
        return;
    }
    if (narrow_to_leave(part)) {
        // The hold no longer includes these columns, but its buffer is unchanged and `held` is a
        // copy from before the narrowing, so the row colours are still there to write.
        fill_rows(m_surface.row(held.top) + part.left, m_surface.stride, static_cast<size_t>(part.width()),
                  m_hold.pixels.get(), static_cast<size_t>(held.height()));
        return;
    }
    if (rows_down()) {
        // Rows held down (a left banner's) are written out whole, the rows a
        // call needs and no more, and the text over the rest is held with
        // them (see blend).
        write_rows(part.top, part.bottom);
        return;
    }
    Across& across = std::get<Across>(m_hold.kind);
    // Columns are written out in whole blocks: a caption drawn a character at a
    // time asks for a few more columns with each call, and most calls then find
    // theirs written already.
    IntRect block = part;
    // Blocks are counted from the held area's left edge, so that successive calls agree on their
    // borders: with that edge at 0, columns 100 to 130 become 64 to 192. The right end is cut off
    // at the held width.
    block.left = held.left + (part.left - held.left) / kWrittenBlock * kWrittenBlock;
    block.right =
        held.left +
        std::min((part.right - held.left + kWrittenBlock - 1) / kWrittenBlock * kWrittenBlock, held.width());
    if (block == held) {
        write_held();
        return;
    }
    part = block;
    if (!start_written(across)) {
        write_held();
        return;
    }
    for (int y = part.top; y < part.bottom; ++y) {
        Written& written = m_hold.written[y - held.top];
        // Runs that touch are merged, so a range written already lies in a single run and
        // comparing with one run at a time is enough.
        const bool covered =
            written.count > 0 &&
            ((written.runs[0].left <= part.left && written.runs[0].right >= part.right) ||
             (written.count > 1 && written.runs[1].left <= part.left && written.runs[1].right >= part.right));
        if (!covered)
            write_run(across, y, written, part.left, part.right);
    }
}

// Copies to `area` of the target what the surface would show from (read_x, read_y) on if
// everything were written, and leaves the hold as it is. The area is not clipped here, and the
// target must not overlap this surface, as the copies are for disjoint memory.
void HeldSurface::copy_to(const Surface& target, const IntRect& area, int read_x, int read_y) const {
    if (const Down* rows = rows_down()) {
        copy_rows_down_to(*rows, target, area, read_x, read_y);
        return;
    }
    const Across* across = std::get_if<Across>(&m_hold.kind);
    const IntRect held = held_rect();
    const bool partly = across && across->partly_written;
    const int read_right = read_x + area.width();
    // Rows with nothing held in them, or all of it written out: the surface's
    // own, as they are.
    const auto plain = [&](int source_y) {
        if (!across || source_y < held.top || source_y >= held.bottom)
            return true;
        if (!partly)
            return false;
        const Written& written = m_hold.written[source_y - held.top];
        return written.count == 1 && written.runs[0].left <= held.left && written.runs[0].right >= held.right;
    };
    for (int y = area.top; y < area.bottom; ++y) {
        const int source_y = read_y + (y - area.top);
        uint32_t* out = target.row(y) + area.left; // where source column read_x goes
        const uint32_t* row = m_surface.row(source_y);
        if (plain(source_y)) {
            int end = y + 1;
            while (end < area.bottom && plain(read_y + (end - area.top)))
                ++end;
            copy_rows_disjoint(out, target.stride, row + read_x, m_surface.stride,
                               static_cast<size_t>(area.width()), static_cast<size_t>(end - y));
            y = end - 1;
            continue;
        }
        // Left to right: the surface's own pixels, the held ones less the runs
        // written out (which the surface has, perhaps drawn over), the surface's.
        const auto piece = [&](int from, int to, PieceFrom source) {
            // Ranges may arrive outside the read or with their ends crossed; clipping makes those
            // empty. Reading columns 100 to 300 with 150 to 250 held gives surface, held and
            // surface again, split at 150 and 250.
            from = std::max(from, read_x);
            to = std::min(to, read_right);
            if (from >= to)
                return;
            if (source == PieceFrom::Held)
                put_across(*across, out + (from - read_x), from, to);
            else
                copy_row(out + (from - read_x), row + from, to - from);
        };
        piece(read_x, held.left, PieceFrom::Surface);
        if (partly)
            for_each_piece(m_hold.written[source_y - held.top], std::max(held.left, read_x),
                           std::min(held.right, read_right), piece);
        else
            piece(held.left, held.right, PieceFrom::Held);
        piece(held.right, read_right, PieceFrom::Surface);
    }
}

// Begins the record of written columns, one entry per held row. False means there was no memory
// and nothing has changed.
bool HeldSurface::start_written(Across& across) const {
    if (across.partly_written)
        return true;
    const int rows = across.area.height();
    if (rows > m_hold.written_capacity) {
        std::unique_ptr<Written[]> written(new (std::nothrow) Written[static_cast<size_t>(rows)]);
        if (!written)
            return false;
        m_hold.written = std::move(written);
        m_hold.written_capacity = rows;
    }
    // The array is reused between holds, so runs left from an earlier one have to be cleared.
    std::fill_n(m_hold.written.get(), rows, Written{});
    across.partly_written = true;
    return true;
}

// Splits rows [top, bottom) by who has them; rows above and below the held area count as the
// surface's. With rows 10 to 50 held and 20 to 30 written, 0 to 60 gives surface 0-10, held 10-20,
// surface 20-30, held 30-50 and surface 50-60.
template <typename Piece>
void HeldSurface::for_each_row_piece(const Down& rows, int top, int bottom, Piece&& piece) {
    int at = top;
    const auto up_to = [&](int to, PieceFrom source) {
        to = std::min(to, bottom);
        if (at < to) {
            piece(at, to, source);
            at = to;
        }
    };
    up_to(rows.area.top, PieceFrom::Surface);
    for (int index = 0; index < rows.written_count && at < bottom; ++index) {
        const RowRun& run = rows.written[index];
        if (run.bottom <= at)
            continue;
        up_to(run.top, PieceFrom::Held);
        up_to(run.bottom, PieceFrom::Surface);
    }
    up_to(rows.area.bottom, PieceFrom::Held);
    up_to(bottom, PieceFrom::Surface);
}

void HeldSurface::write_rows(int top, int bottom) const {
    Down& rows = *rows_down();
    const IntRect held = rows.area;
    top = std::max(top, held.top);
    bottom = std::min(bottom, held.bottom);
    if (top >= bottom)
        return;
    // The record of written rows with [top, bottom) among them; a run of its
    // own past the last one there is room for writes out everything.
    RowRun runs[kMaxRowRuns + 1];
    int count = 0;
    int index = 0;
    // Strictly above: a run that merely touches is joined below. Writing rows 10 to 20 between
    // runs 0 to 10 and 20 to 30 leaves the single run 0 to 30.
    for (; index < rows.written_count && rows.written[index].bottom < top; ++index)
        runs[count++] = rows.written[index];
    RowRun joined{top, bottom};
    for (; index < rows.written_count && rows.written[index].top <= bottom; ++index) {
        joined.top = std::min(joined.top, rows.written[index].top);
        joined.bottom = std::max(joined.bottom, rows.written[index].bottom);
    }
    runs[count++] = joined;
    for (; index < rows.written_count; ++index)
        runs[count++] = rows.written[index];
    if (count > kMaxRowRuns) {
        // Nothing has been written or recorded yet. write_held calls back with the whole area,
        // which needs one run, and then lets go, so `rows` must not be used after it.
        write_held();
        return;
    }
    // The fill first, then the coverage held over the rows that were held,
    // then those rows count as written.
    for_each_row_piece(rows, top, bottom, [&](int from, int to, PieceFrom source) {
        if (source == PieceFrom::Held)
            fill_rows(m_surface.row(from) + held.left, m_surface.stride, static_cast<size_t>(held.width()),
                      m_hold.pixels.get() + (from - held.top), static_cast<size_t>(to - from));
    });
    // lay_held_blends skips rows recorded as written, so the record must change after it, or these
    // rows would miss their text. Rows written earlier have had theirs and must not take it twice.
    lay_held_blends(m_surface, {held.left, top, held.right, bottom}, 0, 0);
    std::copy_n(runs, count, rows.written);
    rows.written_count = count;
    if (TextOverDown* text = std::get_if<TextOverDown>(&m_hold.kind)) {
        // `window` named a band of unwritten rows, part of which may be written by now, and a kept
        // blend may cross the rows just written.
        text->window = {};
        text->meets_written = true;
    }
}

HeldSurface::HeldCoverage& HeldSurface::spare_coverage() {
    // Never destroyed: a surface may give its storage back during exit.
    static HeldCoverage* spare = new HeldCoverage;
    return *spare;
}

void HeldSurface::give_back_coverage() {
    HeldCoverage& spare = spare_coverage();
    // The larger buffer is passed on for another surface to take up; the swap leaves the smaller
    // one here. The counts are cleared first, so that it is taken up empty.
    if (m_hold.coverage.capacity > spare.capacity) {
        m_hold.coverage.blend_count = 0;
        m_hold.coverage.used = 0;
        std::swap(spare, m_hold.coverage);
    }
}

// Copies one block of coverage behind those kept already and notes its area, offset and colour.
// False means too much coverage or no memory; no blend has been added then, and the earlier ones
// are intact.
bool HeldSurface::hold_blend(const IntRect& area, const uint8_t* coverage, ptrdiff_t coverage_stride,
                             uint32_t pixel) const {
    HeldCoverage& held = m_hold.coverage;
    const size_t width = static_cast<size_t>(area.width());
    const size_t bytes = width * static_cast<size_t>(area.height());
    if (held.used + bytes > kMaxHeldCoverage)
        return false;
    if (held.capacity == 0)
        std::swap(held, spare_coverage());
    if (held.used + bytes > held.capacity) {
        // With 12000 bytes used of 16384 and 6000 more to add, this gives 32768. Cutting it off at
        // the limit still leaves enough room, since the sum was checked against that limit above.
        const size_t capacity = std::min(
            std::max<size_t>({held.capacity * 2, held.used + bytes, kFirstHeldCoverage}), kMaxHeldCoverage);
        std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[capacity]);
        if (!grown)
            return false;
        if (held.used != 0)
            std::memcpy(grown.get(), held.bytes.get(), held.used);
        held.bytes = std::move(grown);
        held.capacity = capacity;
    }
    if (held.blend_count == held.blend_capacity) {
        const size_t capacity = std::max<size_t>(held.blend_capacity * 2, kFirstHeldBlends);
        std::unique_ptr<HeldBlend[]> grown(new (std::nothrow) HeldBlend[capacity]);
        if (!grown)
            return false;
        std::copy_n(held.blends.get(), held.blend_count, grown.get());
        held.blends = std::move(grown);
        held.blend_capacity = capacity;
    }
    // The blend keeps an offset and not a pointer, since the bytes move when the buffer grows.
    held.blends[held.blend_count++] = {area, held.used, pixel};
    uint8_t* kept = held.bytes.get() + held.used;
    if (coverage_stride == area.width()) {
        copy_coverage(kept, coverage, bytes);
    } else {
        for (int row = 0; row < area.height(); ++row)
            std::memcpy(kept + static_cast<size_t>(row) * width, coverage + row * coverage_stride, width);
    }
    held.used += bytes;
    return true;
}

// The band of held rows around [top, bottom) that has no written row, or an empty rectangle if a
// run crosses the range. With rows 0 to 100 held and 10 to 20 and 60 to 70 written, rows 30 to 40
// give 20 to 60.
IntRect HeldSurface::unwritten_rows_around(const Down& rows, int top, int bottom) {
    IntRect around = rows.area;
    for (int index = 0; index < rows.written_count; ++index) {
        const RowRun& run = rows.written[index];
        if (run.bottom <= top)
            around.top = std::max(around.top, run.bottom);
        else if (run.top >= bottom)
            around.bottom = std::min(around.bottom, run.top);
        else
            return {};
    }
    return around;
}

// Text wholly within held rows is kept as coverage, so that the fill under it need not be written
// yet; other text is blended straight into the surface.
void HeldSurface::blend_any(const IntRect& area, const uint8_t* coverage, ptrdiff_t coverage_stride,
                            uint32_t pixel) const {
    if (area.empty())
        return;
    if (const Down* rows = rows_down(); rows && intersection(area, rows->area) == area) {
        if (hold_blend(area, coverage, coverage_stride, pixel)) {
            TextOverDown* text = std::get_if<TextOverDown>(&m_hold.kind);
            if (!text) {
                // hold_blend has to come first, as the new state demands a blend. The rows are
                // copied out before enter replaces the value that `rows` points to.
                TextOverDown started;
                static_cast<Down&>(started) = *rows;
                text = &enter(started);
            }
            // Rows written out already take the coverage now; the held ones
            // take it when they are written.
            if (rows_written_within(*text, area.top, area.bottom)) {
                // Rows already written get the text here, and lay_held_blends passes them over, so
                // no row takes the same coverage twice.
                text->meets_written = true;
                for_each_row_piece(*text, area.top, area.bottom, [&](int from, int to, PieceFrom source) {
                    if (source == PieceFrom::Surface)
                        blend_coverage_rows({m_surface.row(from) + area.left, m_surface.stride,
                                             coverage + (from - area.top) * coverage_stride, coverage_stride,
                                             area.width(), to - from},
                                            pixel);
                });
            } else {
                text->window = unwritten_rows_around(*text, area.top, area.bottom);
            }
            return;
        }
        // No room to keep it: everything held is written out, and from here on
        // the surface is drawn on as usual.
        write_held();
    }
    // Blending reads the pixels beneath, so held colours under the area have to be in the surface
    // before it.
    writable(area);
    blend_coverage_rows({m_surface.row(area.top) + area.left, m_surface.stride, coverage, coverage_stride,
                         area.width(), area.height()},
                        pixel);
}

// Draws the kept blends, as far as they lie in `source`, in the order they were made, since a
// later one may overlap an earlier one. `source` is in surface coordinates; dx and dy lead from
// there to the target, and are 0 when rows are written out. The blends stay kept, so several
// copies can be made.
void HeldSurface::lay_held_blends(const Surface& target, const IntRect& source, int dx, int dy) const {
    const TextOverDown* text = std::get_if<TextOverDown>(&m_hold.kind);
    if (!text)
        return;
    const HeldBlend* const blends = m_hold.coverage.blends.get();
    const uint8_t* const bytes = m_hold.coverage.bytes.get();
    const size_t count = m_hold.coverage.blend_count;
    if (!text->meets_written && intersection(text->area, source) == text->area) {
        // Every row each blend covers is held and read: the common copy of a
        // whole bitmap.
        for (size_t index = 0; index < count; ++index) {
            const HeldBlend& blend = blends[index];
            const int width = blend.area.width();
            blend_coverage_rows({target.row(blend.area.top + dy) + blend.area.left + dx, target.stride,
                                 bytes + blend.coverage, width, width, blend.area.height()},
                                blend.pixel);
        }
        return;
    }
    for (size_t index = 0; index < count; ++index) {
        const HeldBlend& blend = blends[index];
        const IntRect part = intersection(blend.area, source);
        if (part.empty())
            continue;
        const int width = blend.area.width();
        // A blend 12 wide at column 40, read from column 44 on, skips 4 bytes in a row and covers
        // 8 pixels; the stride stays 12.
        const uint8_t* coverage = bytes + blend.coverage + (part.left - blend.area.left);
        const auto lay = [&](int from, int to) {
            blend_coverage_rows({target.row(from + dy) + part.left + dx, target.stride,
                                 coverage + static_cast<ptrdiff_t>(from - blend.area.top) * width, width,
                                 part.width(), to - from},
                                blend.pixel);
        };
        if (!text->meets_written) {
            lay(part.top, part.bottom);
            continue;
        }
        for_each_row_piece(*text, part.top, part.bottom, [&](int from, int to, PieceFrom source) {
            if (source == PieceFrom::Held)
                lay(from, to);
        });
    }
}

void HeldSurface::copy_rows_down_to(const Down& rows, const Surface& target, const IntRect& area, int read_x,
                                    int read_y) const {
    const IntRect held = rows.area;
    const int read_right = read_x + area.width();
    const int dx = area.left - read_x;
    const int dy = area.top - read_y;
    // The held columns of the read; the surface's own pixels lie either side.
    const int fill_left = std::clamp(held.left, read_x, read_right);
    // The lower bound keeps the three column ranges in order even when the fill misses the read.
    // Reading 100 to 300 with 150 to 400 held copies 100 to 150 and fills 150 to 300; with 0 to 50
    // held the fill is empty and all of it is copied.
    const int fill_right = std::clamp(held.right, fill_left, read_right);
    for_each_row_piece(rows, read_y, read_y + area.height(), [&](int from, int to, PieceFrom source) {
        const auto count = static_cast<size_t>(to - from);
        uint32_t* out = target.row(from + dy) + area.left;
        const uint32_t* in = m_surface.row(from) + read_x;
        // Columns [left, right) of `count` rows from row `down` of the piece on.
        const auto copy = [&](int left, int right, size_t down, size_t rows_now) {
            if (left < right)
                copy_rows_disjoint(out + static_cast<ptrdiff_t>(down) * target.stride + (left - read_x),
                                   target.stride,
                                   in + static_cast<ptrdiff_t>(down) * m_surface.stride + (left - read_x),
                                   m_surface.stride, static_cast<size_t>(right - left), rows_now);
        };
        if (source == PieceFrom::Surface) {
            copy(read_x, read_right, 0, count);
            return;
        }
        // A few rows at a time, so that the surface's columns beside the fill
        // (an edge line) land on lines the fill has just brought in.
        for (size_t done = 0; done < count; done += kRowsTogether) {
            const size_t now = std::min(kRowsTogether, count - done);
            copy(read_x, fill_left, done, now);
            if (fill_left < fill_right)
                fill_rows(out + static_cast<ptrdiff_t>(done) * target.stride + (fill_left - read_x),
                          target.stride, static_cast<size_t>(fill_right - fill_left),
                          m_hold.pixels.get() + (from - held.top) + done, now);
            copy(fill_right, read_right, done, now);
        }
    });
    // The text comes last, to lie over the fill just put down; rows copied from the surface
    // brought theirs along.
    lay_held_blends(target, {read_x, read_y, read_right, read_y + area.height()}, dx, dy);
}

} // namespace pn::raster
