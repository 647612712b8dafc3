// Whole paints of the banner on the headless screen, beside memset of the same
// surface and cairo drawing the same banner, in one run. Each figure is the time
// of one full paint: WM_PAINT through the off-screen bitmap to the window's copy.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <PennoraWnd.h>
#include <platform/framework.h>
#include <platform/headless.h>

#include "cairo_banner.h"
#include "text/stats.h"
#include "gdi/window_dc.h"
#include "raster/surface.h"

namespace {

std::string Caption(size_t length) {
    const std::string words = "The banner's caption wraps character by character, breaking at line feeds. ";
    std::string caption;
    while (caption.size() < length) {
        caption += words;
    }
    caption.resize(length);
    return caption;
}

HICON MakeIcon() {
    std::vector<uint32_t> bits(32 * 32, 0x3366CC);
    std::vector<uint8_t> mask(4 * 32, 0);
    HBITMAP maskBitmap = ::CreateBitmap(32, 32, 1, 1, mask.data());
    HBITMAP colour = ::CreateBitmap(32, 32, 1, 32, bits.data());
    ICONINFO info{TRUE, 0, 0, maskBitmap, colour};
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(maskBitmap);
    ::DeleteObject(colour);
    return icon;
}

const char* PlainClass() {
    static const char* name = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = AfxGetInstanceHandle();
        wc.lpszClassName = "BannerBenchHost";
        ::RegisterClassA(&wc);
        return "BannerBenchHost";
    }();
    return name;
}

struct Scene {
    UINT edge;
    int width; // the banner's client size
    int height;
    size_t caption;
    bool module;
    bool icon;
};

// A host whose client area makes the banner exactly width by height.
class BannerOnScreen {
public:
    explicit BannerOnScreen(const Scene& scene) {
        const bool vertical = scene.edge & (TQPennoraWnd::POS_LEFT | TQPennoraWnd::POS_RIGHT);
        const int thickness = vertical ? scene.width : scene.height;
        // The client area before docking: the banner adds its thickness.
        RECT frame{0, 0, vertical ? 200 : scene.width, vertical ? scene.height : 200};
        const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE;
        ::AdjustWindowRectEx(&frame, style, FALSE, 0);
        m_host.CreateEx(0, PlainClass(), "bench", style, 0, 0, frame.right - frame.left,
                        frame.bottom - frame.top, nullptr, nullptr);
        m_banner.SetBannerSize(thickness);
        m_banner.AttachToParent(&m_host, scene.edge, 100);
        if (!scene.module) {
            m_banner.m_pfnGradientFill = nullptr;
        }
        if (scene.icon) {
            m_banner.SetBannerIcon(MakeIcon(), TQPennoraWnd::ALIGN_LEFT | TQPennoraWnd::ALIGN_CENTER, true);
        }
        m_banner.m_strCaption = Caption(scene.caption).c_str();
        PnRunUntilIdle();
        CRect client;
        m_banner.GetClientRect(&client);
        m_size = client.Size();
        // Where the banner's pixels sit in its top-level window's pixels: the
        // layout its paint is finally copied into.
        CRect host;
        m_host.GetWindowRect(&host);
        CPoint origin(0, 0);
        m_banner.ClientToScreen(&origin);
        m_layout = {origin.x - host.left, origin.y - host.top, host.Width(), host.Height()};
    }
    ~BannerOnScreen() { m_host.DestroyWindow(); }

    void Paint() {
        m_banner.Invalidate(FALSE);
        m_banner.UpdateWindow();
    }
    CSize size() const { return m_size; }
    struct Layout {
        int x, y;          // the banner's client origin in its window
        int width, height; // the window's
    };
    Layout layout() const { return m_layout; }
    TQPennoraWnd& banner() { return m_banner; }

private:
    CWnd m_host;
    TQPennoraWnd m_banner;
    CSize m_size;
    Layout m_layout{};
};

void Report(benchmark::State& state, const CSize& size, double goal_us) {
    state.counters["width"] = size.cx;
    state.counters["height"] = size.cy;
    state.counters["goal_us"] = goal_us;
    // Seconds per iteration; printed with its unit prefix (e.g. "38.2u").
    state.counters["per_paint"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Memset(benchmark::State& state, int width, int height);

void PaintBanner(benchmark::State& state, Scene scene, double goal_us) {
    BannerOnScreen banner(scene);
    banner.Paint(); // glyphs and fonts warm, as in every later paint
    for (auto _ : state) {
        banner.Paint();
    }
    Report(state, banner.size(), goal_us);
}

const Scene kDefault{TQPennoraWnd::POS_LEFT, 50, 400, 100, true, true};

void BM_Banner_Default(benchmark::State& state) {
    PaintBanner(state, kDefault, 40);
}
// No goal of its own: the band-by-band gradient has one, in BM_FillGradient_Default.
void BM_Banner_DefaultBandByBand(benchmark::State& state) {
    Scene scene = kDefault;
    scene.module = false;
    PaintBanner(state, scene, 0);
}
void BM_Banner_Top1920x50(benchmark::State& state) {
    PaintBanner(state, {TQPennoraWnd::POS_TOP, 1920, 50, 100, true, true}, 60);
}
void BM_Banner_Top3840x100(benchmark::State& state) {
    PaintBanner(state, {TQPennoraWnd::POS_TOP, 3840, 100, 100, true, true}, 160);
}
void BM_Banner_Caption30000(benchmark::State& state) {
    PaintBanner(state, {TQPennoraWnd::POS_LEFT, 50, 1000, 30000, true, false}, 7000);
}

// The default banner on a denser screen. The banner declares no density, so
// the window system shows it at dots / 96: its off-screen paint holds that
// scale squared times the pixels and its text is drawn at the device's size.
// Each is held against memset of the same device bytes and against the paint
// at 1; a steady-state paint renders no glyph and matches no font, as at 1.
void DefaultAtDensity(benchmark::State& state, int dots) {
    PnHeadlessConfigure(1920, 1080, 32, dots);
    {
        BannerOnScreen banner(kDefault);
        banner.Paint();
        const pn::text::Stats before = pn::text::stats();
        for (auto _ : state) {
            banner.Paint();
        }
        const pn::text::Stats after = pn::text::stats();
        state.counters["glyph_renders"] = static_cast<double>(after.glyph_renders - before.glyph_renders);
        state.counters["font_matches"] = static_cast<double>(after.font_matches - before.font_matches);
        Report(state, banner.size(), 0);
    }
    PnHeadlessConfigure(1920, 1080, 32, 96);
}
// The device pixels of a logical length at `dots`, as the window system sizes them.
int DeviceLength(int logical, int dots) {
    return logical * dots / 96;
}
void BM_Banner_DefaultAtScale1_5(benchmark::State& state) {
    DefaultAtDensity(state, 144);
}
void BM_Memset_DefaultAtScale1_5(benchmark::State& state) {
    Memset(state, DeviceLength(50, 144), DeviceLength(400, 144));
}
void BM_Banner_DefaultAtScale2(benchmark::State& state) {
    DefaultAtDensity(state, 192);
}
void BM_Memset_DefaultAtScale2(benchmark::State& state) {
    Memset(state, DeviceLength(50, 192), DeviceLength(400, 192));
}

// The band-by-band gradient alone, one FillSolidRect per band, into a memory
// context of the banner's size.
void FillBands(benchmark::State& state, int width, int height, bool horizontal, double goal_us) {
    TQPennoraWnd banner;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.Attach(::CreateBitmap(width, height, 1, 32, nullptr));
    CBitmap* old = dc.SelectObject(&bitmap);
    for (auto _ : state) {
        banner.FillGradient(&dc, banner.m_crColour1, banner.m_crColour2, CRect(0, 0, width, height),
                            horizontal, !horizontal);
    }
    dc.SelectObject(old);
    bitmap.DeleteObject();
    dc.DeleteDC();
    Report(state, CSize(width, height), goal_us);
    state.counters["bands"] = horizontal ? width : height;
}
void BM_FillGradient_Default(benchmark::State& state) {
    FillBands(state, 50, 400, false, 15);
}
void BM_FillGradient_1920x50(benchmark::State& state) {
    FillBands(state, 1920, 50, true, 100);
}

// Peers: the least a paint of that surface could cost, and cairo's version.
void Memset(benchmark::State& state, int width, int height) {
    std::vector<uint32_t> surface(size_t(width) * height);
    for (auto _ : state) {
        std::memset(surface.data(), 0xFF, surface.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    Report(state, CSize(width, height), 0);
}
void BM_Memset_Default(benchmark::State& state) {
    Memset(state, 50, 400);
}
void BM_Memset_1920x50(benchmark::State& state) {
    Memset(state, 1920, 50);
}
void BM_Memset_3840x100(benchmark::State& state) {
    Memset(state, 3840, 100);
}

void Cairo(benchmark::State& state, CairoBannerScene scene) {
    CairoBanner banner(scene);
    banner.paint();
    for (auto _ : state) {
        banner.paint();
    }
    Report(state, CSize(scene.width, scene.height), 0);
}
void BM_Cairo_Default(benchmark::State& state) {
    Cairo(state, {50, 400, true, "This is the sample title", Caption(100), 32});
}
void BM_Cairo_Top1920x50(benchmark::State& state) {
    Cairo(state, {1920, 50, false, "This is the sample title", Caption(100), 32});
}
void BM_Cairo_Top3840x100(benchmark::State& state) {
    Cairo(state, {3840, 100, false, "This is the sample title", Caption(100), 32});
}
void BM_Memset_Caption30000(benchmark::State& state) {
    Memset(state, 50, 1000);
}
void BM_Cairo_Caption30000(benchmark::State& state) {
    // No icon, as on the banner it is measured beside; cairo's icon is one pixel.
    Cairo(state, {50, 1000, true, "This is the sample title", Caption(30000), 1});
}

// Left and top banners of the same pixel count, and a left one twice as tall,
// whose difference from the default is the cost of the added rows.
void BM_Banner_Left50x800(benchmark::State& state) {
    PaintBanner(state, {TQPennoraWnd::POS_LEFT, 50, 800, 100, true, true}, 0);
}
void BM_Banner_Top400x50(benchmark::State& state) {
    PaintBanner(state, {TQPennoraWnd::POS_TOP, 400, 50, 100, true, true}, 0);
}
void BM_Banner_Left100x800(benchmark::State& state) {
    PaintBanner(state, {TQPennoraWnd::POS_LEFT, 100, 800, 100, true, true}, 0);
}
void BM_Banner_Top800x100(benchmark::State& state) {
    PaintBanner(state, {TQPennoraWnd::POS_TOP, 800, 100, 100, true, true}, 0);
}
void BM_Banner_Left1080x1920(benchmark::State& state) {
    PaintBanner(state, {TQPennoraWnd::POS_LEFT, 1080, 1920, 100, true, true}, 0);
}
void BM_Banner_Top1920x1080(benchmark::State& state) {
    PaintBanner(state, {TQPennoraWnd::POS_TOP, 1920, 1080, 100, true, true}, 0);
}
void BM_Memset_50x800(benchmark::State& state) {
    Memset(state, 50, 800);
}
void BM_Memset_100x800(benchmark::State& state) {
    Memset(state, 100, 800);
}
void BM_Memset_1080x1920(benchmark::State& state) {
    Memset(state, 1080, 1920);
}
CairoBannerScene CairoScene(int width, int height, bool vertical) {
    return {width, height, vertical, "This is the sample title", Caption(100), 32};
}
void BM_Cairo_Top400x50(benchmark::State& state) {
    Cairo(state, CairoScene(400, 50, false));
}
void BM_Cairo_Left100x800(benchmark::State& state) {
    Cairo(state, CairoScene(100, 800, true));
}
void BM_Cairo_Top800x100(benchmark::State& state) {
    Cairo(state, CairoScene(800, 100, false));
}
void BM_Cairo_Left1080x1920(benchmark::State& state) {
    Cairo(state, CairoScene(1080, 1920, true));
}
void BM_Cairo_Top1920x1080(benchmark::State& state) {
    Cairo(state, CairoScene(1920, 1080, false));
}

// The final copy of a paint alone: an off-screen bitmap of the banner's size to a
// window 200 pixels wider, beside memcpy of the same rows between the same
// strides.
constexpr int kWindowExtra = 200;

void CopyToWindow(benchmark::State& state, int width, int height) {
    std::vector<uint32_t> window_pixels(size_t(width + kWindowExtra) * height);
    pn::raster::Surface window{window_pixels.data(), width + kWindowExtra, height, width + kWindowExtra};
    HDC paint = pn::gdi::create_window_dc(&window, POINT{0, 0}, {0, 0, window.width, height});
    HDC memory = ::CreateCompatibleDC(paint);
    HBITMAP bitmap = ::CreateCompatibleBitmap(paint, width, height);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    const RECT all{0, 0, width, height};
    ::PnFillSolidRect(memory, &all, RGB(1, 2, 3));
    ::GetPixel(memory, 0, 0); // every pixel in the bitmap itself
    for (auto _ : state) {
        ::BitBlt(paint, 0, 0, width, height, memory, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    pn::gdi::release_window_dc(paint);
    Report(state, CSize(width, height), 0);
}
void MemcpyRows(benchmark::State& state, int width, int height) {
    std::vector<uint32_t> window(size_t(width + kWindowExtra) * height);
    std::vector<uint32_t> bitmap(size_t(width) * height, 0x010203);
    for (auto _ : state) {
        for (int y = 0; y < height; ++y)
            std::memcpy(window.data() + size_t(y) * (width + kWindowExtra), bitmap.data() + size_t(y) * width,
                        size_t(width) * 4);
        benchmark::DoNotOptimize(window.data());
        benchmark::ClobberMemory();
    }
    Report(state, CSize(width, height), 0);
}
// Memset of the same rows: the least that writing a paint onto the window costs,
// whatever comes before it.
void MemsetRows(benchmark::State& state, int width, int height) {
    std::vector<uint32_t> window(size_t(width + kWindowExtra) * height);
    for (auto _ : state) {
        for (int y = 0; y < height; ++y)
            std::memset(window.data() + size_t(y) * (width + kWindowExtra), 0xFF, size_t(width) * 4);
        benchmark::DoNotOptimize(window.data());
        benchmark::ClobberMemory();
    }
    Report(state, CSize(width, height), 0);
}
void BM_MemsetRows_1920x1080(benchmark::State& state) {
    MemsetRows(state, 1920, 1080);
}
// The final copy of a paint against memcpy of the same rows, for every strip
// shape; the summary pairs them by these names.
struct CopyShape {
    const char* name;
    int width;
    int height;
};
constexpr CopyShape kCopyShapes[] = {
    {"50x400", 50, 400}, {"400x50", 400, 50}, {"1080x1920", 1080, 1920}, {"1920x1080", 1920, 1080}};

// pixman drawing the default banner's band-by-band gradient: one fill per row,
// by its image call and by its faster pixman_fill straight onto the bits.
void BM_PixmanFillRows_Default(benchmark::State& state) {
    const int width = 50, height = 400;
    std::vector<uint32_t> bits(size_t(width) * height);
    pixman_image_t* image = pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, bits.data(), width * 4);
    for (auto _ : state) {
        for (int y = 0; y < height; ++y) {
            const uint16_t level = static_cast<uint16_t>(0x8000 + y * 0x7F00 / height);
            const pixman_color_t colour{level, level, 0xC000, 0xFFFF};
            const pixman_rectangle16_t row{0, static_cast<int16_t>(y), static_cast<uint16_t>(width), 1};
            pixman_image_fill_rectangles(PIXMAN_OP_SRC, image, &colour, 1, &row);
        }
        benchmark::ClobberMemory();
    }
    pixman_image_unref(image);
    Report(state, CSize(width, height), 0);
}
void BM_PixmanFill_Default(benchmark::State& state) {
    const int width = 50, height = 400;
    std::vector<uint32_t> bits(size_t(width) * height);
    for (auto _ : state) {
        for (int y = 0; y < height; ++y) {
            const uint32_t level = static_cast<uint32_t>(0x80 + y * 0x7F / height);
            pixman_fill(bits.data(), width, 32, 0, y, width, 1, (level << 16) | (level << 8) | 0xC0);
        }
        benchmark::DoNotOptimize(bits.data());
        benchmark::ClobberMemory();
    }
    Report(state, CSize(width, height), 0);
}

// Whole banners beside their floors and cairo in the same geometry: the store
// floor (one memset of the strip's pixels), the copy floor (one cached row of the
// strip into each of its rows in the window's layout, which any paint through an
// off-screen bitmap ends with) and cairo's paint followed by its copy onto a
// window of the same layout.
struct WholeScene {
    const char* name;
    UINT edge;
    int width;
    int height;
};
constexpr WholeScene kWholeScenes[] = {
    {"Left50x400", TQPennoraWnd::POS_LEFT, 50, 400},
    {"Top400x50", TQPennoraWnd::POS_TOP, 400, 50},
    {"Left100x800", TQPennoraWnd::POS_LEFT, 100, 800},
    {"Top800x100", TQPennoraWnd::POS_TOP, 800, 100},
    {"Top1920x50", TQPennoraWnd::POS_TOP, 1920, 50},
    {"Top3840x100", TQPennoraWnd::POS_TOP, 3840, 100},
    {"Left1080x1920", TQPennoraWnd::POS_LEFT, 1080, 1920},
    {"Top1920x1080", TQPennoraWnd::POS_TOP, 1920, 1080},
    {"Left2160x3840", TQPennoraWnd::POS_LEFT, 2160, 3840},
    {"Top3840x2160", TQPennoraWnd::POS_TOP, 3840, 2160},
};
// The sizes at which the whole paint is held to its copy floor.
bool HeldToCopyFloor(const WholeScene& scene) {
    return int64_t{scene.width} * scene.height >= int64_t{1920} * 1080;
}

Scene SceneOf(const WholeScene& whole) {
    return {whole.edge, whole.width, whole.height, 100, true, true};
}

void WholeBanner(benchmark::State& state, WholeScene whole) {
    PaintBanner(state, SceneOf(whole), 0);
}
void WholeStore(benchmark::State& state, WholeScene whole) {
    Memset(state, whole.width, whole.height);
}
void WholeCopyFloor(benchmark::State& state, WholeScene whole) {
    BannerOnScreen::Layout layout;
    CSize size;
    {
        BannerOnScreen banner(SceneOf(whole));
        layout = banner.layout();
        size = banner.size();
    }
    std::vector<uint32_t> window(size_t(layout.width) * size_t(layout.y + size.cy));
    std::vector<uint32_t> row(size_t(size.cx), 0x808080);
    for (auto _ : state) {
        uint32_t* at = window.data() + size_t(layout.y) * size_t(layout.width) + size_t(layout.x);
        for (int y = 0; y < size.cy; ++y, at += layout.width)
            std::memcpy(at, row.data(), size_t(size.cx) * 4);
        benchmark::DoNotOptimize(window.data());
        benchmark::ClobberMemory();
    }
    Report(state, size, 0);
}
void WholeCairo(benchmark::State& state, WholeScene whole) {
    BannerOnScreen::Layout layout;
    CSize size;
    {
        BannerOnScreen banner(SceneOf(whole));
        layout = banner.layout();
        size = banner.size();
    }
    CairoBanner banner({int(size.cx), int(size.cy), whole.edge == TQPennoraWnd::POS_LEFT,
                        "This is the sample title", Caption(100), 32});
    cairo_surface_t* window =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, layout.width, layout.y + int(size.cy));
    banner.paint();
    banner.copy_to(window, layout.x, layout.y);
    for (auto _ : state) {
        banner.paint();
        banner.copy_to(window, layout.x, layout.y);
    }
    cairo_surface_destroy(window);
    Report(state, size, 0);
}

// The caption's own cost in real paints: the same banner with a long caption and
// with none, left (the caption turned) and top (upright), at sizes where every
// character of it lies inside the banner. The difference per character is what
// drawing it costs over the held fill, turned or upright.
struct CaptionScene {
    const char* name;
    UINT edge;
    int width;
    int height;
};
constexpr CaptionScene kCaptionScenes[] = {
    {"Left1080x1920", TQPennoraWnd::POS_LEFT, 1080, 1920},
    {"Top1920x1080", TQPennoraWnd::POS_TOP, 1920, 1080},
};
// About six lines of either banner, so every character is drawn inside it.
constexpr size_t kVisibleCaption = 1000;

void CaptionPaint(benchmark::State& state, CaptionScene scene, size_t caption) {
    PaintBanner(state, {scene.edge, scene.width, scene.height, caption, true, true}, 0);
}

// Five runs of each, reported as their mean, median, spread and least time. The
// host's other load only ever adds time, so the least of the five is the
// figure to hold against a goal; the median shows how busy the host was.
void Repeated(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", [](const std::vector<double>& times) {
            return *std::min_element(times.begin(), times.end());
        });
}

} // namespace

BENCHMARK(BM_Memset_Default)->Apply(Repeated);
BENCHMARK(BM_Banner_Default)->Apply(Repeated);
BENCHMARK(BM_Cairo_Default)->Apply(Repeated);
BENCHMARK(BM_Banner_DefaultBandByBand)->Apply(Repeated);
BENCHMARK(BM_Memset_DefaultAtScale1_5)->Apply(Repeated);
BENCHMARK(BM_Banner_DefaultAtScale1_5)->Apply(Repeated);
BENCHMARK(BM_Memset_DefaultAtScale2)->Apply(Repeated);
BENCHMARK(BM_Banner_DefaultAtScale2)->Apply(Repeated);
BENCHMARK(BM_FillGradient_Default)->Apply(Repeated);
BENCHMARK(BM_PixmanFillRows_Default)->Apply(Repeated);
BENCHMARK(BM_PixmanFill_Default)->Apply(Repeated);
BENCHMARK(BM_Memset_50x800)->Apply(Repeated);
BENCHMARK(BM_Banner_Left50x800)->Apply(Repeated);
BENCHMARK(BM_Banner_Top400x50)->Apply(Repeated);
BENCHMARK(BM_Cairo_Top400x50)->Apply(Repeated);
BENCHMARK(BM_Memset_100x800)->Apply(Repeated);
BENCHMARK(BM_Banner_Left100x800)->Apply(Repeated);
BENCHMARK(BM_Cairo_Left100x800)->Apply(Repeated);
BENCHMARK(BM_Banner_Top800x100)->Apply(Repeated);
BENCHMARK(BM_Cairo_Top800x100)->Apply(Repeated);
BENCHMARK(BM_Memset_1080x1920)->Apply(Repeated);
BENCHMARK(BM_Banner_Left1080x1920)->Apply(Repeated);
BENCHMARK(BM_Cairo_Left1080x1920)->Apply(Repeated);
BENCHMARK(BM_Banner_Top1920x1080)->Apply(Repeated);
BENCHMARK(BM_Cairo_Top1920x1080)->Apply(Repeated);
BENCHMARK(BM_MemsetRows_1920x1080)->Apply(Repeated);
BENCHMARK(BM_Memset_1920x50)->Apply(Repeated);
BENCHMARK(BM_Banner_Top1920x50)->Apply(Repeated);
BENCHMARK(BM_Cairo_Top1920x50)->Apply(Repeated);
BENCHMARK(BM_FillGradient_1920x50)->Apply(Repeated);
BENCHMARK(BM_Memset_3840x100)->Apply(Repeated);
BENCHMARK(BM_Banner_Top3840x100)->Apply(Repeated);
BENCHMARK(BM_Cairo_Top3840x100)->Apply(Repeated);
BENCHMARK(BM_Memset_Caption30000)->Apply(Repeated);
BENCHMARK(BM_Banner_Caption30000)->Apply(Repeated);
BENCHMARK(BM_Cairo_Caption30000)->Apply(Repeated);
const bool g_copies_registered = [] {
    for (const CopyShape& shape : kCopyShapes) {
        benchmark::RegisterBenchmark(("BM_Copy_" + std::string(shape.name)).c_str(), CopyToWindow,
                                     shape.width, shape.height)
            ->Apply(Repeated);
        benchmark::RegisterBenchmark(("BM_MemcpyRows_" + std::string(shape.name)).c_str(), MemcpyRows,
                                     shape.width, shape.height)
            ->Apply(Repeated);
    }
    for (const WholeScene& scene : kWholeScenes) {
        const std::string name = "BM_Whole_" + std::string(scene.name);
        benchmark::RegisterBenchmark((name + "_ours").c_str(), WholeBanner, scene)->Apply(Repeated);
        benchmark::RegisterBenchmark((name + "_store").c_str(), WholeStore, scene)->Apply(Repeated);
        benchmark::RegisterBenchmark((name + "_copy").c_str(), WholeCopyFloor, scene)->Apply(Repeated);
        benchmark::RegisterBenchmark((name + "_cairo").c_str(), WholeCairo, scene)->Apply(Repeated);
    }
    for (const CaptionScene& scene : kCaptionScenes) {
        const std::string name = "BM_Caption_" + std::string(scene.name);
        benchmark::RegisterBenchmark((name + "_shown").c_str(), CaptionPaint, scene, kVisibleCaption)
            ->Apply(Repeated);
        benchmark::RegisterBenchmark((name + "_none").c_str(), CaptionPaint, scene, size_t{0})
            ->Apply(Repeated);
    }
    return true;
}();

namespace {

// Prints the runs as the console does, then a table of the goals: each case's
// least and median time, the limit or peer it is held against, and the ratio
// of the least times.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate)
                continue;
            std::string name = run.run_name.str();
            name = name.substr(0, name.find('/'));
            if (run.aggregate_name == "min")
                m_least[name] = run.GetAdjustedRealTime();
            else if (run.aggregate_name == "median")
                m_median[name] = run.GetAdjustedRealTime();
        }
    }

    void Summary() const {
        std::printf("\n%-34s %10s %10s  %-28s %10s %8s %7s  %s\n", "case", "least us", "median us", "against",
                    "its us", "ratio", "goal", "met");
        const auto row = [&](const char* label, double least, double median, const std::string& against,
                             double other, double goal, bool at_most) {
            if (least <= 0 || other <= 0)
                return;
            const double ratio = least / other;
            const bool met = at_most ? ratio <= goal : ratio < goal;
            std::printf("%-34s %10.2f %10.2f  %-28s %10.2f %8.2f %6s%.2f  %s\n", label, least, median,
                        against.c_str(), other, ratio, at_most ? "<=" : "<", goal, met ? "yes" : "NO");
        };
        const auto pair = [&](const char* label, const std::string& ours, const std::string& other,
                              double goal, bool at_most = true) {
            row(label, get(m_least, ours), get(m_median, ours), other, get(m_least, other), goal, at_most);
        };
        pair("default paint / memset", "BM_Banner_Default", "BM_Memset_Default", 12);
        // Density: each scale within 12 times memset of its device bytes, 1.5
        // in line with the pixels it adds, 2 within 4.5 times the paint at 1.
        pair("default at 1.5 / its memset", "BM_Banner_DefaultAtScale1_5", "BM_Memset_DefaultAtScale1_5", 12);
        pair("default at 2 / its memset", "BM_Banner_DefaultAtScale2", "BM_Memset_DefaultAtScale2", 12);
        pair("default at 1.5 / at 1", "BM_Banner_DefaultAtScale1_5", "BM_Banner_Default", 2.6);
        pair("default at 2 / at 1", "BM_Banner_DefaultAtScale2", "BM_Banner_Default", 4.5);
        // Per added pixel of a 50-wide left banner, against memset per pixel.
        const double added =
            (get(m_least, "BM_Banner_Left50x800") - get(m_least, "BM_Banner_Default")) / 20000;
        const double added_median =
            (get(m_median, "BM_Banner_Left50x800") - get(m_median, "BM_Banner_Default")) / 20000;
        row("added pixel of 50-wide left (ns)", added * 1000, added_median * 1000, "memset per pixel (ns)",
            get(m_least, "BM_Memset_50x800") / 40000 * 1000, 3, true);
        pair("left 50x400 / top 400x50", "BM_Banner_Default", "BM_Banner_Top400x50", 1.3);
        pair("left 100x800 / top 800x100", "BM_Banner_Left100x800", "BM_Banner_Top800x100", 1.3);
        pair("left 1080x1920 / top 1920x1080", "BM_Banner_Left1080x1920", "BM_Banner_Top1920x1080", 1.3);
        for (const CopyShape& shape : kCopyShapes)
            pair(("copy " + std::string(shape.name) + " / memcpy rows").c_str(),
                 "BM_Copy_" + std::string(shape.name), "BM_MemcpyRows_" + std::string(shape.name), 1.3);
        const char* const sizes[][2] = {
            {"BM_Banner_Default", "BM_Cairo_Default"},
            {"BM_Banner_Top400x50", "BM_Cairo_Top400x50"},
            {"BM_Banner_Left100x800", "BM_Cairo_Left100x800"},
            {"BM_Banner_Top800x100", "BM_Cairo_Top800x100"},
            {"BM_Banner_Top1920x50", "BM_Cairo_Top1920x50"},
            {"BM_Banner_Top3840x100", "BM_Cairo_Top3840x100"},
            {"BM_Banner_Left1080x1920", "BM_Cairo_Left1080x1920"},
        };
        for (const auto& size : sizes)
            pair((std::string(size[0] + 3) + " / cairo").c_str(), size[0], size[1], 0.5);
        pair("band-by-band default / pixman rows", "BM_FillGradient_Default", "BM_PixmanFillRows_Default", 1,
             false);
        pair("band-by-band / pixman_fill rows", "BM_FillGradient_Default", "BM_PixmanFill_Default", 1);
        WholeSummary();
        CaptionSummary();

        // Limits, with no goal of their own: what the memory costs before any
        // drawing, beside the goals above that they bound.
        const auto limit = [&](const char* label, const std::string& ours, double scale,
                               const std::string& other) {
            const double least = get(m_least, ours) * scale;
            const double against = get(m_least, other);
            if (least > 0 && against > 0)
                std::printf("%-34s %10.2f %10.2f  %-28s %10.2f %8.2f %7s  %s\n", label, least,
                            get(m_median, ours) * scale, other.c_str(), against, least / against, "-",
                            "limit");
        };
        // A 50-wide strip's rows copied to the window, per row, against memset
        // per row of its bytes: the copy alone of each added row costs this.
        limit("memcpy rows 50x400 / memset", "BM_MemcpyRows_50x400", 1, "BM_Memset_Default");
        // Writing the window's rows of a 1920 by 1080 paint at all, against cairo.
        limit("memset rows 1920x1080 / cairo", "BM_MemsetRows_1920x1080", 1, "BM_Cairo_Top1920x1080");
        // Half of cairo's paint at 1920 by 1080 is no goal: the store floor
        // above is more than half of it. The whole banner against cairo with
        // its copy to the window (below) is the goal at that size.
        limit("Top1920x1080 / cairo (no goal)", "BM_Banner_Top1920x1080", 1, "BM_Cairo_Top1920x1080");
        limit("memset rows 1920x1080 / memset", "BM_MemsetRows_1920x1080", 1, "BM_Memset_1080x1920");
    }

    // Each whole banner beside its two floors and cairo with its copy: least
    // and median of ours, each floor and peer (least), both ratios to the
    // floors and the ratio to the peer, then each goal's verdict.
    void WholeSummary() const {
        std::printf("\n%-14s %9s %9s %9s %9s %9s %7s %7s %7s  %s\n", "whole banner", "least us", "median",
                    "store us", "copy us", "cairo+cp", "/store", "/copy", "/cairo", "goals");
        for (const WholeScene& scene : kWholeScenes) {
            const std::string name = "BM_Whole_" + std::string(scene.name);
            const double ours = get(m_least, name + "_ours");
            const double store = get(m_least, name + "_store");
            const double copy = get(m_least, name + "_copy");
            const double cairo = get(m_least, name + "_cairo");
            if (ours <= 0 || store <= 0 || copy <= 0 || cairo <= 0)
                continue;
            std::string goals = std::string("ahead of cairo+copy: ") + (ours < cairo ? "met" : "NO");
            if (HeldToCopyFloor(scene))
                goals += std::string(", <=1.15 copy floor: ") + (ours / copy <= 1.15 ? "met" : "NO");
            std::printf("%-14s %9.2f %9.2f %9.2f %9.2f %9.2f %7.2f %7.2f %7.2f  %s\n", scene.name, ours,
                        get(m_median, name + "_ours"), store, copy, cairo, ours / store, ours / copy,
                        ours / cairo, goals.c_str());
        }
    }

    // Nanoseconds per visible character of the caption, turned (left) and
    // upright (top), from the least and the median times, and turned over
    // upright against its goal.
    void CaptionSummary() const {
        const auto per_character = [&](const std::map<std::string, double>& times,
                                       const CaptionScene& scene) {
            const std::string name = "BM_Caption_" + std::string(scene.name);
            const double shown = get(times, name + "_shown"), none = get(times, name + "_none");
            return shown > 0 && none > 0 ? (shown - none) * 1000 / double(kVisibleCaption) : 0.0;
        };
        const CaptionScene& turned = kCaptionScenes[0];
        const CaptionScene& upright = kCaptionScenes[1];
        const double turned_least = per_character(m_least, turned),
                     upright_least = per_character(m_least, upright);
        if (turned_least <= 0 || upright_least <= 0)
            return;
        const double turned_median = per_character(m_median, turned);
        const double upright_median = per_character(m_median, upright);
        std::printf("\n%-34s %9s %9s %9s %9s %7s %7s %7s  %s\n", "caption, ns a visible character", "turned",
                    "median", "upright", "median", "ratio", "median", "goal", "met");
        const double ratio = turned_least / upright_least;
        std::printf("%-34s %9.1f %9.1f %9.1f %9.1f %7.2f %7.2f  <=1.15  %s\n",
                    (std::string(turned.name) + " / " + upright.name).c_str(), turned_least, turned_median,
                    upright_least, upright_median, ratio,
                    upright_median > 0 ? turned_median / upright_median : 0.0, ratio <= 1.15 ? "met" : "NO");
    }

private:
    static double get(const std::map<std::string, double>& times, const std::string& name) {
        const auto found = times.find(name);
        return found == times.end() ? 0.0 : found->second;
    }
    std::map<std::string, double> m_least;
    std::map<std::string, double> m_median;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Summary();
    benchmark::Shutdown();
    return 0;
}
