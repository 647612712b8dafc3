// CPaintDC in a real paint: the banner's off-screen paint, end to end, on the
// headless screen.
#include <gtest/gtest.h>

#include <platform/diagnostics.h>
#include <platform/framework.h>
#include <platform/headless.h>

#include "picture.h"

namespace {

class COffScreenWnd : public CWnd {
public:
    int m_nPaints = 0;

protected:
    afx_msg void OnPaint() {
        CPaintDC paint(this);
        CRect client;
        GetClientRect(&client);
        CDC memory;
        memory.CreateCompatibleDC(&paint);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
        CBitmap* old = memory.SelectObject(&bitmap);
        memory.FillSolidRect(&client, RGB(10, 20, 30));
        memory.FillSolidRect(0, 0, 1, client.Height(), RGB(200, 0, 0));
        paint.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
        // The original bitmap goes back first, because GDI does not delete a bitmap that is still
        // selected into a context.
        memory.SelectObject(old);
        bitmap.DeleteObject();
        memory.DeleteDC();
        ++m_nPaints;
    }
    // Returning TRUE reports the background as already erased, so no default erase runs; OnPaint
    // covers the whole client area itself.
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COffScreenWnd, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

TEST(CPaintDC, AnOffScreenPaintReachesTheWindowAndLeavesNoObjectBehind) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.lpszClassName = "PnPaintDcTest";
    ASSERT_TRUE(AfxRegisterClass(&wc));
    // This baseline predates the window. It is compared while the window is still alive, which
    // shows that the paint released its own objects, and again once the window is gone.
    const size_t before = PnLiveDrawingObjects();
    {
        COffScreenWnd window;
        // A popup style without a border makes the client area the full 40 by 30, so the last
        // pixel is (39, 29).
        ASSERT_TRUE(
            window.CreateEx(0, "PnPaintDcTest", "", WS_POPUP | WS_VISIBLE, 10, 10, 40, 30, nullptr, nullptr));
        PnRunUntilIdle();
        EXPECT_GE(window.m_nPaints, 1);
        const test::Picture shown = test::capture_window(window.GetSafeHwnd());
        ASSERT_EQ(shown.width, 40);
        ASSERT_EQ(shown.height, 30);
        // 0xC8 is 200, the red of the one-pixel column that OnPaint fills over the background.
        EXPECT_EQ(test::pixel(shown, 0, 0), RGB(0xC8, 0, 0)) << "the first column";
        EXPECT_EQ(test::pixel(shown, 39, 29), RGB(0x0A, 0x14, 0x1E)) << "the far corner";
        EXPECT_EQ(PnLiveDrawingObjects(), before);
        window.DestroyWindow();
    }
    EXPECT_EQ(PnLiveDrawingObjects(), before);
}

} // namespace
