// The bitmap's held rows: a fill whose rows are all alike (bands across, or one
// colour per row down the bitmap) is kept as one row and written out only where
// later drawing lands, block by block, so that a wide banner's fill crosses
// memory once, in the copy to the window (see Bitmap in gdi/objects.h).
#include "gdi/objects.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "raster/operations.h"
#include "raster/span.h"

namespace pn::gdi {

namespace {
// Columns held back at most at a time: enough for the widest screens in one go.
constexpr int kHeldCapacity = 4096;
// Held columns written out at a time (see write_held_within).
constexpr int kWrittenBlock = 64;
// Rows held down up to this wide are written out whole (see write_held_within).
constexpr int kWholeRows = 256;

void copy_row(uint32_t* destination, const uint32_t* source, int count) {
    if (count > 0)
        raster::copy_disjoint(destination, source, static_cast<size_t>(count));
}
} // namespace

bool Bitmap::ensure_held_capacity(int count) {
    if (count <= m_held_capacity)
        return true;
    // Left uninitialised: only the entries a hold fills are ever read.
    std::unique_ptr<uint32_t[]> pixels(new (std::nothrow) uint32_t[static_cast<size_t>(count)]);
    if (!pixels)
        return false;
    m_held_pixels = std::move(pixels);
    m_held_capacity = count;
    return true;
}

void Bitmap::fill_column(const raster::IntRect& column, uint32_t pixel) {
    const bool continues = m_held_count != 0 && m_held_axis == HeldAxis::Across && !m_partly_written &&
                           m_held_count < kHeldCapacity && column.left == m_held.left + m_held_count &&
                           column.top == m_held.top && column.bottom == m_held.bottom;
    if (!continues) {
        if (m_held_count != 0)
            write_held();
        if (!ensure_held_capacity(kHeldCapacity)) {
            raster::fill_rect(m_surface, column, pixel);
            return;
        }
        m_held = column;
        m_held_axis = HeldAxis::Across;
    }
    m_held_pixels[m_held_count++] = pixel;
}

void Bitmap::fill_row(const raster::IntRect& row, uint32_t pixel) {
    const bool continues = m_held_count != 0 && m_held_axis == HeldAxis::Down && !m_partly_written &&
                           m_held_count < kHeldCapacity && row.top == m_held.top + m_held_count &&
                           row.left == m_held.left && row.right == m_held.right;
    if (!continues) {
        if (m_held_count != 0)
            write_held();
        if (!ensure_held_capacity(kHeldCapacity)) {
            raster::fill_span(m_surface.row(row.top) + row.left, static_cast<size_t>(row.width()), pixel);
            return;
        }
        m_held = row;
        m_held_axis = HeldAxis::Down;
        m_partly_written = false;
    }
    m_held_pixels[m_held_count++] = pixel;
}

uint32_t* Bitmap::hold(const raster::IntRect& area, HeldAxis axis) {
    // Held pixels the new fill covers entirely need never be written.
    if (m_held_count != 0 && raster::intersection(held_rect(), area) != held_rect())
        write_held();
    m_held_count = 0;
    m_partly_written = false;
    const int count = axis == HeldAxis::Across ? area.width() : area.height();
    if (area.empty() || !ensure_held_capacity(count))
        return nullptr;
    m_held = area;
    m_held_axis = axis;
    m_held_count = count;
    return m_held_pixels.get();
}

void Bitmap::put_held(uint32_t* out, int y, int from, int to) const {
    if (to <= from)
        return;
    if (m_held_axis == HeldAxis::Down)
        raster::fill_span(out, static_cast<size_t>(to - from), m_held_pixels[y - m_held.top]);
    else
        copy_row(out, m_held_pixels.get() + (from - m_held.left), to - from);
}

template <typename Piece>
void Bitmap::for_each_piece(const Written& written, int left, int right, Piece&& piece) {
    int at = left;
    for (int index = 0; index < written.count; ++index) {
        const int run_left = std::max(written.runs[index].left, left);
        const int run_right = std::min(written.runs[index].right, right);
        if (run_left >= run_right)
            continue;
        if (at < run_left)
            piece(at, run_left, true);
        piece(run_left, run_right, false);
        at = run_right;
    }
    if (at < right)
        piece(at, right, true);
}

void Bitmap::write_held() const {
    const raster::IntRect area = held_rect();
    if (!m_partly_written && m_held_axis == HeldAxis::Across &&
        raster::rows_repeat_cheaply(m_surface, area)) {
        // Narrow whole rows: one row, then copies of ever more rows at a time.
        copy_row(m_surface.row(area.top) + area.left, m_held_pixels.get(), area.width());
        raster::repeat_rows(m_surface, area, 1);
        m_held_count = 0;
        return;
    }
    if (!m_partly_written && m_held_axis == HeldAxis::Down) {
        raster::fill_rows(m_surface.row(area.top) + area.left, m_surface.stride,
                          static_cast<size_t>(area.width()), m_held_pixels.get(),
                          static_cast<size_t>(area.height()));
        m_held_count = 0;
        return;
    }
    for (int y = area.top; y < area.bottom; ++y) {
        uint32_t* row = m_surface.row(y);
        if (!m_partly_written) {
            put_held(row + area.left, y, area.left, area.right);
            continue;
        }
        for_each_piece(m_written[y - area.top], area.left, area.right, [&](int from, int to, bool held) {
            if (held)
                put_held(row + from, y, from, to);
        });
    }
    m_held_count = 0;
    m_partly_written = false;
}

void Bitmap::write_run(int y, Written& written, int from, int to) const {
    uint32_t* row = m_surface.row(y);
    Written::Run& first = written.runs[0];
    if (written.count == 0) {
        put_held(row + from, y, from, to);
        first = {from, to};
        written.count = 1;
        return;
    }
    if (written.count == 1 && from <= first.right && to >= first.left) {
        // Touching or overlapping the one run: it grows on either side.
        if (from < first.left) {
            put_held(row + from, y, from, first.left);
            first.left = from;
        }
        if (to > first.right) {
            put_held(row + first.right, y, first.right, to);
            first.right = to;
        }
        return;
    }
    for_each_piece(written, from, to, [&](int left, int right, bool held) {
        if (held)
            put_held(row + left, y, left, right);
    });
    // The runs with [from, to) among them, those that touch or overlap merged.
    Written::Run runs[3];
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
        put_held(row + runs[joined].right, y, runs[joined].right, runs[joined + 1].left);
        runs[joined].right = runs[joined + 1].right;
        if (joined == 0)
            runs[1] = runs[2];
        count = 2;
    }
    written.count = count;
    for (int index = 0; index < count; ++index)
        written.runs[index] = runs[index];
}

void Bitmap::write_held_within(const raster::IntRect& area) const {
    const raster::IntRect held = held_rect();
    raster::IntRect part = raster::intersection(area, held);
    if (part.empty())
        return;
    if (m_held_axis == HeldAxis::Down && held.width() <= kWholeRows) {
        // Narrow rows held down (a left banner's) are written out whole at the
        // first call that needs any of them: its text reaches most rows, and
        // keeping account of the pieces written costs more than filling them.
        write_held();
        return;
    }
    if (m_held_axis == HeldAxis::Down && !m_partly_written && part.top == held.top &&
        part.bottom == held.bottom && part.width() < held.width() &&
        (part.left == held.left || part.right == held.right)) {
        // Columns at one side, down every held row (the edge line of a wide
        // left or right banner): written out, they leave the held rows
        // narrower and every row still whole, so nothing else need be written
        // for them.
        for (int y = held.top; y < held.bottom; ++y)
            put_held(m_surface.row(y) + part.left, y, part.left, part.right);
        if (part.left == held.left)
            m_held.left = part.right;
        else
            m_held.right = part.left;
        return;
    }
    // Columns are written out in whole blocks: a caption drawn a character at a
    // time asks for a few more columns with each call, and most calls then find
    // theirs written already. One column down wide rows held down is written
    // out alone: a block would be written to every row of the bitmap and
    // copied back for one pixel each.
    raster::IntRect block = part;
    block.left = held.left + (part.left - held.left) / kWrittenBlock * kWrittenBlock;
    block.right =
        held.left +
        std::min((part.right - held.left + kWrittenBlock - 1) / kWrittenBlock * kWrittenBlock, held.width());
    if (m_held_axis == HeldAxis::Across || part.width() > 1) {
        if (block == held) {
            write_held();
            return;
        }
        part = block;
    }
    if (!m_partly_written) {
        const int rows = held.height();
        if (rows > m_written_capacity) {
            std::unique_ptr<Written[]> written(new (std::nothrow) Written[static_cast<size_t>(rows)]);
            if (!written) {
                write_held();
                return;
            }
            m_written = std::move(written);
            m_written_capacity = rows;
        }
        std::fill_n(m_written.get(), rows, Written{});
        m_partly_written = true;
    }
    for (int y = part.top; y < part.bottom; ++y) {
        Written& written = m_written[y - held.top];
        const bool covered =
            written.count > 0 &&
            ((written.runs[0].left <= part.left && written.runs[0].right >= part.right) ||
             (written.count > 1 && written.runs[1].left <= part.left && written.runs[1].right >= part.right));
        if (!covered)
            write_run(y, written, part.left, part.right);
    }
}

void Bitmap::copy_to(const raster::Surface& target, const raster::IntRect& area, int read_x,
                     int read_y) const {
    const raster::IntRect held = held_rect();
    const int read_right = read_x + area.width();
    // Rows with nothing held in them, or all of it written out: the bitmap's
    // own, as they are.
    const auto plain = [&](int source_y) {
        if (m_held_count == 0 || source_y < held.top || source_y >= held.bottom)
            return true;
        if (!m_partly_written)
            return false;
        const Written& written = m_written[source_y - held.top];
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
            raster::copy_rows_disjoint(out, target.stride, row + read_x, m_surface.stride,
                                       static_cast<size_t>(area.width()), static_cast<size_t>(end - y));
            y = end - 1;
            continue;
        }
        // Left to right: the bitmap's own pixels, the held ones less the runs
        // written out (which the bitmap has, perhaps drawn over), the bitmap's.
        const auto piece = [&](int from, int to, bool is_held) {
            from = std::max(from, read_x);
            to = std::min(to, read_right);
            if (from >= to)
                return;
            if (is_held)
                put_held(out + (from - read_x), source_y, from, to);
            else
                copy_row(out + (from - read_x), row + from, to - from);
        };
        piece(read_x, held.left, false);
        if (m_partly_written)
            for_each_piece(m_written[source_y - held.top], std::max(held.left, read_x),
                           std::min(held.right, read_right), piece);
        else
            piece(held.left, held.right, true);
        piece(held.right, read_right, false);
    }
}

} // namespace pn::gdi
