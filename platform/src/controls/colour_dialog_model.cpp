// Conversions between red/green/blue and hue/luminance/saturation in integer
// arithmetic with rounding, so that the dialog's six edits agree with each other
// exactly and a colour typed in one form reads back the same in the other.
#include "controls/colour_dialog_model.h"

#include <algorithm>

namespace pn::controls {

namespace {

// Converts colours between COLORREF and the dialog's 0..240 scale and holds the basic palette.
// hls_from_rgb works from the largest and smallest channel; rgb_from_hls rebuilds those two
// extremes and asks hue_channel for each channel a third of the wheel apart. Divisions add half
// the divisor first, so results round to nearest.
constexpr int kRgbMax = 255;

// One channel of the hue wheel: a ramp from `low` to `high` over the first
// sixth, flat at `high` to the half, back down to `low` by two thirds.
int hue_channel(int low, int high, int hue) {
    // Callers pass hue plus or minus 80, and % keeps a negative sign, hence the second step: -80
    // becomes 160.
    hue = ((hue % kHlsMax) + kHlsMax) % kHlsMax;
    constexpr int kSixth = kHlsMax / 6;
    if (hue < kSixth)
        return low + ((high - low) * hue + kSixth / 2) / kSixth;
    if (hue < kHlsMax / 2)
        return high;
    if (hue < kHlsMax * 2 / 3)
        return low + ((high - low) * (kHlsMax * 2 / 3 - hue) + kSixth / 2) / kSixth;
    return low;
}

// Rescales 0..240 to 0..255, so 120 gives 30720 / 240 = 128; the clamp absorbs rounding overshoot.
int to_rgb_scale(int value) {
    return std::clamp((value * kRgbMax + kHlsMax / 2) / kHlsMax, 0, kRgbMax);
}

} // namespace

Hls hls_from_rgb(COLORREF colour) {
    const int red = GetRValue(colour), green = GetGValue(colour), blue = GetBValue(colour);
    const int high = std::max({red, green, blue});
    const int low = std::min({red, green, blue});
    Hls hls;
    hls.luminance = ((high + low) * kHlsMax + kRgbMax) / (2 * kRgbMax);
    // A grey returns here with saturation 0, before the divisions by spread and sum that would
    // fail for black.
    if (high == low) {
        hls.hue = kGreyHue;
        return hls;
    }
    const int spread = high - low;
    const int sum = high + low;
    if (hls.luminance <= kHlsMax / 2)
        hls.saturation = (spread * kHlsMax + sum / 2) / sum;
    else
        hls.saturation = (spread * kHlsMax + (2 * kRgbMax - sum) / 2) / (2 * kRgbMax - sum);

    // Distance of a channel below the highest, in sixths of the wheel (0..40).
    auto delta = [&](int channel) { return ((high - channel) * (kHlsMax / 6) + spread / 2) / spread; };
    int hue;
    if (red == high)
        hue = delta(blue) - delta(green);
    else if (green == high)
        hue = kHlsMax / 3 + delta(red) - delta(blue);
    else
        hue = kHlsMax * 2 / 3 + delta(green) - delta(red);
    // Magenta (255, 0, 255) gives 0 - 40 = -40, which wraps to 200.
    hls.hue = ((hue % kHlsMax) + kHlsMax) % kHlsMax;
    return hls;
}

COLORREF rgb_from_hls(Hls hls) {
    const int hue = ((hls.hue % kHlsMax) + kHlsMax) % kHlsMax;
    const int luminance = std::clamp(hls.luminance, 0, kHlsMax);
    const int saturation = std::clamp(hls.saturation, 0, kHlsMax);
    if (saturation == 0) {
        const int grey = to_rgb_scale(luminance);
        return RGB(grey, grey, grey);
    }
    int high;
    if (luminance <= kHlsMax / 2)
        high = (luminance * (kHlsMax + saturation) + kHlsMax / 2) / kHlsMax;
    else
        high = luminance + saturation - (luminance * saturation + kHlsMax / 2) / kHlsMax;
    // Luminance is the midpoint of the extremes: 120 at saturation 240 gives high 240 and low 0.
    const int low = 2 * luminance - high;
    return RGB(to_rgb_scale(hue_channel(low, high, hue + kHlsMax / 3)),
               to_rgb_scale(hue_channel(low, high, hue)),
               to_rgb_scale(hue_channel(low, high, hue - kHlsMax / 3)));
}

// Source lines hold five entries but the dialog's rows hold eight, so index 8, pure red, starts
// the second row. RGB(64, 0, 64) stands at both 38 and 46, so a colour does not identify one
// index.
const COLORREF kBasicColours[48] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),   RGB(128, 255, 255),
    RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255), RGB(255, 0, 0),     RGB(255, 255, 0),
    RGB(128, 255, 0),   RGB(0, 255, 64),    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192),
    RGB(255, 0, 255),   RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),   RGB(128, 0, 0),
    RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),    RGB(0, 0, 255),     RGB(0, 0, 160),
    RGB(128, 0, 128),   RGB(128, 0, 255),   RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),
    RGB(0, 64, 64),     RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128), RGB(64, 128, 128),
    RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255),
};

} // namespace pn::controls
