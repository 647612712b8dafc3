// What the tester and pennora-shot answer on their command lines. The runs have
// no desktop: a program that ignored its options would try to open one and end
// with status 1 instead.
#include "run_program.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "pennora_version.h"

namespace {

const std::map<std::string, std::optional<std::string>> kNoDesktop = {
    {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}};

TEST(CommandLine, HelpAndVersionAnswerWithoutADesktop) {
    struct Case {
        const char* program;
        const char* argument;
        const char* out_starts;
    };
    const std::string tester_version = std::string("pennora ") + PENNORA_VERSION + "\n";
    const std::string shot_version = std::string("pennora-shot ") + PENNORA_VERSION + "\n";
    const Case cases[] = {
        {PENNORA_TESTER, "--help", "usage: pennora "},
        {PENNORA_TESTER, "-h", "usage: pennora "},
        {PENNORA_TESTER, "--version", tester_version.c_str()},
        {PENNORA_SHOT, "--version", shot_version.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.argument);
        const test::ProgramRun run = test::run_program({c.program, c.argument}, kNoDesktop);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.rfind(c.out_starts, 0), 0u) << run.out;
        EXPECT_EQ(run.err, "");
    }
    // The version is the build's, in the form the packages give it.
    EXPECT_TRUE(std::regex_match(PENNORA_VERSION, std::regex(R"(\d+\.\d+\.\d+\.\d+)"))) << PENNORA_VERSION;
}

TEST(CommandLine, TheTesterRefusesWhatItDoesNotKnowWithAUsageLine) {
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    };
    const Case cases[] = {
        {{"--colour"}, "unknown option --colour"},      {{"-x"}, "unknown option -x"},
        {{"file.txt"}, "unexpected argument file.txt"}, {{"--version", "--nope"}, "unknown option --nope"},
        {{"--help", "--version"}, "stand alone"},       {{"-"}, "unknown option -"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{PENNORA_TESTER};
        args.insert(args.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(c.says);
        const test::ProgramRun run = test::run_program(args, kNoDesktop);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("usage: pennora [--help | --version]"), std::string::npos) << run.err;
    }
    // With no arguments the tester is what it always was: here, with no desktop,
    // it says so and ends with 1.
    const test::ProgramRun bare = test::run_program({PENNORA_TESTER}, kNoDesktop);
    EXPECT_EQ(bare.status, 1);
    EXPECT_EQ(bare.err.find("usage"), std::string::npos) << bare.err;
}

std::string file_text(const std::string& relative) {
    std::ifstream file(std::string(PENNORA_SOURCE_DIR) + "/" + relative);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The manual pages and the Debian package carry the version that the programs
// say, which is the build's.
TEST(CommandLine, TheManualPagesAndThePackageNameTheVersion) {
    for (const char* page : {"docs/man/pennora.1", "docs/man/pennora-shot.1"}) {
        const std::string text = file_text(page);
        std::smatch header;
        ASSERT_TRUE(std::regex_search(text, header, std::regex(R"re(\n\.TH \S+ 1 \S+ "Pennora ([^"]*)")re")))
            << page;
        EXPECT_EQ(header[1], PENNORA_VERSION) << page;
    }
    // The newest entry comes first; a Debian revision after '-' is the packaging's own.
    const std::string changelog = file_text("packaging/debian/changelog");
    std::smatch entry;
    ASSERT_TRUE(std::regex_search(changelog, entry, std::regex(R"(^pennora \(([^)-]+)(-[^)]*)?\))")));
    EXPECT_EQ(entry[1], PENNORA_VERSION);
}

} // namespace
