// Whole paints of the banner on the headless screen, beside memset of the same
// surface and cairo drawing the same banner, in one run. Each figure is the time
// of one full paint: WM_PAINT through the off-screen bitmap to the window's copy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <PennoraWnd.h>
#include <platform/framework.h>
#include <platform/headless.h>

#include "cairo_banner.h"
#include "text/stats.h"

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
    }
    ~BannerOnScreen() { m_host.DestroyWindow(); }

    void Paint() {
        m_banner.Invalidate(FALSE);
        m_banner.UpdateWindow();
    }
    CSize size() const { return m_size; }
    TQPennoraWnd& banner() { return m_banner; }

private:
    CWnd m_host;
    TQPennoraWnd m_banner;
    CSize m_size;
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

// The default banner on a screen of 192 dots per inch. The banner declares no
// density, so the window system shows it at a scale of 2: its off-screen paint
// holds four times the pixels and its text is drawn at the device's size. Goal:
// at most 4.5 times BM_Banner_Default, beside BM_Memset_DefaultAtScale2 (the
// same device bytes); and a steady-state paint renders no glyph and matches no
// font, as at 1.
void BM_Banner_DefaultAtScale2(benchmark::State& state) {
    PnHeadlessConfigure(1920, 1080, 32, 192);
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
        state.counters["goal_times_scale_1"] = 4.5;
        Report(state, banner.size(), 0);
    }
    PnHeadlessConfigure(1920, 1080, 32, 96);
}
void BM_Memset_DefaultAtScale2(benchmark::State& state) {
    Memset(state, 2 * 50, 2 * 400);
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
BENCHMARK(BM_Memset_DefaultAtScale2)->Apply(Repeated);
BENCHMARK(BM_Banner_DefaultAtScale2)->Apply(Repeated);
BENCHMARK(BM_FillGradient_Default)->Apply(Repeated);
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

BENCHMARK_MAIN();
