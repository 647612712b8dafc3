// The platform's own cursors and icons, which LoadCursorA and LoadIconA give for
// a null module: drawn here at whatever size is asked, so nothing is scaled.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <platform/wintypes.h>

namespace pn::res {

// Pixels top-down, width * height each. Colour is 0x00RRGGBB; the mask is
// 0x00FFFFFF where the screen shows through and 0 where the colour covers it.
struct Picture {
    int width = 0;
    int height = 0;
    POINT hotspot{};
    std::vector<uint32_t> colour;
    std::vector<uint32_t> mask;
};

// IDC_* ids. The arrow, the I-beam and the cross have pictures of their own;
// the other standard cursors show the arrow. nullopt for an id that is none of them.
std::optional<Picture> builtin_cursor(uint16_t id);

// IDI_* ids at width by height (at least 8 by 8); nullopt for an unknown id.
std::optional<Picture> builtin_icon(uint16_t id, int width, int height);

} // namespace pn::res
