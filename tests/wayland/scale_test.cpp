// The tester at the scale the compositor asks for, on the tests' own
// compositor, which records the buffers exactly as committed: a fractional
// scale is drawn at the density it stands for into a buffer of the window's
// own pixels, which the viewport gives the window's size in the compositor's
// units; without the fractional scale manager the output's whole scale holds.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "test_compositor.h"

namespace {

namespace fs = std::filesystem;

const std::string pennora = std::string(PENNORA_BINARY_DIR) + "/bin/pennora";
const std::string pennora_shot = std::string(PENNORA_BINARY_DIR) + "/bin/pennora-shot";

// pennora-shot's picture of the tester's window at `dpi`.
test::Picture reference(const test::TestCompositor& compositor, int dpi) {
    const fs::path file = fs::temp_directory_path() / ("pn-scale-" + std::to_string(getpid()) + ".png");
    const pid_t pid = compositor.start({pennora_shot, "-o", file.string(), "--dpi", std::to_string(dpi),
                                        "--window", "--screen", "2048x1536"});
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

} // namespace
