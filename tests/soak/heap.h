// Bytes the program has allocated and not freed, from whichever allocator runs:
// the sanitizer's when it is built in, the C library's otherwise.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define PENNORA_HEAP_FROM_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PENNORA_HEAP_FROM_SANITIZER 1
#endif
#endif

#ifdef PENNORA_HEAP_FROM_SANITIZER
// Declared here rather than through the sanitizer's allocator header, which
// only clang's runtime ships; GCC's runtime has the same function.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace test {

#ifdef PENNORA_HEAP_FROM_SANITIZER
inline size_t HeapInUse() {
    return __sanitizer_get_current_allocated_bytes();
}
#else
// Large blocks live in mappings of their own, outside the heap's arena, until
// the C library raises its threshold for them after one is freed; counting
// only the arena would see a block that merely moved in as growth, and miss a
// large one leaked.
inline size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
#endif

} // namespace test
