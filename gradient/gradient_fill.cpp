// GradientFill for rectangles: a linear ramp between two vertices' colours,
// across (mode 0) or down (mode 1) the rectangle they span. The module knows
// only the platform's public drawing interface; each ramp is handed over as one
// colour per column or row, which the platform fills at memset speed.
#include <platform/gdi.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <memory>

namespace {

// One channel stepped along the bands in 16.16 fixed point: exactly `from` at
// the first band, exactly `to` at the last, linear and rounded in between.
// The channels are the 16-bit vertex values; their high bytes are the colour.
struct Ramp {
    int64_t value;
    int64_t step;
    Ramp(COLOR16 from, COLOR16 to, int64_t count)
        : value((int64_t{from >> 8} << 16) + 0x8000),
          step(count > 1 ? ((int64_t{to >> 8} - int64_t{from >> 8}) << 16) / (count - 1) : 0) {}
    BYTE next() {
        const auto result = static_cast<BYTE>(value >> 16);
        value += step;
        return result;
    }
};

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
    // Left uninitialised: every entry is written below.
    std::unique_ptr<COLORREF[]> colours(new (std::nothrow) COLORREF[static_cast<size_t>(extent)]);
    if (!colours)
        return false;
    Ramp red(start.Red, end.Red, extent), green(start.Green, end.Green, extent),
        blue(start.Blue, end.Blue, extent);
    for (int64_t index = 0; index < extent; ++index) {
        const BYTE r = red.next(), g = green.next(), b = blue.next();
        colours[static_cast<size_t>(index)] = RGB(r, g, b);
    }
    colours[static_cast<size_t>(extent - 1)] = RGB(end.Red >> 8, end.Green >> 8, end.Blue >> 8);
    return PnFillBands(dc, &rect, colours.get(), static_cast<UINT>(extent), vertical ? TRUE : FALSE) != FALSE;
}

} // namespace

extern "C" __attribute__((visibility("default"))) BOOL
GradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertex_count, void* mesh, ULONG mesh_count, ULONG mode) {
    if (!vertices || !mesh || vertex_count == 0 || mesh_count == 0)
        return FALSE;
    if (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V)
        return FALSE; // triangles are not drawn by this module
    if (GetObjectType(dc) != OBJ_DC && GetObjectType(dc) != OBJ_MEMDC)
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
