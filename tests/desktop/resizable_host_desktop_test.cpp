// The resizable host of examples/ on a real X server, bare and under a window
// manager, driven as a user drives it: its corner dragged with the mouse, the
// desktop resizing it, its maximise box clicked twice and, under a window
// manager, the desktop's own maximise and restore. Where everything went is
// read from the layout the host reports and from the X server.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "host_layout.h"
#include "desktop_fixture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;

const std::string host_program = std::string(PENNORA_BINARY_DIR) + "/bin/resizable_host";

using test::Geometry;

// Starts a fresh host for each test and observes it from two sides: the layout the host writes to
// a report file, and the window as the X server sees it. The two can be out of step for a moment,
// so tests wait with settles before they compare.
class ResizableHostOnDesktop : public test::WatchedDesktop {
protected:
    void SetUp() override {
        WatchedDesktop::SetUp();
        if (HasFatalFailure())
            return;
        // The process id in the name keeps test processes running at the same time from reading
        // each other's report.
        m_report = fs::temp_directory_path() / ("pn-host-layout-" + std::to_string(getpid()));
        // The host learns the path from the environment it inherits, so this has to come before
        // start. It is unset right after, so that programs started later do not get it.
        setenv("RESIZABLE_HOST_REPORT", m_report.c_str(), 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        m_pid = m_server.start({host_program});
        unsetenv("RESIZABLE_HOST_REPORT");
        ASSERT_GT(m_pid, 0);
    }
    void TearDown() override {
        // The host is stopped first; if the report were removed earlier, a running host could
        // write it again.
        test::kill_process(m_pid);
        WatchedDesktop::TearDown();
        // With an error_code, a failed removal does not throw out of TearDown.
        std::error_code ignored;
        fs::remove(m_report, ignored);
    }

    std::string find_window() { return test::find_window(m_server, "Resizable host"); }
    Geometry geometry(const std::string& window) { return test::geometry(m_x, window); }
    // Reads the report anew on each call. A file that is not there yet gives an empty text, which
    // settles treats as not ready.
    test::HostLayout layout() {
        std::ifstream in(m_report);
        std::stringstream text;
        text << in.rdbuf();
        return test::parse_host_layout(text.str());
    }
    // Waits (five seconds at most) until the host's layout and the X window
    // satisfy `done`; false when they never do.
    bool settles(const std::string& window,
                 const std::function<bool(const test::HostLayout&, const Geometry&)>& done) {
        for (int tries = 0; tries < 100; ++tries) {
            const test::HostLayout now = layout();
            // The banner is looked for first, so `done` does not run on an empty or unfinished
            // report. Layout and geometry are read one after the other and may belong to different
            // moments of a resize, in which case the next try decides.
            if (now.has("banner") && done(now, geometry(window)))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    void click_maximise_box(const std::string& window) {
        // The box left of the close box: 16 by 14, 2 below the caption's top,
        // inside the 4-pixel sizing frame.
        const Geometry g = geometry(window);
        // From the right edge: 4 for the frame, 2 of margin, 16 for the close box, 2 of gap and 8
        // to the middle of the box, 32 in all. A window at x 100 and 400 wide is clicked at 468;
        // vertically it is 13 below the top.
        xdotool({"mousemove", std::to_string(g.x + g.width - 4 - 2 - 16 - 2 - 8),
                 std::to_string(g.y + 4 + 2 + 7), "click", "1"});
    }
    std::string net_wm_state(const std::string& window) {
        std::string output;
        m_server.run({"xprop", "-id", window, "_NET_WM_STATE"}, &output);
        return output;
    }
    // Asks as a task bar would, with the _NET_WM_STATE client message: 1 adds the state and 0
    // removes it. One message carries both directions, so height and width change together.
    void ask_desktop_to_maximise(const std::string& window, bool maximise) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = std::stoul(window);
        event.xclient.message_type = XInternAtom(m_x, "_NET_WM_STATE", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = maximise ? 1 : 0;
        event.xclient.data.l[1] = static_cast<long>(XInternAtom(m_x, "_NET_WM_STATE_MAXIMIZED_VERT", False));
        event.xclient.data.l[2] = static_cast<long>(XInternAtom(m_x, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
        event.xclient.data.l[3] = 1;
        // The message goes to the root window with the substructure masks, where the window
        // manager listens; event.xclient.window names the window meant.
        XSendEvent(m_x, DefaultRootWindow(m_x), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
        // XSendEvent only queues the request, so it is pushed out here.
        XFlush(m_x);
    }

    fs::path m_report;
    pid_t m_pid = 0;
};

TEST_F(ResizableHostOnDesktop, DraggingTheCornerRefitsTheBannerAndTheControls) {
    const std::string window = find_window();
    ASSERT_FALSE(window.empty()) << "the host did not show";
    // Waits for the first report and a real size, because everything below is measured against
    // `before` and `first`.
    ASSERT_TRUE(settles(window, [](const test::HostLayout&, const Geometry& g) { return g.width > 0; }));
    const Geometry before = geometry(window);
    const test::HostLayout first = layout();

    // Two pixels inside the corner, so the press lands on the 4-pixel sizing frame.
    const int grab_x = before.x + before.width - 2, grab_y = before.y + before.height - 2;
    xdotool({"mousemove", std::to_string(grab_x), std::to_string(grab_y)});
    xdotool({"mousedown", "1"});
    xdotool({"mousemove", std::to_string(grab_x + 50), std::to_string(grab_y + 30)});
    // The pointer ends 100 right and 60 below where it was pressed; the sizes expected below
    // follow from these two numbers.
    xdotool({"mousemove", std::to_string(grab_x + 100), std::to_string(grab_y + 60)});
    xdotool({"mouseup", "1"});
    ASSERT_TRUE(settles(window, [&](const test::HostLayout& now, const Geometry& g) {
        return g.width == before.width + 100 && g.height == before.height + 60 &&
               now.at("client").right == first.at("client").right + 100;
    })) << "the X window and the host's client area follow the drag";
    const test::HostLayout dragged = layout();
    EXPECT_EQ(dragged.at("banner").right, dragged.at("client").right) << "the strip spans the new width";
    EXPECT_EQ(dragged.at("banner").bottom, first.at("banner").bottom);
    EXPECT_EQ(dragged.at("close").left, first.at("close").left + 100) << "the button keeps to the corner";
    EXPECT_EQ(dragged.at("close").top, first.at("close").top + 60);
    EXPECT_EQ(dragged.at("name").right, first.at("name").right + 100) << "the field stretches";
    const Geometry sized = geometry(window);
    EXPECT_EQ(sized.x, before.x) << "the top-left corner stays";
    EXPECT_EQ(sized.y, before.y);

    // The desktop's resize (a window manager's border) is kept to the
    // window's smallest size.
    xdotool({"windowsize", window, "100", "100"});
    // Asked for 100 by 100, the window stays at 300 by 220. The client area is 8 narrower than the
    // window, 4 pixels of frame on each side.
    EXPECT_TRUE(settles(window, [&](const test::HostLayout& now, const Geometry& g) {
        return g.width == 300 && g.height == 220 && now.at("client").right == 300 - 8;
    })) << "the desktop's resize stops at the host's smallest size";
    // Goes back to the dragged size, which the checks after maximising and restoring use as their
    // reference.
    xdotool({"windowsize", window, std::to_string(sized.width), std::to_string(sized.height)});
    ASSERT_TRUE(settles(window, [&](const test::HostLayout& now, const Geometry& g) {
        return g.width == sized.width && now.at("client").right == dragged.at("client").right;
    }));

    // Maximised it fills the screen; restored it comes back to the dragged size.
    click_maximise_box(window);
    // The screen is 1024 by 768. The comparisons are not exact, so a maximised window may reach
    // past the screen's edges with its frame.
    ASSERT_TRUE(settles(window, [](const test::HostLayout& now, const Geometry& g) {
        return now.values.count("maximised") && now.values.at("maximised") == 1 && g.x <= 0 && g.y <= 0 &&
               g.x + g.width >= 1024 && g.y + g.height >= 768;
    })) << "the maximise box maximised the window over the screen";
    const test::HostLayout maximised = layout();
    // 1016 is the screen's width less the 8 pixels of frame.
    EXPECT_GE(maximised.at("client").right, 1016);
    EXPECT_EQ(maximised.at("banner").right, maximised.at("client").right);
    if (m_window_manager) {
        EXPECT_NE(net_wm_state(window).find("_NET_WM_STATE_MAXIMIZED_HORZ"), std::string::npos)
            << "the window manager knows";
    }
    click_maximise_box(window);
    // Position is checked as well as size: restoring must bring back the place the window had
    // before maximising.
    ASSERT_TRUE(settles(window, [&](const test::HostLayout& now, const Geometry& g) {
        return now.values.at("maximised") == 0 && g.width == sized.width && g.height == sized.height &&
               g.x == sized.x && g.y == sized.y;
    })) << "the box restored the window to where it was";
    EXPECT_EQ(layout().at("close").left, dragged.at("close").left);

    if (!m_window_manager)
        return; // on a bare server nobody else maximises windows
    // This time the request comes from outside the host, so its own report has to turn to
    // maximised as well as the X window growing.
    ask_desktop_to_maximise(window, true);
    ASSERT_TRUE(settles(window, [](const test::HostLayout& now, const Geometry& g) {
        return now.values.at("maximised") == 1 && g.width >= 1024;
    })) << "the window manager's maximise reaches the window";
    ask_desktop_to_maximise(window, false);
    EXPECT_TRUE(settles(window, [&](const test::HostLayout& now, const Geometry& g) {
        return now.values.at("maximised") == 0 && g.width == sized.width;
    })) << "and its restore";
}

} // namespace
