// Whole paints of a docked banner on the headless screen: one copy per paint onto
// the window, never an erase, nothing left behind, and the composed pixels.
#include <platform/diagnostics.h>
#include <platform/headless.h>

#include "banner_host.h"
#include "bands.h"
#include "picture.h"

namespace {

using namespace test;

HICON MakeSolidIcon(int size, COLORREF colour) {
    std::vector<uint32_t> bits(size * size,
                               (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour));
    std::vector<uint8_t> maskBits((size + 15) / 16 * 2 * size, 0); // all opaque
    HBITMAP mask = ::CreateBitmap(size, size, 1, 1, maskBits.data());
    HBITMAP image = ::CreateBitmap(size, size, 1, 32, bits.data());
    ICONINFO info{TRUE, 0, 0, mask, image};
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(mask);
    ::DeleteObject(image);
    return icon;
}

// A host with a banner docked on one edge, painted once.
struct PaintedBanner {
    explicit PaintedBanner(UINT edge, int width = 300, int height = 400) {
        EXPECT_TRUE(host.CreateHost(100, 100, width, height));
        EXPECT_TRUE(banner.AttachToParent(&host, edge, 65520));
        PnRunUntilIdle();
    }
    ~PaintedBanner() { host.DestroyWindow(); }

    void Repaint() {
        banner.Invalidate(TRUE);
        PnRunUntilIdle();
    }

    // The banner's pixels as they stand in the host's surface.
    COLORREF Pixel(int x, int y) { return test::pixel(test::capture_client(banner.GetSafeHwnd()), x, y); }

    CHostWnd host;
    TQPennoraWnd banner;
};

TEST(BannerPaint, OneCopyOntoTheWindowAndNoErase) {
    PaintedBanner scene(L);
    CRect client;
    scene.banner.GetClientRect(&client);
    test::Recorder recorder;
    scene.Repaint();

    const auto copies = recorder.calls_of(DrawingCall::BitBlt);
    ASSERT_EQ(copies.size(), 1u);
    const RecordedCall& copy = copies[0];
    EXPECT_EQ(copy.values, (std::vector<long>{0, 0, client.Width(), client.Height(), 0, 0, long(SRCCOPY)}));
    // Every other call went into the off-screen context, none onto the window.
    for (const RecordedCall& call : recorder.calls()) {
        if (call.call != DrawingCall::BitBlt) {
            EXPECT_NE(call.dc, copy.dc) << "drawn onto the window: call " << int(call.call);
            EXPECT_EQ(call.dc, static_cast<HDC>(copy.handle));
        }
    }
}

TEST(BannerPaint, EraseMessageErasesNothing) {
    PaintedBanner scene(L);
    CDC* dc = scene.banner.GetDC();
    test::Recorder recorder;
    EXPECT_EQ(scene.banner.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc->m_hDC), 0), TRUE);
    EXPECT_TRUE(recorder.calls().empty());
    scene.banner.ReleaseDC(dc);
}

TEST(BannerPaint, PaintLeavesNothingBehind) {
    PaintedBanner scene(L);
    HICON icon = MakeSolidIcon(32, RGB(0, 0, 255));
    scene.banner.SetBannerIcon(icon, TQPennoraWnd::ALIGN_LEFT | TQPennoraWnd::ALIGN_CENTER, true);
    HBITMAP texture = ::CreateBitmap(4, 4, 1, 32, nullptr);
    scene.banner.SetTexture(texture, true);
    PnRunUntilIdle();
    for (int style = 0; style < 8; ++style) {
        scene.banner.m_nFillStyle = style;
        const size_t objects = PnLiveDrawingObjects();
        const size_t windows = PnLiveObjects(pn::ObjectKind::Window);
        scene.Repaint();
        EXPECT_EQ(PnLiveDrawingObjects(), objects) << "style " << style;
        EXPECT_EQ(PnLiveObjects(pn::ObjectKind::Window), windows);
    }
}

TEST(BannerPaint, ComposedDefaultBannerOnTheLeft) {
    PaintedBanner scene(L);
    HICON icon = MakeSolidIcon(32, RGB(0, 0, 255));
    scene.banner.SetBannerIcon(icon, TQPennoraWnd::ALIGN_LEFT | TQPennoraWnd::ALIGN_CENTER, true);
    PnRunUntilIdle();
    CRect client;
    scene.banner.GetClientRect(&client);
    ASSERT_EQ(client.Width(), 50);
    const int bottom = client.bottom;

    // The edge line down the right column, under nothing.
    EXPECT_EQ(scene.Pixel(49, 0), RGB(0, 0, 0));
    EXPECT_EQ(scene.Pixel(49, bottom / 2), RGB(0, 0, 0));
    // Colour 2 at the top, colour 1 at the bottom (beside the icon, off the text).
    const COLORREF top = scene.Pixel(45, 0);
    EXPECT_NEAR(GetRValue(top), 128, 4);
    EXPECT_NEAR(GetBValue(top), 192, 4);
    EXPECT_EQ(scene.Pixel(45, bottom - 1), RGB(255, 255, 255));
    // The icon at (9, bottom - 35), 32 pixels square.
    EXPECT_EQ(scene.Pixel(9, bottom - 35), RGB(0, 0, 255));
    EXPECT_EQ(scene.Pixel(40, bottom - 4), RGB(0, 0, 255));
    EXPECT_NE(scene.Pixel(8, bottom - 35), RGB(0, 0, 255));
    // Ink of the title in its column just above the icon, turned to read upwards:
    // its cells lie right of x = 5.
    int ink = 0;
    for (int y = bottom - 200; y < bottom - 38; ++y) {
        for (int x = 5; x < 19; ++x) {
            const COLORREF c = scene.Pixel(x, y);
            ink += GetRValue(c) < 100 && GetGValue(c) < 100;
        }
    }
    EXPECT_GT(ink, 100);
    for (int y = bottom - 200; y < bottom - 38; ++y) {
        for (int x = 0; x < 4; ++x) {
            const COLORREF c = scene.Pixel(x, y);
            ASSERT_FALSE(GetRValue(c) < 100 && GetGValue(c) < 100) << x << ", " << y;
        }
    }
}

TEST(BannerPaint, ComposedFlatTopBanner) {
    PaintedBanner scene(T, 300, 200);
    scene.banner.m_nFillStyle = TQPennoraWnd::FILL_FLAT;
    scene.banner.m_crColour1 = RGB(10, 120, 30);
    scene.banner.m_crEdge = RGB(250, 0, 0);
    scene.banner.m_strTitle = "";
    scene.banner.m_strCaption = "";
    scene.Repaint();
    CRect client;
    scene.banner.GetClientRect(&client);
    for (int x = 0; x < client.right; x += 7) {
        EXPECT_EQ(scene.Pixel(x, 0), RGB(10, 120, 30)) << x;
        EXPECT_EQ(scene.Pixel(x, 48), RGB(10, 120, 30)) << x;
        EXPECT_EQ(scene.Pixel(x, 49), RGB(250, 0, 0)) << x;
    }
}

// A derived banner replaces each drawing step; every call between the steps must
// reach the replacement, in the order a paint makes them.
class CStepBanner : public TQPennoraWnd {
public:
    std::vector<std::string> m_steps;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                CCreateContext* pContext) override {
        m_steps.push_back("Create");
        return TQPennoraWnd::Create(dwStyle, rect, pParentWnd, nID, pContext);
    }
    void DrawBackground(CDC* pDC, CRect rect) override {
        m_steps.push_back("DrawBackground");
        TQPennoraWnd::DrawBackground(pDC, rect);
    }
    void DrawBannerText(CDC* pDC, CRect rect) override {
        m_steps.push_back("DrawBannerText");
        TQPennoraWnd::DrawBannerText(pDC, rect);
    }
    void DrawEdgeLine(CDC* pDC, CRect rect) override {
        m_steps.push_back("DrawEdgeLine");
        TQPennoraWnd::DrawEdgeLine(pDC, rect);
    }
    void DrawBannerIcon(CDC* pDC, CRect* pRect) override {
        m_steps.push_back("DrawBannerIcon");
        TQPennoraWnd::DrawBannerIcon(pDC, pRect);
    }
};

TEST(BannerPaint, EveryStepGoesThroughTheObject) {
    CHostWnd host;
    ASSERT_TRUE(host.CreateHost(100, 100, 300, 200));
    CStepBanner banner;
    ASSERT_TRUE(banner.AttachToParent(&host, L, 1));
    EXPECT_EQ(banner.m_steps, std::vector<std::string>{"Create"});
    HICON icon = MakeSolidIcon(16, RGB(1, 1, 1));
    banner.SetBannerIcon(icon, TQPennoraWnd::ALIGN_LEFT | TQPennoraWnd::ALIGN_TOP, true);
    for (int style : {TQPennoraWnd::FILL_GRADIENT, TQPennoraWnd::FILL_TEXTURE}) {
        banner.m_nFillStyle = style;
        banner.m_steps.clear();
        banner.Invalidate(TRUE);
        PnRunUntilIdle();
        const std::vector<std::string> expected = {"DrawBackground", "DrawEdgeLine", "DrawBannerText",
                                                   "DrawBannerIcon"};
        EXPECT_EQ(banner.m_steps, expected) << "style " << style;
    }
    host.DestroyWindow();
}

// A banner of no thickness has nothing to show, yet a paint sent to it still
// runs every step through the object and copies nothing onto the window.
TEST(BannerPaint, ZeroThicknessBannerStillRunsEveryStep) {
    CHostWnd host;
    ASSERT_TRUE(host.CreateHost(100, 100, 300, 200));
    CStepBanner banner;
    ASSERT_TRUE(banner.AttachToParent(&host, L, 1));
    HICON icon = MakeSolidIcon(16, RGB(1, 1, 1));
    banner.SetBannerIcon(icon, TQPennoraWnd::ALIGN_LEFT | TQPennoraWnd::ALIGN_TOP, true);
    banner.SetBannerSize(0);
    PnRunUntilIdle();
    CRect client;
    banner.GetClientRect(&client);
    ASSERT_EQ(client.Width(), 0);
    for (int style : {TQPennoraWnd::FILL_FLAT, TQPennoraWnd::FILL_GRADIENT, TQPennoraWnd::FILL_TEXTURE}) {
        banner.m_nFillStyle = style;
        banner.m_steps.clear();
        const size_t objects = PnLiveDrawingObjects();
        test::Recorder recorder;
        banner.SendMessage(WM_PAINT);
        const std::vector<std::string> expected = {"DrawBackground", "DrawEdgeLine", "DrawBannerText",
                                                   "DrawBannerIcon"};
        EXPECT_EQ(banner.m_steps, expected) << "style " << style;
        const auto copies = recorder.calls_of(DrawingCall::BitBlt);
        ASSERT_EQ(copies.size(), 1u) << "style " << style;
        EXPECT_EQ(copies[0].values, (std::vector<long>{0, 0, 0, client.Height(), 0, 0, long(SRCCOPY)}));
        EXPECT_EQ(PnLiveDrawingObjects(), objects) << "style " << style;
    }
    host.DestroyWindow();
}

} // namespace
