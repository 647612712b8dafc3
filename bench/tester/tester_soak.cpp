// The tester soaked on the headless screen, driven as a user drives it: 10,000
// characters typed into the caption edit, each taken out again with Backspace so
// the caption stays at its default length, and the banner flipped through the
// four edges 1,000 times (a flip after every tenth character) while it paints.
//
// A keystroke is timed from its injection to the moment the message loop would
// wait again: the edit has changed, the banner has repainted and its pixels are
// on the dialog's surface. The run also reports the drawing and window objects
// alive at the end, and the process's resident memory at the start, halfway and
// at the end, so that a leak or a growing cache shows.
#include <benchmark/benchmark.h>

#include <platform/diagnostics.h>
#include <platform/framework.h>
#include <platform/headless.h>

#include "resource.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCharacters = 10000;
constexpr int kCharactersPerFlip = 10; // 1,000 flips

double resident_megabytes() {
    long pages_total = 0;
    long pages_resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return 0;
    if (std::fscanf(statm, "%ld %ld", &pages_total, &pages_resident) != 2)
        pages_resident = 0;
    std::fclose(statm);
    return static_cast<double>(pages_resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

void click(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    PnHeadlessMouseClick((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

HWND item(int id) {
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? ::GetDlgItem(main->GetSafeHwnd(), id) : nullptr;
}

// The banner's pixels as they stand on the dialog's surface.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    bool operator==(const Picture&) const = default;
};

Picture capture_banner() {
    HWND dialog = AfxGetMainWnd()->GetSafeHwnd();
    Picture whole;
    Picture part;
    if (!PnHeadlessCaptureWindow(dialog, whole.pixels, whole.width, whole.height))
        return part;
    RECT outer{};
    RECT strip{};
    ::GetWindowRect(dialog, &outer);
    ::GetWindowRect(item(IDC_BANNER), &strip);
    part.width = strip.right - strip.left;
    part.height = strip.bottom - strip.top;
    for (int y = strip.top - outer.top; y < strip.bottom - outer.top; ++y)
        for (int x = strip.left - outer.left; x < strip.right - outer.left; ++x)
            part.pixels.push_back(whole.pixels[static_cast<size_t>(y) * whole.width + x]);
    return part;
}

struct SoakFigures {
    int unseen_keystrokes = 0;
    std::vector<double> keystroke_ms;
    std::vector<double> flip_ms;
    double rss_start_mb = 0;
    double rss_half_mb = 0;
    double rss_end_mb = 0;
    size_t windows_in_run = 0;
    bool completed = false;
};

// One run of the tester: the idle handler plays one action per wait of the loop
// and times it until the next wait.
SoakFigures soak(bool keep_default_caption) {
    SoakFigures figures;
    // The timings' own memory is touched here, so that the resident memory
    // measured during the run shows the tester's growth and not theirs.
    figures.keystroke_ms.resize(2 * kCharacters);
    figures.keystroke_ms.clear();
    figures.flip_ms.resize(kCharacters / kCharactersPerFlip);
    figures.flip_ms.clear();

    enum class Doing { Start, Letter, Backspace, Flip, Refocus, Done };
    Doing doing = Doing::Start;
    int typed = 0;
    int flips = 0;
    Clock::time_point started;
    Picture last_banner;
    const int edges[] = {IDC_POS_TOP, IDC_POS_RIGHT, IDC_POS_BOTTOM, IDC_POS_LEFT};

    PnHeadlessSetIdleHandler([&] {
        const Clock::time_point now = Clock::now();
        const double elapsed_ms = std::chrono::duration<double, std::milli>(now - started).count();
        switch (doing) {
        case Doing::Letter:
        case Doing::Backspace:
            figures.keystroke_ms.push_back(elapsed_ms);
            break;
        case Doing::Flip:
            figures.flip_ms.push_back(elapsed_ms);
            break;
        default:
            break;
        }

        if (doing == Doing::Letter) {
            // Now and then, outside the timing: the letter is in the edit and on
            // the banner, which has repainted with it.
            if (typed % 100 == 1) {
                HWND caption = item(IDC_CAPTION);
                std::string shown(static_cast<size_t>(::GetWindowTextLengthA(caption)) + 1, '\0');
                shown.resize(static_cast<size_t>(
                    ::GetWindowTextA(caption, shown.data(), static_cast<int>(shown.size()))));
                Picture banner = capture_banner();
                if (shown.empty() || shown.back() != 'a' + (typed - 1) % 26 || banner == last_banner)
                    ++figures.unseen_keystrokes;
                last_banner = std::move(banner);
            }
            doing = Doing::Backspace;
            if (keep_default_caption) {
                started = Clock::now();
                PnHeadlessKeyPress(VK_BACK);
                return;
            }
            // A growing caption: the character stays, as if taken out already.
        }
        if (doing == Doing::Backspace && typed % kCharactersPerFlip == 0) {
            if (typed == kCharacters / 2)
                figures.rss_half_mb = resident_megabytes();
            doing = Doing::Flip;
            started = Clock::now();
            click(item(edges[flips++ % 4]));
            return;
        }
        if (doing == Doing::Start)
            figures.rss_start_mb = resident_megabytes();
        if (doing == Doing::Start || doing == Doing::Flip) {
            // The button took the focus; the user clicks back into the caption.
            figures.windows_in_run = std::max(figures.windows_in_run, PnLiveObjects(pn::ObjectKind::Window));
            doing = Doing::Refocus;
            click(item(IDC_CAPTION));
            PnHeadlessKeyPress(VK_END);
            return;
        }
        if (typed < kCharacters) {
            doing = Doing::Letter;
            const char letter[] = {static_cast<char>('a' + typed % 26), '\0'};
            ++typed;
            started = Clock::now();
            PnHeadlessText(letter);
            return;
        }
        if (doing != Doing::Done) {
            figures.rss_end_mb = resident_megabytes();
            figures.completed = true;
            doing = Doing::Done;
            click(item(IDOK));
            return;
        }
        // OK did not end it: stop feeding the loop so that the run ends.
        PnHeadlessSetIdleHandler({});
    });

    char program[] = "pennora";
    char* argv[] = {program, nullptr};
    AfxWinMain(1, argv);
    PnHeadlessSetIdleHandler({});
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    return figures;
}

double mean(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1,
                           static_cast<size_t>(fraction * static_cast<double>(values.size())))];
}

// range(0): 1 takes every character out again (the default caption), 0 lets the
// caption grow to 10,000 characters more.
void BM_TesterSoak(benchmark::State& state) {
    const bool keep_default_caption = state.range(0) != 0;
    const double rss_before = resident_megabytes();
    const size_t windows_before = PnLiveObjects(pn::ObjectKind::Window);
    const size_t drawing_before = PnLiveDrawingObjects();
    SoakFigures figures;
    for (auto _ : state) {
        figures = soak(keep_default_caption);
        if (!figures.completed)
            state.SkipWithError("the soak did not complete: the tester ended early");
    }
    state.counters["keystrokes"] = static_cast<double>(figures.keystroke_ms.size());
    state.counters["flips"] = static_cast<double>(figures.flip_ms.size());
    state.counters["ms_per_keystroke"] = mean(figures.keystroke_ms);
    state.counters["ms_per_keystroke_p99"] = percentile(figures.keystroke_ms, 0.99);
    state.counters["ms_per_keystroke_max"] = percentile(figures.keystroke_ms, 1.0);
    state.counters["keystrokes_not_shown"] = figures.unseen_keystrokes;
    state.counters["ms_per_flip"] = mean(figures.flip_ms);
    state.counters["windows_during_run"] = static_cast<double>(figures.windows_in_run);
    state.counters["windows_left"] =
        static_cast<double>(PnLiveObjects(pn::ObjectKind::Window)) - static_cast<double>(windows_before);
    state.counters["drawing_objects_left"] =
        static_cast<double>(PnLiveDrawingObjects()) - static_cast<double>(drawing_before);
    state.counters["rss_before_MB"] = rss_before;
    state.counters["rss_start_MB"] = figures.rss_start_mb;
    state.counters["rss_half_MB"] = figures.rss_half_mb;
    state.counters["rss_end_MB"] = figures.rss_end_mb;
    state.counters["rss_after_MB"] = resident_megabytes();
}

} // namespace

BENCHMARK(BM_TesterSoak)
    ->ArgName("default_caption")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
