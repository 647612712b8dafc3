// 100,000 paints of a banner across every edge, fill style and icon alignment:
// every object a paint makes is gone after it, and the heap stops growing.
#include <platform/diagnostics.h>
#include <platform/framework.h>

#include <PennoraWnd.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "heap.h"

namespace {

using namespace test;

HICON MakeIcon(int size) {
    // The icon keeps copies of both bitmaps, so the two made here are deleted once it exists; left
    // alive, they would count as drawing objects.
    HBITMAP mask = ::CreateBitmap(size, size, 1, 1, nullptr);
    HBITMAP colour = ::CreateBitmap(size, size, 1, 32, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(mask);
    ::DeleteObject(colour);
    return icon;
}

const char* HostClass() {
    // The static initialiser registers the class on the first call only; later calls just return
    // the name.
    static const char* name = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = AfxGetInstanceHandle();
        wc.lpszClassName = "SoakHost";
        ::RegisterClassA(&wc);
        return "SoakHost";
    }();
    return name;
}

TEST(Soak, HundredThousandPaintsLeaveNothingBehind) {
    constexpr int kPaints = 100000;
    const UINT edges[] = {TQPennoraWnd::POS_LEFT, TQPennoraWnd::POS_TOP, TQPennoraWnd::POS_RIGHT,
                          TQPennoraWnd::POS_BOTTOM};
    const UINT alignments[] = {0x05, 0x06, 0x09, 0x0A, 0x11, 0x12};

    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, HostClass(), "soak", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 20, 20, 260,
                              180, nullptr, nullptr));
    // The host is already open and is part of this count, which is why the last check expects one
    // window fewer.
    const size_t windows_before = PnLiveObjects(pn::ObjectKind::Window);
    const size_t drawing_before = PnLiveDrawingObjects();
    size_t heap_at_half = 0;
    {
        TQPennoraWnd banner;
        ASSERT_TRUE(banner.AttachToParent(&host, TQPennoraWnd::POS_LEFT, 0xFFF0));
        // No handle to the icon or the texture is kept here, so the drawing count can return to
        // its start only if the banner frees both.
        banner.SetBannerIcon(MakeIcon(32), TQPennoraWnd::ALIGN_LEFT | TQPennoraWnd::ALIGN_CENTER, true);
        banner.SetTexture(::CreateBitmap(130, 127, 1, 32, nullptr), true);
        // Taken after the icon and texture are set, so that both belong to the baseline.
        const size_t drawing_docked = PnLiveDrawingObjects();

        for (int paint = 0; paint < kPaints; ++paint) {
            // Fill style and alignment together repeat every 48 paints, so the 250 paints at an
            // edge cover each pairing. Paint 300, for example, is at the top edge with style 4 and
            // alignment 0x09.
            if (paint % 250 == 0)
                banner.SetPosition(edges[(paint / 250) % 4]);
            banner.m_nFillStyle = paint % 8;
            banner.m_nIconAlign = alignments[(paint / 8) % 6];
            ::InvalidateRect(banner.GetSafeHwnd(), nullptr, TRUE);
            ::UpdateWindow(banner.GetSafeHwnd());
            if (paint == kPaints / 2)
                heap_at_half = HeapInUse();
            // Checking during the run ends the test soon after a leak begins.
            if (paint % 10000 == 0) {
                ASSERT_EQ(PnLiveDrawingObjects(), drawing_docked) << "after paint " << paint;
            }
        }
        EXPECT_EQ(PnLiveDrawingObjects(), drawing_docked);
        const size_t heap_at_end = HeapInUse();
        // The second half of the run may not need more memory than the first left
        // it holding; a little slack covers allocator bookkeeping.
        EXPECT_LE(heap_at_end, heap_at_half + 256 * 1024)
            << "heap grew from " << heap_at_half << " to " << heap_at_end << " bytes";
        std::printf(
            "soak: %d paints; heap %zu bytes at half, %zu at the end; %zu drawing objects while docked\n",
            kPaints, heap_at_half, heap_at_end, drawing_docked);
    }
    // Destroyed by hand because the host object outlives the counts below.
    host.DestroyWindow();
    EXPECT_EQ(PnLiveObjects(pn::ObjectKind::Window), windows_before - 1);
    EXPECT_EQ(PnLiveDrawingObjects(), drawing_before);
}

} // namespace
