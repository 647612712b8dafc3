// The real tester on a real X server: started as a user starts it, driven by
// real X input, checked through the X server, and compared pixel for pixel with
// what the headless screen renders for the same steps.
#include <gtest/gtest.h>

#include <platform/headless.h>

#include <algorithm>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop_fixture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;

const std::string pennora = std::string(PENNORA_BINARY_DIR) + "/bin/pennora";
const std::string pennora_shot = std::string(PENNORA_BINARY_DIR) + "/bin/pennora-shot";

using test::Geometry;

// A program started with DISPLAY set to the server, ended by the test.
class Program {
public:
    Program(const test::Xvfb& server, const std::string& path) : m_pid(server.start({path})) {}
    // The program with more of the environment set: {"env", "NAME=value", ..., path}.
    Program(const test::Xvfb& server, std::vector<std::string> command)
        : m_pid(server.start(std::move(command))) {}
    ~Program() { test::kill_process(m_pid); }
    bool running() const { return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }

private:
    pid_t m_pid = 0;
};

class TesterOnDesktop : public test::WatchedDesktop {
protected:
    explicit TesterOnDesktop(int width = 1024, int height = 768) : WatchedDesktop(width, height) {}
    std::string find_window() { return test::find_window(m_server, "TQPennoraWnd Tester"); }
    Geometry geometry(const std::string& window) { return test::geometry(m_x, window); }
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

    // The tester's mapped pop-ups (menus, drop-down lists): its windows that no
    // window manager frames, straight on the root.
    size_t open_popups() {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        size_t open = 0;
        if (!XQueryTree(m_x, DefaultRootWindow(m_x), &root, &parent, &children, &count))
            return 0;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(m_x, children[i], &attributes) || !attributes.override_redirect ||
                attributes.map_state != IsViewable)
                continue;
            XClassHint hint{};
            if (XGetClassHint(m_x, children[i], &hint)) {
                if (hint.res_name && std::string(hint.res_name) == "pennora")
                    ++open;
                XFree(hint.res_name);
                XFree(hint.res_class);
            }
        }
        if (children)
            XFree(children);
        return open;
    }
    // Waits (five seconds at most) until the number of open pop-ups is `count`.
    bool popups_become(size_t count) {
        for (int tries = 0; tries < 100; ++tries) {
            if (open_popups() == count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    void map_spare_keys(std::vector<KeySym> symbols) { test::map_spare_keys(m_x, std::move(symbols)); }
    std::string focused_window() {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_x, &focus, &revert);
        return std::to_string(focus);
    }
    // The window's pixels on the screen, once settled, must be pennora-shot's
    // picture of the same steps on the headless screen.
    void expect_screen_matches_shot(const std::string& window, const std::string& steps,
                                    const std::vector<std::string>& options = {}) {
        const Geometry g = geometry(window);
        const std::vector<uint32_t> desktop = settled_pixels(window);
        ASSERT_EQ(desktop.size(), static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
        const fs::path reference =
            fs::temp_directory_path() / ("pn-e2e-" + std::to_string(getpid()) + ".png");
        std::vector<std::string> shot{pennora_shot, "--window", "-e", steps, "-o", reference.string()};
        shot.insert(shot.end(), options.begin(), options.end());
        ASSERT_EQ(m_server.run(shot), 0);
        std::vector<uint32_t> headless;
        int width = 0, height = 0;
        ASSERT_TRUE(PnReadPng(reference.c_str(), headless, width, height));
        fs::remove(reference);
        ASSERT_EQ(width, g.width);
        ASSERT_EQ(height, g.height);
        size_t differing = 0;
        size_t first_bad = desktop.size();
        for (size_t i = 0; i < desktop.size(); ++i)
            if (desktop[i] != headless[i] && differing++ == 0)
                first_bad = i;
        EXPECT_EQ(differing, 0u) << steps << ": first at (" << first_bad % static_cast<size_t>(width) << ", "
                                 << first_bad / static_cast<size_t>(width) << "): desktop " << std::hex
                                 << (first_bad < desktop.size() ? desktop[first_bad] : 0) << ", headless "
                                 << (first_bad < headless.size() ? headless[first_bad] : 0);
        if (differing) {
            const std::string out = std::string(PENNORA_BINARY_DIR) + "/tests/desktop/e2e_";
            PnWritePng((out + "desktop.png").c_str(), desktop, width, height);
            PnWritePng((out + "headless.png").c_str(), headless, width, height);
        }
    }
};

// Where the user clicks, in screen coordinates of a 1024 by 768 screen, on which
// both displays centre the tester alike: "^", then (with the banner on top, the
// controls 50 pixels further left and down) the title edit, and last the
// Gradient radio button, so that no caret blinks in the picture.
constexpr const char* kSteps = "click @694,338; click @560,282; key end; text XY; click @424,415";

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
    EXPECT_NE(settled_pixels(window), moved);
    EXPECT_TRUE(tester.running());

    // The same steps on the headless screen.
    expect_screen_matches_shot(window, kSteps);
}

// A Polish user types their city into the title: the locale alone chooses the
// Central European code page, and the edit and the banner show what the
// headless screen shows for the same text in that page.
TEST_F(TesterOnDesktop, APolishLocaleTypesPolishLettersIntoTheTitleAndTheBanner) {
    map_spare_keys({XK_Lstroke, XK_oacute, XK_zacute});
    Program tester(m_server, {"env", "-u", "PENNORA_CODE_PAGE", "LC_ALL=pl_PL.UTF-8", pennora});
    const std::string window = find_window();
    ASSERT_FALSE(window.empty());
    xdotool({"mousemove", "694", "338", "click", "1"});
    xdotool({"mousemove", "560", "282", "click", "1"});
    xdotool({"key", "End"});
    xdotool({"type", "Łódź"});
    xdotool({"mousemove", "424", "415", "click", "1"});
    EXPECT_TRUE(tester.running());
    expect_screen_matches_shot(window, "click @694,338; click @560,282; key end; text Łódź; click @424,415",
                               {"--code-page", "1250"});
}

// Under UTF-8 a pasted title of several scripts goes in whole, shows in the
// banner, and copies back out as it came in.
TEST_F(TesterOnDesktop, UnderUtf8APastedTitleComesBackOutUnchanged) {
    const std::string text = "Ωmega 漢字 ok";
    const fs::path file = fs::temp_directory_path() / ("pn-paste-" + std::to_string(getpid()) + ".txt");
    {
        std::ofstream out(file, std::ios::binary);
        out << text;
    }
    Program tester(m_server, {"env", "PENNORA_CODE_PAGE=65001", pennora});
    const std::string window = find_window();
    ASSERT_FALSE(window.empty());
    ASSERT_EQ(m_server.run({"xclip", "-selection", "clipboard", "-i", file.string()}), 0);
    fs::remove(file);
    xdotool({"mousemove", "694", "338", "click", "1"});
    xdotool({"mousemove", "560", "282", "click", "1"});
    xdotool({"key", "ctrl+a", "ctrl+v"});
    xdotool({"mousemove", "424", "415", "click", "1"});
    expect_screen_matches_shot(
        window, "click @694,338; click @560,282; key end; key shift+home; text " + text + "; click @424,415",
        {"--code-page", "65001"});

    xdotool({"mousemove", "560", "282", "click", "1"});
    xdotool({"key", "ctrl+a", "ctrl+c"});
    std::string copied;
    for (int tries = 0; tries < 50 && copied != text; ++tries) {
        copied.clear();
        m_server.run({"xclip", "-selection", "clipboard", "-o"}, &copied);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(copied, text);
    EXPECT_TRUE(tester.running());
}

// A pop-up as the user works it: what opens it, the keys or the click that
// close it, and pennora-shot's script of the same input. Points on the 1024 by
// 768 screen: the arrow of "Horz. Icon Alignment" (the list opens below it,
// "Right" its second entry), the tester's caption icon (the system menu opens
// below it, "About Pennora..." its last entry) and the Gradient radio button,
// clicked first where the focus would otherwise stay in the title edit, whose
// caret blinks.
struct PopupCase {
    const char* what;
    std::vector<std::vector<std::string>> open; // xdotool commands
    std::vector<std::vector<std::string>> close;
    const char* steps;
};

const PopupCase popup_cases[] = {
    {"list: Down, Return chooses",
     {{"mousemove", "547", "505", "click", "1"}},
     {{"key", "Down"}, {"key", "Return"}},
     "click @547,505; key down; key return"},
    {"list: Down, Esc keeps the old choice",
     {{"mousemove", "547", "505", "click", "1"}},
     {{"key", "Down"}, {"key", "Escape"}},
     "click @547,505; key down; key escape"},
    {"list: a click on an item chooses",
     {{"mousemove", "547", "505", "click", "1"}},
     {{"mousemove", "420", "535", "click", "1"}},
     "click @547,505; click @420,535"},
    {"system menu: Down, Up, Esc",
     {{"mousemove", "424", "415", "click", "1"}, {"mousemove", "297", "201", "click", "1"}},
     {{"key", "Down"}, {"key", "Up"}, {"key", "Escape"}},
     "click @424,415; click @297,201; key down; key up; key escape"},
    {"system menu: a click on About, then Esc ends the About box",
     {{"mousemove", "424", "415", "click", "1"}, {"mousemove", "297", "201", "click", "1"}},
     {{"mousemove", "350", "277", "click", "1"}, {"sleep", "1"}, {"key", "Escape"}},
     "click @424,415; click @297,201; click @350,277; key escape"},
};

// While a pop-up is open the keyboard stays with the tester, whose caption stays
// active; the keys and clicks close it and do what they say, and the tester then
// shows what the headless screen shows for the same input.
TEST_F(TesterOnDesktop, PopupsKeepTheKeyboardWithTheTesterAndCloseEveryWay) {
    for (const PopupCase& c : popup_cases) {
        SCOPED_TRACE(c.what);
        alarm(60);
        Program tester(m_server, pennora);
        const std::string window = find_window();
        ASSERT_FALSE(window.empty());
        const std::vector<uint32_t> first = settled_pixels(window);
        const Geometry g = geometry(window);
        const size_t caption_pixels = static_cast<size_t>(g.width) * 20;
        ASSERT_EQ(open_popups(), 0u);
        for (const auto& command : c.open)
            xdotool(command);
        ASSERT_TRUE(popups_become(1)) << "the pop-up did not open";
        for (const auto& command : c.close) {
            if (command[0] == "sleep") {
                std::this_thread::sleep_for(std::chrono::seconds(std::stoi(command[1])));
                continue;
            }
            if (open_popups() > 0) {
                const std::vector<uint32_t> now = settled_pixels(window);
                EXPECT_EQ(focused_window(), window) << "the pop-up took the keyboard";
                ASSERT_GE(now.size(), caption_pixels);
                EXPECT_TRUE(std::equal(now.begin(), now.begin() + static_cast<ptrdiff_t>(caption_pixels),
                                       first.begin()))
                    << "the tester's caption changed while its pop-up was open";
            }
            xdotool(command);
        }
        EXPECT_TRUE(popups_become(0)) << "the pop-up stayed on the screen";
        expect_screen_matches_shot(window, c.steps);
        EXPECT_EQ(focused_window(), window);
        EXPECT_TRUE(tester.running());
    }
}

// Move from the system menu, then the arrow keys: the tester steps by eight
// pixels a key, and Return leaves it there.
TEST_F(TesterOnDesktop, MoveFromTheSystemMenuMovesTheTesterByTheArrowKeys) {
    Program tester(m_server, pennora);
    const std::string window = find_window();
    ASSERT_FALSE(window.empty());
    settled_pixels(window);
    const Geometry before = geometry(window);
    xdotool({"mousemove", "424", "415", "click", "1"});
    xdotool({"mousemove", "297", "201", "click", "1"});
    ASSERT_TRUE(popups_become(1)) << "the system menu did not open";
    xdotool({"key", "Down", "Return"});
    EXPECT_TRUE(popups_become(0)) << "the system menu stayed on the screen";
    xdotool({"key", "Right", "Right", "Down"});
    settled_pixels(window);
    xdotool({"key", "Return"});
    settled_pixels(window);
    const Geometry after = geometry(window);
    EXPECT_EQ(after.x, before.x + 16);
    EXPECT_EQ(after.y, before.y + 8);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    EXPECT_EQ(focused_window(), window);
    // Return ended the move: another arrow key moves nothing.
    xdotool({"key", "Left"});
    settled_pixels(window);
    EXPECT_EQ(geometry(window).x, after.x);
    expect_screen_matches_shot(
        window, "click @424,415; click @297,201; key down; key return; key right; key right; key down; "
                "key return; key left");
}

// The window manager's iconify request (a task bar's, xdotool's) minimises the
// tester although it has no minimise box of its own; mapped again, it comes
// back where it was, as it was, with the keyboard. Without a window manager
// nobody minimises.
TEST_F(TesterOnDesktop, TheWindowManagerMinimisesAndRestoresTheTester) {
    if (!m_window_manager)
        GTEST_SKIP() << "only a window manager minimises windows";
    Program tester(m_server, pennora);
    const std::string window = find_window();
    ASSERT_FALSE(window.empty());
    xdotool({"mousemove", "424", "415", "click", "1"}); // no caret blinks in the pictures
    const std::vector<uint32_t> first = settled_pixels(window);
    const Geometry before = geometry(window);
    xdotool({"windowminimize", window});
    bool unmapped = false;
    for (int tries = 0; tries < 100 && !unmapped; ++tries) {
        XWindowAttributes attributes;
        unmapped =
            XGetWindowAttributes(m_x, std::stoul(window), &attributes) && attributes.map_state == IsUnmapped;
        if (!unmapped)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(unmapped) << "the window manager did not minimise the tester";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    xdotool({"windowactivate", window});
    const std::vector<uint32_t> again = settled_pixels(window);
    const Geometry after = geometry(window);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    EXPECT_TRUE(again == first) << "the restored tester looks different";
    EXPECT_EQ(focused_window(), window);
    EXPECT_TRUE(tester.running());
}

// Without a desktop the tester ends with status 1 and nothing else: a display
// that does not answer leaves the session bus library's buffer behind, which the
// sanitizer build of the program knows and does not count as its own leak.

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
    struct Case {
        const char* display; // nullptr: none
        const char* mentions;
    };
    const Case cases[] = {{nullptr, "DISPLAY is not set"}, {":987", "DISPLAY=\":987\""}};
    for (const Case& c : cases) {
        std::string output;
        std::vector<std::string> command{"env", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER"};
        if (c.display)
            command.push_back(std::string("DISPLAY=") + c.display);
        else
            command.insert(command.end(), {"-u", "DISPLAY"});
        command.insert(command.end(), {"sh", "-c", pennora + " 2>&1"});
        const int status = m_server.run(command, &output);
        EXPECT_EQ(status, 1) << output;
        EXPECT_NE(output.find(c.mentions), std::string::npos) << output;
        EXPECT_NE(output.find("WAYLAND_DISPLAY is not set"), std::string::npos) << output;
        EXPECT_EQ(output.find("LeakSanitizer"), std::string::npos) << output;
    }
}

// Ctrl+C in a terminal and `kill` end the tester as its close box would, with
// whatever it shows open: a dialog over it, a menu. It must be gone within a
// second, with status 0 (in the sanitizer build: nothing leaked), and leave no
// window on the screen.
TEST_F(TesterOnDesktop, SigintAndSigtermCloseTheTesterTheNormalWay) {
    struct Case {
        const char* what;
        int signal_number;
        std::vector<std::vector<std::string>> before; // xdotool commands
    };
    // Under a window manager Alt+Space opens the manager's own menu, so the About
    // box comes from a click on the caption's icon and Up, the menu's last entry.
    const std::vector<std::string> system_menu{"key", "alt+space"};
    const std::vector<std::string> about_box{"mousemove", "297", "201",     "click", "1",  "sleep",
                                             "0.3",       "key", "--delay", "200",   "Up", "Return"};
    const Case cases[] = {
        {"SIGINT", SIGINT, {}},
        {"SIGTERM", SIGTERM, {}},
        {"SIGINT over the about box", SIGINT, {about_box}},
        {"SIGTERM in the system menu of the about box", SIGTERM, {about_box, system_menu}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Started as from a terminal: whatever the test's own process ignores,
        // the tester gets the signals' default handling.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGTERM);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        const pid_t pid = m_server.start({pennora}, nullptr, &attributes);
        posix_spawnattr_destroy(&attributes);
        ASSERT_GT(pid, 0);
        const std::string window = find_window();
        EXPECT_FALSE(window.empty());
        for (const std::vector<std::string>& command : c.before)
            xdotool(command);
        settled_pixels(window); // the menu or the dialog is up
        if (!c.before.empty()) {
            std::string about;
            for (int tries = 0; tries < 50 && about.empty(); ++tries) {
                m_server.run({"xdotool", "search", "--name", "About Pennora"}, &about);
                if (about.empty())
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            EXPECT_NE(about, "") << "the About box did not open";
        }

        const auto sent = std::chrono::steady_clock::now();
        ASSERT_EQ(kill(pid, c.signal_number), 0);
        int status = 0;
        pid_t ended = 0;
        while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() - sent < std::chrono::seconds(1))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (ended == 0) {
            ADD_FAILURE() << "still running a second after the signal";
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            continue;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                    : "status " + std::to_string(WEXITSTATUS(status)));
        std::string left;
        m_server.run({"xdotool", "search", "--name", "."}, &left);
        EXPECT_EQ(left, "") << "windows left on the screen";
    }
}

} // namespace
