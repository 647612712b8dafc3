// pennora-shot: runs the tester, or any Pennora program, on the headless screen,
// plays a short script of user input and writes what the screen shows as PNG, so
// that anyone can see what a bug report describes without a desktop. The tester
// runs here, in this process; another program runs as itself, handed the script
// by its own entry point (launch.h).
#include <platform/framework.h>
#include <platform/headless.h>

#include "pennora_version.h"
#include "player.h"
#include "launch.h"
#include "script.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const char usage[] = R"(usage: pennora-shot [options] [-- PROGRAM [ARGUMENTS...]]

Runs the tester, or any Pennora program, on a headless screen, plays the input
script, and writes a PNG.

  -o FILE          the picture to write at the end (default: pennora.png)
  -e STEPS         the input script, inline
  -f FILE          the input script, from a UTF-8 file ("-" reads standard input);
                   one script only, from -e or -f
  --window         picture the program's main window alone (the tester dialog)
                   instead of the whole screen
  --desktop-places-windows
                   play a desktop that alone places top-level windows, moving
                   one only from a drag of its caption, as Wayland's
                   compositors do: the system menu's Move is greyed
  --screen WxH     the screen's size, each side 1 to 16384 pixels (default 1024x768)
  --depth BITS     the screen's colour depth as programs see it: 1, 4, 8, 16, 24
                   or 32 (default 32)
  --dpi N          the screen's dots per inch, 48 to 480 (default 96); below 96
                   the tester is drawn pixel for pixel as at 96
  --timeout S      end the run as failed when the program has not ended S
                   seconds after it started, 0 to 86400 (default 60; 0: no
                   limit); another program is asked to end, then made to
  --version        print the version and end
  --code-page N    the code page the tester works in: 874, 1250 to 1258, 932,
                   936, 949, 950 or 65001 (UTF-8); by default the one that
                   PENNORA_CODE_PAGE or the locale chooses, else 1252
  -- PROGRAM ARGS  run PROGRAM with its ARGUMENTS instead of the tester: any
                   program built on the framework's entry point (Pennora::main)

Script steps, separated by new lines or ';':
  click ID         click the middle of the control with that id
  click @X,Y       click at a screen position (rclick: the right button)
  key NAME         press a key, with modifiers joined by '+': tab, shift+tab, alt+space, f4
  text TEXT        type TEXT (write \; for a semicolon); every character must be
                   in the code page the tester types in
  shot FILE        write a picture now
  minimise         minimise the tester as the desktop does (restore: restore it)

A step that cannot be played (a control that is hidden, off the screen or not
there) fails the run, as does a tester that closes before the script's end: the
picture then shows the tester as it closed, and the steps not played are named.
Exit status: 0 when every step played and every picture was written; 1 when one
did not; 2 for bad options or a script that cannot be read.

Examples: pennora-shot -e "click 1001; text  and more" -o top.png
          pennora-shot --window -o host.png -- ./myhost --its-option
)";

struct Options {
    std::string output = "pennora.png";
    std::string script;
    bool window_only = false;
    bool desktop_places_windows = false;
    int width = 1024;
    int height = 768;
    int depth = 32;
    int dpi = 96;
    std::vector<std::string> program; // the program and its arguments, after --
    int code_page = 0;                // given with --code-page
    int timeout_seconds = 60;         // 0: none
};

// The headless screen's limits, as PnHeadlessConfigure takes them.
constexpr int largest_side = 16384;
constexpr int depths[] = {1, 4, 8, 16, 24, 32};
constexpr int fewest_dpi = 48;
constexpr int most_dpi = 480;
constexpr int longest_timeout = 86400;

// Returns an error message, or an empty string when the script was read.
std::string read_file(const std::string& path, std::string& text) {
    std::ostringstream buffer;
    if (path == "-") {
        buffer << std::cin.rdbuf();
    } else {
        std::error_code error;
        if (std::filesystem::is_directory(path, error))
            return "cannot read the script " + path + ": it is a folder";
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return "cannot read the script " + path;
        // An empty file sets the stream's failure flag and is still an empty script.
        if (file.peek() != std::ifstream::traits_type::eof())
            buffer << file.rdbuf();
        if (file.bad())
            return "cannot read the script " + path;
    }
    text = buffer.str();
    return {};
}

bool parse_number(const std::string& text, int lowest, int highest, int& value) {
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || parsed < lowest || parsed > highest)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

bool parse_depth(const std::string& text, int& value) {
    int depth = 0;
    if (!parse_number(text, 1, 32, depth) ||
        std::find(std::begin(depths), std::end(depths), depth) == std::end(depths))
        return false;
    value = depth;
    return true;
}

// Returns an error message, or an empty string when the options are good.
std::string parse_options(int argc, char** argv, Options& options) {
    std::string script_option; // the option that gave the script, once one has
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--") {
            options.program.assign(argv + i + 1, argv + argc);
            if (options.program.empty())
                return "-- needs the program to run after it";
            break;
        }
        if (arg == "-h" || arg == "--help") {
            return "help";
        } else if (arg == "--version") {
            return "version";
        } else if (arg == "--window") {
            options.window_only = true;
        } else if (arg == "--desktop-places-windows") {
            options.desktop_places_windows = true;
        } else if (!has_value) {
            return "option " + arg + " needs a value, or is unknown";
        } else if (arg == "-o") {
            options.output = argv[++i];
        } else if (arg == "-e" || arg == "-f") {
            if (!script_option.empty())
                return "one script only: " + script_option + " gave it already, and " + arg +
                       " would replace it (write the steps of both in one)";
            script_option = arg;
            if (arg == "-e") {
                options.script = argv[++i];
            } else if (std::string error = read_file(argv[++i], options.script); !error.empty()) {
                return error;
            }
        } else if (arg == "--screen") {
            const std::string size = argv[++i];
            const auto x = size.find('x');
            if (x == std::string::npos || !parse_number(size.substr(0, x), 1, largest_side, options.width) ||
                !parse_number(size.substr(x + 1), 1, largest_side, options.height))
                return "--screen takes WIDTHxHEIGHT, each 1 to " + std::to_string(largest_side) +
                       " pixels, such as 1024x768";
        } else if (arg == "--depth") {
            if (!parse_depth(argv[++i], options.depth))
                return "--depth takes 1, 4, 8, 16, 24 or 32 bits per pixel";
        } else if (arg == "--dpi") {
            if (!parse_number(argv[++i], fewest_dpi, most_dpi, options.dpi))
                return "--dpi takes " + std::to_string(fewest_dpi) + " to " + std::to_string(most_dpi) +
                       " dots per inch";
        } else if (arg == "--timeout") {
            if (!parse_number(argv[++i], 0, longest_timeout, options.timeout_seconds))
                return "--timeout takes 0 (no limit) to " + std::to_string(longest_timeout) + " seconds";
        } else if (arg == "--code-page") {
            // Set at once: the script's text is read in the page it will be typed in.
            int page = 0;
            if (!parse_number(argv[++i], 1, 65535, page) || !PnSetCodePage(static_cast<UINT>(page)))
                return "--code-page takes 874, 1250 to 1258, 932, 936, 949, 950 or 65001";
            options.code_page = page;
        } else {
            return "unknown option " + arg;
        }
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    // Past a file-size limit a write should fail and be reported, with the old
    // picture kept, instead of ending the program half-way through the file.
    std::signal(SIGXFSZ, SIG_IGN);
    Options options;
    const std::string error = parse_options(argc, argv, options);
    if (error == "help") {
        std::fputs(usage, stdout);
        return 0;
    }
    if (error == "version") {
        std::printf("pennora-shot %s\n", PENNORA_VERSION);
        return 0;
    }
    if (!error.empty()) {
        std::fprintf(stderr, "pennora-shot: %s\n\n%s", error.c_str(), usage);
        return 2;
    }
    pennora_shot::ParseResult script = pennora_shot::parse_script(options.script);
    if (!script.error.empty()) {
        std::fprintf(stderr, "pennora-shot: the script: %s\n", script.error.c_str());
        return 2;
    }
    if (!options.program.empty()) {
        pennora_shot::Request request;
        request.output = options.output;
        request.window_only = options.window_only;
        request.desktop_places_windows = options.desktop_places_windows;
        request.width = options.width;
        request.height = options.height;
        request.depth = options.depth;
        request.dpi = options.dpi;
        request.script = std::move(options.script);
        // Another program chooses its code page as it starts, from the environment.
        std::vector<std::pair<std::string, std::string>> environment;
        if (options.code_page != 0)
            environment.emplace_back("PENNORA_CODE_PAGE", std::to_string(options.code_page));
        return pennora_shot::run_program(options.program, request, environment, options.timeout_seconds);
    }
    if (!PnHeadlessConfigure(options.width, options.height, options.depth, options.dpi)) {
        std::fprintf(stderr, "pennora-shot: the screen cannot be %dx%d at %d bits and %d dpi\n",
                     options.width, options.height, options.depth, options.dpi);
        return 2;
    }
    PnHeadlessDesktopPlacesWindows(options.desktop_places_windows);

    // The steps hold what they need; a long script is not kept twice.
    std::string().swap(options.script);

    pennora_shot::Player player({options.output, options.window_only}, std::move(script.steps));
    PnHeadlessSetIdleHandler([&player] { player.on_idle(); });
    // A tester that never ends (a step that left it waiting for something the
    // script does not give) fails the run instead of holding its caller.
    std::mutex ending;
    std::condition_variable ended_in_time;
    bool ended = false;
    std::thread watch;
    if (options.timeout_seconds > 0) {
        watch = std::thread([&, seconds = options.timeout_seconds] {
            std::unique_lock lock(ending);
            if (!ended_in_time.wait_for(lock, std::chrono::seconds(seconds), [&] { return ended; })) {
                std::fprintf(stderr, "pennora-shot: the tester did not end within %d s (--timeout)\n",
                             seconds);
                std::_Exit(1);
            }
        });
    }
    char program[] = "pennora";
    char* tester_argv[] = {program, nullptr};
    AfxWinMain(1, tester_argv);
    PnHeadlessSetIdleHandler({});
    if (watch.joinable()) {
        {
            std::lock_guard lock(ending);
            ended = true;
        }
        ended_in_time.notify_one();
        watch.join();
    }
    return player.finish();
}
