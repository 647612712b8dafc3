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
constexpr size_t kMaxFreeBlocks = 8;
constexpr size_t kMaxFreeBytes = size_t{64} << 20;

struct FreeList {
    FreeBlock blocks[kMaxFreeBlocks];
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
    if (count == 0 || count > kMaxPixelCount)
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
    if (list.used == kMaxFreeBlocks || list.bytes + bytes > kMaxFreeBytes) {
        // Make room by dropping the oldest block rather than refusing the newest:
        // the newest is the size the program is making now.
        if (list.used > 0 && bytes <= kMaxFreeBytes) {
            while (list.used > 0 && (list.used == kMaxFreeBlocks || list.bytes + bytes > kMaxFreeBytes)) {
                list.bytes -= list.blocks[0].count * sizeof(uint32_t);
                std::free(list.blocks[0].pixels);
                list.blocks[0] = list.blocks[--list.used];
            }
        }
        if (list.used == kMaxFreeBlocks || list.bytes + bytes > kMaxFreeBytes) {
            std::free(pixels);
            return;
        }
    }
    list.blocks[list.used++] = {pixels, count};
    list.bytes += bytes;
}

} // namespace pn::raster
