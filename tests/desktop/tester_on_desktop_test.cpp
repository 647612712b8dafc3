// The real tester on a real X server: started as a user starts it, driven by
// real X input, checked through the X server, and compared pixel for pixel with
// what the headless screen renders for the same steps.
#include <gtest/gtest.h>

#include <platform/headless.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "xvfb.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;

const std::string pennora = std::string(PENNORA_BINARY_DIR) + "/bin/pennora";
const std::string pennora_shot = std::string(PENNORA_BINARY_DIR) + "/bin/pennora-shot";

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// A program started with DISPLAY set to the server, ended by the test.
class Program {
public:
    Program(const pn::test::Xvfb& server, const std::string& path) : m_pid(server.start({path})) {}
    ~Program() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            int status;
            waitpid(m_pid, &status, 0);
        }
    }
    bool running() const { return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }

private:
    pid_t m_pid = 0;
};

class TesterOnDesktop : public ::testing::Test {
protected:
    explicit TesterOnDesktop(int width = 1024, int height = 768) : m_server(width, height) {}
    void SetUp() override {
        // Bounded: a server or tester that hangs ends the process within a minute.
        alarm(60);
        ASSERT_FALSE(m_server.display().empty()) << "Xvfb did not start";
        m_x = XOpenDisplay(m_server.display().c_str());
        ASSERT_NE(m_x, nullptr);
    }
    void TearDown() override {
        if (m_x)
            XCloseDisplay(m_x);
    }

    std::string xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        std::string output;
        EXPECT_EQ(m_server.run(args, &output), 0) << args[1];
        return output;
    }
    // The tester's window, found by its title as a user's tools would.
    std::string find_window() {
        std::string output =
            xdotool({"search", "--sync", "--onlyvisible", "--name", "^TQPennoraWnd Tester$"});
        return output.substr(0, output.find('\n'));
    }
    Geometry geometry(const std::string& window) {
        Geometry g;
        XWindowAttributes attributes;
        const ::Window id = std::stoul(window);
        if (!XGetWindowAttributes(m_x, id, &attributes))
            return g;
        ::Window child;
        XTranslateCoordinates(m_x, id, DefaultRootWindow(m_x), 0, 0, &g.x, &g.y, &child);
        g.width = attributes.width;
        g.height = attributes.height;
        return g;
    }
    // The screen's pixels in the rectangle, as 0x00RRGGBB.
    std::vector<uint32_t> screen_pixels(const Geometry& g) {
        std::vector<uint32_t> pixels;
        XImage* image = XGetImage(m_x, DefaultRootWindow(m_x), g.x, g.y, static_cast<unsigned>(g.width),
                                  static_cast<unsigned>(g.height), AllPlanes, ZPixmap);
        if (!image)
            return pixels;
        pixels.reserve(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
        for (int row = 0; row < g.height; ++row)
            for (int column = 0; column < g.width; ++column)
                pixels.push_back(static_cast<uint32_t>(XGetPixel(image, column, row)) & 0xFFFFFF);
        XDestroyImage(image);
        return pixels;
    }
    // Waits until the window's pixels stop changing: the tester has painted
    // everything that the last input asked for.
    std::vector<uint32_t> settled_pixels(const std::string& window) {
        std::vector<uint32_t> last;
        for (int tries = 0; tries < 50; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::vector<uint32_t> now = screen_pixels(geometry(window));
            if (!now.empty() && now == last)
                return now;
            last = std::move(now);
        }
        return last;
    }

    pn::test::Xvfb m_server;
    ::Display* m_x = nullptr;
};

// Where the user clicks, in screen coordinates of a 1024 by 768 screen, on which
// both displays centre the tester alike: "^", then (with the banner on top, the
// controls 50 pixels further left and down) the title edit, and last the
// Gradient radio button, so that no caret blinks in the picture.
constexpr const char* steps = "click @694,338; click @560,282; key end; text XY; click @424,415";

TEST_F(TesterOnDesktop, RealInputMovesTheBannerAndTheScreenMatchesTheHeadlessOne) {
    Program tester(m_server, pennora);
    const std::string window = find_window();
    ASSERT_FALSE(window.empty());
    std::vector<uint32_t> first = settled_pixels(window);
    const Geometry before = geometry(window);
    EXPECT_EQ(before.width, 501);
    EXPECT_EQ(before.height, 387);

    // "^": the banner moves to the top edge; the dialog grows by its thickness
    // downwards and gives back the width it had on the left.
    xdotool({"mousemove", "694", "338", "click", "1"});
    std::vector<uint32_t> moved = settled_pixels(window);
    const Geometry after = geometry(window);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.width, before.width - 50);
    EXPECT_EQ(after.height, before.height + 50);

    // A title typed into its edit repaints the banner.
    xdotool({"mousemove", "560", "282", "click", "1"});
    xdotool({"key", "End"});
    xdotool({"type", "XY"});
    xdotool({"mousemove", "424", "415", "click", "1"});
    const std::vector<uint32_t> desktop = settled_pixels(window);
    ASSERT_EQ(desktop.size(), static_cast<size_t>(after.width) * static_cast<size_t>(after.height));
    EXPECT_NE(desktop, moved);
    EXPECT_TRUE(tester.running());

    // The same steps on the headless screen.
    const fs::path reference = fs::temp_directory_path() / ("pn-e2e-" + std::to_string(getpid()) + ".png");
    ASSERT_EQ(m_server.run({pennora_shot, "--window", "-e", steps, "-o", reference.string()}), 0);
    std::vector<uint32_t> headless;
    int width = 0, height = 0;
    ASSERT_TRUE(PnReadPng(reference.c_str(), headless, width, height));
    fs::remove(reference);
    ASSERT_EQ(width, after.width);
    ASSERT_EQ(height, after.height);
    size_t differing = 0;
    size_t first_bad = desktop.size();
    for (size_t i = 0; i < desktop.size(); ++i)
        if (desktop[i] != headless[i] && differing++ == 0)
            first_bad = i;
    EXPECT_EQ(differing, 0u) << "first at (" << first_bad % static_cast<size_t>(width) << ", "
                             << first_bad / static_cast<size_t>(width) << "): desktop " << std::hex
                             << (first_bad < desktop.size() ? desktop[first_bad] : 0) << ", headless "
                             << (first_bad < headless.size() ? headless[first_bad] : 0);
    if (differing) {
        const std::string out = std::string(PENNORA_BINARY_DIR) + "/tests/desktop/e2e_";
        PnWritePng((out + "desktop.png").c_str(), desktop, width, height);
        PnWritePng((out + "headless.png").c_str(), headless, width, height);
    }
}

// The desktop announces 192 dots per inch as desktops do, in the server's
// resources. The tester declares nothing, so it keeps its 96-dpi layout and the
// window system shows it at twice the size; real clicks at the scaled places of
// its controls act on them.
class TesterOnDenseDesktop : public TesterOnDesktop {
protected:
    TesterOnDenseDesktop() : TesterOnDesktop(2048, 1536) {}
    void SetUp() override {
        TesterOnDesktop::SetUp();
        ASSERT_NE(m_x, nullptr);
        const char resources[] = "Xft.dpi:\t192\n";
        XChangeProperty(m_x, DefaultRootWindow(m_x), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(resources), sizeof resources - 1);
        XSync(m_x, False);
    }
};

TEST_F(TesterOnDenseDesktop, TheTesterIsTwiceItsSizeAndClicksAtTheScaledPlacesAct) {
    Program tester(m_server, pennora);
    const std::string window = find_window();
    ASSERT_FALSE(window.empty());
    settled_pixels(window);
    const Geometry before = geometry(window);
    EXPECT_EQ(before.width, 2 * 501);
    EXPECT_EQ(before.height, 2 * 387);

    // The middle of "^" lies at (409, 148) of the window at 96 dots per inch:
    // that logical pixel covers device pixels (818, 296) to (819, 297).
    xdotool({"mousemove", std::to_string(before.x + 819), std::to_string(before.y + 297), "click", "1"});
    settled_pixels(window);
    const Geometry after = geometry(window);
    EXPECT_EQ(after.width, 2 * (501 - 50));
    EXPECT_EQ(after.height, 2 * (387 + 50));
    EXPECT_TRUE(tester.running());
}

TEST_F(TesterOnDesktop, WithoutADisplayTheTesterSaysWhatItTriedAndFails) {
    std::string output;
    std::vector<std::string> command{
        "env", "-u", "DISPLAY",        "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER",
        "sh",  "-c", pennora + " 2>&1"};
    const int status = m_server.run(command, &output);
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("DISPLAY is not set"), std::string::npos) << output;
    EXPECT_NE(output.find("WAYLAND_DISPLAY is not set"), std::string::npos) << output;
}

} // namespace
