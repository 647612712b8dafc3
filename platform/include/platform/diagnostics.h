// What tests, tools and benchmarks read back of the platform's bookkeeping: how
// many objects of each kind are alive, so that a paint or a dialog can be shown
// to leave nothing behind. Stock objects are not counted.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pn {
enum class ObjectKind : uint8_t {
    None,
    Window,
    DC,
    Bitmap,
    Brush,
    Pen,
    Font,
    Icon,
    Menu,
    Module,
    Region,
    Palette,
    Count,
};
} // namespace pn

size_t PnLiveObjects(pn::ObjectKind kind);

inline size_t PnLiveDrawingObjects() {
    using K = pn::ObjectKind;
    return PnLiveObjects(K::DC) + PnLiveObjects(K::Bitmap) + PnLiveObjects(K::Brush) + PnLiveObjects(K::Pen) +
           PnLiveObjects(K::Font) + PnLiveObjects(K::Icon) + PnLiveObjects(K::Region) +
           PnLiveObjects(K::Palette);
}
