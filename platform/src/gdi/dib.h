// Device-independent images into bitmaps: 1, 4, 8, 24 and 32 bits per pixel,
// uncompressed, with palettes, rows bottom-up (positive height) or top-down
// (negative height). Used by the resource loader and by CreateDIBitmap.
#pragma once

#include <cstddef>
#include <cstdint>

#include <platform/wintypes.h>

namespace pn::gdi {

// A new bitmap holding the image, or null when anything is malformed: an
// unsupported depth or compression, a palette too short for the depth, a size
// that overflows, or fewer bytes of pixels than the image needs.
HBITMAP create_bitmap_from_dib(const BITMAPINFOHEADER& header, const RGBQUAD* palette, size_t palette_count,
                               const uint8_t* bits, size_t bits_size);

// Bytes in one stored row of the image (rows are padded to four bytes); 0 when
// the width or depth is unusable.
size_t dib_row_bytes(LONG width, WORD bits_per_pixel);

} // namespace pn::gdi
