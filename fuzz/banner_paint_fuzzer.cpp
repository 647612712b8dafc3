// The banner painted with whatever a host may write into its public fields, on
// any client size: the paint must finish, leave no object behind and touch
// nothing outside its surface. The host window, the banner and the fixture's
// icons and bitmaps are made once and kept between inputs; before each paint
// the host is resized and every field the paint reads is set from the input.
#include <platform/diagnostics.h>
#include <platform/framework.h>
#include <platform/headless.h>

#include <PennoraWnd.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

struct Fixture {
    CWnd host;
    TQPennoraWnd banner;
    HICON icon = nullptr;
    HICON stale_icon = nullptr;
    HBITMAP texture = nullptr;
    HBITMAP stale_texture = nullptr;

    Fixture() {
#if defined(PENNORA_FUZZ_DOTS_PER_INCH)
        // The same paints on a denser screen, which shows the banner scaled: at
        // a fractional scale its off-screen copy is resampled.
        PnHeadlessConfigure(1920, 1080, 32, PENNORA_FUZZ_DOTS_PER_INCH);
#endif
        WNDCLASSA wc{};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = AfxGetInstanceHandle();
        wc.lpszClassName = "FuzzHost";
        ::RegisterClassA(&wc);
        host.CreateEx(0, "FuzzHost", "host", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 10, 10, 300, 200,
                      nullptr, nullptr);
        banner.AttachToParent(&host, TQPennoraWnd::POS_LEFT, 0xFFF0);
        icon = MakeIcon(32);
        stale_icon = MakeIcon(16);
        ::DestroyIcon(stale_icon);
        texture = ::CreateBitmap(13, 7, 1, 32, nullptr);
        stale_texture = ::CreateBitmap(3, 3, 1, 32, nullptr);
        ::DeleteObject(stale_texture);
    }

    static HICON MakeIcon(int size) {
        HBITMAP mask = ::CreateBitmap(size, size, 1, 1, nullptr);
        HBITMAP colour = ::CreateBitmap(size, size, 1, 32, nullptr);
        ICONINFO info{TRUE, 0, 0, mask, colour};
        HICON made = ::CreateIconIndirect(&info);
        ::DeleteObject(mask);
        ::DeleteObject(colour);
        return made;
    }
};

Fixture& fixture() {
    static Fixture* made = new Fixture;
    return *made;
}

POINT any_point(FuzzedDataProvider& data) {
    return {data.ConsumeIntegral<LONG>(), data.ConsumeIntegral<LONG>()};
}

// A client side: mostly an ordinary one, now and then one at or past the window
// system's cap or the int range. A huge surface costs its pages on every input
// and adds nothing once the cap is known to hold.
int any_side(FuzzedDataProvider& data) {
    static const int extremes[] = {INT_MIN, -1, 0, 1, PN_MAX_WINDOW_EXTENT, PN_MAX_WINDOW_EXTENT + 1,
                                   INT_MAX};
    return data.ConsumeIntegralInRange(0, 31) != 0 ? data.ConsumeIntegralInRange(-8, 480)
                                                   : data.PickValueInArray(extremes);
}

// Font heights and weights from tables. Every new height opens a face and
// renders its glyphs, every new weight asks fontconfig again: with any value
// each input would pay for that and little else, and the font cache would
// thrash. The tables hold the sizes a host sets, both signs, and the ends of
// the int range (which the renderer clamps), so the layout's arithmetic still
// meets the extremes.
LONG any_height(FuzzedDataProvider& data) {
    static const LONG heights[] = {0, 1, -1, -8, -13, 16, -24, -40, INT32_MAX, INT32_MIN};
    return data.PickValueInArray(heights);
}

LONG any_weight(FuzzedDataProvider& data) {
    static const LONG weights[] = {0, 400, 700, INT32_MAX, INT32_MIN};
    return data.PickValueInArray(weights);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    Fixture& f = fixture();
    FuzzedDataProvider data(bytes, size);
    TQPennoraWnd& b = f.banner;

    const size_t drawing_objects = PnLiveDrawingObjects();

    // Sizes over the whole int range: the window system caps what it accepts.
    const int width = any_side(data);
    const int height = any_side(data);
    f.host.SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE);
    b.FitToParent();

    b.m_nPosition = data.ConsumeIntegral<UINT>();
    b.m_nFillStyle = data.ConsumeIntegral<int>();
    b.m_nIconAlign = data.ConsumeIntegral<UINT>();
    b.m_ptEdgeOffset = any_point(data);
    b.m_ptCaptionOffset = any_point(data);
    b.m_crColour1 = data.ConsumeIntegral<COLORREF>();
    b.m_crColour2 = data.ConsumeIntegral<COLORREF>();
    b.m_crEdge = data.ConsumeIntegral<COLORREF>();
    b.m_crTitle = data.ConsumeIntegral<COLORREF>();
    b.m_crCaption = data.ConsumeIntegral<COLORREF>();
    b.m_lfTitle.lfHeight = any_height(data);
    b.m_lfCaption.lfHeight = any_height(data);
    b.m_lfTitle.lfWeight = any_weight(data);
    b.m_bmIcon.bmWidth = data.ConsumeIntegral<LONG>();
    b.m_bmIcon.bmHeight = data.ConsumeIntegral<LONG>();

    const HICON icons[] = {nullptr, f.icon, f.stale_icon,
                           reinterpret_cast<HICON>(data.ConsumeIntegral<uintptr_t>())};
    const HBITMAP textures[] = {nullptr, f.texture, f.stale_texture,
                                reinterpret_cast<HBITMAP>(data.ConsumeIntegral<uintptr_t>())};
    // Handles the banner does not own, so that it never releases the fixture's.
    b.SetBannerIcon(icons[data.ConsumeIntegralInRange(0, 3)], b.m_nIconAlign, false);
    b.m_bmIcon.bmWidth = data.ConsumeIntegral<LONG>();
    b.SetTexture(textures[data.ConsumeIntegralInRange(0, 3)], false);

    // Any bytes, zeros included, up to the caption edit's limit and beyond.
    const std::string title = data.ConsumeRandomLengthString(65536);
    const std::string caption = data.ConsumeRandomLengthString(65536);
    b.m_strTitle = CString(title.data(), static_cast<int>(title.size()));
    b.m_strCaption = CString(caption.data(), static_cast<int>(caption.size()));

    if (b.GetSafeHwnd() != nullptr) {
        ::InvalidateRect(b.GetSafeHwnd(), nullptr, TRUE);
        ::UpdateWindow(b.GetSafeHwnd());
    }
    if (PnLiveDrawingObjects() != drawing_objects)
        std::abort(); // a paint left a drawing object behind
    return 0;
}
