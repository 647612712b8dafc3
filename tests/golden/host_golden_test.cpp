// Another program than the tester, pictured by pennora-shot: the example host
// runs as itself, its own entry point choosing the headless screen and playing
// the script that pennora-shot handed it.
#include "golden.h"
#include "run_program.h"

#include <platform/headless.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

using namespace test;

constexpr golden::Allowance kText{160, 40};

struct HostScene {
    const char* name;
    std::vector<std::string> options;
};

class HostShot : public ::testing::TestWithParam<HostScene> {};

TEST_P(HostShot, LooksAsItsGoldenPicture) {
    const HostScene& scene = GetParam();
    const std::string path = ::testing::TempDir() + "host-shot-" + std::to_string(getpid()) + ".png";
    std::vector<std::string> args{PENNORA_SHOT, "-o", path};
    args.insert(args.end(), scene.options.begin(), scene.options.end());
    args.insert(args.end(), {"--", BANNER_HOST});
    const ProgramRun run = run_program(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    Picture picture;
    ASSERT_TRUE(PnReadPng(path.c_str(), picture.pixels, picture.width, picture.height));
    std::remove(path.c_str());
    golden::expect_matches_golden(scene.name, picture, kText);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, HostShot,
    ::testing::Values(HostScene{"banner-host", {"--window"}},
                      // A step is played: the host's system menu, open.
                      HostScene{"banner-host-system-menu", {"--screen", "480x300", "-e", "key alt+space"}}),
    [](const auto& info) { return std::string(info.index == 0 ? "Window" : "SystemMenuOnTheScreen"); });

} // namespace
