// The headless screen's surfaces, composition and event queue.
#include "display/headless/headless_display.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pn::display {

namespace {
// The largest surface the headless screen hands out: a side of 16384 pixels and
// 2^26 pixels (256 MiB) in all. A request beyond that fails cleanly instead of
// asking the allocator for gigabytes.
constexpr int max_side = 16384;
constexpr int64_t max_pixels = int64_t{1} << 26;

uint32_t* allocate_pixels(int width, int height) {
    // calloc hands out fresh zero pages for large blocks without touching them.
    return static_cast<uint32_t*>(std::calloc(static_cast<size_t>(width) * static_cast<size_t>(height), 4));
}

bool size_allowed(int width, int height) {
    return width >= 1 && height >= 1 && width <= max_side && height <= max_side &&
           int64_t{width} * height <= max_pixels;
}

raster::IntRect intersect(const raster::IntRect& a, const raster::IntRect& b) {
    raster::IntRect result{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                           std::min(a.bottom, b.bottom)};
    if (result.empty())
        return {};
    return result;
}

raster::IntRect unite(const raster::IntRect& a, const raster::IntRect& b) {
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Adds without wrapping: surfaces near the ends of the coordinate range stay
// ordered rectangles.
int saturating_add(int a, int b) {
    const int64_t sum = int64_t{a} + b;
    return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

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

void HeadlessDisplay::configure(const HeadlessSettings& settings) {
    m_settings = settings;
}

HeadlessDisplay::Buffer* HeadlessDisplay::find(SurfaceId surface) {
    auto found = m_buffers.find(surface);
    return found == m_buffers.end() ? nullptr : &found->second;
}

const HeadlessDisplay::Buffer* HeadlessDisplay::find(SurfaceId surface) const {
    auto found = m_buffers.find(surface);
    return found == m_buffers.end() ? nullptr : &found->second;
}

SurfaceId HeadlessDisplay::create_surface(const raster::IntRect& bounds, uintptr_t owner, SurfaceKind) {
    const int width =
        std::max(1, static_cast<int>(std::min<int64_t>(int64_t{bounds.right} - bounds.left, INT32_MAX)));
    const int height =
        std::max(1, static_cast<int>(std::min<int64_t>(int64_t{bounds.bottom} - bounds.top, INT32_MAX)));
    if (!size_allowed(width, height))
        return 0;
    uint32_t* memory = allocate_pixels(width, height);
    if (!memory)
        return 0;
    const SurfaceId id = m_next_id++;
    Buffer& buffer = m_buffers[id];
    buffer.bounds = {bounds.left, bounds.top, saturating_add(bounds.left, width),
                     saturating_add(bounds.top, height)};
    buffer.owner = owner;
    buffer.surface = {memory, width, height, width};
    m_z_order.insert(m_z_order.begin(), id);
    return id;
}

void HeadlessDisplay::destroy_surface(SurfaceId surface) {
    Buffer* buffer = find(surface);
    if (!buffer)
        return;
    std::free(buffer->surface.pixels);
    m_buffers.erase(surface);
    std::erase(m_z_order, surface);
    if (m_active == surface)
        m_active = 0;
}

raster::Surface* HeadlessDisplay::pixels(SurfaceId surface) {
    Buffer* buffer = find(surface);
    return buffer ? &buffer->surface : nullptr;
}

raster::IntRect HeadlessDisplay::bounds(SurfaceId surface) const {
    const Buffer* buffer = find(surface);
    return buffer ? buffer->bounds : raster::IntRect{};
}

bool HeadlessDisplay::move_surface(SurfaceId surface, int x, int y) {
    Buffer* buffer = find(surface);
    if (!buffer)
        return false;
    buffer->bounds = {x, y, saturating_add(x, buffer->surface.width),
                      saturating_add(y, buffer->surface.height)};
    return true;
}

bool HeadlessDisplay::resize_surface(SurfaceId surface, int width, int height) {
    Buffer* buffer = find(surface);
    if (!buffer)
        return false;
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == buffer->surface.width && height == buffer->surface.height)
        return true;
    if (!size_allowed(width, height))
        return false;
    uint32_t* memory = allocate_pixels(width, height);
    if (!memory)
        return false;
    const raster::Surface& old = buffer->surface;
    const int shared_width = std::min(width, old.width);
    const int shared_height = std::min(height, old.height);
    for (int y = 0; y < shared_height; ++y)
        std::memcpy(memory + static_cast<size_t>(y) * width, old.row(y),
                    static_cast<size_t>(shared_width) * 4);
    std::free(old.pixels);
    buffer->surface = {memory, width, height, width};
    buffer->bounds.right = saturating_add(buffer->bounds.left, width);
    buffer->bounds.bottom = saturating_add(buffer->bounds.top, height);
    buffer->presented = intersect(buffer->presented, {0, 0, width, height});
    return true;
}

void HeadlessDisplay::set_visibility(SurfaceId surface, Visibility visibility) {
    if (Buffer* buffer = find(surface))
        buffer->visibility = visibility;
}

Visibility HeadlessDisplay::visibility(SurfaceId surface) const {
    const Buffer* buffer = find(surface);
    return buffer ? buffer->visibility : Visibility::Hidden;
}

void HeadlessDisplay::restack(const std::vector<SurfaceId>& top_to_bottom) {
    std::vector<SurfaceId> order;
    order.reserve(m_z_order.size());
    for (SurfaceId id : top_to_bottom)
        if (find(id) && std::find(order.begin(), order.end(), id) == order.end())
            order.push_back(id);
    for (SurfaceId id : m_z_order)
        if (std::find(order.begin(), order.end(), id) == order.end())
            order.push_back(id);
    m_z_order = std::move(order);
}

void HeadlessDisplay::activate(SurfaceId surface) {
    if (find(surface))
        m_active = surface;
}

void HeadlessDisplay::set_title(SurfaceId surface, std::string_view code_page_text) {
    if (Buffer* buffer = find(surface))
        buffer->title = code_page_text;
}

std::string HeadlessDisplay::title(SurfaceId surface) const {
    const Buffer* buffer = find(surface);
    return buffer ? buffer->title : std::string();
}

void HeadlessDisplay::set_icon(SurfaceId surface, const std::vector<uint32_t>& argb, int width, int height) {
    Buffer* buffer = find(surface);
    if (!buffer)
        return;
    if (width <= 0 || height <= 0 ||
        argb.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        buffer->icon.clear();
        buffer->icon_width = buffer->icon_height = 0;
        return;
    }
    buffer->icon = argb;
    buffer->icon_width = width;
    buffer->icon_height = height;
}

void HeadlessDisplay::present(SurfaceId surface, const std::vector<raster::IntRect>& dirty_rects) {
    Buffer* buffer = find(surface);
    if (!buffer)
        return;
    const raster::IntRect whole{0, 0, buffer->surface.width, buffer->surface.height};
    bool any = false;
    for (const raster::IntRect& rect : dirty_rects) {
        const raster::IntRect clipped = intersect(rect, whole);
        if (clipped.empty())
            continue;
        buffer->presented = unite(buffer->presented, clipped);
        any = true;
    }
    if (any)
        ++m_present_count;
}

raster::IntRect HeadlessDisplay::presented_area(SurfaceId surface) const {
    const Buffer* buffer = find(surface);
    return buffer ? buffer->presented : raster::IntRect{};
}

void HeadlessDisplay::reset_presented() {
    m_present_count = 0;
    for (auto& [id, buffer] : m_buffers)
        buffer.presented = {};
}

SurfaceId HeadlessDisplay::find_by_owner(uintptr_t owner) const {
    if (owner == 0)
        return 0;
    for (const auto& [id, buffer] : m_buffers)
        if (buffer.owner == owner)
            return id;
    return 0;
}

SurfaceId HeadlessDisplay::surface_at(int x, int y) const {
    for (SurfaceId id : m_z_order) {
        const Buffer* buffer = find(id);
        if (buffer->visibility != Visibility::Shown)
            continue;
        const raster::IntRect& b = buffer->bounds;
        if (x >= b.left && x < b.right && y >= b.top && y < b.bottom)
            return id;
    }
    return 0;
}

std::vector<uint32_t> HeadlessDisplay::compose_screen() const {
    const int width = m_settings.width;
    const int height = m_settings.height;
    std::vector<uint32_t> screen(static_cast<size_t>(width) * static_cast<size_t>(height), desktop_colour);
    const raster::IntRect screen_rect{0, 0, width, height};
    for (auto id = m_z_order.rbegin(); id != m_z_order.rend(); ++id) {
        const Buffer* buffer = find(*id);
        if (buffer->visibility != Visibility::Shown)
            continue;
        const raster::IntRect visible = intersect(buffer->bounds, screen_rect);
        if (visible.empty())
            continue;
        const size_t row_bytes = static_cast<size_t>(visible.right - visible.left) * 4;
        for (int y = visible.top; y < visible.bottom; ++y) {
            const uint32_t* source =
                buffer->surface.row(y - buffer->bounds.top) + (visible.left - buffer->bounds.left);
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
    constexpr int max_idle_depth = 16;
    if (m_queue.empty() && timeout_ms != 0) {
        if (!m_idle_handler || m_idle_depth >= max_idle_depth)
            return PumpResult::Starved;
        // Copied so that a handler may replace itself while it runs.
        auto handler = m_idle_handler;
        struct DepthGuard {
            int& depth;
            explicit DepthGuard(int& d) : depth(d) { ++depth; }
            ~DepthGuard() { --depth; }
        } guard(m_idle_depth);
        handler();
    }
    if (m_queue.empty())
        return PumpResult::TimedOut;
    while (!m_queue.empty()) {
        out.push_back(std::move(m_queue.front()));
        m_queue.pop_front();
    }
    return PumpResult::Events;
}

} // namespace pn::display
