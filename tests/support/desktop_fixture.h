// What every test of real windows on a private X server starts with: the
// server, openbox on it too in the run that wants a window manager, and a
// minute at most for the test, so a server or program that hangs ends the
// process instead of the whole run.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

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

} // namespace test
