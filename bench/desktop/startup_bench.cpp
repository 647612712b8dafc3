// How long a user waits for the tester: from starting pennora to the first frame
// of its window on the X server (the window mapped and its caption painted), on a
// private Xvfb, and how much memory it holds then. The goal is under 100
// milliseconds. After the benchmark, a side-by-side run starts this build's
// tester, another build's (PENNORA_BASE_BUILD names its build folder) and a
// minimal GTK 3 window in turn, ten rounds (PENNORA_STARTUP_ROUNDS), and prints
// least and median of each with the goals: no slower than the other build, at
// most 0.8 of the GTK window's time, and at most 15.5 MB resident.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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

// The resident memory of a running process, in kilobytes; 0 when unknown.
long resident_kb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

struct Program {
    std::string name;
    std::string path;
    bool takes_title = false; // the GTK window is told its title
};

struct Sample {
    double ms = 0;
    long rss_kb = 0;
    bool shown = false;
};

// Starts `program` on the server `x` talks to, with this process's environment
// but the display, and waits for its first frame; the program is then killed and
// gone before this returns.
Sample first_frame(::Display* x, const std::string& display, const Program& program) {
    std::vector<std::string> environment{"DISPLAY=" + display};
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "DISPLAY=", 8) != 0)
            environment.push_back(*entry);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string path = program.path;
    std::string title_argument = title;
    char* argv[] = {path.data(), program.takes_title ? title_argument.data() : nullptr, nullptr};

    Sample sample;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return sample;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        const ::Window window = tester_window(x);
        if (window && painted(x, window)) {
            sample.shown = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    sample.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    sample.rss_kb = resident_kb(pid);
    kill(pid, SIGKILL);
    int status;
    waitpid(pid, &status, 0);
    // The next run must not find this one's window.
    for (int wait = 0; wait < 1000 && tester_window(x); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return sample;
}

const Program ours{"this build", std::string(PENNORA_BINARY_DIR) + "/bin/pennora"};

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
    double total_ms = 0;
    double worst_ms = 0;
    double total_rss = 0;
    int runs = 0;
    for (auto _ : state) {
        const Sample sample = first_frame(x, server.display(), ours);
        if (!sample.shown) {
            state.SkipWithError("pennora showed no frame within ten seconds");
            break;
        }
        state.SetIterationTime(sample.ms / 1000.0);
        total_ms += sample.ms;
        total_rss += static_cast<double>(sample.rss_kb);
        worst_ms = std::max(worst_ms, sample.ms);
        ++runs;
    }
    if (runs) {
        state.counters["first_frame_ms"] = total_ms / runs;
        state.counters["worst_ms"] = worst_ms;
        state.counters["goal_ms"] = 100;
        state.counters["rss_mb"] = total_rss / runs / 1024;
    }
    XCloseDisplay(x);
}

double least(std::vector<double> values) {
    return *std::min_element(values.begin(), values.end());
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string processor() {
    std::ifstream info("/proc/cpuinfo");
    std::string line;
    while (std::getline(info, line))
        if (line.rfind("model name", 0) == 0 && line.find(':') != std::string::npos)
            return line.substr(line.find(':') + 2);
    return "unknown";
}

// Each round starts every program once, in an order that turns from round to
// round, so that what the machine does meanwhile falls on all of them alike.
void side_by_side() {
    std::vector<Program> programs{ours};
    if (const char* base = std::getenv("PENNORA_BASE_BUILD"); base && *base)
        programs.push_back({"base build", std::string(base) + "/bin/pennora"});
#ifdef PENNORA_GTK_WINDOW
    programs.push_back({"GTK 3 window", PENNORA_GTK_WINDOW, true});
#endif
    int rounds = 10;
    if (const char* asked = std::getenv("PENNORA_STARTUP_ROUNDS"); asked && std::atoi(asked) > 0)
        rounds = std::atoi(asked);
    test::Xvfb server(1024, 768);
    ::Display* x = server.display().empty() ? nullptr : XOpenDisplay(server.display().c_str());
    if (!x) {
        std::printf("side by side: no X server\n");
        return;
    }
    XSetErrorHandler(ignore_x_errors);
    std::vector<std::vector<double>> ms(programs.size()), rss(programs.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t turn = 0; turn < programs.size(); ++turn) {
            const size_t which = (turn + static_cast<size_t>(round)) % programs.size();
            const Sample sample = first_frame(x, server.display(), programs[which]);
            if (!sample.shown) {
                std::printf("side by side: %s showed no frame within ten seconds\n",
                            programs[which].path.c_str());
                XCloseDisplay(x);
                return;
            }
            ms[which].push_back(sample.ms);
            rss[which].push_back(static_cast<double>(sample.rss_kb) / 1024);
        }
    }
    XCloseDisplay(x);

    std::printf("\nStart to first frame and resident memory then, side by side, %d rounds\n", rounds);
    std::printf("processor: %s; accessibility bus: %s\n", processor().c_str(),
                std::getenv("DBUS_SESSION_BUS_ADDRESS") ? "given" : "none given");
    std::printf("%-14s %10s %10s %10s %10s %12s\n", "program", "least ms", "median ms", "least MB",
                "median MB", "ours/it ms");
    for (size_t i = 0; i < programs.size(); ++i)
        std::printf("%-14s %10.1f %10.1f %10.2f %10.2f %12.2f\n", programs[i].name.c_str(), least(ms[i]),
                    median(ms[i]), least(rss[i]), median(rss[i]), median(ms[0]) / median(ms[i]));
    std::printf("%-44s %10s %10s %6s\n", "goal (medians)", "figure", "bound", "met");
    auto goal = [](const char* what, double figure, double bound) {
        std::printf("%-44s %10.2f %10.2f %6s\n", what, figure, bound, figure <= bound ? "yes" : "NO");
    };
    for (size_t i = 1; i < programs.size(); ++i) {
        if (programs[i].name == "base build")
            goal("first frame ms <= the base build's", median(ms[0]), median(ms[i]));
        else
            goal("first frame ms <= 0.8 of the GTK 3 window's", median(ms[0]), 0.8 * median(ms[i]));
    }
    goal("resident MB at first frame <= 15.5", median(rss[0]), 15.5);
}

} // namespace

BENCHMARK(StartupToFirstFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    side_by_side();
    return 0;
}
