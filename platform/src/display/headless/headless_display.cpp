// The headless screen's surfaces, composition and event queue.
#include "display/headless/headless_display.h"

#include <algorithm>
#include <cstring>

namespace pn::display {

namespace {
// Gives the bounding box of both, which may include pixels that neither covers. Empty rectangles
// are handled first because their coordinates would stretch the result: an empty one at 0,0 joined
// with {10, 10, 20, 20} would otherwise give {0, 0, 20, 20}.
raster::IntRect unite(const raster::IntRect& a, const raster::IntRect& b) {
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// The generic, left and right codes of a modifier share one bit. The bit is written only when the
// result is true, so callers must test the result first.
bool is_modifier(uint32_t vk, uint8_t& bit) {
    switch (vk) {
    case 0x10:
    case 0xA0:
    case 0xA1:
        bit = ModifierShift;
        return true;
    case 0x11:
    case 0xA2:
    case 0xA3:
        bit = ModifierControl;
        return true;
    case 0x12:
    case 0xA4:
    case 0xA5:
        bit = ModifierAlt;
        return true;
    default:
        return false;
    }
}
} // namespace

HeadlessDisplay::HeadlessDisplay(const HeadlessSettings& settings) : m_settings(settings) {}

// Replaces the settings only. Existing surfaces keep their place and size, even where they now lie
// outside the screen.
void HeadlessDisplay::configure(const HeadlessSettings& settings) {
    m_settings = settings;
}

SurfaceId HeadlessDisplay::create_surface(const raster::IntRect& bounds, uintptr_t owner, SurfaceKind) {
    Record record;
    // Nothing is registered until the buffer exists, so a failed allocation leaves the table and
    // the Z-order untouched. The 0 returned is the value used throughout for no surface.
    if (!record.buffer.allocate(bounds))
        return 0;
    record.owner = owner;
    // Minimum and maximum both start at the created size, so until set_size_limits is called an
    // injected desktop resize is clamped back to that size.
    record.limits = SizeLimits{record.buffer.width(), record.buffer.height(), record.buffer.width(),
                               record.buffer.height()};
    const SurfaceId id = m_surfaces.add(std::move(record));
    // A new surface goes on top but starts Hidden, so it takes no part in composition or
    // hit-testing until set_visibility shows it.
    m_z_order.insert(m_z_order.begin(), id);
    return id;
}

void HeadlessDisplay::destroy_surface(SurfaceId surface) {
    if (!m_surfaces.remove(surface))
        return;
    // The Z-order must hold only live ids, because surface_at and compose_screen use what find
    // returns without a null test. The active id is cleared as well, so that later key events do
    // not name a dead surface.
    std::erase(m_z_order, surface);
    if (m_active == surface)
        m_active = 0;
}

raster::Surface* HeadlessDisplay::pixels(SurfaceId surface) {
    return m_surfaces.pixels(surface);
}

raster::IntRect HeadlessDisplay::bounds(SurfaceId surface) const {
    return m_surfaces.bounds(surface);
}

raster::IntRect HeadlessDisplay::work_area() const {
    const raster::IntRect screen{0, 0, m_settings.width, m_settings.height};
    // The area is cut to the screen each time it is asked for, so it stays right after configure
    // changes the size. An area wholly outside falls back to the full screen: on 1920 by 1080, one
    // starting at x = 2000 has no effect.
    const raster::IntRect area = raster::intersection(m_work_area, screen);
    return area.empty() ? screen : area;
}

void HeadlessDisplay::set_size_limits(SurfaceId surface, const SizeLimits& limits) {
    if (Record* record = m_surfaces.find(surface))
        record->limits = limits;
}

void HeadlessDisplay::set_maximised(SurfaceId surface, bool maximised) {
    if (Record* record = m_surfaces.find(surface))
        record->maximised = maximised;
}

SizeLimits HeadlessDisplay::size_limits(SurfaceId surface) const {
    const Record* record = m_surfaces.find(surface);
    return record ? record->limits : SizeLimits{};
}

bool HeadlessDisplay::maximised(SurfaceId surface) const {
    const Record* record = m_surfaces.find(surface);
    return record && record->maximised;
}

bool HeadlessDisplay::move_surface(SurfaceId surface, int x, int y) {
    Record* record = m_surfaces.find(surface);
    if (!record)
        return false;
    record->buffer.move_to(x, y);
    return true;
}

bool HeadlessDisplay::resize_surface(SurfaceId surface, int width, int height) {
    Record* record = m_surfaces.find(surface);
    if (!record)
        return false;
    switch (record->buffer.resize(width, height)) {
    case ResizeResult::Unchanged:
        return true;
    case ResizeResult::Refused:
        return false;
    case ResizeResult::Resized:
        // The presented area must stay within the surface, so what was recorded beyond a shrunken
        // edge is cut off.
        record->presented =
            raster::intersection(record->presented, raster::surface_bounds(record->buffer.surface()));
        return true;
    }
    return false;
}

void HeadlessDisplay::set_visibility(SurfaceId surface, Visibility visibility) {
    if (Record* record = m_surfaces.find(surface))
        record->visibility = visibility;
}

Visibility HeadlessDisplay::visibility(SurfaceId surface) const {
    const Record* record = m_surfaces.find(surface);
    return record ? record->visibility : Visibility::Hidden;
}

// Listed surfaces come first in the given order, and those left out follow in their old order, so
// none is lost. Unknown and repeated ids are skipped: with 1, 2, 3 stacked and no surface 9, a
// list of 3, 9, 3 gives 3, 1, 2.
void HeadlessDisplay::restack(const std::vector<SurfaceId>& top_to_bottom) {
    std::vector<SurfaceId> order;
    order.reserve(m_z_order.size());
    for (SurfaceId id : top_to_bottom)
        if (m_surfaces.find(id) && std::find(order.begin(), order.end(), id) == order.end())
            order.push_back(id);
    for (SurfaceId id : m_z_order)
        if (std::find(order.begin(), order.end(), id) == order.end())
            order.push_back(id);
    m_z_order = std::move(order);
}

// Sets where key and text events go. It neither raises the surface nor queues an event, and an
// unknown id leaves the old one active.
void HeadlessDisplay::activate(SurfaceId surface) {
    if (m_surfaces.find(surface))
        m_active = surface;
}

void HeadlessDisplay::set_title(SurfaceId surface, std::string_view code_page_text) {
    if (Record* record = m_surfaces.find(surface))
        record->title = code_page_text;
}

std::string HeadlessDisplay::title(SurfaceId surface) const {
    const Record* record = m_surfaces.find(surface);
    return record ? record->title : std::string();
}

void HeadlessDisplay::set_icon(SurfaceId surface, const std::vector<uint32_t>& argb, int width, int height) {
    Record* record = m_surfaces.find(surface);
    if (!record)
        return;
    // An icon whose pixel count does not match its size is treated as no icon: 16 by 16 needs
    // exactly 256 entries. This keeps the stored size and pixels in agreement.
    if (width <= 0 || height <= 0 ||
        argb.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        record->icon.clear();
        record->icon_width = record->icon_height = 0;
        return;
    }
    record->icon = argb;
    record->icon_width = width;
    record->icon_height = height;
}

void HeadlessDisplay::present(SurfaceId surface, const std::vector<raster::IntRect>& dirty_rects) {
    Record* record = m_surfaces.find(surface);
    if (!record)
        return;
    const raster::IntRect whole = raster::surface_bounds(record->buffer.surface());
    bool any = false;
    for (const raster::IntRect& rect : dirty_rects) {
        const raster::IntRect clipped = raster::intersection(rect, whole);
        if (clipped.empty())
            continue;
        record->presented = unite(record->presented, clipped);
        any = true;
    }
    // Counts calls, not rectangles, and only calls where some rectangle still covered part of the
    // surface after clipping.
    if (any)
        ++m_present_count;
}

raster::IntRect HeadlessDisplay::presented_area(SurfaceId surface) const {
    const Record* record = m_surfaces.find(surface);
    return record ? record->presented : raster::IntRect{};
}

void HeadlessDisplay::reset_presented() {
    m_present_count = 0;
    for (auto& [id, record] : m_surfaces)
        record.presented = {};
}

// Owner 0 is rejected before the search, since surfaces created without an owner carry that tag
// and would otherwise match.
SurfaceId HeadlessDisplay::find_by_owner(uintptr_t owner) const {
    if (owner == 0)
        return 0;
    for (const auto& [id, record] : m_surfaces)
        if (record.owner == owner)
            return id;
    return 0;
}

SurfaceId HeadlessDisplay::surface_at(int x, int y) const {
    for (SurfaceId id : m_z_order) {
        const Record* record = m_surfaces.find(id);
        if (record->visibility != Visibility::Shown)
            continue;
        const raster::IntRect& b = record->buffer.bounds();
        // Right and bottom edges are exclusive: a surface from 0 to 100 is hit at x = 99 but not
        // at 100, so neighbours that touch never both claim a point.
        if (x >= b.left && x < b.right && y >= b.top && y < b.bottom)
            return id;
    }
    return 0;
}

std::vector<uint32_t> HeadlessDisplay::compose_screen() const {
    const int width = m_settings.width;
    const int height = m_settings.height;
    std::vector<uint32_t> screen(static_cast<size_t>(width) * static_cast<size_t>(height), kDesktopColour);
    const raster::IntRect screen_rect{0, 0, width, height};
    // Walks from the bottom of the stack to the top, so higher surfaces overwrite lower ones.
    // Pixels are copied whole, without blending.
    for (auto id = m_z_order.rbegin(); id != m_z_order.rend(); ++id) {
        const Record* record = m_surfaces.find(*id);
        if (record->visibility != Visibility::Shown)
            continue;
        const raster::IntRect& bounds = record->buffer.bounds();
        const raster::IntRect visible = raster::intersection(bounds, screen_rect);
        if (visible.empty())
            continue;
        const size_t row_bytes = static_cast<size_t>(visible.right - visible.left) * 4;
        for (int y = visible.top; y < visible.bottom; ++y) {
            // Converts screen coordinates to surface ones. With the surface's left edge at -10 and
            // the visible part starting at 0, copying begins 10 pixels into the row.
            const uint32_t* source =
                record->buffer.surface().row(y - bounds.top) + (visible.left - bounds.left);
            std::memcpy(&screen[static_cast<size_t>(y) * width + visible.left], source, row_bytes);
        }
    }
    return screen;
}

void HeadlessDisplay::inject(Event event) {
    event.time_ms = now_ms();
    switch (event.type) {
    case EventType::KeyDown:
    case EventType::KeyUp: {
        uint8_t bit = 0;
        // Modifiers are updated before the event is stamped below, so a Shift key-down already
        // carries the Shift bit and its key-up no longer does.
        if (is_modifier(event.virtual_key, bit)) {
            if (event.type == EventType::KeyDown)
                m_modifiers |= bit;
            else
                m_modifiers &= static_cast<uint8_t>(~bit);
        }
        event.surface = m_active;
        break;
    }
    case EventType::Text:
        event.surface = m_active;
        break;
    case EventType::MouseMove:
    case EventType::MouseDown:
    case EventType::MouseUp:
    case EventType::MouseWheel:
        // The target is fixed at injection, not when the event is read; restacking or moving
        // surfaces afterwards does not redirect it.
        event.surface = surface_at(event.x, event.y);
        break;
    default:
        break;
    }
    event.modifiers = m_modifiers;
    m_queue.push_back(std::move(event));
}

PumpResult HeadlessDisplay::pump_events(int timeout_ms, std::vector<Event>& out) {
    // Nested modal loops wait inside an idle handler's work; past this depth the
    // handler is taken to be looping on itself and the wait reports starvation.
    constexpr int kMaxIdleDepth = 16;
    // The timeout is only tested for zero, and no real time is spent waiting. Zero polls without
    // running the handler. Otherwise an empty queue gives the handler one chance to inject
    // something.
    if (m_queue.empty() && timeout_ms != 0) {
        if (!m_idle_handler || m_idle_depth >= kMaxIdleDepth)
            return PumpResult::Starved;
        // Copied so that a handler may replace itself while it runs.
        auto handler = m_idle_handler;
        // The destructor lowers the depth even when the handler throws; otherwise each exception
        // would use up one of the 16 levels for good.
        struct DepthGuard {
            int& depth;
            explicit DepthGuard(int& d) : depth(d) { ++depth; }
            ~DepthGuard() { --depth; }
        } guard(m_idle_depth);
        handler();
    }
    if (m_queue.empty())
        return PumpResult::TimedOut;
    // Events are appended to out in the order they were injected, after whatever it already holds.
    while (!m_queue.empty()) {
        out.push_back(std::move(m_queue.front()));
        m_queue.pop_front();
    }
    return PumpResult::Events;
}

} // namespace pn::display
