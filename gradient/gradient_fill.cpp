// GradientFill for rectangles: a linear ramp between two vertices' colours,
// across (mode 0) or down (mode 1) the rectangle they span. The module knows
// only the platform's public drawing interface; each ramp is handed over as one
// colour per column or row, which the platform fills at memset speed.
#include <platform/gdi.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <memory>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Where a ramp starts and how far each band moves it (see ramp).
struct Channels {
    int32_t value[3]; // red, green, blue of the first band, 16.16, rounding included
    int32_t step[3];
};

#if defined(__x86_64__)
// Eight bands at a time. Each channel's 16.16 value stays below 1 << 24, so
// its colour byte is taken in place: red shifted down 16, green down 8 and
// masked, blue masked where it already lies.
__attribute__((target("avx2"))) int64_t ramp_avx2(const Channels& channels, COLORREF* colours,
                                                  int64_t count) {
    __m256i lanes[3];
    for (int channel = 0; channel < 3; ++channel) {
        const int32_t value = channels.value[channel];
        const int32_t step = channels.step[channel];
        lanes[channel] =
            _mm256_setr_epi32(value, value + step, value + 2 * step, value + 3 * step, value + 4 * step,
                              value + 5 * step, value + 6 * step, value + 7 * step);
    }
    __m256i red = lanes[0];
    __m256i green = lanes[1];
    __m256i blue = lanes[2];
    const __m256i red_step = _mm256_set1_epi32(8 * channels.step[0]);
    const __m256i green_step = _mm256_set1_epi32(8 * channels.step[1]);
    const __m256i blue_step = _mm256_set1_epi32(8 * channels.step[2]);
    const __m256i green_byte = _mm256_set1_epi32(0xFF00);
    const __m256i blue_byte = _mm256_set1_epi32(0xFF0000);
    int64_t index = 0;
    for (; index + 8 <= count; index += 8) {
        const __m256i packed =
            _mm256_or_si256(_mm256_or_si256(_mm256_srli_epi32(red, 16),
                                            _mm256_and_si256(_mm256_srli_epi32(green, 8), green_byte)),
                            _mm256_and_si256(blue, blue_byte));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(colours + index), packed);
        red = _mm256_add_epi32(red, red_step);
        green = _mm256_add_epi32(green, green_step);
        blue = _mm256_add_epi32(blue, blue_step);
    }
    return index;
}

bool has_avx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif

// The bands' colours: each channel stepped in 16.16 fixed point from the start
// colour, so the first band has exactly the start colour; the last band is set
// to exactly the end colour. The channels are the 16-bit vertex values; their
// high bytes are the colour. Every value fits 32 bits: a channel moves at most
// 255 << 16 over the whole ramp.
void ramp(const TRIVERTEX& start, const TRIVERTEX& end, COLORREF* colours, int64_t count) {
    const int32_t from[3] = {start.Red >> 8, start.Green >> 8, start.Blue >> 8};
    const int32_t to[3] = {end.Red >> 8, end.Green >> 8, end.Blue >> 8};
    Channels channels;
    int32_t* const value = channels.value;
    const int32_t* const step = channels.step;
    for (int channel = 0; channel < 3; ++channel) {
        channels.value[channel] = (from[channel] << 16) + 0x8000;
        channels.step[channel] =
            count > 1 ? static_cast<int32_t>((int64_t{to[channel] - from[channel]} << 16) / (count - 1)) : 0;
    }
    int64_t index = 0;
#if defined(__x86_64__)
    if (has_avx2())
        index = ramp_avx2(channels, colours, count);
    for (int channel = 0; channel < 3; ++channel)
        value[channel] += static_cast<int32_t>(index) * step[channel];
    // Four bands at a time: the ramp is a third of the cost of a narrow fill.
    __m128i red =
        _mm_add_epi32(_mm_set1_epi32(value[0]), _mm_setr_epi32(0, step[0], 2 * step[0], 3 * step[0]));
    __m128i green =
        _mm_add_epi32(_mm_set1_epi32(value[1]), _mm_setr_epi32(0, step[1], 2 * step[1], 3 * step[1]));
    __m128i blue =
        _mm_add_epi32(_mm_set1_epi32(value[2]), _mm_setr_epi32(0, step[2], 2 * step[2], 3 * step[2]));
    const __m128i red_step = _mm_set1_epi32(4 * step[0]);
    const __m128i green_step = _mm_set1_epi32(4 * step[1]);
    const __m128i blue_step = _mm_set1_epi32(4 * step[2]);
    const int64_t vector_start = index;
    for (; index + 4 <= count; index += 4) {
        const __m128i packed =
            _mm_or_si128(_mm_or_si128(_mm_srli_epi32(red, 16), _mm_slli_epi32(_mm_srli_epi32(green, 16), 8)),
                         _mm_slli_epi32(_mm_srli_epi32(blue, 16), 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(colours + index), packed);
        red = _mm_add_epi32(red, red_step);
        green = _mm_add_epi32(green, green_step);
        blue = _mm_add_epi32(blue, blue_step);
    }
    for (int channel = 0; channel < 3; ++channel)
        value[channel] += static_cast<int32_t>(index - vector_start) * step[channel];
#endif
    for (; index < count; ++index) {
        colours[index] = RGB(value[0] >> 16, value[1] >> 16, value[2] >> 16);
        for (int channel = 0; channel < 3; ++channel)
            value[channel] += step[channel];
    }
    colours[count - 1] = RGB(to[0], to[1], to[2]);
}

constexpr int64_t kLocalBands = 4096;

bool fill_rect_mesh(HDC dc, const TRIVERTEX& first, const TRIVERTEX& second, bool vertical) {
    // The vertices may name any two opposite corners; the ramp runs from the
    // vertex with the smaller x (mode 0) or the smaller y (mode 1).
    const TRIVERTEX& start = (vertical ? first.y <= second.y : first.x <= second.x) ? first : second;
    const TRIVERTEX& end = &start == &first ? second : first;
    const RECT rect{std::min(first.x, second.x), std::min(first.y, second.y), std::max(first.x, second.x),
                    std::max(first.y, second.y)};
    const int64_t width = int64_t{rect.right} - rect.left;
    const int64_t height = int64_t{rect.bottom} - rect.top;
    const int64_t extent = vertical ? height : width;
    if (width <= 0 || height <= 0)
        return true; // an empty rectangle is drawn, as nothing
    // Bands past what any surface holds would never show; refuse rather than
    // allocate for them.
    if (extent > (int64_t{1} << 24))
        return false;
    // Left uninitialised: every entry is written below. The bands of a screen's
    // width or height are kept on the stack, sparing a narrow fill the
    // allocation.
    COLORREF local[kLocalBands];
    std::unique_ptr<COLORREF[]> allocated;
    COLORREF* colours = local;
    if (extent > kLocalBands) {
        allocated.reset(new (std::nothrow) COLORREF[static_cast<size_t>(extent)]);
        if (!allocated)
            return false;
        colours = allocated.get();
    }
    ramp(start, end, colours, extent);
    return PnFillBands(dc, &rect, colours, static_cast<UINT>(extent), vertical ? TRUE : FALSE) != FALSE;
}

} // namespace

extern "C" __attribute__((visibility("default"))) BOOL
GradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertex_count, void* mesh, ULONG mesh_count, ULONG mode) {
    if (!vertices || !mesh || vertex_count == 0 || mesh_count == 0)
        return FALSE;
    if (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V)
        return FALSE; // triangles are not drawn by this module
    if (const DWORD type = GetObjectType(dc); type != OBJ_DC && type != OBJ_MEMDC)
        return FALSE;
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    // Every index is checked before anything is drawn, so a bad mesh leaves the
    // context untouched.
    for (ULONG index = 0; index < mesh_count; ++index)
        if (rects[index].UpperLeft >= vertex_count || rects[index].LowerRight >= vertex_count)
            return FALSE;
    PnRecordGradientFill(dc, vertices, vertex_count, mode);
    BOOL result = TRUE;
    for (ULONG index = 0; index < mesh_count; ++index)
        if (!fill_rect_mesh(dc, vertices[rects[index].UpperLeft], vertices[rects[index].LowerRight],
                            mode == GRADIENT_FILL_RECT_V))
            result = FALSE;
    return result;
}
