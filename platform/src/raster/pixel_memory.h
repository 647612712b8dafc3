// Pixel memory for bitmaps. Large blocks come straight from the kernel and go
// back on free, so a bitmap made and deleted for every frame would fault in its
// pages every frame; freed blocks are kept on a short list and handed out again
// to the next request of the same size.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pn::raster {

// What a block holds when it is handed out. Fresh blocks are always zero; a
// recycled one holds whatever the bitmap that gave it back left there, which is
// fine for a bitmap the caller paints over anyway (an off-screen frame) and
// saves a pass over every pixel.
enum class PixelContents : uint8_t { Zeroed, Unspecified };

// `count` pixels, or nullptr when the request is too large or memory runs out.
// Never throws.
uint32_t* acquire_pixels(size_t count, PixelContents contents = PixelContents::Zeroed);
void release_pixels(uint32_t* pixels, size_t count);

// The largest pixel count acquire_pixels will try (a guard against sizes that
// would overflow or exhaust the machine).
inline constexpr size_t kMaxPixelCount = size_t{1} << 28;

} // namespace pn::raster
