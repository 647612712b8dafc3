#include "raster/pixel_memory.h"

#include <cstdlib>
#include <cstring>

namespace pn::raster {

namespace {

struct FreeBlock {
    uint32_t* pixels = nullptr;
    size_t count = 0;
};

// A handful of blocks covers a paint that makes a bitmap or two per frame; the
// byte cap keeps a burst of big bitmaps from pinning memory forever.
constexpr size_t max_free_blocks = 8;
constexpr size_t max_free_bytes = size_t{64} << 20;

struct FreeList {
    FreeBlock blocks[max_free_blocks];
    size_t used = 0;
    size_t bytes = 0;

    ~FreeList() {
        for (size_t index = 0; index < used; ++index)
            std::free(blocks[index].pixels);
    }
};

FreeList& free_list() {
    static FreeList list;
    return list;
}

} // namespace

uint32_t* acquire_pixels(size_t count, PixelContents contents) {
    if (count == 0 || count > max_pixel_count)
        return nullptr;
    FreeList& list = free_list();
    for (size_t index = 0; index < list.used; ++index) {
        if (list.blocks[index].count != count)
            continue;
        uint32_t* pixels = list.blocks[index].pixels;
        list.bytes -= count * sizeof(uint32_t);
        list.blocks[index] = list.blocks[--list.used];
        if (contents == PixelContents::Zeroed)
            std::memset(pixels, 0, count * sizeof(uint32_t));
        return pixels;
    }
    return static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t)));
}

void release_pixels(uint32_t* pixels, size_t count) {
    if (!pixels)
        return;
    FreeList& list = free_list();
    const size_t bytes = count * sizeof(uint32_t);
    if (list.used == max_free_blocks || list.bytes + bytes > max_free_bytes) {
        // Make room by dropping the oldest block rather than refusing the newest:
        // the newest is the size the program is making now.
        if (list.used > 0 && bytes <= max_free_bytes) {
            while (list.used > 0 && (list.used == max_free_blocks || list.bytes + bytes > max_free_bytes)) {
                list.bytes -= list.blocks[0].count * sizeof(uint32_t);
                std::free(list.blocks[0].pixels);
                list.blocks[0] = list.blocks[--list.used];
            }
        }
        if (list.used == max_free_blocks || list.bytes + bytes > max_free_bytes) {
            std::free(pixels);
            return;
        }
    }
    list.blocks[list.used++] = {pixels, count};
    list.bytes += bytes;
}

} // namespace pn::raster
