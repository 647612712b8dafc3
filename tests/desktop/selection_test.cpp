// The desktop's selection as X programs share it: what the user selects in the
// tester's edit is what another program pastes (xclip here), and a middle click
// pastes what another program selected.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "display/display.h"
#include "display/sdl/sdl_display.h"
#include "desktop_fixture.h"

namespace {

TEST(ForeignText, IsCutToWhatOnePasteTakesOnAWholeCharacter) {
    using pn::display::kLargestForeignText;
    using pn::display::sdl::bounded_foreign_utf8;
    const std::string euro = "\xE2\x82\xAC";
    struct Case {
        std::string text;
        size_t kept;
    };
    const Case cases[] = {
        {"short", 5},
        {std::string(kLargestForeignText, 'a'), kLargestForeignText},
        {std::string(kLargestForeignText + 7, 'a'), kLargestForeignText},
        // A character across the cut goes whole: here its first byte is the last one kept.
        {std::string(kLargestForeignText - 1, 'a') + euro, kLargestForeignText - 1},
        {std::string(kLargestForeignText - 2, 'a') + euro + "b", kLargestForeignText - 2},
        {std::string(kLargestForeignText - 3, 'a') + euro + "b", kLargestForeignText},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bounded_foreign_utf8(c.text).size(), c.kept) << c.text.size();
}

class Selection : public test::DesktopFixture {
protected:
    void TearDown() override {
        for (pid_t pid : m_started)
            test::stop_process(pid, std::chrono::seconds(2));
    }
    // Started quietly: what the tools say goes nowhere.
    pid_t start(std::vector<std::string> args) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const pid_t pid = m_server.start(std::move(args), &actions);
        posix_spawn_file_actions_destroy(&actions);
        if (pid > 0)
            m_started.push_back(pid);
        return pid;
    }
    void xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        EXPECT_EQ(m_server.run(args), 0) << args[1];
    }
    // What another program gets when it pastes the selection.
    std::string primary() {
        std::string output;
        m_server.run({"xclip", "-o", "-selection", "primary"}, &output, std::chrono::seconds(3));
        return output;
    }
    // Waits until the selection holds `wanted` (the tester answers from its
    // event loop, a moment after the keys).
    std::string primary_when(const std::string& wanted) {
        std::string now;
        for (int tries = 0; tries < 50 && (now = primary()) != wanted; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return now;
    }
    bool tester_shows() {
        for (int tries = 0; tries < 100; ++tries) {
            std::string output;
            m_server.run({"xdotool", "search", "--onlyvisible", "--name", "^TQPennoraWnd Tester$"}, &output);
            if (!output.empty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    std::vector<pid_t> m_started;
};

// The title edit of the tester as it starts, centred on a 1024 by 768 screen,
// and a point at the far left of its text.
constexpr const char* kTitleX = "610";
constexpr const char* kTitleY = "232";
constexpr const char* kTitleStartX = "468";

TEST_F(Selection, TheTesterSharesWhatTheUserSelectsAndAMiddleClickPastesOthers) {
    ASSERT_GT(start({std::string(PENNORA_BINARY_DIR) + "/bin/pennora"}), 0);
    ASSERT_TRUE(tester_shows());

    // Selected with the keyboard: the title as the banner has it.
    xdotool({"mousemove", kTitleX, kTitleY, "click", "1"});
    xdotool({"key", "End", "shift+Home"});
    EXPECT_EQ(primary_when("This is the sample title"), "This is the sample title");

    // Another program's selection, pasted where the pointer is: at the start.
    const std::string file = ::testing::TempDir() + "selection-" + std::to_string(getpid()) + ".txt";
    {
        std::ofstream out(file);
        out << "Pasted ";
    }
    const pid_t xclip = start({"xclip", "-quiet", "-i", "-selection", "primary", file});
    ASSERT_GT(xclip, 0) << "xclip did not start";
    EXPECT_EQ(primary_when("Pasted "), "Pasted ");
    xdotool({"mousemove", kTitleStartX, kTitleY, "click", "2"});
    // Everything selected again: the tester takes the selection back, and the
    // pasted text is in it.
    xdotool({"mousemove", kTitleX, kTitleY, "click", "1"});
    xdotool({"key", "ctrl+a"});
    EXPECT_EQ(primary_when("Pasted This is the sample title"), "Pasted This is the sample title");
    std::remove(file.c_str());
}

} // namespace
