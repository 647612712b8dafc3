// Which vector instructions the pixel kernels use. The processor is asked once,
// on first use (never from a static initializer, which may run before the
// library is ready or after a caller has drawn); tests may choose a narrower
// path, by PENNORA_SIMD=scalar|sse2|avx2 in the environment or by
// set_simd_path(), so that every path is run on any machine that has it.
#pragma once

#include <atomic>
#include <cstdint>

namespace pn::raster {

enum class SimdPath : uint8_t {
    Scalar, // plain C++, as machines without x86 vectors run
    Sse2,   // x86-64's baseline
    Avx2,
};

// The widest path this processor has.
SimdPath widest_simd_path();

namespace detail {
inline constexpr uint8_t kSimdUnchosen = 0xFF;
// Constant-initialised: nothing runs before the first drawing call.
inline std::atomic<uint8_t> g_simd_path{kSimdUnchosen};
SimdPath choose_simd_path();
} // namespace detail

// The path the kernels take now.
inline SimdPath simd_path() {
    const uint8_t path = detail::g_simd_path.load(std::memory_order_relaxed);
    return path != detail::kSimdUnchosen ? static_cast<SimdPath>(path) : detail::choose_simd_path();
}

// Makes the kernels take `path` from now on; false, changing nothing, for a
// path this processor lacks.
bool set_simd_path(SimdPath path);

// "scalar", "sse2" or "avx2".
const char* simd_path_name(SimdPath path);

} // namespace pn::raster
