// The tester as the desktop's tools see it, read with xprop as a user would:
// its class matches the desktop entry, its process and UTF-8 name and icon are
// there, its fixed size is announced, and its About box is a dialog that
// belongs to it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "desktop_fixture.h"

namespace {

const std::string pennora = std::string(PENNORA_BINARY_DIR) + "/bin/pennora";

class TesterAsDesktopCitizen : public test::DesktopFixture {
protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        if (HasFatalFailure())
            return;
        setenv("NO_AT_BRIDGE", "1", 1);
        m_pid = m_server.start({pennora});
        ASSERT_GT(m_pid, 0);
    }
    void TearDown() override { test::kill_process(m_pid); }
    std::string find(const std::string& name) {
        for (int tries = 0; tries < 100; ++tries) {
            std::string output;
            m_server.run({"xdotool", "search", "--onlyvisible", "--name", name}, &output);
            if (!output.empty())
                return output.substr(0, output.find('\n'));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }
    std::string xprop(const std::string& window, const std::string& property) {
        std::string output;
        m_server.run({"xprop", "-id", window, property}, &output);
        return output;
    }

    pid_t m_pid = 0;
};

TEST_F(TesterAsDesktopCitizen, ItsWindowsSayWhoTheyAreAndWhoOwnsThem) {
    const std::string tester = find("^TQPennoraWnd Tester$");
    ASSERT_FALSE(tester.empty()) << "the tester did not show";
    EXPECT_EQ(xprop(tester, "WM_CLASS"),
              "WM_CLASS(STRING) = \"org.pennora.pennora\", \"org.pennora.pennora\"\n")
        << "the desktop entry's id, so a task bar groups the two";
    EXPECT_EQ(xprop(tester, "_NET_WM_PID"), "_NET_WM_PID(CARDINAL) = " + std::to_string(m_pid) + "\n");
    EXPECT_EQ(xprop(tester, "_NET_WM_NAME"), "_NET_WM_NAME(UTF8_STRING) = \"TQPennoraWnd Tester\"\n");
    EXPECT_NE(xprop(tester, "_NET_WM_ICON").find("Icon (32 x 32)"), std::string::npos);
    const std::string hints = xprop(tester, "WM_NORMAL_HINTS");
    EXPECT_NE(hints.find("program specified minimum size: 501 by 387"), std::string::npos) << hints;
    EXPECT_NE(hints.find("program specified maximum size: 501 by 387"), std::string::npos)
        << "a dialog of fixed size stays fixed";

    // The About box, from the caption's icon (the system menu opens below it,
    // About its last entry): under a window manager Alt+Space is the manager's.
    m_server.run({"xdotool", "mousemove", "424", "415", "click", "1"});
    m_server.run(
        {"xdotool", "mousemove", "297", "201", "click", "1", "sleep", "0.5", "key", "Up", "key", "Return"});
    const std::string about = find("^About Pennora$");
    ASSERT_FALSE(about.empty()) << "the About box did not open";
    char owner[32];
    std::snprintf(owner, sizeof owner, "0x%lx", std::stoul(tester));
    EXPECT_EQ(xprop(about, "WM_TRANSIENT_FOR"),
              std::string("WM_TRANSIENT_FOR(WINDOW): window id # ") + owner + "\n");
    EXPECT_EQ(xprop(about, "_NET_WM_WINDOW_TYPE"),
              "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG\n");
    EXPECT_EQ(xprop(about, "WM_CLASS"),
              "WM_CLASS(STRING) = \"org.pennora.pennora\", \"org.pennora.pennora\"\n");
}

} // namespace
