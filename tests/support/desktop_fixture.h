// What every test of real windows on a private X server starts with: the
// server, openbox on it too in the run that wants a window manager, and a
// minute at most for the test, so a server or program that hangs ends the
// process instead of the whole run.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "xvfb.h"

namespace test {

class DesktopFixture : public ::testing::Test {
protected:
    explicit DesktopFixture(int width = 1024, int height = 768) : m_server(width, height) {}
    // A fixture's own SetUp calls this first and stops where it failed
    // (HasFatalFailure()).
    void SetUp() override {
        alarm(60);
        ASSERT_FALSE(m_server.display().empty()) << "Xvfb did not start";
        if (window_manager_wanted()) {
            m_window_manager = std::make_unique<WindowManager>(m_server);
            ASSERT_TRUE(m_window_manager->running()) << "openbox did not start";
        }
    }

    Xvfb m_server;
    std::unique_ptr<WindowManager> m_window_manager;
};

// The same with a connection of the test's own to the server, to look at the
// windows as the desktop has them, and xdotool for the user's input.
class WatchedDesktop : public DesktopFixture {
protected:
    using DesktopFixture::DesktopFixture;
    void SetUp() override {
        // A window that the program took away while the test looked at it is
        // an error that X reports later; Xlib's own handler would end the test.
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        DesktopFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_x = XOpenDisplay(m_server.display().c_str());
        ASSERT_NE(m_x, nullptr);
    }
    void TearDown() override {
        if (m_x)
            XCloseDisplay(m_x);
        m_x = nullptr;
    }

    // What xdotool printed; a failure of the tool fails the test.
    std::string xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        std::string output;
        EXPECT_EQ(m_server.run(args, &output), 0) << args[1];
        return output;
    }

    ::Display* m_x = nullptr;
};

} // namespace test
