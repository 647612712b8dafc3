// The two inner loops every raster operation ends in: filling a run of pixels
// with one value and copying a run. They are written with vector stores because
// the compiler leaves a plain 32-bit fill loop scalar at -O2, ten times slower
// than memset.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pn::raster {

void fill_span(uint32_t* destination, size_t count, uint32_t pixel);
// COLORREF values (0x00BBGGRR) to pixels (0x00RRGGBB).
void pixels_from_colorrefs(uint32_t* destination, const uint32_t* colours, size_t count);
// A copy that bypasses the caches, for surfaces too large to stay in them
// (the destination is not read back soon). Runs must not overlap; call
// finish_streaming() once the last run is written.
void stream_span(uint32_t* destination, const uint32_t* source, size_t count);
void stream_fill_span(uint32_t* destination, size_t count, uint32_t pixel);
void finish_streaming();
// Surfaces of at least this many bytes are written with streaming stores.
inline constexpr size_t streaming_bytes = size_t{4} << 20;
// Overlapping runs are allowed (the copy behaves as memmove).
void copy_span(uint32_t* destination, const uint32_t* source, size_t count);

} // namespace pn::raster
