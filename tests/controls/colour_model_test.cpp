// The colour dialog's arithmetic: its six edits must agree, so the two forms of
// a colour are checked against known values and against each other.
#include "controls/colour_dialog_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using pn::controls::Hls;
using pn::controls::hls_from_rgb;
using pn::controls::rgb_from_hls;

TEST(ColourModel, KnownColoursInBothForms) {
    struct Case {
        COLORREF rgb;
        Hls hls; // hue, luminance, saturation
    };
    const Case cases[] = {
        {RGB(255, 0, 0), {0, 120, 240}},     {RGB(0, 255, 0), {80, 120, 240}},
        {RGB(0, 0, 255), {160, 120, 240}},   {RGB(255, 255, 0), {40, 120, 240}},
        {RGB(0, 0, 0), {160, 0, 0}},         {RGB(255, 255, 255), {160, 240, 0}},
        {RGB(128, 128, 128), {160, 120, 0}}, {RGB(101, 141, 190), {142, 137, 98}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.rgb);
        EXPECT_EQ(hls_from_rgb(c.rgb), c.hls);
    }
    for (const Case& c : cases) {
        if (c.rgb == RGB(101, 141, 190) || c.rgb == RGB(128, 128, 128))
            continue; // not exactly representable on the 240 scale
        SCOPED_TRACE(testing::Message() << std::hex << c.rgb);
        EXPECT_EQ(rgb_from_hls(c.hls), c.rgb);
    }
}

TEST(ColourModel, RoundTripStaysWithinTheScalesStep) {
    // 240 steps cannot hold 256 exactly; a colour read back through its hue,
    // luminance and saturation moves by a few units at most.
    int worst = 0;
    for (int red = 0; red < 256; red += 5)
        for (int green = 0; green < 256; green += 5)
            for (int blue = 0; blue < 256; blue += 5) {
                COLORREF back = rgb_from_hls(hls_from_rgb(RGB(red, green, blue)));
                worst = std::max({worst, std::abs(red - GetRValue(back)), std::abs(green - GetGValue(back)),
                                  std::abs(blue - GetBValue(back))});
            }
    EXPECT_LE(worst, 5);
}

TEST(ColourModel, OutOfRangeInputIsClampedNotWrappedIntoNonsense) {
    EXPECT_EQ(rgb_from_hls({0, 999, 240}), RGB(255, 255, 255));
    EXPECT_EQ(rgb_from_hls({0, -5, 240}), RGB(0, 0, 0));
    EXPECT_EQ(rgb_from_hls({240, 120, 240}), rgb_from_hls({0, 120, 240})) << "hue wraps";
    EXPECT_EQ(rgb_from_hls({-80, 120, 240}), rgb_from_hls({160, 120, 240}));
    EXPECT_EQ(rgb_from_hls({40, 120, 5000}), RGB(255, 255, 0));
}

} // namespace
