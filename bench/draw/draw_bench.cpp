// What the drawing system costs per pixel, beside memset/memcpy of the same
// bytes and beside pixman doing the same work, all in one run. After the
// measurements a table gives nanoseconds per pixel, the ratios to memset or
// memcpy, and whether each goal is met. The last rows count the minor page
// faults of the banner's create/paint/delete of an off-screen bitmap per frame.
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <platform/gdi.h>
#include <platform/modules.h>

#include "gdi/window_dc.h"
#include "raster/operations.h"

namespace {

// The width-by-height text doubles as the last part of each benchmark's name, and the summary
// rebuilds it to look figures up, so its form must stay the same on both sides. The pixel count
// widens the width to 64 bits before multiplying, so the product cannot overflow an int; 50x400
// gives 20000.
struct Size {
    int width;
    int height;
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
    int64_t pixels() const { return int64_t{width} * height; }
};

// register_all() and summary() both walk this array, so a size added here is measured and printed
// without further changes. Only the first is narrow enough to fall under the narrow goals.
const Size sizes[] = {{50, 400}, {400, 50}, {1920, 50}, {1920, 1080}};

// A memory context with a colour bitmap of the size selected into it.
struct Target {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    explicit Target(Size size) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(size.width, size.height, 1, 32, nullptr);
        // The bitmap that was selected before is kept, because the destructor has to put it back.
        old = SelectObject(dc, bitmap);
    }
    ~Target() {
        // The order matters: GDI does not delete a bitmap that is still selected into a device
        // context, so the old one goes back first, then the bitmap is deleted, then the context.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

// The pixels belong to the vector and pixman only holds a pointer to them, so the image must be
// released before the vector goes; the destructor body runs ahead of the members' own destruction
// and gives that order. The vector is also declared first because the constructor hands its data
// to pixman.
struct PixmanImage {
    std::vector<uint32_t> bits;
    pixman_image_t* image;
    PixmanImage(int width, int height, pixman_format_code_t format = PIXMAN_x8r8g8b8)
        : bits(static_cast<size_t>(width) * height, 0x00406080) {
        // pixman takes the row step in bytes, hence four times the width.
        image = pixman_image_create_bits(format, width, height, bits.data(), width * 4);
    }
    ~PixmanImage() { pixman_image_unref(image); }
};

// SummaryReporter divides the time of an iteration by this counter, and a run without it is left
// out of the summary. Each benchmark must therefore report the pixels it really touches, which for
// the icons is not the surface's size.
void finish(benchmark::State& state, Size size) {
    state.counters["pixels"] = static_cast<double>(size.pixels());
}

// Both lookups happen once, on the first call, since the locals are static; the module is never
// freed here, so the entry stays usable for later runs. The result can be null, which the caller
// has to check.
PFN_GRADIENTFILL gradient_fill() {
    static HMODULE module = LoadLibraryA("MSIMG32.DLL");
    static auto entry = reinterpret_cast<PFN_GRADIENTFILL>(GetProcAddress(module, "GradientFill"));
    return entry;
}

// Multiplying the index scatters the values, so neighbouring texels differ and the tile cannot
// pass for a solid colour. Only the low 24 bits are kept: index 0 gives 0, index 1 gives
// 0x9E3779B1 and so 0x3779B1. The caller owns the bitmap and deletes it.
HBITMAP texture_bitmap() {
    std::vector<uint32_t> pixels(130 * 127);
    for (size_t index = 0; index < pixels.size(); ++index)
        pixels[index] = static_cast<uint32_t>(index * 2654435761u) & 0xFFFFFF;
    return CreateBitmap(130, 127, 1, 32, pixels.data());
}

// --- solid fill
void fill_ours(benchmark::State& state, Size size) {
    Target target(size);
    const RECT rect{0, 0, size.width, size.height};
    COLORREF colour = RGB(200, 100, 50);
    for (auto _ : state) {
        PnFillSolidRect(target.dc, &rect, colour);
        // Red is the low byte of a COLORREF, so this switches it between 200 and 201 and every
        // pass writes pixels that differ from the last pass's.
        colour ^= 1;
        // Makes the compiler assume that memory is read here, so that it cannot drop or merge the
        // writes of one pass with those of the next.
        benchmark::ClobberMemory();
    }
    finish(state, size);
}
// Besides the fill, this is the baseline for the gradients, the pattern and the row repetition,
// registered under each one's name.
void fill_memset(benchmark::State& state, Size size) {
    // The vector writes zeros to its whole storage on construction, so the pages are already
    // touched when timing starts.
    std::vector<uint32_t> pixels(static_cast<size_t>(size.pixels()));
    int value = 0x5A;
    for (auto _ : state) {
        std::memset(pixels.data(), value, pixels.size() * 4);
        value ^= 1;
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    finish(state, size);
}
void fill_pixman(benchmark::State& state, Size size) {
    PixmanImage image(size.width, size.height);
    // pixman's channels have 16 bits; the high bytes 0xC8, 0x64 and 0x32 are the 200, 100 and 50
    // that fill_ours uses.
    pixman_color_t colour{0xC800, 0x6400, 0x3200, 0xFFFF};
    const pixman_rectangle16_t rect{0, 0, static_cast<uint16_t>(size.width),
                                    static_cast<uint16_t>(size.height)};
    for (auto _ : state) {
        pixman_image_fill_rectangles(PIXMAN_OP_SRC, image.image, &colour, 1, &rect);
        // 0x100 is the lowest bit of the high byte, so the 8-bit red moves between 200 and 201,
        // the same change fill_ours makes.
        colour.red ^= 0x100;
        benchmark::ClobberMemory();
    }
    finish(state, size);
}

// --- copy
void copy_ours(benchmark::State& state, Size size) {
    Target source(size), destination(size);
    for (auto _ : state) {
        BitBlt(destination.dc, 0, 0, size.width, size.height, source.dc, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    finish(state, size);
}
void copy_memcpy(benchmark::State& state, Size size) {
    // The destination takes its length from the source, so the two must be declared in this order.
    std::vector<uint32_t> source(static_cast<size_t>(size.pixels()), 1), destination(source.size());
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), source.size() * 4);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    finish(state, size);
}
void copy_pixman(benchmark::State& state, Size size) {
    PixmanImage source(size.width, size.height), destination(size.width, size.height);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, source.image, nullptr, destination.image, 0, 0, 0, 0, 0, 0,
                                 size.width, size.height);
        benchmark::ClobberMemory();
    }
    finish(state, size);
}

// --- gradients
void gradient_ours(benchmark::State& state, Size size, ULONG mode) {
    Target target(size);
    PFN_GRADIENTFILL fill = gradient_fill();
    // Leaving before the loop is allowed once the run is marked as skipped; the reporter then
    // drops it, and the summary prints no row for it.
    if (!fill) {
        state.SkipWithError("the gradient module was not found");
        return;
    }
    // White at the top left and (128, 128, 192) at the bottom right, as 16-bit channels: 0x8000 is
    // 128 and 0xC000 is 192 in the high byte. The mesh names the two corners by index, and the
    // mode decides whether the colour runs along x or y.
    TRIVERTEX vertices[2] = {{0, 0, 0xFF00, 0xFF00, 0xFF00, 0},
                             {size.width, size.height, 0x8000, 0x8000, 0xC000, 0}};
    GRADIENT_RECT mesh{0, 1};
    for (auto _ : state) {
        fill(target.dc, vertices, 2, &mesh, 1, mode);
        // A bitmap holds a gradient across as one row until something needs
        // its pixels; reading one writes them all out, so the figure is the
        // cost of every pixel, as the peers' is.
        GetPixel(target.dc, size.width - 1, size.height - 1);
        benchmark::ClobberMemory();
    }
    finish(state, size);
}
void gradient_pixman(benchmark::State& state, Size size, ULONG mode) {
    PixmanImage destination(size.width, size.height);
    const pixman_point_fixed_t from{0, 0};
    // Only the coordinate along the chosen direction is set, so the colour is constant across it:
    // for 1920x50 the line ends at (1920, 0) in horizontal mode and at (0, 50) in vertical mode.
    // The stops repeat the two colours of gradient_ours.
    const pixman_point_fixed_t to{mode == GRADIENT_FILL_RECT_H ? pixman_int_to_fixed(size.width) : 0,
                                  mode == GRADIENT_FILL_RECT_V ? pixman_int_to_fixed(size.height) : 0};
    const pixman_gradient_stop_t stops[2] = {{0, {0xFF00, 0xFF00, 0xFF00, 0xFFFF}},
                                             {pixman_fixed_1, {0x8000, 0x8000, 0xC000, 0xFFFF}}};
    // Made once outside the loop, so the measurement covers the compositing and not the set-up of
    // the gradient.
    pixman_image_t* gradient = pixman_image_create_linear_gradient(&from, &to, stops, 2);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, gradient, nullptr, destination.image, 0, 0, 0, 0, 0, 0,
                                 size.width, size.height);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(gradient);
    finish(state, size);
}

// --- pattern
void pattern_ours(benchmark::State& state, Size size) {
    Target target(size);
    HBITMAP texture = texture_bitmap();
    HBRUSH brush = CreatePatternBrush(texture);
    HGDIOBJ old_brush = SelectObject(target.dc, brush);
    // Without the null pen, Rectangle would also draw an outline, which the peers have no
    // counterpart for.
    HGDIOBJ old_pen = SelectObject(target.dc, GetStockObject(NULL_PEN));
    for (auto _ : state) {
        // Reaches one pixel past each edge, from (-1, -1) to (51, 401) on a 50x400 surface, so
        // that the border of the shape falls outside and every visible pixel is filled from the
        // brush.
        Rectangle(target.dc, -1, -1, size.width + 1, size.height + 1);
        benchmark::ClobberMemory();
    }
    // The brush has to leave the context before it can be deleted; the texture it was made from is
    // kept until after the brush.
    SelectObject(target.dc, old_brush);
    SelectObject(target.dc, old_pen);
    DeleteObject(brush);
    DeleteObject(texture);
    finish(state, size);
}
void pattern_pixman(benchmark::State& state, Size size) {
    PixmanImage destination(size.width, size.height);
    PixmanImage tile(130, 127);
    // The tile is 130x127 and the destinations are larger in at least one direction; without the
    // repeat, pixman treats everything beyond the tile as transparent.
    pixman_image_set_repeat(tile.image, PIXMAN_REPEAT_NORMAL);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, tile.image, nullptr, destination.image, 0, 0, 0, 0, 0, 0,
                                 size.width, size.height);
        benchmark::ClobberMemory();
    }
    finish(state, size);
}

// --- icons: 32 by 32, half of it transparent
constexpr Size kIconSize{32, 32};

// Builds the two bitmaps of a classic icon: a one-bit mask, where a set bit lets the background
// through, and a 32-bit colour image. The caller owns the icon and must destroy it.
HICON make_icon() {
    std::vector<uint32_t> colour(32 * 32);
    std::vector<uint8_t> mask(4 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Every third diagonal is transparent, 341 of the 1024 pixels, so the opaque runs are
            // at most two pixels long. A mask row takes 4 bytes with the leftmost pixel in the top
            // bit: x = 9, y = 0 sets 0x40 in byte 1. Transparent pixels keep the colour 0.
            if ((x + y) % 3 == 0)
                mask[y * 4 + x / 8] |= uint8_t(0x80 >> (x % 8));
            else
                colour[y * 32 + x] = 0x00C08040;
        }
    HBITMAP mask_bitmap = CreateBitmap(32, 32, 1, 1, mask.data());
    HBITMAP colour_bitmap = CreateBitmap(32, 32, 1, 32, colour.data());
    ICONINFO info{TRUE, 0, 0, mask_bitmap, colour_bitmap};
    HICON icon = CreateIconIndirect(&info);
    // The icon is drawn after both bitmaps are gone, so it must not depend on them.
    DeleteObject(mask_bitmap);
    DeleteObject(colour_bitmap);
    return icon;
}

void icon_ours(benchmark::State& state, Size size) {
    Target target(size);
    HICON icon = make_icon();
    for (auto _ : state) {
        // Drawn at (9, 9), the icon ends before 41 in both directions and so fits the smallest
        // side of 50 without clipping.
        DrawIcon(target.dc, 9, 9, icon);
        benchmark::ClobberMemory();
    }
    DestroyIcon(icon);
    // An icon covers 1024 pixels whatever the surface, so the cost is divided by that and not by
    // the surface's area.
    finish(state, kIconSize);
}
// The size is ignored, but the parameter stays because register_all() passes one to every function
// it adds.
void icon_memcpy(benchmark::State& state, Size) {
    std::vector<uint32_t> source(32 * 32, 1), destination(source.size());
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), source.size() * 4);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    finish(state, kIconSize);
}
void icon_pixman(benchmark::State& state, Size size) {
    PixmanImage destination(size.width, size.height);
    PixmanImage colour(32, 32, PIXMAN_a8r8g8b8);
    // One 32-bit word per row, which is the 4-byte row step given to pixman below. The sense is
    // the reverse of the icon's mask: here a set bit marks a pixel that is drawn.
    std::vector<uint32_t> mask_bits(32, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if ((x + y) % 3 != 0)
                mask_bits[y] |= 1u << x; // a1 pixels, least significant bit first on this machine
    pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a1, 32, 32, mask_bits.data(), 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, colour.image, mask, destination.image, 0, 0, 0, 0, 9, 9, 32,
                                 32);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(mask);
    finish(state, kIconSize);
}

// --- the banner's frame: an off-screen bitmap made, painted, copied, deleted
void frame_faults(benchmark::State& state, Size size) {
    std::vector<uint32_t> window_pixels(static_cast<size_t>(size.pixels()));
    // The window is plain memory wrapped as a surface, so no X server takes part. The vector and
    // the surface are declared before the context that draws on them and outlive its release.
    pn::raster::Surface window{window_pixels.data(), size.width, size.height, size.width};
    HDC paint = pn::gdi::create_window_dc(&window, POINT{0, 0}, {0, 0, size.width, size.height});
    const RECT rect{0, 0, size.width, size.height};
    // The same steps serve the warm-up and the measured loop, so the first frame prepares exactly
    // what the later ones need.
    auto one_frame = [&] {
        HDC memory = CreateCompatibleDC(paint);
        HBITMAP bitmap = CreateCompatibleBitmap(paint, size.width, size.height);
        HGDIOBJ old = SelectObject(memory, bitmap);
        PnFillSolidRect(memory, &rect, RGB(1, 2, 3));
        BitBlt(paint, 0, 0, size.width, size.height, memory, 0, 0, SRCCOPY);
        // The bitmap must be out of the context before it is deleted; otherwise it would stay
        // alive, and each frame would need new memory.
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
    };
    one_frame(); // running: the first frame may fault its memory in
    rusage before{};
    // The count is for the whole process, so anything else that touches new pages between the two
    // readings is added to the frames' figure. That is why the warm-up frame comes before this
    // reading.
    getrusage(RUSAGE_SELF, &before);
    int64_t frames = 0;
    for (auto _ : state) {
        one_frame();
        ++frames;
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // An average over the measured frames: 30 new faults in 10 frames give 3.0. The guard avoids a
    // division by zero when no frame ran.
    state.counters["minor_faults_per_frame"] =
        frames ? static_cast<double>(after.ru_minflt - before.ru_minflt) / static_cast<double>(frames) : 0.0;
    pn::gdi::release_window_dc(paint);
    finish(state, size);
}

// --- how repeat_rows makes whole rows from the first: the benchmark that picks
// its way. Each strategy fills rows 1.. of a packed surface from row 0 (period
// 1, as a gradient across does) beside one memset of the same pixels.
enum class Repeat { Blocks, Each };
constexpr int kRepeatWidths[] = {50, 128, 256, 512, 1024, 1920, 3840};
constexpr int kRepeatHeight = 400;

// The rectangle covers the whole surface and the period is 1, so row 0 is the source for the 399
// rows below it.
void repeat_strategy(benchmark::State& state, int width, Repeat how) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * kRepeatHeight, 0x00406080);
    const pn::raster::Surface surface{pixels.data(), width, kRepeatHeight, width};
    const pn::raster::IntRect rect{0, 0, width, kRepeatHeight};
    uint32_t value = 1;
    for (auto _ : state) {
        // Changes the source row on each pass, so the rows below never already hold the right
        // result.
        pixels[0] = value++;
        if (how == Repeat::Blocks)
            pn::raster::repeat_rows_in_blocks(surface, rect, 1, pn::raster::kRepeatBlockBytes);
        else
            pn::raster::repeat_rows_each(surface, rect, 1);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    // Counts all 400 rows, though row 0 is only the source, so that the figure is divided by the
    // same number as the memset baseline's.
    state.counters["pixels"] = static_cast<double>(pixels.size());
}

// Whether a run ended in an error or was skipped: the library's older releases
// flag an error in error_occurred, the newer ones name the reason in skipped.
template <typename Run> auto run_failed(const Run& run, int) -> decltype(bool{run.error_occurred}) {
    // The call passes a literal 0, which matches int exactly, so this overload wins wherever the
    // run type has error_occurred. Where it has not, the return type drops the overload and the
    // one taking long remains.
    return run.error_occurred;
}
template <typename Run> bool run_failed(const Run& run, long) {
    // Compares with the value-initialised, that is zero, enumerator, which stands for a run that
    // was not skipped; the enumeration's name is not needed.
    return run.skipped != decltype(run.skipped){};
}

// Collects every run for the summary; prints as the console reporter does.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    // The library may call this several times for one benchmark, with single repetitions and with
    // aggregates. Both are stored under the same run name, and the median wins in either order: it
    // overwrites repetitions stored earlier, and m_have_median keeps later ones out. Repetitions
    // of 10, 12 and 50 thus leave 12.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions the median stands for the run; without, the one run.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // Drops failed runs and the aggregates other than the median, such as the mean and the
            // deviation.
            if (run_failed(run, 0) || (!median && run.run_type != Run::RT_Iteration))
                continue;
            if (!median && m_have_median.count(run.run_name.str()))
                continue;
            if (median)
                m_have_median.insert(run.run_name.str());
            const auto pixels = run.counters.find("pixels");
            if (pixels == run.counters.end())
                continue;
            const double nanoseconds = run.GetAdjustedRealTime(); // per iteration, in the run's unit (ns)
            // This relies on every benchmark being registered in nanoseconds. 5000 ns for the
            // 20000 pixels of 50x400 are stored as 0.25.
            m_ns_per_pixel[run.run_name.str()] = nanoseconds / pixels->second.value;
            const auto faults = run.counters.find("minor_faults_per_frame");
            if (faults != run.counters.end())
                m_faults[run.run_name.str()] = faults->second.value;
        }
    }

    // Call it after all benchmarks have run. It finds figures by rebuilding their names, so the
    // operation, baseline and suffix must match what register_all() registers; a name that does
    // not match just leaves its row out.
    void summary() const {
        struct Row {
            const char* operation;
            const char* baseline;
            double goal_wide;   // ours / baseline, surfaces with rows of 400 pixels or more
            double goal_narrow; // the 50-pixel-wide surface
        };
        // A goal of 0 means that no ratio to the baseline is demanded; the icon is judged against
        // pixman alone.
        const Row rows[] = {
            {"fill", "memset", 1.3, 2.2},       {"copy", "memcpy", 1.2, 1.2},
            {"gradient_h", "memset", 1.1, 2.0}, {"gradient_v", "memset", 1.1, 2.0},
            {"pattern", "memset", 1.1, 2.0},    {"icon", "memcpy", 0.0, 0.0},
        };
        std::printf("\n%-11s %-10s %10s %10s %10s %9s %9s %9s  %s\n", "operation", "surface", "ours ns/px",
                    "base ns/px", "pixman", "ours/base", "pix/base", "goal", "met");
        for (const Row& row : rows) {
            for (const Size& size : sizes) {
                const std::string suffix = "/" + size.name();
                const double ours = value(std::string(row.operation) + "/ours" + suffix);
                const double base = value(std::string(row.operation) + "/" + row.baseline + suffix);
                const double pixman = value(std::string(row.operation) + "/pixman" + suffix);
                // A figure of 0 means not measured, for instance because a filter left it out.
                // Skipping the row also keeps the divisions below from having a zero divisor.
                if (ours <= 0 || base <= 0)
                    continue;
                const double goal = size.width <= 50 ? row.goal_narrow : row.goal_wide;
                std::string met;
                if (goal > 0)
                    met = ours / base <= goal ? "yes" : "NO";
                // A gradient or a tile must also be 1.3 times as fast as
                // pixman's, where pixman itself is not already near the floor.
                const std::string operation = row.operation;
                // With a baseline of 0.10 and pixman at 0.50 the ratio is 5, so the test applies,
                // and ours may take at most about 0.38. With pixman at 0.11 the ratio is 1.1 and
                // nothing is added.
                if ((operation.rfind("gradient", 0) == 0 || operation == "pattern") && pixman > 0 &&
                    pixman / base > 1.2) {
                    char versus[64];
                    std::snprintf(versus, sizeof versus, ", pixman/ours %.2f (goal 1.3): %s", pixman / ours,
                                  pixman / ours >= 1.3 ? "yes" : "NO");
                    met += versus;
                }
                // The pattern and the icon also must not be slower than pixman.
                if (operation == "pattern" || operation == "icon") {
                    const bool beats = pixman <= 0 || ours <= pixman;
                    // The separator is needed only when a verdict already stands in the text, as
                    // for the pattern; the icon has none before this.
                    met +=
                        (met.empty() ? "" : ", ") + std::string(beats ? "<= pixman" : "SLOWER than pixman");
                }
                char goal_text[16] = "-";
                if (goal > 0)
                    std::snprintf(goal_text, sizeof goal_text, "%.1fx", goal);
                std::printf("%-11s %-10s %10.4f %10.4f %10.4f %9.2f %9.2f %9s  %s\n", row.operation,
                            size.name().c_str(), ours, base, pixman, ours / base,
                            pixman > 0 ? pixman / base : 0.0, goal_text, met.c_str());
            }
        }
        std::printf("\n%-22s %10s %10s %10s %9s %9s  %s\n", "repeat_rows, 400 rows", "blocks", "each",
                    "memset", "blk/mset", "each/mset", "faster, and what repeat_rows takes");
        for (const int width : kRepeatWidths) {
            const std::string suffix = "/" + std::to_string(width) + "x" + std::to_string(kRepeatHeight);
            const double blocks = value("repeat/blocks" + suffix);
            const double each = value("repeat/each" + suffix);
            const double base = value("repeat/memset" + suffix);
            if (blocks <= 0 || each <= 0 || base <= 0)
                continue;
            // Asks the library which way it would take for this width and period 1, so the table
            // checks the real choice against the times measured in this run.
            const bool takes_each = pn::raster::repeat_rows_takes_each(width, 1);
            // The chosen way may be up to 3 percent slower and still count as right, which absorbs
            // noise. With 1.02 for the chosen and 1.00 for the other, the row names the other as
            // faster and still says right.
            const bool right = takes_each ? each <= blocks * 1.03 : blocks <= each * 1.03;
            std::printf("%-22s %10.4f %10.4f %10.4f %9.2f %9.2f  %s, takes %s: %s\n",
                        ("width " + std::to_string(width)).c_str(), blocks, each, base, blocks / base,
                        each / base, each < blocks ? "each" : "blocks", takes_each ? "each" : "blocks",
                        right ? "right" : "NO, the other is faster");
        }
        for (const auto& [name, faults] : m_faults)
            std::printf("%-40s minor page faults per frame: %.3f (goal 0)\n", name.c_str(), faults);
    }

private:
    // Looks the name up without inserting it and returns 0 for an unknown one, which the callers
    // read as not measured.
    double value(const std::string& name) const {
        const auto found = m_ns_per_pixel.find(name);
        return found == m_ns_per_pixel.end() ? 0.0 : found->second;
    }

    std::map<std::string, double> m_ns_per_pixel;
    std::map<std::string, double> m_faults;
    std::set<std::string> m_have_median;
};

// The names made here are the keys summary() searches for. Options that extend a benchmark's name,
// such as a fixed iteration count or real time, would make the stored name differ, and the row
// would vanish from the table.
void register_all() {
    for (const Size& size : sizes) {
        const std::string suffix = "/" + size.name();
        // Accepts plain functions and lambdas alike, as long as they take the state and a size;
        // the gradients use lambdas to fix their mode.
        auto add = [&](const std::string& name, auto function) {
            benchmark::RegisterBenchmark((name + suffix).c_str(), function, size)
                ->Unit(benchmark::kNanosecond);
        };
        add("fill/ours", fill_ours);
        add("fill/memset", fill_memset);
        add("fill/pixman", fill_pixman);
        add("copy/ours", copy_ours);
        add("copy/memcpy", copy_memcpy);
        add("copy/pixman", copy_pixman);
        add("gradient_h/ours",
            [](benchmark::State& state, Size s) { gradient_ours(state, s, GRADIENT_FILL_RECT_H); });
        // The baseline is measured again under each operation's name instead of being shared, so
        // every row finds its own by the same naming rule.
        add("gradient_h/memset", fill_memset);
        add("gradient_h/pixman",
            [](benchmark::State& state, Size s) { gradient_pixman(state, s, GRADIENT_FILL_RECT_H); });
        add("gradient_v/ours",
            [](benchmark::State& state, Size s) { gradient_ours(state, s, GRADIENT_FILL_RECT_V); });
        add("gradient_v/memset", fill_memset);
        add("gradient_v/pixman",
            [](benchmark::State& state, Size s) { gradient_pixman(state, s, GRADIENT_FILL_RECT_V); });
        add("pattern/ours", pattern_ours);
        add("pattern/memset", fill_memset);
        add("pattern/pixman", pattern_pixman);
        add("icon/ours", icon_ours);
        add("icon/memcpy", icon_memcpy);
        add("icon/pixman", icon_pixman);
    }
    for (const int width : kRepeatWidths) {
        const std::string suffix = "/" + std::to_string(width) + "x" + std::to_string(kRepeatHeight);
        benchmark::RegisterBenchmark(("repeat/blocks" + suffix).c_str(), repeat_strategy, width,
                                     Repeat::Blocks)
            ->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark(("repeat/each" + suffix).c_str(), repeat_strategy, width, Repeat::Each)
            ->Unit(benchmark::kNanosecond);
        // The same width and 400 rows as the two strategies, so all three figures are per pixel of
        // an equal area.
        benchmark::RegisterBenchmark(("repeat/memset" + suffix).c_str(), fill_memset,
                                     Size{width, kRepeatHeight})
            ->Unit(benchmark::kNanosecond);
    }
    for (const Size size : {Size{50, 400}, Size{1920, 1080}})
        benchmark::RegisterBenchmark(("frame_faults/" + size.name()).c_str(), frame_faults, size)
            ->Unit(benchmark::kNanosecond);
}

} // namespace

int main(int argc, char** argv) {
    register_all();
    // Three repetitions by default: the summary takes each median, which a
    // neighbour's burst of work on a shared machine does not move.
    std::vector<char*> arguments(argv, argv + argc);
    // The argument list keeps a pointer into this string, so it must live until the library has
    // read the arguments.
    std::string repetitions = "--benchmark_repetitions=3";
    bool given = false;
    // Compares the first 23 characters, the length of the option's name, so that any value after
    // it counts as the caller's own choice and the default is not added.
    for (int index = 1; index < argc; ++index)
        given = given || std::strncmp(argv[index], "--benchmark_repetitions", 23) == 0;
    if (!given)
        arguments.push_back(repetitions.data());
    int count = static_cast<int>(arguments.size());
    // Initialize takes the options it knows out of the array and lowers the count, so it works on
    // the copied list and leaves argv as it was.
    benchmark::Initialize(&count, arguments.data());
    SummaryReporter reporter;
    // The reporter replaces the console output and gathers the figures while the benchmarks run;
    // the summary needs them and so comes after.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.summary();
    benchmark::Shutdown();
    return 0;
}
