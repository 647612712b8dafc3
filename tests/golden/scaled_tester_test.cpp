// The tester on screens denser than 96 dots per inch. It declares nothing, so
// it works in its own pixels while the window system shows it scaled: its
// banner, which it draws itself, is the 96 picture scaled, pixel for pixel away
// from its text, and its text is drawn at the screen's resolution. What the
// window system draws for it (the frame, edges, radio circles, check marks,
// arrows, focus dots) is made at the device resolution instead; golden pictures
// hold the whole window at 120, 144 and 192. Clicks at the scaled places of its
// controls act on them. Icons are drawn from the image that fits their device
// size.
#include "golden.h"
#include "tester_run.h"

#include <gtest/gtest.h>

#include <platform/headless.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "gdi/scale.h"
#include "recorder.h"

namespace {

using namespace test;

using pn::gdi::Scale;

struct Shown {
    Picture picture;
    // Where icons were drawn, in the window's coordinates: an icon may be drawn
    // from an image of the device's size, so it need not be the 96 one scaled.
    std::vector<RECT> icons;
    // The banner, in the window's coordinates: all of it is the program's own drawing.
    RECT banner{};
};

Shown tester_at(int dots_per_inch, const std::vector<std::function<void()>>& actions = {},
                const std::function<void()>& check = {}) {
    EXPECT_TRUE(PnHeadlessConfigure(1920, 1080, 32, dots_per_inch));
    Shown shown;
    Recorder recorder;
    std::vector<Step> steps;
    for (size_t i = 0; i < actions.size(); ++i)
        steps.push_back({"action " + std::to_string(i + 1), actions[i], {}});
    steps.push_back(
        {"look", {}, [&] {
             if (check)
                 check();
             shown.picture = capture_window(tester());
             // The caption's small icon is drawn on the window; the
             // banner's on its off-screen bitmap, copied to its client.
             const RECT outer = window_rect(tester());
             const RECT banner = window_rect(control(IDC_BANNER));
             shown.banner = RECT{banner.left - outer.left, banner.top - outer.top, banner.right - outer.left,
                                 banner.bottom - outer.top};
             for (const pn::gdi::RecordedCall& call : recorder.calls_of(pn::gdi::DrawingCall::DrawIcon)) {
                 const auto value = [&](size_t index) { return static_cast<LONG>(call.values[index]); };
                 RECT rect{value(0), value(1), value(0) + value(2), value(1) + value(3)};
                 if (call.values[2] != GetSystemMetrics(SM_CXSMICON))
                     OffsetRect(&rect, banner.left - outer.left, banner.top - outer.top);
                 shown.icons.push_back(rect);
             }
         }});
    expect_clean(run_tester(steps));
    PnHeadlessConfigure(1920, 1080, 32, 96);
    return shown;
}

// Ink that only text makes: a pixel far from three of its four neighbours (the
// end of a stroke, a corner of a letter). A fill's edge, a line and a ramp each
// have at least two neighbours like them.
bool far_apart(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 16)
            return true;
    return false;
}

std::vector<bool> lone_pixels(const Picture& picture) {
    std::vector<bool> lone(picture.pixels.size(), false);
    for (int y = 1; y + 1 < picture.height; ++y)
        for (int x = 1; x + 1 < picture.width; ++x) {
            const COLORREF here = pixel(picture, x, y);
            const int apart =
                far_apart(here, pixel(picture, x - 1, y)) + far_apart(here, pixel(picture, x + 1, y)) +
                far_apart(here, pixel(picture, x, y - 1)) + far_apart(here, pixel(picture, x, y + 1));
            lone[static_cast<size_t>(y) * picture.width + x] = apart >= 3;
        }
    return lone;
}

size_t distinct_columns(const Picture& picture) {
    std::set<std::vector<uint32_t>> columns;
    for (int x = 0; x < picture.width; ++x) {
        std::vector<uint32_t> column;
        for (int y = 0; y < picture.height; ++y)
            column.push_back(pixel(picture, x, y));
        columns.insert(column);
    }
    return columns.size();
}

TEST(ScaledTester, ItsOwnDrawingIsThe96PictureScaledWithItsTextAtTheScreensResolution) {
    const Shown at_96 = tester_at(96);
    const Picture& logical = at_96.picture;
    ASSERT_FALSE(at_96.icons.empty());
    ASSERT_GT(logical.width, 0);
    const std::vector<bool> lone = lone_pixels(logical);
    // Text lies within this many logical pixels of a lone pixel of its ink: a
    // hinted glyph drawn at the device size is not its 96 one scaled, and may
    // reach past it by up to about a letter.
    constexpr int kTextReach = 8;
    const RECT& own = at_96.banner;
    ASSERT_GT(own.right - own.left, 20);
    ASSERT_GT(own.bottom - own.top, 20);
    for (const int dots : {192, 144, 120}) {
        SCOPED_TRACE(dots);
        const Scale scale{dots};
        const Picture scaled = tester_at(dots).picture;
        ASSERT_EQ(scaled.width, scale.edge(logical.width));
        ASSERT_EQ(scaled.height, scale.edge(logical.height));
        size_t differing = 0;
        for (int y = scale.edge(own.top); y < scale.edge(own.bottom); ++y)
            for (int x = scale.edge(own.left); x < scale.edge(own.right); ++x) {
                const int from_x = scale.covering(x), from_y = scale.covering(y);
                if (pixel(scaled, x, y) == pixel(logical, from_x, from_y))
                    continue;
                ++differing;
                const POINT logical_point{from_x, from_y};
                if (std::any_of(at_96.icons.begin(), at_96.icons.end(),
                                [&](const RECT& icon) { return PtInRect(&icon, logical_point); }))
                    continue;
                bool near_text = false;
                for (int dy = -kTextReach; dy <= kTextReach && !near_text; ++dy)
                    for (int dx = -kTextReach; dx <= kTextReach && !near_text; ++dx) {
                        const int nx = from_x + dx, ny = from_y + dy;
                        near_text = nx >= 0 && ny >= 0 && nx < logical.width && ny < logical.height &&
                                    lone[static_cast<size_t>(ny) * logical.width + nx];
                    }
                ASSERT_TRUE(near_text) << "device (" << x << ", " << y << ") differs from logical (" << from_x
                                       << ", " << from_y << "), away from any text";
            }
        // Text is a small part of the banner, and it is drawn, not stretched.
        EXPECT_LT(differing, static_cast<size_t>(scale.edge(own.right) - scale.edge(own.left)) *
                                 (scale.edge(own.bottom) - scale.edge(own.top)) / 5);
        EXPECT_GT(distinct_columns(scaled), distinct_columns(logical));
    }
}

TEST(ScaledTester, ClicksAtTheScaledPlacesOfTheControlsActOnThem) {
    // The position buttons move the banner: from the left edge to the top.
    tester_at(192, {[] { click(IDC_POS_TOP); }}, [] {
        const RECT banner = rect_in_parent(control(IDC_BANNER));
        EXPECT_EQ(banner.top, 0);
        EXPECT_GT(banner.right - banner.left, banner.bottom - banner.top) << "a banner across the top";
    });
}

TEST(ScaledTester, LooksAsItsGoldenPictures) {
    constexpr golden::Allowance kText{160, 40};
    for (const int dots : {120, 144, 192}) {
        const Picture picture = tester_at(dots).picture;
        golden::expect_matches_golden("tester-left-gradient-" + std::to_string(dots), picture, kText);
    }
}

// The tester's other windows at each density, each made of the window system's
// controls: the About box (icon, push button), the integer message (its icon)
// and the colour dialog (swatches, focus dots, the spectrum's cursors).
TEST(ScaledTester, ItsDialogsLookAsTheirGoldenPictures) {
    constexpr golden::Allowance kText{160, 40};
    struct Dialog {
        const char* name;
        std::function<void()> open;
    };
    const Dialog dialogs[] = {
        {"about-box",
         [] {
             press_with(VK_MENU, VK_SPACE);
             press(VK_UP);
             press(VK_RETURN);
         }},
        {"message-box",
         [] {
             select_all_in(IDC_SIZE);
             press(VK_DELETE);
         }},
        {"colour-dialog", [] { click(IDC_COLOUR1); }},
    };
    for (const int dots : {120, 144, 192})
        for (const Dialog& dialog : dialogs) {
            const std::string name = std::string(dialog.name) + "-" + std::to_string(dots);
            SCOPED_TRACE(name);
            ASSERT_TRUE(PnHeadlessConfigure(1920, 1080, 32, dots));
            expect_clean(run_tester({{"open", dialog.open, {}},
                                     {"look", {}, [&] {
                                          HWND window = active();
                                          ASSERT_NE(window, tester()) << "the dialog did not open";
                                          golden::expect_matches_golden(name, capture_window(window), kText);
                                      }}}));
            PnHeadlessConfigure(1920, 1080, 32, 96);
        }
}

} // namespace
