// The colour dialog's colour arithmetic, kept apart from its windows so that it
// can be checked on its own. Hue, saturation and luminance use the dialog's
// classic scale: each runs 0..240, hue wraps at 240 (so 0..239 is shown), and a
// grey, which has no hue, reports hue 160.
#pragma once

#include <platform/wintypes.h>

namespace pn::controls {

inline constexpr int kHlsMax = 240;
inline constexpr int kGreyHue = 160;

struct Hls {
    int hue = 0;
    int luminance = 0;
    int saturation = 0;
    bool operator==(const Hls&) const = default;
};

Hls hls_from_rgb(COLORREF colour);
// Out-of-range parts are clamped first (hue taken modulo 240).
COLORREF rgb_from_hls(Hls hls);

// The 48 basic colours, eight to a row, in the order the dialog shows them.
extern const COLORREF kBasicColours[48];

} // namespace pn::controls
