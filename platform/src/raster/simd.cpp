#include "raster/simd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace pn::raster {

SimdPath widest_simd_path() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? SimdPath::Avx2 : SimdPath::Sse2;
#else
    return SimdPath::Scalar;
#endif
}

const char* simd_path_name(SimdPath path) {
    switch (path) {
    case SimdPath::Scalar:
        return "scalar";
    case SimdPath::Sse2:
        return "sse2";
    case SimdPath::Avx2:
        return "avx2";
    }
    return "unknown";
}

namespace detail {

SimdPath choose_simd_path() {
    const SimdPath widest = widest_simd_path();
    SimdPath chosen = widest;
    // The environment is outside input: only the three names are taken, and
    // a path wider than the processor's is refused, with a word on stderr.
    if (const char* asked = std::getenv("PENNORA_SIMD"); asked && *asked) {
        bool named = false;
        for (const SimdPath path : {SimdPath::Scalar, SimdPath::Sse2, SimdPath::Avx2}) {
            if (std::strcmp(asked, simd_path_name(path)) != 0)
                continue;
            named = true;
            if (path <= widest)
                chosen = path;
            else
                std::fprintf(stderr, "pennora: PENNORA_SIMD=%s: this processor lacks it; drawing with %s\n",
                             simd_path_name(path), simd_path_name(widest));
        }
        if (!named)
            std::fprintf(stderr, "pennora: PENNORA_SIMD is scalar, sse2 or avx2; ignored\n");
    }
    // Two threads choosing at once choose alike; the first store stands.
    uint8_t unchosen = kSimdUnchosen;
    g_simd_path.compare_exchange_strong(unchosen, static_cast<uint8_t>(chosen), std::memory_order_relaxed);
    return static_cast<SimdPath>(g_simd_path.load(std::memory_order_relaxed));
}

} // namespace detail

bool set_simd_path(SimdPath path) {
    if (path > widest_simd_path())
        return false;
    detail::g_simd_path.store(static_cast<uint8_t>(path), std::memory_order_relaxed);
    return true;
}

} // namespace pn::raster
