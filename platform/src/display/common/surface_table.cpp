#include "display/common/surface_table.h"

#include "raster/pixel_memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace pn::display {

namespace {
// The largest surface a display hands out: a side of 16384 pixels and 2^26
// pixels (256 MiB) in all. A request beyond that fails cleanly instead of asking
// the allocator for gigabytes.
constexpr int kMaxSide = 16384;
constexpr int64_t kMaxPixels = int64_t{1} << 26;

bool size_allowed(int width, int height) {
    return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide &&
           int64_t{width} * height <= kMaxPixels;
}

// From the bitmaps' free list: a dialog grows through the same few sizes every
// time it is made, and fresh blocks of that size would fault in every page again.
uint32_t* allocate_pixels(int width, int height) {
    return raster::acquire_pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
}

} // namespace

SurfaceBuffer::~SurfaceBuffer() {
    release();
}

SurfaceBuffer::SurfaceBuffer(SurfaceBuffer&& other) noexcept
    : m_bounds(other.m_bounds), m_surface(std::exchange(other.m_surface, {})) {}

SurfaceBuffer& SurfaceBuffer::operator=(SurfaceBuffer&& other) noexcept {
    if (this != &other) {
        release();
        m_bounds = other.m_bounds;
        m_surface = std::exchange(other.m_surface, {});
    }
    return *this;
}

void SurfaceBuffer::release() {
    raster::release_pixels(m_surface.pixels, static_cast<size_t>(m_surface.stride) * m_surface.height);
    m_surface = {};
}

bool SurfaceBuffer::allocate(const raster::IntRect& bounds) {
    const int width =
        std::max(1, static_cast<int>(std::min<int64_t>(int64_t{bounds.right} - bounds.left, INT32_MAX)));
    const int height =
        std::max(1, static_cast<int>(std::min<int64_t>(int64_t{bounds.bottom} - bounds.top, INT32_MAX)));
    release();
    if (!size_allowed(width, height))
        return false;
    uint32_t* memory = allocate_pixels(width, height);
    if (!memory)
        return false;
    m_surface = {memory, width, height, width};
    move_to(bounds.left, bounds.top);
    return true;
}

ResizeResult SurfaceBuffer::resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == m_surface.width && height == m_surface.height)
        return ResizeResult::Unchanged;
    if (!size_allowed(width, height))
        return ResizeResult::Refused;
    uint32_t* memory = allocate_pixels(width, height);
    if (!memory)
        return ResizeResult::Refused;
    const int shared_width = std::min(width, m_surface.width);
    const int shared_height = std::min(height, m_surface.height);
    for (int y = 0; y < shared_height; ++y)
        std::memcpy(memory + static_cast<size_t>(y) * width, m_surface.row(y),
                    static_cast<size_t>(shared_width) * 4);
    release();
    m_surface = {memory, width, height, width};
    move_to(m_bounds.left, m_bounds.top);
    return ResizeResult::Resized;
}

void SurfaceBuffer::move_to(int x, int y) {
    m_bounds = {x, y, detail::add_saturated(x, m_surface.width), detail::add_saturated(y, m_surface.height)};
}

} // namespace pn::display
