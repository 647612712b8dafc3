// A private Wayland compositor for tests: weston with its pixman renderer in a
// runtime folder of its own, started and ended by the test. On its headless back
// end it needs nothing else; on its X11 back end it shows its output as a window
// of a private Xvfb server, whose input (xdotool's clicks and keys) weston passes
// on to the focused client as Wayland input. Started with --debug, it lets
// weston-screenshooter take pictures of its output.
#pragma once

#include <platform/headless.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "xvfb.h"

namespace test {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0x00RRGGBB

    uint32_t at(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
    bool empty() const { return pixels.empty(); }
    // The top-left corner of the place where `part` is found whole, searched row
    // by row; nothing when it is nowhere.
    std::optional<std::pair<int, int>> find(const Picture& part) const {
        if (part.empty() || part.width > width || part.height > height)
            return std::nullopt;
        for (int y = 0; y + part.height <= height; ++y)
            for (int x = 0; x + part.width <= width; ++x)
                if (matches_at(part, x, y))
                    return std::make_pair(x, y);
        return std::nullopt;
    }
    bool matches_at(const Picture& part, int left, int top) const {
        for (int y = 0; y < part.height; ++y)
            for (int x = 0; x < part.width; ++x)
                if (at(left + x, top + y) != part.at(x, y))
                    return false;
        return true;
    }
    Picture crop(int left, int top, int w, int h) const {
        Picture out;
        out.width = w;
        out.height = h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out.pixels.push_back(at(left + x, top + y));
        return out;
    }
};

// The PNG as 0x00RRGGBB: compositors may leave what they read as alpha in the
// pictures they take of an opaque window.
inline Picture read_picture(const std::string& path) {
    Picture picture;
    if (!PnReadPng(path.c_str(), picture.pixels, picture.width, picture.height))
        return {};
    for (uint32_t& pixel : picture.pixels)
        pixel &= 0xFFFFFF;
    return picture;
}

inline void write_picture(const std::string& path, const Picture& picture) {
    PnWritePng(path.c_str(), picture.pixels, picture.width, picture.height);
}

class Weston {
public:
    // On the headless back end with an output of that size (device pixels) and
    // scale; on the X11 back end when `server` is given, as a window of it.
    Weston(int width, int height, int scale = 1, const Xvfb* server = nullptr) : m_server(server) {
        char folder[] = "/tmp/pn-weston-XXXXXX";
        if (!mkdtemp(folder))
            return;
        m_runtime = folder;
        m_socket = "wayland-pn";
        std::vector<std::string> args{"weston",
                                      server ? "--backend=x11-backend.so" : "--backend=headless-backend.so",
                                      "--use-pixman",
                                      "--socket=" + m_socket,
                                      "--debug",
                                      "--idle-time=0",
                                      "--width=" + std::to_string(width),
                                      "--height=" + std::to_string(height),
                                      "--scale=" + std::to_string(scale)};
        if (server)
            args.push_back("--output-count=1");
        const std::string log = m_runtime + "/weston.log";
        std::vector<std::string> environment = environment_with({});
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        m_pid = start_child(args, [&] {
            environ = envp.data();
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, 1);
            dup2(out, 2);
        });
        if (m_pid == 0)
            return;
        // Ready once its socket is there and its shell has drawn the desktop.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (std::filesystem::exists(m_runtime + "/" + m_socket) && !screenshot().empty()) {
                m_running = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~Weston() {
        stop_process(m_pid, std::chrono::seconds(3));
        if (!m_runtime.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_runtime, ignored);
        }
    }
    Weston(const Weston&) = delete;
    Weston& operator=(const Weston&) = delete;

    bool running() const { return m_running; }
    // Ends the compositor now, as a desktop session ending does.
    void stop() {
        stop_process(m_pid, std::chrono::seconds(3));
        m_pid = 0;
        m_running = false;
    }
    const std::string& runtime() const { return m_runtime; }
    const std::string& socket() const { return m_socket; }

    // Starts a program as a client of this compositor (and of the X server
    // weston runs on, if any); extra "NAME=value" entries go into its
    // environment. Its process id, or 0.
    pid_t start(std::vector<std::string> args, const std::vector<std::string>& extra = {},
                const posix_spawn_file_actions_t* actions = nullptr,
                const posix_spawnattr_t* attributes = nullptr) const {
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<std::string> environment = environment_with(extra);
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, argv[0], actions, attributes, argv.data(), envp.data()) != 0)
            return 0;
        return pid;
    }

    // This process's environment for a client of the compositor: its runtime
    // folder and socket, the X server only where weston runs on one, and `extra`.
    std::vector<std::string> environment_with(const std::vector<std::string>& extra) const {
        std::vector<std::string> ours{"XDG_RUNTIME_DIR=" + m_runtime, "WAYLAND_DISPLAY=" + m_socket};
        if (m_server)
            ours.push_back("DISPLAY=" + m_server->display());
        auto name_of = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
        // An entry of `extra` wins over ours, ours over the inherited one.
        std::vector<std::string> environment = extra;
        auto named = [&](std::string_view entry) {
            for (const std::string& taken : environment)
                if (name_of(taken) == name_of(entry))
                    return true;
            return false;
        };
        for (const std::string& entry : ours)
            if (!named(entry))
                environment.push_back(entry);
        const std::vector<std::string> chosen = environment;
        for (char** entry = environ; *entry; ++entry) {
            const std::string_view text(*entry);
            bool replaced = name_of(text) == "DISPLAY";
            for (const std::string& taken : chosen)
                replaced = replaced || name_of(taken) == name_of(text);
            if (!replaced)
                environment.push_back(*entry);
        }
        return environment;
    }

    // The output's pixels now; empty when the picture could not be taken.
    Picture screenshot() const {
        const std::string folder = m_runtime + "/shots";
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        std::filesystem::create_directory(folder, ignored);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const pid_t pid = start({"weston-screenshooter"}, {}, &actions);
        posix_spawn_file_actions_destroy(&actions);
        if (pid <= 0)
            return {};
        if (!wait_for(pid, std::chrono::seconds(5)))
            return {};
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
            if (entry.path().extension() == ".png")
                return read_picture(entry.path().string());
        return {};
    }

    // From now on, every request and event between the compositor and its
    // clients as the compositor saw them, written to `file` as they pass
    // (weston-debug's protocol stream; weston runs with --debug). The
    // watcher's process id, or 0; it ends with the compositor.
    pid_t watch_protocol(const std::string& file) const {
        const pid_t pid = start({"weston-debug", "-o", file, "proto"});
        // The stream records the watcher's own binding first.
        for (int tries = 0; pid > 0 && tries < 100; ++tries) {
            std::error_code ignored;
            if (std::filesystem::file_size(file, ignored) > 0 && !ignored)
                return pid;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return pid;
    }

    // Waits for the program's end (at most `patience`); its exit status, or -1
    // when it was killed or did not end in time (then it is killed).
    static int wait_status(pid_t pid, std::chrono::milliseconds patience) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }

private:
    static bool wait_for(pid_t pid, std::chrono::milliseconds patience) {
        return wait_status(pid, patience) == 0;
    }

    const Xvfb* m_server = nullptr;
    std::string m_runtime;
    std::string m_socket;
    pid_t m_pid = 0;
    bool m_running = false;
};

} // namespace test
