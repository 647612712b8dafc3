// pennora-shot: runs the tester on the headless screen, plays a short script of
// user input and writes what the screen shows as PNG, so that anyone can see
// what a bug report describes without a desktop.
#include <platform/framework.h>
#include <platform/headless.h>

#include "script.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Drives the tester from a script. main turns the command line into Options and the script into
// steps, sets up the headless screen, and installs the player as idle handler before AfxWinMain
// starts the tester. From then on the message loop calls back into the player, which plays the
// steps, writes the final picture and closes the dialog so that AfxWinMain can return. The exit
// code is 0 for success, 1 when a step or the final picture failed, and 2 for a bad option, script
// or screen.
const char usage[] = R"(usage: pennora-shot [options]

Runs the tester on a headless screen, plays the input script, and writes a PNG.

  -o FILE          the picture to write at the end (default: pennora.png)
  -e STEPS         the input script, inline
  -f FILE          the input script, from a file ("-" reads standard input)
  --window         picture the tester dialog alone instead of the whole screen
  --screen WxH     the screen's size in pixels (default 1024x768)
  --depth BITS     the screen's colour depth as programs see it (default 32)
  --dpi N          the screen's dots per inch (default 96)

Script steps, separated by new lines or ';':
  click ID         click the middle of the control with that id
  click @X,Y       click at a screen position (rclick: the right button)
  key NAME         press a key, with modifiers joined by '+': tab, shift+tab, alt+space, f4
  text TEXT        type TEXT (write \; for a semicolon)
  shot FILE        write a picture now

Example: pennora-shot -e "click 1001; text  and more" -o top.png
)";

struct Options {
    std::string output = "pennora.png";
    std::string script;
    bool window_only = false;
    int width = 1024;
    int height = 768;
    int depth = 32;
    int dpi = 96;
};

// Fails only when a named file cannot be opened; an empty file gives an empty script. On failure
// the text is left as it was.
bool read_file(const std::string& path, std::string& text) {
    std::stringstream buffer;
    if (path == "-") {
        buffer << std::cin.rdbuf();
    } else {
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return false;
        buffer << file.rdbuf();
    }
    text = buffer.str();
    return true;
}

// Accepts a whole decimal number from 0 to 1000000 and leaves value alone otherwise. "12px" fails
// because end stops at the p, and an empty string fails because end never moves. The upper bound
// also makes the narrowing to int lossless.
bool parse_number(const char* text, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < 0 || parsed > 1000000)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

// Returns an error message, or an empty string when the options are good.
std::string parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "-h" || arg == "--help") {
            // A marker, not an error message: main compares for it, prints the usage to standard
            // output and exits with 0.
            return "help";
        } else if (arg == "--window") {
            options.window_only = true;
        } else if (!has_value) {
            // Options without a value were handled above, so a last argument that gets here is
            // either missing its value or not an option at all.
            return "option " + arg + " needs a value, or is unknown";
        } else if (arg == "-o") {
            options.output = argv[++i];
        } else if (arg == "-e") {
            options.script = argv[++i];
        } else if (arg == "-f") {
            if (!read_file(argv[++i], options.script))
                return std::string("cannot read the script ") + argv[i];
        } else if (arg == "--screen") {
            const std::string size = argv[++i];
            const auto x = size.find('x');
            // "1024x768" splits at index 4 into "1024" and "768". A second x, as in "800x600x2",
            // stays in the height part and makes parse_number refuse it.
            if (x == std::string::npos || !parse_number(size.substr(0, x).c_str(), options.width) ||
                !parse_number(size.substr(x + 1).c_str(), options.height))
                return "--screen takes WIDTHxHEIGHT, such as 1024x768";
        } else if (arg == "--depth") {
            if (!parse_number(argv[++i], options.depth))
                return "--depth takes a number of bits per pixel";
        } else if (arg == "--dpi") {
            if (!parse_number(argv[++i], options.dpi))
                return "--dpi takes a number of dots per inch";
        } else {
            return "unknown option " + arg;
        }
    }
    return {};
}

HWND find_control(int id) {
    // The control is looked for in the window the user works in (a nested dialog
    // while one is open), then in the tester dialog.
    for (HWND owner : {::GetActiveWindow(), AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : nullptr}) {
        if (owner == nullptr)
            continue;
        if (HWND control = ::GetDlgItem(owner, id))
            return control;
    }
    return nullptr;
}

// Plays the script from inside the tester's message loop. Each idle call does one thing: first the
// steps in order, then the final picture, then attempts to close. The final picture therefore
// comes one idle call after the last step, when that step's messages have been handled.
class Player {
public:
    Player(const Options& options, std::vector<pennora_shot::Step> steps)
        : m_options(options), m_steps(std::move(steps)) {}

    // One step per wait of the message loop, so that the tester handles each
    // step's messages and paints before the next.
    void on_idle() {
        if (m_next < m_steps.size()) {
            play(m_steps[m_next++]);
            return;
        }
        if (!m_finished) {
            // Set before writing, so the picture is tried once even if it fails, and the next idle
            // call goes on to closing.
            m_finished = true;
            m_written = write_picture(m_options.output);
            return;
        }
        // Closing: Esc ends whichever dialog is on top; the desktop's close
        // request is the last resort.
        if (++m_closing_attempts < 20) {
            // Idle calls 1 to 19 of this phase press Esc once each, which gives nested dialogs
            // time to close one after another. From the 20th call on, the main window is asked to
            // close instead.
            PnHeadlessKeyPress(VK_ESCAPE);
        } else if (CWnd* main = AfxGetMainWnd()) {
            PnHeadlessDesktopClose(main->GetSafeHwnd());
        }
    }

    // m_written starts out false, so a tester that ends before the script is finished also counts
    // as a failure, even with no failed step.
    bool succeeded() const { return m_written && m_failures == 0; }

private:
    void play(const pennora_shot::Step& step) {
        using Kind = pennora_shot::Step::Kind;
        const int button = step.right_button ? PnButtonRight : PnButtonLeft;
        switch (step.kind) {
        case Kind::ClickControl: {
            HWND control = find_control(step.control_id);
            RECT rect{};
            if (control == nullptr || !::GetWindowRect(control, &rect)) {
                std::fprintf(stderr, "pennora-shot: no control with id %d is shown\n", step.control_id);
                // A missing control is counted but does not stop the script; the later steps and
                // the final picture still follow.
                ++m_failures;
                return;
            }
            // The middle is found in the coordinates of GetWindowRect and then converted for the
            // mouse; a rect from 100 to 175 gives x = 137. ClickPoint passes the script's numbers
            // on unconverted.
            const POINT at =
                PnHeadlessDevicePoint({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
            PnHeadlessMouseClick(at.x, at.y, button);
            return;
        }
        case Kind::ClickPoint:
            PnHeadlessMouseClick(step.x, step.y, button);
            return;
        case Kind::Key:
            // Modifiers go down before the key and come up after it in reverse order. For
            // shift+tab that is Shift down, Tab pressed, Shift up; a modifier left down would
            // affect the steps that follow.
            if (step.control)
                PnHeadlessKey(VK_CONTROL, TRUE);
            if (step.shift)
                PnHeadlessKey(VK_SHIFT, TRUE);
            if (step.alt)
                PnHeadlessKey(VK_MENU, TRUE);
            PnHeadlessKeyPress(step.virtual_key);
            if (step.alt)
                PnHeadlessKey(VK_MENU, FALSE);
            if (step.shift)
                PnHeadlessKey(VK_SHIFT, FALSE);
            if (step.control)
                PnHeadlessKey(VK_CONTROL, FALSE);
            return;
        case Kind::Text:
            PnHeadlessText(step.text.c_str());
            return;
        case Kind::Shot:
            if (!write_picture(step.text))
                ++m_failures;
            return;
        }
    }

    bool write_picture(const std::string& path) {
        std::vector<uint32_t> pixels;
        int width = 0;
        int height = 0;
        BOOL captured = FALSE;
        if (m_options.window_only) {
            CWnd* main = AfxGetMainWnd();
            // The null test comes first because the main window may already be gone; that case is
            // then reported like a failed capture.
            captured = main != nullptr && PnHeadlessCaptureWindow(main->GetSafeHwnd(), pixels, width, height);
        } else {
            captured = PnHeadlessCaptureScreen(pixels, width, height);
        }
        if (!captured) {
            std::fprintf(stderr, "pennora-shot: the tester is not on the screen; nothing to picture\n");
            return false;
        }
        if (!PnWritePng(path.c_str(), pixels, width, height)) {
            std::fprintf(stderr, "pennora-shot: cannot write %s\n", path.c_str());
            return false;
        }
        std::printf("pennora-shot: wrote %s (%dx%d)\n", path.c_str(), width, height);
        return true;
    }

    // Held by reference, so the Options object must outlive the player; main declares it first.
    const Options& m_options;
    std::vector<pennora_shot::Step> m_steps;
    size_t m_next = 0;
    bool m_finished = false;
    bool m_written = false;
    int m_failures = 0;
    int m_closing_attempts = 0;
};

} // namespace

int main(int argc, char** argv) {
    Options options;
    const std::string error = parse_options(argc, argv, options);
    if (error == "help") {
        std::fputs(usage, stdout);
        return 0;
    }
    if (!error.empty()) {
        std::fprintf(stderr, "pennora-shot: %s\n\n%s", error.c_str(), usage);
        return 2;
    }
    // The script is parsed in full before the tester starts, so a mistake in a late step stops the
    // run before any step is played.
    pennora_shot::ParseResult script = pennora_shot::parse_script(options.script);
    if (!script.error.empty()) {
        std::fprintf(stderr, "pennora-shot: the script: %s\n", script.error.c_str());
        return 2;
    }
    if (!PnHeadlessConfigure(options.width, options.height, options.depth, options.dpi)) {
        std::fprintf(stderr, "pennora-shot: the screen cannot be %dx%d at %d bits and %d dpi\n",
                     options.width, options.height, options.depth, options.dpi);
        return 2;
    }

    Player player(options, std::move(script.steps));
    // The handler refers to the local player, so it is removed again after AfxWinMain returns,
    // before the player is destroyed.
    PnHeadlessSetIdleHandler([&player] { player.on_idle(); });
    char program[] = "pennora";
    // The tester sees only a program name; this tool's own options are not passed on to it.
    char* tester_argv[] = {program, nullptr};
    AfxWinMain(1, tester_argv);
    PnHeadlessSetIdleHandler({});
    return player.succeeded() ? 0 : 1;
}
