// What every display keeps of its top-level surfaces: the pixels the window
// system composes into and the place on the screen, under one size limit so
// that all displays refuse alike, and the table of surfaces by id. Each display
// adds its own part to a surface's record (an SDL window, a title to read back).
#pragma once

#include <map>

#include "display/display.h"

namespace pn::display {

enum class ResizeResult : uint8_t { Unchanged, Resized, Refused };

// One surface's pixels (black when they first appear) and its bounds on the
// screen, which always span exactly the pixels.
class SurfaceBuffer {
public:
    SurfaceBuffer() = default;
    ~SurfaceBuffer();
    SurfaceBuffer(SurfaceBuffer&& other) noexcept;
    SurfaceBuffer& operator=(SurfaceBuffer&& other) noexcept;
    SurfaceBuffer(const SurfaceBuffer&) = delete;
    SurfaceBuffer& operator=(const SurfaceBuffer&) = delete;

    // Pixels for `bounds`, at least one each way; false, with nothing held, when
    // the size is past the limit or memory is short.
    bool allocate(const raster::IntRect& bounds);
    // Keeps the top-left part both sizes share; a refused size keeps the old
    // pixels.
    ResizeResult resize(int width, int height);
    void move_to(int x, int y);

    raster::Surface& surface() { return m_surface; }
    const raster::Surface& surface() const { return m_surface; }
    const raster::IntRect& bounds() const { return m_bounds; }
    int width() const { return m_surface.width; }
    int height() const { return m_surface.height; }

private:
    void release();

    raster::IntRect m_bounds;
    raster::Surface m_surface; // owns its pixels
};

// A display's surfaces by id. `Record` holds its SurfaceBuffer as `buffer`.
template <typename Record> class SurfaceTable {
public:
    using Map = std::map<SurfaceId, Record>;

    // Ids are never reused while the display lives, so a stale id finds nothing.
    SurfaceId add(Record record) {
        const SurfaceId id = m_next_id++;
        m_records.emplace(id, std::move(record));
        return id;
    }
    // False when there was no such surface.
    bool remove(SurfaceId id) { return m_records.erase(id) != 0; }

    Record* find(SurfaceId id) {
        auto found = m_records.find(id);
        return found == m_records.end() ? nullptr : &found->second;
    }
    const Record* find(SurfaceId id) const {
        auto found = m_records.find(id);
        return found == m_records.end() ? nullptr : &found->second;
    }
    raster::Surface* pixels(SurfaceId id) {
        Record* record = find(id);
        return record ? &record->buffer.surface() : nullptr;
    }
    raster::IntRect bounds(SurfaceId id) const {
        const Record* record = find(id);
        return record ? record->buffer.bounds() : raster::IntRect{};
    }

    typename Map::iterator begin() { return m_records.begin(); }
    typename Map::iterator end() { return m_records.end(); }
    typename Map::const_iterator begin() const { return m_records.begin(); }
    typename Map::const_iterator end() const { return m_records.end(); }

private:
    Map m_records;
    SurfaceId m_next_id = 1;
};

} // namespace pn::display
