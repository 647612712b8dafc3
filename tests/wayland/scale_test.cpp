// The tester at the scale the compositor asks for, on the tests' own
// compositor, which records the buffers exactly as committed: a fractional
// scale is drawn at the density it stands for into a buffer of the window's
// own pixels, which the viewport gives the window's size in the compositor's
// units; without the fractional scale manager the output's whole scale holds.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "display/wayland/wayland_display.h"
#include "test_compositor.h"

namespace {

namespace fs = std::filesystem;

const std::string pennora = std::string(PENNORA_BINARY_DIR) + "/bin/pennora";
const std::string pennora_shot = std::string(PENNORA_BINARY_DIR) + "/bin/pennora-shot";

// pennora-shot's picture of the tester's window (or of the whole screen) at
// `dpi` after `steps`.
enum class Framing : uint8_t { Window, Screen };
test::Picture reference(const test::TestCompositor& compositor, int dpi, const std::string& steps = "",
                        Framing framing = Framing::Window) {
    const fs::path file = fs::temp_directory_path() / ("pn-scale-" + std::to_string(getpid()) + ".png");
    std::vector<std::string> args{pennora_shot,        "-o",       file.string(), "--dpi",
                                  std::to_string(dpi), "--screen", "2048x1536",   "--desktop-places-windows"};
    if (framing == Framing::Window)
        args.push_back("--window");
    if (!steps.empty())
        args.insert(args.end(), {"-e", steps});
    const pid_t pid = compositor.start(args);
    EXPECT_EQ(test::Weston::wait_status(pid, std::chrono::seconds(20)), 0);
    test::Picture picture = test::read_picture(file.string());
    fs::remove(file);
    return picture;
}

struct ScaleCase {
    const char* what;
    uint32_t preferred_scale; // 120ths; 0 offers no manager
    int output_scale;
    bool unplaced_scale_one; // only the output's size tells the scale at start-up
    int dpi;                 // what the scale stands for
    int buffer_scale;        // the surface's
    bool viewport;
};

const ScaleCase scale_cases[] = {
    {"1.5 preferred", 180, 2, false, 144, 1, true},
    {"1.5, told only once shown", 180, 2, true, 144, 1, true},
    {"1.25 preferred", 150, 2, false, 120, 1, true},
    {"a whole 2 preferred is the buffer scale", 240, 2, false, 192, 2, false},
    {"no manager: the output's scale of 2", 0, 2, false, 192, 2, false},
};

TEST(TesterAtTheCompositorsScale, IsDrawnAtItsDensityAndShownPixelForPixel) {
    for (const ScaleCase& c : scale_cases) {
        SCOPED_TRACE(c.what);
        alarm(60);
        test::TestCompositor::Settings settings;
        settings.preferred_scale = c.preferred_scale;
        settings.output_scale = c.output_scale;
        settings.unplaced_scale_one = c.unplaced_scale_one;
        test::TestCompositor compositor(settings);
        ASSERT_TRUE(compositor.running()) << "the test compositor did not start";
        const test::Picture expected = reference(compositor, c.dpi);
        ASSERT_FALSE(expected.empty());
        const pid_t tester = compositor.start({pennora});
        ASSERT_GT(tester, 0);
        std::optional<test::Commit> commit;
        for (int tries = 0; tries < 200; ++tries) {
            commit = compositor.last_commit();
            if (commit && commit->picture.width == expected.width &&
                commit->picture.height == expected.height && commit->picture.pixels == expected.pixels)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        test::stop_process(tester, std::chrono::seconds(2));
        ASSERT_TRUE(commit) << "the tester committed no picture";
        EXPECT_EQ(commit->buffer_scale, c.buffer_scale);
        ASSERT_EQ(commit->picture.width, expected.width);
        ASSERT_EQ(commit->picture.height, expected.height);
        EXPECT_TRUE(commit->picture.pixels == expected.pixels)
            << "the buffer is not the headless screen's picture at " << c.dpi << " dpi";
        if (!c.viewport) {
            EXPECT_EQ(commit->destination_width, -1) << "a viewport at a whole scale";
            continue;
        }
        // The destination is the buffer's size in the compositor's units, to
        // the nearest one: shown at the scale it is the buffer, less a pixel's
        // rounding.
        const double scale = c.preferred_scale / 120.0;
        EXPECT_EQ(commit->destination_width, std::lround(expected.width / scale));
        EXPECT_EQ(commit->destination_height, std::lround(expected.height / scale));
        EXPECT_LE(std::abs(commit->destination_width * scale - expected.width), scale / 2);
        EXPECT_LE(std::abs(commit->destination_height * scale - expected.height), scale / 2);
    }
}

// What the tester committed last, once it is `expected` (five seconds at most).
std::optional<test::Commit> commit_showing(const test::TestCompositor& compositor,
                                           const test::Picture& expected) {
    std::optional<test::Commit> commit;
    for (int tries = 0; tries < 200; ++tries) {
        commit = compositor.last_commit();
        if (commit && commit->picture.width == expected.width && commit->picture.height == expected.height &&
            commit->picture.pixels == expected.pixels)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return commit;
}

// The pointer at 1.5 is where the compositor's fractional units put it in the
// window's pixels: a click on the Flat radio button (at a point whose pixel is
// no whole number of units away) selects it as the headless screen's click on
// that pixel does.
TEST(TesterAtTheCompositorsScale, APressLandsOnThePixelTheCompositorsUnitsName) {
    alarm(60);
    test::TestCompositor::Settings settings;
    settings.preferred_scale = 180;
    settings.output_scale = 2;
    test::TestCompositor compositor(settings);
    ASSERT_TRUE(compositor.running());
    const test::Picture window = reference(compositor, 144);
    const auto origin = reference(compositor, 144, "", Framing::Screen).find(window);
    ASSERT_TRUE(origin) << "the headless screen's picture does not hold its window's";
    const pid_t tester = compositor.start({pennora});
    ASSERT_GT(tester, 0);
    ASSERT_TRUE(commit_showing(compositor, window)) << "the tester did not show";
    // The radio button's middle, in the window's pixels and in units.
    constexpr int kRadioX = 283, kRadioY = 235;
    compositor.point(kRadioX / 1.5 + 0.02, kRadioY / 1.5 + 0.02);
    compositor.click();
    const test::Picture expected = reference(compositor, 144,
                                             "click @" + std::to_string(origin->first + kRadioX) + "," +
                                                 std::to_string(origin->second + kRadioY));
    ASSERT_FALSE(expected.pixels == window.pixels) << "the click changed nothing on the headless screen";
    const std::optional<test::Commit> commit = commit_showing(compositor, expected);
    test::stop_process(tester, std::chrono::seconds(2));
    ASSERT_TRUE(commit);
    EXPECT_TRUE(commit->picture.pixels == expected.pixels)
        << "the click did not land where the headless one did";
}

// A compositor that configures a floating window with the size it has in the
// compositor's units (as many do once it shows) leaves its size in pixels as
// it is: at most scales one size in units stands for several in pixels, and
// the window's own is among them.
struct EchoCase {
    const char* what;
    uint32_t preferred_scale;
    int width, height;
};

const EchoCase echo_cases[] = {
    {"1.5, a size that is no multiple of it", 180, 751, 580},
    {"a whole 2, an odd size", 240, 751, 581},
};

TEST(WaylandDisplayAtAScale, TheCompositorsEchoOfAResizableWindowsSizeLeavesItAsItIs) {
    using namespace pn::display;
    for (const EchoCase& c : echo_cases) {
        SCOPED_TRACE(c.what);
        alarm(30);
        test::TestCompositor::Settings settings;
        settings.preferred_scale = c.preferred_scale;
        settings.output_scale = 2;
        test::TestCompositor compositor(settings);
        ASSERT_TRUE(compositor.running());
        setenv("XDG_RUNTIME_DIR", compositor.runtime().c_str(), 1);
        setenv("WAYLAND_DISPLAY", compositor.socket().c_str(), 1);
        std::string failure;
        std::unique_ptr<wayland::WaylandDisplay> display = wayland::WaylandDisplay::open(failure);
        ASSERT_NE(display, nullptr) << failure;
        EXPECT_EQ(display->dots_per_inch(), static_cast<int>(96 * c.preferred_scale / 120));
        const SurfaceId id = display->create_surface({100, 100, 100 + c.width, 100 + c.height}, 0);
        display->set_size_limits(id, SizeLimits{100, 100, 2000, 2000});
        display->set_visibility(id, Visibility::Shown);
        display->present(id, {{0, 0, c.width, c.height}});
        std::vector<Event> events;
        std::optional<test::Commit> commit;
        const uint32_t until = now_ms() + 500;
        while (now_ms() < until) {
            display->pump_events(10, events);
            for (const Event& event : events)
                if (event.type == EventType::Resized)
                    display->resize_surface(id, event.width, event.height);
            commit = compositor.last_commit();
        }
        ASSERT_TRUE(commit) << "nothing was committed";
        for (const Event& event : events)
            EXPECT_FALSE(event.type == EventType::Resized &&
                         (event.width != c.width || event.height != c.height))
                << "resized to " << event.width << "x" << event.height;
        EXPECT_EQ(display->bounds(id).width(), c.width);
        EXPECT_EQ(display->bounds(id).height(), c.height);
        display->destroy_surface(id);
    }
}

} // namespace
