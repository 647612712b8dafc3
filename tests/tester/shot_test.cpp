// pennora-shot: its little script language, and the program itself, whose
// picture of the tester must be what the tester shows when run here.
#include "script.h"
#include "tester_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using namespace test;

using pennora_shot::parse_script;
using pennora_shot::Step;

TEST(ShotScript, ReadsEveryKindOfStep) {
    const auto parsed = parse_script("click 1019; rclick @120,80\n"
                                     "# a comment\n"
                                     "key shift+tab;key ALT+F4; key return\n"
                                     "shot  out.png \n"
                                     "text  a\\; b;key 7");
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.steps.size(), 8u);
    const std::vector<Step>& s = parsed.steps;
    EXPECT_EQ(s[0].kind, Step::Kind::ClickControl);
    EXPECT_EQ(s[0].control_id, 1019);
    EXPECT_FALSE(s[0].right_button);
    EXPECT_EQ(s[1].kind, Step::Kind::ClickPoint);
    EXPECT_TRUE(s[1].right_button);
    EXPECT_EQ(s[1].x, 120);
    EXPECT_EQ(s[1].y, 80);
    EXPECT_EQ(s[2].virtual_key, static_cast<unsigned>(VK_TAB));
    EXPECT_TRUE(s[2].shift);
    EXPECT_EQ(s[3].virtual_key, static_cast<unsigned>(VK_F4));
    EXPECT_TRUE(s[3].alt);
    EXPECT_FALSE(s[3].shift);
    EXPECT_EQ(s[4].virtual_key, static_cast<unsigned>(VK_RETURN));
    EXPECT_EQ(s[5].kind, Step::Kind::Shot);
    EXPECT_EQ(s[5].text, "out.png");
    // Typed text ends with its step and keeps its leading space; a backslash
    // before ';' types the semicolon.
    EXPECT_EQ(s[6].kind, Step::Kind::Text);
    EXPECT_EQ(s[6].text, " a; b");
    EXPECT_EQ(s[7].virtual_key, static_cast<unsigned>('7'));
}

TEST(ShotScript, RefusesWhatItDoesNotUnderstandAndSaysWhere) {
    struct Bad {
        const char* script;
        const char* error_mentions;
    };
    const Bad cases[] = {
        {"click", "click"},
        {"click abc", "click"},
        {"click @12", "@x,y"},
        {"click @x,3", "@x,y"},
        {"key", "unknown key"},
        {"key f13", "unknown key 'f13'"},
        {"key hyper+a", "unknown modifier 'hyper'"},
        {"shot", "file name"},
        {"click 1; jump 3", "step 2: unknown step 'jump'"},
    };
    for (const Bad& bad : cases) {
        const auto parsed = parse_script(bad.script);
        EXPECT_NE(parsed.error.find(bad.error_mentions), std::string::npos)
            << bad.script << " gave: " << parsed.error;
        EXPECT_TRUE(parsed.steps.empty()) << bad.script;
    }
    EXPECT_EQ(parse_script("").error, "");
    EXPECT_EQ(parse_script(" \n# only a comment\n;;").steps.size(), 0u);
}

std::string temporary_png(const char* name) {
    return ::testing::TempDir() + "pennora-shot-" + std::to_string(::getpid()) + "-" + name + ".png";
}

int run_shot(const std::string& arguments) {
    const std::string command = std::string("\"") + PENNORA_SHOT + "\" " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ShotProgram, PicturesTheTesterExactlyAsItShowsHere) {
    const std::string path = temporary_png("default");
    ASSERT_EQ(run_shot("--window -e \"click 1001\" -o " + path), 0);
    Picture shot;
    ASSERT_TRUE(PnReadPng(path.c_str(), shot.pixels, shot.width, shot.height));
    std::remove(path.c_str());

    Picture here;
    run_tester({{"click ^", [] { click(IDC_POS_TOP); }, [&here] { here = test::capture_window(tester()); }}});
    EXPECT_EQ(shot.width, here.width);
    EXPECT_EQ(shot.height, here.height);
    EXPECT_TRUE(shot == here) << "pennora-shot pictures something else than the tester shows";
}

TEST(ShotProgram, FailsCleanlyOnBadOptionsScriptsAndControls) {
    const std::string path = temporary_png("bad");
    struct Case {
        std::string arguments;
        int status;
    };
    const Case cases[] = {
        {"--screen 0x0", 2},
        {"--screen wide", 2},
        {"--depth", 2},
        {"--colour red", 2},
        {"-e \"jump 3\"", 2},
        {"-f /nonexistent/script", 2},
        // A control the tester does not have: the picture is written, the run fails.
        {"-e \"click 4242\" -o " + path, 1},
        {"--help", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run_shot(c.arguments), c.status) << c.arguments;
    std::remove(path.c_str());
}

} // namespace
