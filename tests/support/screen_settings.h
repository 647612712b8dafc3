// A test that changes the headless screen's settings (an 8-bit depth, another
// dots per inch) or the process's density awareness holds one of these: it puts
// what it found back when it goes out of scope, so an assertion that ends the
// test early cannot hand an 8-bit screen to the tests after it.
#pragma once

#include <gtest/gtest.h>

#include <platform/headless.h>

#include "display/display.h"
#include "gdi/objects.h"

namespace test {

class ScreenSettings {
public:
    ScreenSettings()
        : m_width(pn::display::current().screen_width()), m_height(pn::display::current().screen_height()),
          m_bits_per_pixel(pn::display::current().bits_per_pixel()),
          m_dots_per_inch(pn::display::current().dots_per_inch()), m_density_aware(pn::gdi::density_aware()) {
    }
    ~ScreenSettings() {
        pn::gdi::set_density_aware(m_density_aware);
        EXPECT_TRUE(PnHeadlessConfigure(m_width, m_height, m_bits_per_pixel, m_dots_per_inch))
            << "the headless screen's settings could not be put back";
    }
    ScreenSettings(const ScreenSettings&) = delete;
    ScreenSettings& operator=(const ScreenSettings&) = delete;

private:
    int m_width;
    int m_height;
    int m_bits_per_pixel;
    int m_dots_per_inch;
    bool m_density_aware;
};

} // namespace test
