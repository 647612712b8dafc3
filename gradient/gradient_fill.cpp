// GradientFill for rectangles: a linear ramp between two vertices' colours,
// across (mode 0) or down (mode 1) the rectangle they span. The module knows
// only the platform's public drawing interface; each ramp is handed over as one
// colour per column or row, which the platform fills at memset speed.
#include <platform/gdi.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace {

// One channel at band `index` of `count`: exactly `from` at the first band and
// exactly `to` at the last, linear (rounded to nearest) in between. The
// channels are the 16-bit vertex values; their high bytes are the colour.
BYTE channel(COLOR16 from, COLOR16 to, int64_t index, int64_t count) {
    const int64_t a = from >> 8;
    const int64_t b = to >> 8;
    if (count <= 1)
        return static_cast<BYTE>(a);
    const int64_t span = count - 1;
    const int64_t numerator = a * (span - index) + b * index;
    return static_cast<BYTE>((numerator + span / 2) / span);
}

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
    std::vector<COLORREF> colours;
    try {
        colours.resize(static_cast<size_t>(extent));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int64_t index = 0; index < extent; ++index)
        colours[static_cast<size_t>(index)] =
            RGB(channel(start.Red, end.Red, index, extent), channel(start.Green, end.Green, index, extent),
                channel(start.Blue, end.Blue, index, extent));
    return PnFillBands(dc, &rect, colours.data(), static_cast<UINT>(extent), vertical ? TRUE : FALSE) !=
           FALSE;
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
