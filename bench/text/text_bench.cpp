// What the banner's text costs: a 1,000-character caption drawn one TextOut per
// character with the width table read once (upright and turned through 90
// degrees) and a 30-character bold title in one TextOut; beside cairo with
// FreeType doing the same work in the same run. Each case also counts the font
// matches and glyph renders of its timed loop, which a steady-state paint must
// keep at zero.
#include <benchmark/benchmark.h>

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <ctime>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <platform/gdi.h>
#include <platform/text.h>
#include <platform/winconst.h>

#include "gdi/objects.h"
#include "text/stats.h"

namespace {

// Side of the square surface for both the platform and cairo, and the limit at which both layouts
// wrap, so the two sides break lines by the same rule.
constexpr int kSurfaceSize = 320;
constexpr int kCaptionLength = 1000;
constexpr const char* kDejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejavuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Appends the whole sentence until the text is long enough, then cuts it. The sentence has 78
// characters, so 13 copies give 1,014 and the resize leaves exactly 1,000, the count that the
// per-character times are divided by.
std::string caption_text() {
    const std::string words =
        "Pennora banners dock to any edge and turn their words to run along the strip. ";
    std::string text;
    while (text.size() < kCaptionLength)
        text += words;
    text.resize(kCaptionLength);
    return text;
}

const std::string title_text = "Pennora Banner Control Tester!"; // 30 characters
// 31 is the 30 characters plus the terminating null that sizeof counts in a literal. The literal
// is repeated here because a std::string's length is not checked at compile time, so change both
// together.
static_assert(sizeof("Pennora Banner Control Tester!") == 31);

// Nanoseconds per character of each repetition of each case, for the summary:
// on a shared machine the fastest run is the one least disturbed by others,
// and the median shows how busy the machine was.
std::map<std::string, std::vector<double>>& runs() {
    // Created on the first call and returned by reference: Clock::finish appends to it, and main
    // later trims and sorts the same vectors in place. Being a std::map, it also puts the summary
    // in name order.
    static std::map<std::string, std::vector<double>> table;
    return table;
}

// Holds a copy of the text counters from the moment it is constructed, and report gives the
// difference since then. Construct it after the warm-up drawing, or the first font match and glyph
// renders are counted as part of the loop.
struct Steady {
    pn::text::Stats before = pn::text::stats();
    void report(benchmark::State& state) const {
        const pn::text::Stats& after = pn::text::stats();
        state.counters["font_matches"] = static_cast<double>(after.font_matches - before.font_matches);
        state.counters["faces_opened"] = static_cast<double>(after.faces_opened - before.faces_opened);
        state.counters["glyph_renders"] = static_cast<double>(after.glyph_renders - before.glyph_renders);
    }
};

// Processor time of this thread: on a shared machine, time spent waiting for a
// processor is not the drawing's cost.
class Clock {
public:
    // Timing starts at construction, so declare the clock last, directly before the benchmark
    // loop; anything placed between them is charged to the characters.
    Clock() : m_start(now()) {}
    void finish(benchmark::State& state, const char* name, double characters_per_iteration) {
        // Read before anything else, so that the division, the map lookup and the counters stay
        // out of the measured time. For example, 2,000,000 ns over 10 iterations of 1,000
        // characters gives 200 ns a character.
        const double elapsed = now() - m_start;
        const double per_character = elapsed / (double(state.iterations()) * characters_per_iteration);
        // Called once for every run of the benchmark function, including the library's trial runs,
        // so a name can gather more values than there are repetitions. Order of arrival matters:
        // main keeps the last ones.
        runs()[name].push_back(per_character);
        state.counters["ns_per_char"] = per_character;
    }

private:
    static double now() {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        // A double holds whole nanoseconds exactly up to 2^53, about 104 days of processor time,
        // so the sum loses nothing here.
        return double(time.tv_sec) * 1e9 + double(time.tv_nsec);
    }
    double m_start;
};

// --- the platform --------------------------------------------------------

struct Target {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;

    Target() {
        dc = CreateCompatibleDC(nullptr);
        bitmap = pn::gdi::create_bitmap(kSurfaceSize, kSurfaceSize, pn::gdi::PixelFormat::Colour);
        // The object that was selected before is kept because the destructor must put it back
        // before the bitmap can be deleted.
        previous = SelectObject(dc, bitmap);
        // Only the glyphs are painted, with no background box behind each character. Repeated
        // paints therefore land on top of earlier ones, as the surface is not cleared between
        // iterations.
        SetBkMode(dc, TRANSPARENT);
        // The same colour as the cairo side to within rounding: 0x20 is 32/255, about 0.125, and
        // 0x60 is 96/255, about 0.376.
        SetTextColor(dc, RGB(0x20, 0x20, 0x60));
    }
    ~Target() {
        // A bitmap must not be deleted while it is selected into a context, so the old object goes
        // back first and the context is deleted last.
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

LOGFONTA font_record(const char* face, LONG height, LONG escapement) {
    LOGFONTA font{};
    // A negative height asks for the character height without internal leading, so -11 means an
    // 11-pixel em, the size the cairo caption is set to.
    font.lfHeight = height;
    // Escapement is in tenths of a degree, counter-clockwise: 900 is a quarter turn, with text
    // running up the surface. The orientation gets the same value so that the glyphs turn with
    // their baseline.
    font.lfEscapement = escapement;
    font.lfOrientation = escapement;
    font.lfCharSet = DEFAULT_CHARSET;
    // lfFaceName has room for 32 bytes with the null, so a face name may have at most 31
    // characters.
    std::strcpy(font.lfFaceName, face);
    return font;
}

// The banner's caption loop: one TextOut per character, wrapped at the far side
// with the advance widths read once. `draw` stands for the TextOut.
template <typename Draw> void caption(HDC dc, const std::string& text, bool turned, Draw&& draw) {
    int widths[256];
    // Reads all 256 widths in one call, so any byte of the text is a valid index. Every use casts
    // to unsigned char first, because a signed char above 127 would index below the table.
    GetCharWidthA(dc, 0, 255, widths);
    const int pitch = 11;
    // Upright text starts at the top left, (4, 4), and runs right; turned text starts at the
    // bottom left, (4, 316), and runs up.
    int x = turned ? 4 : 4, y = turned ? kSurfaceSize - 4 : 4;
    const int start_x = x, start_y = y;
    int line = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The pointer leads into the middle of the text and is not a one-character string, so the
        // callback must pass a length of 1 itself.
        draw(dc, x, y, &text[i]);
        if (turned) {
            y -= widths[c];
            // Looks ahead to the next character and wraps before it would cross the edge. At y = 4
            // with a next width of 6 the result is -2, so the first wrap moves to x = 15 and back
            // to y = 316. The test on i + 1 comes first and keeps the last character from reading
            // past the text.
            if (i + 1 < text.size() && y - widths[static_cast<unsigned char>(text[i + 1])] < 0)
                ++line, x = start_x + line * pitch, y = start_y;
        } else {
            x += widths[c];
            // The same look-ahead for upright text: at x = 315 a next width of 6 would reach 321,
            // past 320, so the line ends and y moves down by the pitch.
            if (i + 1 < text.size() && x + widths[static_cast<unsigned char>(text[i + 1])] > kSurfaceSize)
                ++line, x = start_x, y = start_y + line * pitch;
        }
    }
}

void platform_caption(benchmark::State& state, bool turned) {
    Target target;
    const std::string text = caption_text();
    const LOGFONTA record = font_record("Tahoma", -11, turned ? 900 : 0);
    // A paint creates its font from the record every time; so does each iteration.
    const auto paint = [&] {
        HFONT font = CreateFontIndirectA(&record);
        HGDIOBJ previous = SelectObject(target.dc, font);
        caption(target.dc, text, turned,
                [](HDC dc, int x, int y, const char* c) { TextOutA(dc, x, y, c, 1); });
        // The font has to leave the context before it is deleted; the next paint then starts from
        // the same state as this one.
        SelectObject(target.dc, previous);
        DeleteObject(font);
    };
    paint(); // the first paint matches the font and renders the glyphs
    Steady steady;
    Clock clock;
    for (auto _ : state)
        paint();
    // finish goes before report, so that collecting the counters is not timed. The names are also
    // the keys that main looks up, so a change in spelling has to be made there too.
    clock.finish(state, turned ? "platform caption turned 900" : "platform caption upright", kCaptionLength);
    steady.report(state);
}

// The same caption, upright, one TextOut per line: the layers each call passes
// through are paid once a line instead of once a character.
void BM_PlatformCaptionUprightPerLine(benchmark::State& state) {
    Target target;
    const std::string text = caption_text();
    const LOGFONTA record = font_record("Tahoma", -11, 0);
    // The line breaks are worked out once, before timing, with the same widths and wrap rule as
    // the caption loop. The timed paint therefore reads no width table.
    std::vector<std::pair<size_t, size_t>> lines; // first character, count
    {
        HFONT font = CreateFontIndirectA(&record);
        HGDIOBJ previous = SelectObject(target.dc, font);
        int widths[256];
        GetCharWidthA(target.dc, 0, 255, widths);
        int x = 4;
        size_t first = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            x += widths[static_cast<unsigned char>(text[i])];
            if (i + 1 < text.size() && x + widths[static_cast<unsigned char>(text[i + 1])] > kSurfaceSize) {
                // The count includes character i: with first = 50 and a break after i = 99 the
                // line holds 50 characters, and the next starts at 100.
                lines.emplace_back(first, i + 1 - first);
                first = i + 1;
                x = 4;
            }
        }
        // The loop closes a line only when another character follows, so the last line is still
        // open here and must be added by hand.
        lines.emplace_back(first, text.size() - first);
        SelectObject(target.dc, previous);
        DeleteObject(font);
    }
    const auto paint = [&] {
        HFONT font = CreateFontIndirectA(&record);
        HGDIOBJ previous = SelectObject(target.dc, font);
        for (size_t line = 0; line < lines.size(); ++line)
            TextOutA(target.dc, 4, 4 + static_cast<int>(line) * 11, &text[lines[line].first],
                     static_cast<int>(lines[line].second));
        SelectObject(target.dc, previous);
        DeleteObject(font);
    };
    paint();
    Steady steady;
    Clock clock;
    for (auto _ : state)
        paint();
    clock.finish(state, "platform caption upright, one call per line", kCaptionLength);
    steady.report(state);
}

// What no call per character can go below: the same loop, each TextOut
// replaced by the least call that still finds its context.
void BM_PlatformCaptionCallFloor(benchmark::State& state) {
    Target target;
    const std::string text = caption_text();
    const LOGFONTA record = font_record("Tahoma", -11, 0);
    // Created once, outside the loop, unlike in the real caption paint. What is timed is the
    // layout loop, its one width read per pass and the cheap call per character.
    HFONT font = CreateFontIndirectA(&record);
    HGDIOBJ previous = SelectObject(target.dc, font);
    Clock clock;
    for (auto _ : state)
        caption(target.dc, text, false, [](HDC dc, int x, int y, const char* c) {
            // The lambda draws nothing, so without these the compiler could drop the position
            // arithmetic that the floor is meant to include.
            benchmark::DoNotOptimize(x);
            benchmark::DoNotOptimize(y);
            benchmark::DoNotOptimize(c);
            benchmark::DoNotOptimize(GetTextAlign(dc));
        });
    clock.finish(state, "floor: the loop, a call finding its context", kCaptionLength);
    SelectObject(target.dc, previous);
    DeleteObject(font);
}

void BM_PlatformCaptionUpright(benchmark::State& state) {
    platform_caption(state, false);
}
void BM_PlatformCaptionTurned900(benchmark::State& state) {
    platform_caption(state, true);
}

void BM_PlatformBoldTitle(benchmark::State& state) {
    Target target;
    const LOGFONTA record = font_record("Tahoma Bold", -14, 0);
    HFONT font = CreateFontIndirectA(&record);
    HGDIOBJ previous = SelectObject(target.dc, font);
    // One drawing before the counters are copied, so the font match and the first glyph renders
    // fall outside the timed loop. The font stays selected throughout, so its creation is not
    // timed either.
    TextOutA(target.dc, 5, 3, title_text.data(), static_cast<int>(title_text.size()));
    Steady steady;
    Clock clock;
    for (auto _ : state)
        TextOutA(target.dc, 5, 3, title_text.data(), static_cast<int>(title_text.size()));
    clock.finish(state, "platform title", double(title_text.size()));
    // Reads the counter that finish has just set, so it must come after it. At 100 ns a character,
    // 30 characters make 3 microseconds.
    state.counters["us_per_title"] = state.counters["ns_per_char"] * double(title_text.size()) / 1000.0;
    steady.report(state);
    SelectObject(target.dc, previous);
    DeleteObject(font);
}

// --- cairo with FreeType --------------------------------------------------

struct CairoTarget {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    cairo_font_face_t* font_face = nullptr;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;

    CairoTarget(const char* file, double pixels) {
        FT_Init_FreeType(&library);
        FT_New_Face(library, file, 0, &face);
        // The cairo face only refers to the FreeType face and does not take ownership, so this
        // struct must keep the FreeType face open while cairo uses it.
        font_face = cairo_ft_font_face_create_for_ft_face(face, 0);
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSurfaceSize, kSurfaceSize);
        cr = cairo_create(surface);
        cairo_set_font_face(cr, font_face);
        cairo_set_font_size(cr, pixels);
        cairo_set_source_rgb(cr, 0.125, 0.125, 0.375);
    }
    ~CairoTarget() {
        // Released from user to used: the context, its surface and the cairo face go before the
        // FreeType face, and the library that owns that face goes last.
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        cairo_font_face_destroy(font_face);
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }

    // Glyphs and their baseline positions for a caption laid out as the banner
    // lays it out, in lines (upright; the turned case rotates the context).
    std::vector<std::vector<cairo_glyph_t>> lines(const std::string& text) {
        // Borrowed from the context, so it is not destroyed here. It reflects the context's
        // current font, size and transform, so set those before calling.
        cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
        cairo_font_extents_t extents;
        cairo_scaled_font_extents(font, &extents);
        // Starts with one empty line so that back() is valid for the first glyph and front() is
        // valid even for an empty text.
        std::vector<std::vector<cairo_glyph_t>> result(1);
        // Cairo places glyphs by their baseline, while TextOut by default places them by the top
        // of the cell; adding the ascent starts both captions 4 pixels from the top.
        double x = 4, y = 4 + extents.ascent;
        for (char c : text) {
            cairo_glyph_t* glyphs = nullptr;
            int count = 0;
            cairo_scaled_font_text_to_glyphs(font, 0, 0, &c, 1, &glyphs, &count, nullptr, nullptr, nullptr);
            if (count == 1) {
                cairo_text_extents_t advance;
                cairo_scaled_font_glyph_extents(font, glyphs, 1, &advance);
                // Rounded to whole pixels to match the integer widths of the platform's table;
                // fractional steps would let the line breaks drift apart.
                const double step = std::round(advance.x_advance);
                // Tested before the glyph is placed, which has the same effect as the platform
                // loop's look-ahead: a glyph that would end past 320 opens the next line at x = 4.
                if (x + step > kSurfaceSize)
                    result.emplace_back(), x = 4, y += 11;
                result.back().push_back({glyphs[0].index, x, y});
                x += step;
            }
            cairo_glyph_free(glyphs);
        }
        return result;
    }
};

void cairo_caption(benchmark::State& state, bool turned, bool per_line) {
    CairoTarget target(kDejavu, 11);
    if (turned) {
        // The rotation applies to points before this translation, so a layout point (x, y) lands
        // at (y, 320 - x). The start (4, 15), for example, goes to (15, 316), near the bottom
        // left, and the line runs upwards.
        cairo_translate(target.cr, 0, kSurfaceSize);
        cairo_rotate(target.cr, -M_PI / 2);
    }
    // Laid out after the transform is set, so the glyphs are measured with the scaled font that
    // will draw them, and outside the timed loop.
    const auto lines = target.lines(caption_text());
    const auto paint = [&] {
        for (const auto& line : lines) {
            if (per_line) {
                cairo_show_glyphs(target.cr, line.data(), static_cast<int>(line.size()));
                continue;
            }
            for (const cairo_glyph_t& glyph : line)
                cairo_show_glyphs(target.cr, &glyph, 1);
        }
    };
    paint();
    Clock clock;
    for (auto _ : state)
        paint();
    const char* name = per_line ? (turned ? "cairo caption turned 900, one call per line"
                                          : "cairo caption upright, one call per line")
                                : (turned ? "cairo caption turned 900" : "cairo caption upright");
    clock.finish(state, name, kCaptionLength);
}

void BM_CairoCaptionUpright(benchmark::State& state) {
    cairo_caption(state, false, false);
}
void BM_CairoCaptionTurned900(benchmark::State& state) {
    cairo_caption(state, true, false);
}
void BM_CairoCaptionUprightPerLine(benchmark::State& state) {
    cairo_caption(state, false, true);
}

void BM_CairoBoldTitle(benchmark::State& state) {
    CairoTarget target(kDejavuBold, 14);
    auto lines = target.lines(title_text);
    // A reference into lines, which must stay alive until the loop has finished.
    const auto& line = lines.front();
    Clock clock;
    for (auto _ : state)
        cairo_show_glyphs(target.cr, line.data(), static_cast<int>(line.size()));
    clock.finish(state, "cairo title", double(title_text.size()));
    state.counters["us_per_title"] = state.counters["ns_per_char"] * double(title_text.size()) / 1000.0;
}

// Also the number of values main keeps for each name, so registering a case with another count
// would upset its least and median.
constexpr int kRepetitions = 5;
// The library prints only aggregates such as mean and median, but each repetition still calls
// finish, so main has the single values.
BENCHMARK(BM_PlatformCaptionUpright)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlatformCaptionTurned900)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlatformCaptionUprightPerLine)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlatformCaptionCallFloor)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlatformBoldTitle)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_CairoCaptionUpright)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_CairoCaptionTurned900)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_CairoCaptionUprightPerLine)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_CairoBoldTitle)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::map<std::string, double> table, medians;
    for (auto& [name, values] : runs()) {
        // The timed repetitions are the last runs; the ones before them only
        // found how many iterations to time.
        if (values.size() > size_t{kRepetitions})
            values.erase(values.begin(), values.end() - kRepetitions);
        // Sorting has to follow the trimming, which depends on the order the runs arrived in. Of
        // five sorted values the first is the least and index 2 the median.
        std::sort(values.begin(), values.end());
        table[name] = values.front();
        medians[name] = values[values.size() / 2];
    }
    std::printf("\nSummary (processor nanoseconds per character, least and median of %d runs):\n",
                kRepetitions);
    for (const auto& [name, value] : table)
        std::printf("  %-46s %8.1f %8.1f\n", name.c_str(), value, medians[name]);
    // Each goal's row: the ratio of the least times (and of the medians), and
    // whether it is met.
    const auto goal = [&](const char* label, double least, double median, const char* bound, bool met) {
        // Whether a goal is met is decided by the caller from the least times alone; the median
        // column is only for information.
        std::printf("  %-46s %8.2f %8.2f  %-14s %s\n", label, least, median, bound, met ? "met" : "NO");
    };
    // Guards the ratios below: a case left out by a command-line filter has no entry, and a zero
    // time cannot be a divisor. Checking count first also keeps operator[] from adding an empty
    // entry.
    const auto has = [&](std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (!table.count(name) || table[name] <= 0)
                return false;
        return true;
    };
    const char* upright = "platform caption upright";
    const char* turned = "platform caption turned 900";
    const char* per_line = "platform caption upright, one call per line";
    const char* floor = "floor: the loop, a call finding its context";
    if (has({turned, upright})) {
        const double least = table[turned] / table[upright];
        goal("turned 900 / upright", least, medians[turned] / medians[upright], "at most 1.15",
             least <= 1.15);
    }
    if (has({upright}))
        goal("platform caption, ns a character", table[upright], medians[upright], "at most 220",
             table[upright] <= 220);
    if (table.count("platform title")) {
        // Nanoseconds a character to microseconds a title: 150 ns times 30 characters is 4.5
        // microseconds, just within the goal.
        const double us = table["platform title"] * double(title_text.size()) / 1000.0;
        goal("platform title, one TextOut (us)", us,
             medians["platform title"] * double(title_text.size()) / 1000.0, "under 5", us < 5);
    }
    if (has({upright, per_line})) {
        const double least = table[upright] / table[per_line];
        goal("one call per character / one per line", least, medians[upright] / medians[per_line],
             "at most 1.5", least <= 1.5);
    }
    // No call per character can cost less than one call per line plus the floor.
    if (has({floor, per_line})) {
        // With 50 ns a character per line and a floor of 20 ns the limit is 70 / 50 = 1.4, the
        // figure to hold against the ratio printed above.
        const double line = table[per_line];
        std::printf("  %-46s %8.2f %8.2f  (limit)\n", "(one per line + floor) / one per line",
                    (line + table[floor]) / line, (medians[per_line] + medians[floor]) / medians[per_line]);
    }
    // The exit code is 0 even when a goal's row says NO, so a script has to read the table to
    // notice.
    return 0;
}
