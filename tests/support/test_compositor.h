// The tests' own compositor (test_compositor.cpp) as a test starts and ends
// it: in a runtime folder of its own, announcing the scale it is given, with a
// record of what each toplevel last committed, and keys the test sends.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "weston.h"
#include "xvfb.h"

namespace test {

// What a toplevel committed last: its buffer, the buffer scale and the
// viewport's destination (-1 without one).
struct Commit {
    int buffer_scale = 0;
    int destination_width = -1;
    int destination_height = -1;
    Picture picture;
};

class TestCompositor {
public:
    struct Settings {
        uint32_t preferred_scale = 0; // 120ths; 0 offers no fractional scale
        int output_scale = 1;
        // Scale 1 told a surface until it shows, as some compositors do.
        bool unplaced_scale_one = false;
        std::string layout = "us";
        std::string variant;
    };

    explicit TestCompositor(const Settings& settings) {
        char folder[] = "/tmp/pn-compositor-XXXXXX";
        if (!mkdtemp(folder))
            return;
        m_runtime = folder;
        m_record = m_runtime + "/record";
        std::filesystem::create_directory(m_record);
        int input[2];
        if (pipe2(input, O_CLOEXEC) != 0)
            return;
        std::vector<std::string> args{std::string(PENNORA_BINARY_DIR) + "/bin/pn-test-compositor",
                                      "--socket",
                                      m_socket,
                                      "--record",
                                      m_record,
                                      "--preferred-scale",
                                      std::to_string(settings.preferred_scale),
                                      "--output-scale",
                                      std::to_string(settings.output_scale),
                                      "--layout",
                                      settings.layout,
                                      "--variant",
                                      settings.variant,
                                      "--unplaced-scale-one",
                                      settings.unplaced_scale_one ? "1" : "0"};
        const std::string log = m_runtime + "/compositor.log";
        m_pid = start_child(args, [&] {
            setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(input[0], 0);
            dup2(out, 1);
            dup2(out, 2);
        });
        close(input[0]);
        m_input = input[1];
        if (m_pid == 0)
            return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            if (std::filesystem::exists(m_runtime + "/" + m_socket)) {
                m_running = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~TestCompositor() {
        if (m_input >= 0)
            close(m_input);
        stop_process(m_pid, std::chrono::seconds(3));
        if (!m_runtime.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_runtime, ignored);
        }
    }
    TestCompositor(const TestCompositor&) = delete;
    TestCompositor& operator=(const TestCompositor&) = delete;

    bool running() const { return m_running; }
    const std::string& runtime() const { return m_runtime; }
    const std::string& socket() const { return m_socket; }

    // A client of this compositor, with "NAME=value" entries of `extra` in its
    // environment; its process id, or 0. The caller reaps it.
    pid_t start(std::vector<std::string> args, const std::vector<std::string>& extra = {}) const {
        std::vector<std::string> environment = extra;
        environment.push_back("XDG_RUNTIME_DIR=" + m_runtime);
        environment.push_back("WAYLAND_DISPLAY=" + m_socket);
        // Nothing of an X desktop: the program must take this compositor.
        for (char** entry = environ; *entry; ++entry) {
            const std::string_view text(*entry);
            const std::string_view name = text.substr(0, text.find('='));
            bool replaced = name == "DISPLAY" || name == "PENNORA_DISPLAY";
            for (const std::string& taken : environment)
                replaced = replaced || std::string_view(taken).substr(0, taken.find('=')) == name;
            if (!replaced)
                environment.emplace_back(text);
        }
        std::vector<char*> argv, envp;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
            return 0;
        return pid;
    }

    // What the `index`th toplevel (from 1) committed last; nothing before it did.
    std::optional<Commit> last_commit(int index = 1) const {
        std::ifstream in(m_record + "/toplevel-" + std::to_string(index), std::ios::binary);
        std::string buffer, scale, destination;
        Commit commit;
        if (!(in >> buffer >> commit.picture.width >> commit.picture.height >> scale >> commit.buffer_scale >>
              destination >> commit.destination_width >> commit.destination_height))
            return std::nullopt;
        in.get();
        commit.picture.pixels.resize(static_cast<size_t>(commit.picture.width) *
                                     static_cast<size_t>(commit.picture.height));
        if (!in.read(reinterpret_cast<char*>(commit.picture.pixels.data()),
                     static_cast<std::streamsize>(commit.picture.pixels.size() * sizeof(uint32_t))))
            return std::nullopt;
        for (uint32_t& pixel : commit.picture.pixels)
            pixel &= 0xFFFFFF;
        return commit;
    }

    // Presses or releases a key (its evdev code) on the keyboard of the
    // surface that has it.
    void key(uint32_t code, bool down) const {
        send("key " + std::to_string(code) + (down ? " down\n" : " up\n"));
    }
    void tap(uint32_t code) const {
        key(code, true);
        key(code, false);
    }
    // Points at (x, y) of the surface that has the keyboard, in its units.
    void point(double x, double y) const {
        send("pointer " + std::to_string(x) + " " + std::to_string(y) + "\n");
    }
    // Presses and releases a button (BTN_LEFT: 272) where the pointer is.
    void click(uint32_t code = 272) const {
        send("button " + std::to_string(code) + " down\n");
        send("button " + std::to_string(code) + " up\n");
    }

private:
    void send(const std::string& line) const { (void)!write(m_input, line.data(), line.size()); }

    std::string m_runtime;
    std::string m_record;
    std::string m_socket = "wayland-pn-test";
    int m_input = -1;
    pid_t m_pid = 0;
    bool m_running = false;
};

} // namespace test
