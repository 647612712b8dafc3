// The real tester on a real Wayland compositor: started as a user starts it,
// driven by input that weston passes on, pictured by weston, and compared pixel
// for pixel with what the headless screen renders for the same steps. Weston
// places windows where it likes, so the tester is found in weston's picture by
// its own; clicks go to the places of the headless screen's script, moved by
// where weston put the window.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "weston.h"
#include "xvfb.h"

namespace {

namespace fs = std::filesystem;

const std::string pennora = std::string(PENNORA_BINARY_DIR) + "/bin/pennora";
const std::string pennora_shot = std::string(PENNORA_BINARY_DIR) + "/bin/pennora-shot";

struct Point {
    int x = 0, y = 0;
};

class TesterOnWayland : public ::testing::Test {
protected:
    void SetUp() override { alarm(90); } // a compositor or tester that hangs ends the test

    void TearDown() override {
        for (pid_t pid : m_testers)
            test::stop_process(pid, std::chrono::seconds(2));
    }

    // weston on its headless back end: pictures, no input.
    void start_headless(int width = 1024, int height = 768, int scale = 1) {
        m_weston = std::make_unique<test::Weston>(width, height, scale);
        ASSERT_TRUE(m_weston->running()) << "weston did not start";
    }
    // weston on its X11 back end, its output a window of 1024 by 768 in the
    // corner of a private Xvfb: xdotool's input there reaches the tester
    // through the compositor, with the X server's keymap (setxkbmap's
    // arguments, when given), which weston takes for its keyboard.
    void start_with_input(std::vector<std::string> keymap = {}) {
        m_x = std::make_unique<test::Xvfb>(1100, 800);
        ASSERT_FALSE(m_x->display().empty()) << "Xvfb did not start";
        if (!keymap.empty()) {
            keymap.insert(keymap.begin(), "setxkbmap");
            ASSERT_EQ(m_x->run(keymap), 0) << "setxkbmap failed";
        }
        // weston moves its pointer by how much X's moves, from where X's
        // entered its window: X's starts outside and then enters.
        xdotool({"mousemove", "1090", "790"});
        m_weston = std::make_unique<test::Weston>(1024, 768, 1, m_x.get());
        ASSERT_TRUE(m_weston->running()) << "weston did not start";
        park_pointer();
    }
    // weston draws its pointer into its pictures: it waits on the panel, where
    // no window goes.
    void park_pointer() { xdotool({"mousemove", "1000", "10"}); }

    // The tester, as from a terminal: default handling for the signals whatever
    // this process does with them.
    pid_t start_tester(const std::vector<std::string>& environment = {}) {
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGTERM);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        const pid_t pid = m_weston->start({pennora}, environment, nullptr, &attributes);
        posix_spawnattr_destroy(&attributes);
        if (pid > 0)
            m_testers.push_back(pid);
        return pid;
    }
    void end_tester(pid_t pid) {
        test::stop_process(pid, std::chrono::seconds(2));
        std::erase(m_testers, pid);
    }

    // pennora-shot's picture of the tester's window after `steps`, on a
    // screen that places windows itself as the compositor does.
    test::Picture reference(const std::string& steps, int dpi = 96, bool window = true) {
        const fs::path file = fs::temp_directory_path() / ("pn-wayland-" + std::to_string(getpid()) + ".png");
        std::vector<std::string> args{
            pennora_shot, "-o", file.string(), "--dpi", std::to_string(dpi), "--desktop-places-windows"};
        if (window)
            args.push_back("--window");
        if (dpi != 96)
            args.insert(args.end(), {"--screen", "2048x1536"});
        if (!steps.empty())
            args.insert(args.end(), {"-e", steps});
        const pid_t pid = m_weston->start(args);
        EXPECT_EQ(test::Weston::wait_status(pid, std::chrono::seconds(20)), 0) << steps;
        test::Picture picture = test::read_picture(file.string());
        fs::remove(file);
        return picture;
    }

    // Where the picture shows on weston's output once it has settled: found
    // in two pictures in a row at one place (ten seconds at most).
    std::optional<Point> locate(const test::Picture& picture) {
        std::optional<std::pair<int, int>> last;
        for (int tries = 0; tries < 100; ++tries) {
            const test::Picture screen = m_weston->screenshot();
            const auto found = screen.find(picture);
            if (found && last && *found == *last)
                return Point{found->first, found->second};
            last = found;
            m_last_screen = screen;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }
    // Waits (five seconds at most) until the output at `at` shows `picture`.
    bool shows(const test::Picture& picture, Point at) {
        if (m_x)
            park_pointer();
        for (int tries = 0; tries < 100; ++tries) {
            m_last_screen = m_weston->screenshot();
            if (!m_last_screen.empty() && at.x + picture.width <= m_last_screen.width &&
                at.y + picture.height <= m_last_screen.height &&
                m_last_screen.matches_at(picture, at.x, at.y))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Waits until the output at `at` differs from `picture`.
    bool stops_showing(const test::Picture& picture, Point at) {
        for (int tries = 0; tries < 100; ++tries) {
            m_last_screen = m_weston->screenshot();
            if (!m_last_screen.empty() && !m_last_screen.matches_at(picture, at.x, at.y))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Leaves weston's last picture and the expected one beside the test's
    // binary for a look at what differed.
    // With PENNORA_TEST_PICTURES naming a folder, what matched is left there
    // too, weston's beside the headless screen's, for a look by eye.
    void show_pictures(const std::string& name, const test::Picture& expected, Point at) {
        const char* folder = std::getenv("PENNORA_TEST_PICTURES");
        if (!folder || !*folder || m_last_screen.empty())
            return;
        const std::string out = std::string(folder) + "/" + name;
        test::write_picture(out + "_weston.png",
                            m_last_screen.crop(at.x, at.y, expected.width, expected.height));
        test::write_picture(out + "_headless.png", expected);
    }
    void keep_pictures(const std::string& name, const test::Picture& expected) {
        const std::string out = std::string(PENNORA_BINARY_DIR) + "/tests/wayland/" + name;
        test::write_picture(out + "_weston.png", m_last_screen);
        test::write_picture(out + "_headless.png", expected);
    }

    // Runs a client of the compositor to its end (ten seconds at most): its exit
    // status, its standard output in `output`.
    int run_client(std::vector<std::string> args, std::string* output = nullptr) {
        const fs::path file = fs::path(m_weston->runtime()) / "client.out";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const pid_t pid = m_weston->start(std::move(args), {}, &actions);
        posix_spawn_file_actions_destroy(&actions);
        const int status = pid > 0 ? test::Weston::wait_status(pid, std::chrono::seconds(10)) : -1;
        if (output) {
            std::ifstream in(file);
            output->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return status;
    }

    // The tester's window before any input, and where the headless screen of
    // the scripts puts it: the scripts' screen positions are relative to that.
    test::Picture first_picture() {
        test::Picture window = reference("");
        const test::Picture screen = reference("", 96, false);
        const auto found = screen.find(window);
        EXPECT_TRUE(found) << "the headless screen's picture does not hold its window's";
        if (found)
            m_headless = Point{found->first, found->second};
        return window;
    }

    // xdotool on weston's X server; points are screen positions of the
    // headless script, moved to where weston put the tester.
    void xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        EXPECT_EQ(m_x->run(args), 0) << args[1];
    }
    void click(Point origin, int x, int y) {
        xdotool({"mousemove", std::to_string(origin.x + x - m_headless.x),
                 std::to_string(origin.y + y - m_headless.y), "click", "1"});
    }

    std::unique_ptr<test::Xvfb> m_x;
    std::unique_ptr<test::Weston> m_weston;
    std::vector<pid_t> m_testers;
    test::Picture m_last_screen;
    Point m_headless;
};

// The tester comes up on the compositor as the headless screen draws it, and
// SIGTERM closes it the normal way: gone within a second, status 0.
TEST_F(TesterOnWayland, ShowsItsWindowAsTheHeadlessScreenDoesAndEndsOnSigterm) {
    start_headless();
    const test::Picture expected = reference("");
    ASSERT_FALSE(expected.empty());
    const pid_t tester = start_tester();
    ASSERT_GT(tester, 0);
    const std::optional<Point> at = locate(expected);
    if (!at)
        keep_pictures("start", expected);
    else
        show_pictures("start", expected, *at);
    ASSERT_TRUE(at) << "the tester's window is not on weston's output as the headless screen draws it";

    ASSERT_EQ(kill(tester, SIGTERM), 0);
    const int status = test::Weston::wait_status(tester, std::chrono::seconds(1));
    std::erase(m_testers, tester);
    EXPECT_EQ(status, 0) << "the tester did not end normally within a second of SIGTERM";
    EXPECT_TRUE(stops_showing(expected, *at)) << "the window stayed on the output";
}

// The compositor going away (the session ending) closes the tester the normal
// way too, rather than leaving it waiting or ending it by a signal.
TEST_F(TesterOnWayland, TheCompositorEndingEndsTheTesterNormally) {
    start_headless();
    const test::Picture expected = reference("");
    const pid_t tester = start_tester();
    ASSERT_TRUE(locate(expected)) << "the tester did not show";
    m_weston->stop();
    EXPECT_EQ(test::Weston::wait_status(tester, std::chrono::seconds(2)), 0);
    std::erase(m_testers, tester);
}

// On an output of scale 2 the tester is shown at 192 dots per inch, as on an X
// desktop announcing that density: twice its size, its text drawn at the
// screen's resolution rather than enlarged.
TEST_F(TesterOnWayland, AtScaleTwoTheTesterIsTheTwiceSizedPicture) {
    start_headless(2048, 1536, 2);
    const test::Picture expected = reference("", 192);
    ASSERT_EQ(expected.width, 2 * 501);
    ASSERT_EQ(expected.height, 2 * 387);
    start_tester();
    const std::optional<Point> at = locate(expected);
    if (!at)
        keep_pictures("scale2", expected);
    else
        show_pictures("scale2", expected, *at);
    EXPECT_TRUE(at) << "the twice-sized tester is not on weston's output";
}

// Where no compositor answers, PENNORA_DISPLAY=wayland says so and fails
// rather than falling back to X; without the variable, a Wayland socket that
// answers nothing leaves the choice to X, which is not there either.
TEST_F(TesterOnWayland, ANamedCompositorThatIsNotThereFailsAndSaysWhy) {
    start_headless();
    struct Case {
        std::vector<std::string> environment;
        const char* mentions;
    };
    const Case cases[] = {
        {{"WAYLAND_DISPLAY=nobody-here", "PENNORA_DISPLAY=wayland"},
         "cannot connect to the Wayland compositor"},
        {{"WAYLAND_DISPLAY=nobody-here"}, "DISPLAY is not set"},
        {{"PENNORA_DISPLAY=mir"}, "PENNORA_DISPLAY=\"mir\" names no display"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mentions);
        const fs::path log = fs::path(m_weston->runtime()) / "tester.log";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> environment = c.environment;
        const pid_t pid = m_weston->start({"env", "-u", "DISPLAY", pennora}, environment, &actions);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(test::Weston::wait_status(pid, std::chrono::seconds(10)), 1);
        std::ifstream in(log);
        const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(output.find(c.mentions), std::string::npos) << output;
    }
}

// Clicks and keys reach the controls: "^" docks the banner at the top, a title
// typed into its edit repaints the banner, and the Gradient radio button takes
// the focus, so that no caret blinks in the picture.
TEST_F(TesterOnWayland, RealInputReachesTheControlsAndTheOutputMatchesTheHeadlessScreen) {
    start_with_input();
    const test::Picture first = first_picture();
    start_tester();
    const std::optional<Point> at = locate(first);
    if (!at)
        keep_pictures("input_start", first);
    ASSERT_TRUE(at) << "the tester did not show";
    click(*at, 694, 338);
    click(*at, 560, 282);
    xdotool({"key", "End"});
    xdotool({"type", "XY"});
    click(*at, 424, 415);
    const test::Picture expected =
        reference("click @694,338; click @560,282; key end; text XY; click @424,415");
    const bool same = shows(expected, *at);
    if (!same)
        keep_pictures("input", expected);
    else
        show_pictures("input", expected, *at);
    EXPECT_TRUE(same) << "weston's output is not the headless screen's picture of the same input";
}

// A dead key and the letter after it type the letter they compose, by the
// locale's table, as the compose key and the two after it do; a letter that
// no sequence goes on with cancels it, and the two keys type nothing.
TEST_F(TesterOnWayland, DeadKeysComposeAndACancelledSequenceTypesNothing) {
    start_with_input({"-layout", "us", "-variant", "intl", "-option", "compose:menu"});
    const test::Picture first = first_picture();
    start_tester({"LC_ALL=", "LC_CTYPE=", "LANG=C.UTF-8", "XCOMPOSEFILE=", "HOME=" + m_weston->runtime()});
    const std::optional<Point> at = locate(first);
    ASSERT_TRUE(at) << "the tester did not show";
    xdotool({"key", "End", "dead_acute", "e", "dead_acute", "q", "Multi_key", "o", "c", "Z"});
    click(*at, 424, 415);
    const test::Picture expected = reference("key end; text \u00e9\u00a9Z; click @424,415");
    const bool same = shows(expected, *at);
    if (!same)
        keep_pictures("compose", expected);
    else
        show_pictures("compose", expected, *at);
    EXPECT_TRUE(same) << "the title is not the one typed with the composed letter";
}

// A pop-up as the user works it, as on X: what opens it (the arrow of "Horz.
// Icon Alignment", the caption's icon after a click on the Gradient button),
// the keys or click that close it, and the headless script of the same input.
// A click elsewhere goes to the compositor, which closes the pop-ups; the
// headless script clicks the empty screen beside the dialog.
struct PopupCase {
    const char* what;
    std::vector<Point> open;
    std::vector<std::string> keys; // after opening; empty: a click elsewhere
    const char* steps;
};

const PopupCase popup_cases[] = {
    {"list: Down, Return chooses", {{547, 505}}, {"Down", "Return"}, "click @547,505; key down; key return"},
    {"list: Down, Esc keeps the old choice",
     {{547, 505}},
     {"Down", "Escape"},
     "click @547,505; key down; key escape"},
    {"list: a click elsewhere closes it", {{547, 505}}, {}, "click @547,505; click @100,100"},
    {"system menu: Down, Up, Esc",
     {{424, 415}, {297, 201}},
     {"Down", "Up", "Escape"},
     "click @424,415; click @297,201; key down; key up; key escape"},
    {"system menu: a click elsewhere closes it",
     {{424, 415}, {297, 201}},
     {},
     "click @424,415; click @297,201; click @100,100"},
};

TEST_F(TesterOnWayland, PopupsOpenInPlaceAndCloseWithTheKeysAndAClickElsewhere) {
    start_with_input();
    const test::Picture first = first_picture();
    for (const PopupCase& c : popup_cases) {
        SCOPED_TRACE(c.what);
        alarm(60);
        const pid_t tester = start_tester();
        const std::optional<Point> at = locate(first);
        ASSERT_TRUE(at) << "the tester did not show";
        // Open, it shows where the headless screen shows it, over the dialog.
        std::string open_steps;
        for (size_t i = 0; i < c.open.size(); ++i) {
            if (i > 0) {
                open_steps += "; ";
                shows(reference(open_steps.substr(0, open_steps.size() - 2)), *at);
            }
            click(*at, c.open[i].x, c.open[i].y);
            open_steps += "click @" + std::to_string(c.open[i].x) + "," + std::to_string(c.open[i].y);
        }
        const test::Picture screen_open = reference(open_steps, 96, false);
        const test::Picture expected_open =
            screen_open.crop(m_headless.x, m_headless.y, first.width, first.height);
        const bool opened = shows(expected_open, *at);
        if (!opened)
            keep_pictures("popup_open", expected_open);
        else
            show_pictures("popup_open_" + std::to_string(&c - popup_cases), expected_open, *at);
        EXPECT_TRUE(opened) << "the pop-up is not where the headless screen shows it";

        if (c.keys.empty()) {
            // Beside the dialog, on the output.
            const int x = at->x > 100 ? at->x - 50 : at->x + first.width + 50;
            xdotool({"mousemove", std::to_string(x), std::to_string(at->y + 100), "click", "1"});
        } else {
            for (const std::string& key : c.keys)
                xdotool({"key", key});
        }
        const test::Picture expected = reference(c.steps);
        const bool closed = shows(expected, *at);
        if (!closed)
            keep_pictures("popup_closed", expected);
        EXPECT_TRUE(closed) << "weston's output is not the headless screen's picture after the pop-up closed";
        end_tester(tester);
    }
}

// A drag of the caption is the compositor's move: the window follows the
// pointer exactly and looks as it did.
TEST_F(TesterOnWayland, TheCaptionDragMovesTheWindow) {
    start_with_input();
    const test::Picture first = first_picture();
    start_tester();
    const std::optional<Point> before = locate(first);
    ASSERT_TRUE(before) << "the tester did not show";
    // Towards the middle of the output, whichever way that is.
    const int dx = before->x < 200 ? 120 : -120;
    const int dy = before->y < 200 ? 90 : -90;
    const int x = before->x + 200, y = before->y + 10;
    xdotool({"mousemove", std::to_string(x), std::to_string(y), "mousedown", "1"});
    for (int step = 1; step <= 4; ++step)
        xdotool({"mousemove", std::to_string(x + dx * step / 4), std::to_string(y + dy * step / 4)});
    xdotool({"mouseup", "1"});
    const bool moved = shows(first, Point{before->x + dx, before->y + dy});
    if (!moved)
        keep_pictures("drag", first);
    EXPECT_TRUE(moved) << "the tester is not where the drag took it";
}

// Text goes both ways between the tester and other programs: the title,
// selected when the tester starts, copied with Ctrl+C, is what another program
// pastes; what another program copies, Ctrl+V puts in place of the selection,
// in the tester's code page.
TEST_F(TesterOnWayland, TextGoesBothWaysThroughTheClipboard) {
    start_with_input();
    const test::Picture first = first_picture();
    start_tester();
    const std::optional<Point> at = locate(first);
    ASSERT_TRUE(at) << "the tester did not show";
    xdotool({"key", "ctrl+c"});
    std::string pasted;
    EXPECT_EQ(run_client({"wl-paste", "--no-newline"}, &pasted), 0);
    EXPECT_EQ(pasted, "This is the sample title");

    EXPECT_EQ(run_client({"wl-copy", "Copied \u00e9lsewhere"}), 0);
    // wl-copy takes the keyboard for a moment to take the selection; the
    // tester shows its active caption again once it has the keyboard back.
    ASSERT_TRUE(shows(first, *at)) << "the tester did not get the keyboard back";
    xdotool({"key", "ctrl+v"});
    // The Gradient radio button takes the focus: no caret blinks in the picture.
    click(*at, 473, 365);
    const test::Picture expected = reference("text Copied \u00e9lsewhere; click @473,365");
    const bool same = shows(expected, *at);
    if (!same)
        keep_pictures("clipboard", expected);
    EXPECT_TRUE(same) << "the pasted title is not the headless screen's typed one";
}

// A key held down repeats as the compositor says keys repeat (weston: after
// 400 ms, 40 a second): held for about a second, "x" replaces the selected
// title with a run of x's, and coming up it stops them.
TEST_F(TesterOnWayland, AHeldKeyRepeatsAtTheCompositorsRate) {
    start_with_input();
    const test::Picture first = first_picture();
    start_tester();
    ASSERT_TRUE(locate(first)) << "the tester did not show";
    xdotool({"keydown", "x"});
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    xdotool({"keyup", "x"});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    xdotool({"key", "Home", "shift+End", "ctrl+c"});
    std::string title;
    EXPECT_EQ(run_client({"wl-paste", "--no-newline"}, &title), 0);
    EXPECT_GE(title.size(), 5u) << title;
    EXPECT_LE(title.size(), 80u) << title; // and stopped when the key came up
    EXPECT_EQ(title.find_first_not_of('x'), std::string::npos) << title;
}

// The About box, from the system menu under the caption's icon, is a child
// of the tester's window to the compositor, which keeps it above that window
// and out of a task bar of its own.
TEST_F(TesterOnWayland, TheAboutBoxIsAChildOfTheTestersWindow) {
    start_with_input();
    const test::Picture first = first_picture();
    const std::string log_file = m_weston->runtime() + "/proto.log";
    const pid_t watcher = m_weston->watch_protocol(log_file);
    ASSERT_GT(watcher, 0);
    start_tester();
    const std::optional<Point> at = locate(first);
    ASSERT_TRUE(at) << "the tester did not show";
    click(*at, 424, 415);
    shows(reference("click @424,415"), *at);
    click(*at, 297, 201);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    xdotool({"key", "Up", "Return"});
    // Each toplevel the tester made, and the parent it named, by the
    // compositor's record of its requests. Newer westons put the client's
    // process id after its address.
    const std::regex made(
        R"(client (\S+)(?: \(PID \d+\))? rq xdg_surface@\d+\.get_toplevel\(new id xdg_toplevel@(\d+)\))");
    const std::regex parented(
        R"(client (\S+)(?: \(PID \d+\))? rq xdg_toplevel@(\d+)\.set_parent\(xdg_toplevel@(\d+)\))");
    std::vector<std::pair<std::string, std::string>> toplevels; // client, id
    bool found = false;
    for (int tries = 0; tries < 100 && !found; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(log_file);
        const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        toplevels.clear();
        for (auto it = std::sregex_iterator(log.begin(), log.end(), made); it != std::sregex_iterator(); ++it)
            toplevels.emplace_back((*it)[1], (*it)[2]);
        std::smatch parent;
        found = std::regex_search(log, parent, parented);
        if (found) {
            const std::string client = parent[1], child = parent[2], owner = parent[3];
            ASSERT_GE(toplevels.size(), 2u);
            EXPECT_EQ(toplevels[0], std::make_pair(client, owner)) << "the parent is the tester's window";
            EXPECT_EQ(toplevels.back(), std::make_pair(client, child)) << "the child is the About box";
        }
    }
    EXPECT_TRUE(found) << "the About box named no parent";
}

} // namespace
