// A private X server for tests that put real windows on a screen: Xvfb on a
// display number it picks itself, started and stopped by the test, and a way to
// run X tools (xdotool, xwininfo) against it with a time limit. Desktops mostly
// run a window manager, which changes how windows are mapped, focused and
// minimised; the desktop tests run once on the bare server and once under
// openbox, which they start themselves.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>

extern char** environ;

namespace test {

// Ends a child process the tests started: asked first, then made to, so that
// one that hangs cannot hang the test.
inline void stop_process(pid_t pid, std::chrono::milliseconds patience) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

// Ends a program under test at once, giving it no say, and reaps it: for a
// test that is over, whatever the program was doing.
inline void kill_process(pid_t pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    int status;
    waitpid(pid, &status, 0);
}

// Starts `args` (the program looked for on the path) as a child that goes when
// the test goes, however the test ends; `prepare` runs in the child just before
// the program starts (its descriptors, its environment). 0 when it could not
// be started.
template <typename Prepare> pid_t start_child(std::vector<std::string> args, Prepare&& prepare) {
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        prepare();
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid < 0 ? 0 : pid;
}

class Xvfb {
public:
    // Starts Xvfb with one screen of that size at 24 bits and waits (at most ten
    // seconds) until it accepts clients. display() is empty when it failed.
    Xvfb(int width, int height) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        std::vector<std::string> args{
            "Xvfb",      "-displayfd", std::to_string(fds[1]),
            "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
            "-nolisten", "tcp",        "-noreset"};
        m_pid = start_child(args, [&] {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
        });
        close(fds[1]);
        if (m_pid == 0) {
            close(fds[0]);
            return;
        }
        std::string number;
        pollfd reader{fds[0], POLLIN, 0};
        while (poll(&reader, 1, 10000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (!number.empty())
            m_display = ":" + number;
    }
    ~Xvfb() { stop_process(m_pid, std::chrono::seconds(5)); }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    const std::string& display() const { return m_display; }

    // Starts a program with DISPLAY set to this server; its process id, or 0
    // when it could not start. The caller reaps it.
    pid_t start(std::vector<std::string> args, const posix_spawn_file_actions_t* actions = nullptr,
                const posix_spawnattr_t* attributes = nullptr) const {
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<std::string> environment{"DISPLAY=" + m_display};
        for (char** entry = environ; *entry; ++entry)
            if (std::string_view(*entry).substr(0, 8) != "DISPLAY=")
                environment.push_back(*entry);
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, argv[0], actions, attributes, argv.data(), envp.data()) != 0)
            return 0;
        return pid;
    }

    // Runs a program with DISPLAY set to this server; its exit status, or -1 when
    // it could not start or was killed after `timeout`. Its output goes to `output`.
    int run(std::vector<std::string> args, std::string* output = nullptr,
            std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
        int fds[2];
        if (pipe(fds) != 0)
            return -1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const pid_t pid = start(std::move(args), &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (pid == 0) {
            close(fds[0]);
            return -1;
        }
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        for (;;) {
            char buffer[512];
            ssize_t got;
            while ((got = read(fds[0], buffer, sizeof buffer)) > 0)
                if (output)
                    output->append(buffer, static_cast<size_t>(got));
            if (waitpid(pid, &status, WNOHANG) == pid)
                break;
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                close(fds[0]);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        char buffer[512];
        ssize_t got;
        while ((got = read(fds[0], buffer, sizeof buffer)) > 0)
            if (output)
                output->append(buffer, static_cast<size_t>(got));
        close(fds[0]);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = 0;
    std::string m_display;
};

// True when this run of the desktop tests is the one under a window manager:
// ctest sets PENNORA_TEST_WINDOW_MANAGER=openbox for it.
inline bool window_manager_wanted() {
    const char* wanted = std::getenv("PENNORA_TEST_WINDOW_MANAGER");
    return wanted && std::string(wanted) == "openbox";
}

// openbox on a server, as Debian configures it, ended with the object.
// running() says whether it took over the screen (announced itself on the root
// window) within ten seconds.
class WindowManager {
public:
    explicit WindowManager(const Xvfb& server) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        m_pid = server.start({"openbox", "--sm-disable"}, &actions);
        posix_spawn_file_actions_destroy(&actions);
        if (m_pid <= 0)
            return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            std::string output;
            if (server.run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, &output) == 0 &&
                output.find("window id") != std::string::npos) {
                m_running = manages_windows(server, deadline);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~WindowManager() { stop_process(m_pid, std::chrono::seconds(2)); }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool running() const { return m_running; }

private:
    // openbox announces itself before it has finished starting, and a window
    // mapped in between may never be shown (a program that waits for its
    // window to appear then waits for ever). A probe window, mapped again until
    // openbox manages it (gives it WM_STATE), shows that it is ready.
    static bool manages_windows(const Xvfb& server, std::chrono::steady_clock::time_point deadline) {
        ::Display* x = XOpenDisplay(server.display().c_str());
        if (!x)
            return false;
        const Atom wm_state = XInternAtom(x, "WM_STATE", False);
        bool managed = false;
        while (!managed && std::chrono::steady_clock::now() < deadline) {
            const ::Window probe = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
            XMapWindow(x, probe);
            XSync(x, False);
            const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            while (!managed && std::chrono::steady_clock::now() < give_up) {
                Atom type = None;
                int format = 0;
                unsigned long items = 0, left = 0;
                unsigned char* data = nullptr;
                if (XGetWindowProperty(x, probe, wm_state, 0, 2, False, AnyPropertyType, &type, &format,
                                       &items, &left, &data) == Success &&
                    type != None)
                    managed = true;
                if (data)
                    XFree(data);
                if (!managed)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            XDestroyWindow(x, probe);
            XSync(x, False);
        }
        XCloseDisplay(x);
        return managed;
    }

    pid_t m_pid = 0;
    bool m_running = false;
};

// Where a window is on the screen (its corner in root coordinates) and its size.
struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// A shown window of that title, found as a user's tools would find it: looked
// for again until it shows (ten seconds at most), since a search walks the
// window tree and fails when a window goes away under it, as the window
// manager's frames of a program that has just ended do. Empty when none shows.
inline std::string find_window(const Xvfb& server, const std::string& title) {
    for (int tries = 0; tries < 100; ++tries) {
        std::string output;
        server.run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, &output);
        if (!output.empty())
            return output.substr(0, output.find('\n'));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

// The geometry of a window that find_window() named; all zero when it is gone.
inline Geometry geometry(::Display* x, const std::string& window) {
    Geometry g;
    XWindowAttributes attributes;
    const ::Window id = std::stoul(window);
    if (!XGetWindowAttributes(x, id, &attributes))
        return g;
    ::Window child;
    XTranslateCoordinates(x, id, DefaultRootWindow(x), 0, 0, &g.x, &g.y, &child);
    g.width = attributes.width;
    g.height = attributes.height;
    return g;
}

// Gives characters that the keyboard lacks keys of their own, on key codes that
// carry nothing, so that xdotool types them without changing the keyboard
// mapping while the program under test reads it.
inline void map_spare_keys(::Display* x, std::vector<KeySym> symbols) {
    int first = 0, last = 0, per_code = 0;
    XDisplayKeycodes(x, &first, &last);
    KeySym* map = XGetKeyboardMapping(x, static_cast<KeyCode>(first), last - first + 1, &per_code);
    for (int code = last; code >= first && !symbols.empty(); --code) {
        bool unused = true;
        for (int k = 0; k < per_code; ++k)
            unused = unused && map[(code - first) * per_code + k] == NoSymbol;
        if (!unused)
            continue;
        KeySym pair[2] = {symbols.back(), symbols.back()};
        XChangeKeyboardMapping(x, code, 2, pair, 1);
        symbols.pop_back();
    }
    XFree(map);
    XSync(x, False);
}

} // namespace test
