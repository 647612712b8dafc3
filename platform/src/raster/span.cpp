// Fills use AVX2 when the processor has it and SSE2 (always there on x86-64)
// otherwise; other machines, and the scalar path a test may choose (see
// raster/simd.h), get a loop over 64-bit words, which compilers do turn into
// wide stores.
#include "raster/span.h"

#include "raster/simd.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <utility>

#if defined(__x86_64__) || defined(_M_X64)
#include <cpuid.h>
#include <immintrin.h>
#define PN_RASTER_X86 1
#endif

namespace pn::raster {

namespace {

#if PN_RASTER_X86
// Both fills take the runs fill_span does not store in place: more than 64
// pixels on x86.
__attribute__((target("avx2"))) void fill_span_avx2(uint32_t* destination, size_t count, uint32_t pixel) {
    const __m256i wide = _mm256_set1_epi32(static_cast<int>(pixel));
    size_t index = 0;
    // Align the bulk of the stores: a store that straddles two cache lines costs
    // twice, and most rows do not start on a 32-byte boundary.
    while (index < count && (reinterpret_cast<uintptr_t>(destination + index) & 31) != 0)
        destination[index++] = pixel;
    for (; index + 32 <= count; index += 32) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(destination + index), wide);
        _mm256_store_si256(reinterpret_cast<__m256i*>(destination + index + 8), wide);
        _mm256_store_si256(reinterpret_cast<__m256i*>(destination + index + 16), wide);
        _mm256_store_si256(reinterpret_cast<__m256i*>(destination + index + 24), wide);
    }
    for (; index + 8 <= count; index += 8)
        _mm256_store_si256(reinterpret_cast<__m256i*>(destination + index), wide);
    if (index + 4 <= count) {
        _mm_store_si128(reinterpret_cast<__m128i*>(destination + index), _mm256_castsi256_si128(wide));
        index += 4;
    }
    for (; index < count; ++index)
        destination[index] = pixel;
}

void fill_span_sse2(uint32_t* destination, size_t count, uint32_t pixel) {
    const __m128i wide = _mm_set1_epi32(static_cast<int>(pixel));
    size_t index = 0;
    while (index < count && (reinterpret_cast<uintptr_t>(destination + index) & 15) != 0)
        destination[index++] = pixel;
    for (; index + 16 <= count; index += 16) {
        _mm_store_si128(reinterpret_cast<__m128i*>(destination + index), wide);
        _mm_store_si128(reinterpret_cast<__m128i*>(destination + index + 4), wide);
        _mm_store_si128(reinterpret_cast<__m128i*>(destination + index + 8), wide);
        _mm_store_si128(reinterpret_cast<__m128i*>(destination + index + 12), wide);
    }
    for (; index + 4 <= count; index += 4)
        _mm_store_si128(reinterpret_cast<__m128i*>(destination + index), wide);
    for (; index < count; ++index)
        destination[index] = pixel;
}

// A run longer than the second-level cache holds: the processor's string
// stores write whole lines without reading them first, as memset's do, and
// beat vector stores by a third there, while they lose on shorter runs.
void fill_span_string(uint32_t* destination, size_t count, uint32_t pixel) {
    asm volatile("rep stosl" : "+D"(destination), "+c"(count) : "a"(pixel) : "memory");
}

constexpr size_t kStringFillBytes = size_t{1} << 20;

bool has_fast_string_stores() {
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) && (ebx & (1u << 9)) != 0;
}

bool has_avx2() {
    return simd_path() == SimdPath::Avx2;
}

#endif

void fill_span_portable(uint32_t* destination, size_t count, uint32_t pixel) {
    size_t index = 0;
    if ((reinterpret_cast<uintptr_t>(destination) & 7) != 0 && count > 0)
        destination[index++] = pixel;
    const uint64_t pair = (static_cast<uint64_t>(pixel) << 32) | pixel;
    for (; index + 2 <= count; index += 2)
        std::memcpy(destination + index, &pair, sizeof pair);
    if (index < count)
        destination[index] = pixel;
}

} // namespace

void long_fill(uint32_t* destination, size_t count, uint32_t pixel) {
#if PN_RASTER_X86
    if (const SimdPath path = simd_path(); path != SimdPath::Scalar) {
        static const bool string_stores = has_fast_string_stores();
        if (string_stores && count * sizeof(uint32_t) >= kStringFillBytes)
            fill_span_string(destination, count, pixel);
        else if (path == SimdPath::Avx2)
            fill_span_avx2(destination, count, pixel);
        else
            fill_span_sse2(destination, count, pixel);
        return;
    }
#endif
    fill_span_portable(destination, count, pixel);
}

#if PN_RASTER_X86
// Red and blue trade places; eight at a time, by one byte shuffle.
__attribute__((target("avx2"))) size_t pixels_from_colorrefs_avx2(uint32_t* destination,
                                                                  const uint32_t* colours, size_t count) {
    const __m256i order = _mm256_setr_epi8(2, 1, 0, -1, 6, 5, 4, -1, 10, 9, 8, -1, 14, 13, 12, -1, 2, 1, 0,
                                           -1, 6, 5, 4, -1, 10, 9, 8, -1, 14, 13, 12, -1);
    size_t index = 0;
    for (; index + 8 <= count; index += 8)
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(destination + index),
            _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(colours + index)),
                                order));
    return index;
}
#endif

void pixels_from_colorrefs(uint32_t* destination, const uint32_t* colours, size_t count) {
    size_t index = 0;
#if PN_RASTER_X86
    if (has_avx2())
        index = pixels_from_colorrefs_avx2(destination, colours, count);
    const __m128i low = _mm_set1_epi32(0xFF);
    const __m128i middle = _mm_set1_epi32(0xFF00);
    for (; index + 4 <= count; index += 4) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + index));
        const __m128i red = _mm_slli_epi32(_mm_and_si128(c, low), 16);
        const __m128i blue = _mm_and_si128(_mm_srli_epi32(c, 16), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + index),
                         _mm_or_si128(_mm_or_si128(red, blue), _mm_and_si128(c, middle)));
    }
#endif
    for (; index < count; ++index) {
        const uint32_t c = colours[index];
        destination[index] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
}

void stream_span(uint32_t* destination, const uint32_t* source, size_t count) {
    size_t index = 0;
#if PN_RASTER_X86
    while (index < count && (reinterpret_cast<uintptr_t>(destination + index) & 15) != 0) {
        destination[index] = source[index];
        ++index;
    }
    for (; index + 4 <= count; index += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(destination + index),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + index)));
#endif
    for (; index < count; ++index)
        destination[index] = source[index];
}

void stream_fill_span(uint32_t* destination, size_t count, uint32_t pixel) {
    size_t index = 0;
#if PN_RASTER_X86
    while (index < count && (reinterpret_cast<uintptr_t>(destination + index) & 15) != 0)
        destination[index++] = pixel;
    const __m128i wide = _mm_set1_epi32(static_cast<int>(pixel));
    for (; index + 16 <= count; index += 16) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(destination + index), wide);
        _mm_stream_si128(reinterpret_cast<__m128i*>(destination + index + 4), wide);
        _mm_stream_si128(reinterpret_cast<__m128i*>(destination + index + 8), wide);
        _mm_stream_si128(reinterpret_cast<__m128i*>(destination + index + 12), wide);
    }
#endif
    for (; index < count; ++index)
        destination[index] = pixel;
}

namespace {

// The size in bytes of cpu0's outermost data cache as the kernel describes it
// ("32768K"), or 0 when it says nothing. The processor's own cache query is not
// used: under a hypervisor it can report the whole package's cache, many times
// what this processor shares.
size_t last_level_cache_bytes() {
    size_t best_size = 0;
    int best_level = 0;
    for (int index = 0; index < 16; ++index) {
        char path[96];
        std::snprintf(path, sizeof path, "/sys/devices/system/cpu/cpu0/cache/index%d/", index);
        const auto read = [&](const char* name, char* text, size_t capacity) {
            char file[128];
            std::snprintf(file, sizeof file, "%s%s", path, name);
            FILE* stream = std::fopen(file, "r");
            if (!stream)
                return false;
            const bool got = std::fgets(text, static_cast<int>(capacity), stream) != nullptr;
            std::fclose(stream);
            return got;
        };
        char type[32];
        char level[16];
        char size[32];
        if (!read("type", type, sizeof type))
            break;
        if (std::strncmp(type, "Instruction", 11) == 0 || !read("level", level, sizeof level) ||
            !read("size", size, sizeof size))
            continue;
        char* unit = nullptr;
        const unsigned long long amount = std::strtoull(size, &unit, 10);
        const unsigned long long scale = *unit == 'K' ? 1ull << 10 : *unit == 'M' ? 1ull << 20 : 1;
        const int depth = std::atoi(level);
        if (depth > best_level && amount > 0 && amount <= (1ull << 40) / scale) {
            best_level = depth;
            best_size = static_cast<size_t>(amount * scale);
        }
    }
    return best_size;
}

} // namespace

size_t streaming_bytes() {
    static const size_t bytes = std::max(kMinStreamingBytes, last_level_cache_bytes());
    return bytes;
}

void finish_streaming() {
#if PN_RASTER_X86
    _mm_sfence();
#endif
}

namespace {

// Rows the width of a banner's: above this, memcpy's own moves are as wide and
// its call is paid once for many of them.
constexpr size_t kShortRow = 128;

#if PN_RASTER_X86
__attribute__((target("avx2"))) void copy_short_rows_avx2(uint32_t* destination, ptrdiff_t destination_stride,
                                                          const uint32_t* source, ptrdiff_t source_stride,
                                                          size_t count, size_t rows) {
    // Eight pixels a move, the last move of a row overlapping the one before.
    for (size_t row = 0; row < rows; ++row) {
        uint32_t* out = destination + static_cast<ptrdiff_t>(row) * destination_stride;
        const uint32_t* in = source + static_cast<ptrdiff_t>(row) * source_stride;
        const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + count - 8));
        for (size_t index = 0; index + 8 < count; index += 8)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + index),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + index)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + count - 8), tail);
    }
}
// Rows of 8 to 64 pixels: `Stores` whole stores and one that ends the row,
// straight through, without a loop along the row.
template <int Stores>
__attribute__((target("avx2"))) void fill_rows_unrolled(uint32_t* destination, ptrdiff_t stride, size_t count,
                                                        const uint32_t* pixels, size_t rows) {
    for (size_t row = 0; row < rows; ++row, destination += stride) {
        const __m256i wide = _mm256_set1_epi32(static_cast<int>(pixels[row]));
        for (int store = 0; store < Stores; ++store)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + 8 * store), wide);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + count - 8), wide);
    }
}

using RowsFill = void (*)(uint32_t*, ptrdiff_t, size_t, const uint32_t*, size_t);
template <int... Stores>
constexpr std::array<RowsFill, sizeof...(Stores)> unrolled_fills(std::integer_sequence<int, Stores...>) {
    return {&fill_rows_unrolled<Stores>...};
}
constexpr auto kUnrolledFills = unrolled_fills(std::make_integer_sequence<int, 8>());

__attribute__((target("avx2"))) void fill_short_rows_avx2(uint32_t* destination, ptrdiff_t stride,
                                                          size_t count, const uint32_t* pixels, size_t rows) {
    // A narrow strip's rows (a left banner's are 50 pixels): the loop along
    // each row would cost more than its stores.
    if (const size_t stores = (count - 1) / 8; stores < kUnrolledFills.size())
        return kUnrolledFills[stores](destination, stride, count, pixels, rows);
    for (size_t row = 0; row < rows; ++row) {
        uint32_t* out = destination + static_cast<ptrdiff_t>(row) * stride;
        const __m256i wide = _mm256_set1_epi32(static_cast<int>(pixels[row]));
        for (size_t index = 0; index + 8 < count; index += 8)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + index), wide);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + count - 8), wide);
    }
}
#endif

#if PN_RASTER_X86
// Rows longer than a banner's, each in its own pixel: the first and last eight
// pixels stored unaligned and overlapping, the rest aligned, with no call or
// dispatch per row (a gradient down a 400-wide bitmap is 50 of them).
__attribute__((target("avx2"))) void fill_long_rows_avx2(uint32_t* destination, ptrdiff_t stride,
                                                         size_t count, const uint32_t* pixels, size_t rows) {
    for (size_t row = 0; row < rows; ++row, destination += stride) {
        const __m256i wide = _mm256_set1_epi32(static_cast<int>(pixels[row]));
        uint32_t* const end = destination + count;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination), wide);
        auto* at =
            reinterpret_cast<uint32_t*>((reinterpret_cast<uintptr_t>(destination) + 32) & ~uintptr_t{31});
        for (; at + 32 <= end; at += 32) {
            _mm256_store_si256(reinterpret_cast<__m256i*>(at), wide);
            _mm256_store_si256(reinterpret_cast<__m256i*>(at + 8), wide);
            _mm256_store_si256(reinterpret_cast<__m256i*>(at + 16), wide);
            _mm256_store_si256(reinterpret_cast<__m256i*>(at + 24), wide);
        }
        for (; at + 8 <= end; at += 8)
            _mm256_store_si256(reinterpret_cast<__m256i*>(at), wide);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(end - 8), wide);
    }
}

// One row of at least eight pixels into rows that all start at the same
// alignment: each 32 pixels of the row are loaded once and stored into a group
// of rows. A copy row by row loads as much as it stores, and those loads share
// the first-level cache's ports with the lines it fills and writes back: it
// costs 1.5 times memset on a surface the second-level cache holds, against
// 1.05 for groups of 32 rows (8 rows: 1.12). Stores begin unaligned at each
// row's start and end, overlapping the aligned ones in between.
constexpr size_t kMostRowsPerLoad = 32;

__attribute__((target("avx2"), always_inline)) inline void store_down(uint32_t* out, ptrdiff_t stride,
                                                                      size_t rows, __m256i value) {
    for (size_t row = 0; row < rows; ++row, out += stride)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), value);
}

__attribute__((target("avx2"))) void copy_row_down_avx2(uint32_t* destination, ptrdiff_t stride,
                                                        const uint32_t* source, size_t count, size_t rows,
                                                        size_t rows_per_load) {
    const size_t head =
        ((32 - (reinterpret_cast<uintptr_t>(destination) & 31)) & 31) / sizeof(uint32_t); // 0..7 pixels
    for (size_t first = 0; first < rows; first += rows_per_load) {
        const size_t group = std::min(rows_per_load, rows - first);
        uint32_t* const base = destination + static_cast<ptrdiff_t>(first) * stride;
        store_down(base, stride, group, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source)));
        size_t index = head;
        for (; index + 32 <= count; index += 32) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + index));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + index + 8));
            const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + index + 16));
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + index + 24));
            uint32_t* out = base + index;
            for (size_t row = 0; row < group; ++row, out += stride) {
                _mm256_store_si256(reinterpret_cast<__m256i*>(out), a);
                _mm256_store_si256(reinterpret_cast<__m256i*>(out + 8), b);
                _mm256_store_si256(reinterpret_cast<__m256i*>(out + 16), c);
                _mm256_store_si256(reinterpret_cast<__m256i*>(out + 24), d);
            }
        }
        for (; index + 8 <= count; index += 8)
            store_down(base + index, stride, group,
                       _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + index)));
        store_down(base + count - 8, stride, group,
                   _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + count - 8)));
    }
}

// The same row into rows that start at different alignments: row by row, each
// aligned for its own stores.
__attribute__((target("avx2"))) void copy_row_down_each_avx2(uint32_t* destination, ptrdiff_t stride,
                                                             const uint32_t* source, size_t count,
                                                             size_t rows) {
    const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + count - 8));
    for (size_t row = 0; row < rows; ++row, destination += stride) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source)));
        size_t index = ((32 - (reinterpret_cast<uintptr_t>(destination) & 31)) & 31) / sizeof(uint32_t);
        for (; index + 32 <= count; index += 32) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + index));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + index + 8));
            const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + index + 16));
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + index + 24));
            _mm256_store_si256(reinterpret_cast<__m256i*>(destination + index), a);
            _mm256_store_si256(reinterpret_cast<__m256i*>(destination + index + 8), b);
            _mm256_store_si256(reinterpret_cast<__m256i*>(destination + index + 16), c);
            _mm256_store_si256(reinterpret_cast<__m256i*>(destination + index + 24), d);
        }
        for (; index + 8 <= count; index += 8)
            _mm256_store_si256(reinterpret_cast<__m256i*>(destination + index),
                               _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + index)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + count - 8), tail);
    }
}
#endif

void copy_rows_each(uint32_t* destination, ptrdiff_t destination_stride, const uint32_t* source,
                    ptrdiff_t source_stride, size_t count, size_t rows) {
    for (size_t row = 0; row < rows; ++row)
        copy_disjoint(destination + static_cast<ptrdiff_t>(row) * destination_stride,
                      source + static_cast<ptrdiff_t>(row) * source_stride, count);
}

} // namespace

void copy_rows_disjoint(uint32_t* destination, ptrdiff_t destination_stride, const uint32_t* source,
                        ptrdiff_t source_stride, size_t count, size_t rows) {
    if (count == 1) {
        // The edge line down a strip beside its held fill.
        for (size_t row = 0; row < rows; ++row)
            destination[static_cast<ptrdiff_t>(row) * destination_stride] =
                source[static_cast<ptrdiff_t>(row) * source_stride];
        return;
    }
#if PN_RASTER_X86
    if (has_avx2() && count >= 8 && count <= kShortRow) {
        copy_short_rows_avx2(destination, destination_stride, source, source_stride, count, rows);
        return;
    }
#endif
    copy_rows_each(destination, destination_stride, source, source_stride, count, rows);
}

void fill_rows(uint32_t* destination, ptrdiff_t stride, size_t count, const uint32_t* pixels, size_t rows) {
    if (count == 1) {
        for (size_t row = 0; row < rows; ++row)
            destination[static_cast<ptrdiff_t>(row) * stride] = pixels[row];
        return;
    }
#if PN_RASTER_X86
    if (has_avx2() && count >= 8) {
        if (count <= kShortRow)
            fill_short_rows_avx2(destination, stride, count, pixels, rows);
        else
            fill_long_rows_avx2(destination, stride, count, pixels, rows);
        return;
    }
#endif
    for (size_t row = 0; row < rows; ++row)
        fill_span(destination + static_cast<ptrdiff_t>(row) * stride, count, pixels[row]);
}

bool copies_row_down_in_place(size_t count) {
#if PN_RASTER_X86
    return has_avx2() && count >= 8;
#else
    (void)count;
    return false;
#endif
}

void copy_row_down(uint32_t* destination, ptrdiff_t stride, const uint32_t* source, size_t count,
                   size_t rows) {
#if PN_RASTER_X86
    if (has_avx2() && count >= 8) {
        // Every `apart`-th row falls on the same first-level cache sets (of
        // 64, indexed by address bits 6 to 11). A group stored together keeps
        // at most four rows, eight lines, to a set, as the cache has ways:
        // more evict their own lines (twice as slow, 512 pixels wide and 32
        // rows a group). Rows 4 KiB apart go row by row.
        const size_t stride_bytes = static_cast<size_t>(stride) * sizeof(uint32_t);
        const size_t apart = 4096 / std::gcd(stride_bytes, size_t{4096});
        if (stride_bytes % 32 == 0 && apart > 1)
            copy_row_down_avx2(destination, stride, source, count, rows,
                               std::min(kMostRowsPerLoad, 4 * apart));
        else
            copy_row_down_each_avx2(destination, stride, source, count, rows);
        return;
    }
#endif
    for (size_t row = 0; row < rows; ++row)
        copy_disjoint(destination + static_cast<ptrdiff_t>(row) * stride, source, count);
}

void copy_span(uint32_t* destination, const uint32_t* source, size_t count) {
    const size_t bytes = count * sizeof(uint32_t);
    const auto* to = reinterpret_cast<const uint8_t*>(destination);
    const auto* from = reinterpret_cast<const uint8_t*>(source);
    if (to + bytes <= from || from + bytes <= to)
        std::memcpy(destination, source, bytes);
    else
        std::memmove(destination, source, bytes);
}

} // namespace pn::raster
