// How long a user waits for the tester: from starting pennora to the first frame
// of its window on the X server (the window mapped and its caption painted), on a
// private Xvfb. The goal is under 100 milliseconds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

const char* const title = "TQPennoraWnd Tester";

// The tester's top-level window, once it is mapped; 0 before.
::Window tester_window(::Display* x) {
    ::Window root_return, parent;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root_return, &parent, &children, &count))
        return 0;
    ::Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(x, children[i], &name) && name) {
            XWindowAttributes attributes;
            if (std::strcmp(name, title) == 0 && XGetWindowAttributes(x, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// The window shows the platform's pixels: the caption bar, which nothing but the
// first present paints, is no longer the server's black.
bool painted(::Display* x, ::Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, window, &attributes) || attributes.width < 40)
        return false;
    XImage* image = XGetImage(x, window, attributes.width / 2, 8, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return false;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel != 0;
}

int ignore_x_errors(::Display*, XErrorEvent*) {
    return 0; // the window may go between two requests
}

void StartupToFirstFrame(benchmark::State& state) {
    test::Xvfb server(1024, 768);
    if (server.display().empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    XSetErrorHandler(ignore_x_errors);
    ::Display* x = XOpenDisplay(server.display().c_str());
    if (!x) {
        state.SkipWithError("cannot connect to Xvfb");
        return;
    }
    const std::string program = std::string(PENNORA_BINARY_DIR) + "/bin/pennora";
    const std::string variable = "DISPLAY=" + server.display();
    double total_ms = 0;
    double worst_ms = 0;
    int runs = 0;
    for (auto _ : state) {
        std::vector<std::string> environment{variable};
        for (char** entry = environ; *entry; ++entry)
            if (std::strncmp(*entry, "DISPLAY=", 8) != 0)
                environment.push_back(*entry);
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string path = program;
        char* argv[] = {path.data(), nullptr};

        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
            state.SkipWithError("cannot start pennora");
            break;
        }
        bool shown = false;
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
            const ::Window window = tester_window(x);
            if (window && painted(x, window)) {
                shown = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const double elapsed =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        kill(pid, SIGKILL);
        int status;
        waitpid(pid, &status, 0);
        // The next run must not find this one's window.
        for (int wait = 0; wait < 1000 && tester_window(x); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!shown) {
            state.SkipWithError("pennora showed no frame within ten seconds");
            break;
        }
        state.SetIterationTime(elapsed / 1000.0);
        total_ms += elapsed;
        worst_ms = std::max(worst_ms, elapsed);
        ++runs;
    }
    if (runs) {
        state.counters["first_frame_ms"] = total_ms / runs;
        state.counters["worst_ms"] = worst_ms;
        state.counters["goal_ms"] = 100;
    }
    XCloseDisplay(x);
}

} // namespace

BENCHMARK(StartupToFirstFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
