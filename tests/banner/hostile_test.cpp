// Fields a host may write with any value: whatever they hold, a paint finishes,
// leaves nothing behind and hands the context back as it came.
#include <climits>

#include <platform/diagnostics.h>

#include "banner_host.h"
#include "bands.h"
#include "canvas.h"
#include "icons.h"

namespace {

using namespace test;

HICON MakeIcon(int size) {
    return test::make_blank_icon(size, size);
}

// A name for the trace and a function that spoils the fields. A plain function pointer is enough
// because the lambdas capture nothing.
struct Hostile {
    const char* name;
    void (*apply)(TQPennoraWnd&);
};

const Hostile kHostile[] = {
    {"edge offsets at the top of the range",
     [](TQPennoraWnd& b) {
         // Adding any positive coordinate to INT_MAX overflows an int.
         b.m_ptEdgeOffset = {INT_MAX, INT_MAX};
     }},
    {"edge offsets at the bottom of the range",
     [](TQPennoraWnd& b) {
         // INT_MIN has no positive counterpart, so negating it overflows as well.
         b.m_ptEdgeOffset = {INT_MIN, INT_MIN};
     }},
    {"caption offsets at both ends",
     [](TQPennoraWnd& b) {
         b.m_ptCaptionOffset = {INT_MIN, INT_MAX};
     }},
    {"font heights at the ends",
     [](TQPennoraWnd& b) {
         // A negative lfHeight asks for a character height by its absolute value, and INT_MIN has
         // none that fits an int.
         b.m_lfTitle.lfHeight = INT_MIN;
         b.m_lfCaption.lfHeight = INT_MAX;
     }},
    {"an icon size out of all proportion",
     [](TQPennoraWnd& b) { b.m_bmIcon.bmWidth = b.m_bmIcon.bmHeight = INT_MIN; }},
    {"a huge icon size", [](TQPennoraWnd& b) { b.m_bmIcon.bmWidth = b.m_bmIcon.bmHeight = INT_MAX; }},
    {"every flag",
     [](TQPennoraWnd& b) {
         // With every bit set the order of the rules decides: flat comes first among the fills.
         b.m_nFillStyle = -1;
         b.m_nIconAlign = UINT_MAX;
         b.m_nPosition = UINT_MAX;
     }},
    {"every byte in the texts",
     [](TQPennoraWnd& b) {
         // Four rounds of the bytes 1 to 255 give 1020 characters. Zero is left out because
         // c_str() would end the text there.
         std::string bytes;
         for (int round = 0; round < 4; ++round)
             for (int c = 1; c < 256; ++c)
                 bytes += static_cast<char>(c);
         b.m_strTitle = bytes.c_str();
         b.m_strCaption = bytes.c_str();
     }},
    {"a stale texture",
     [](TQPennoraWnd& b) {
         HBITMAP texture = ::CreateBitmap(4, 4, 1, 32, nullptr);
         ::DeleteObject(texture);
         // Only the handle's number is left after the deletion; the texture style below makes the
         // paint try to use it.
         b.m_hTexture = texture;
         b.m_nFillStyle = TQPennoraWnd::FILL_TEXTURE;
     }},
};

TEST(HostileFields, PaintsFinishAndLeaveNothingBehind) {
    HICON icon = MakeIcon(32);
    for (UINT edge :
         {TQPennoraWnd::POS_LEFT, TQPennoraWnd::POS_TOP, TQPennoraWnd::POS_RIGHT, TQPennoraWnd::POS_BOTTOM}) {
        // Each entry gets a new host and banner, so the effects of two entries never mix.
        for (const Hostile& h : kHostile) {
            SCOPED_TRACE(testing::Message() << h.name << ", edge " << edge);
            CHostWnd host;
            ASSERT_TRUE(host.CreateHost(100, 100, 300, 200));
            {
                TQPennoraWnd banner;
                ASSERT_TRUE(banner.AttachToParent(&host, edge, 1));
                banner.SetBannerIcon(icon, TQPennoraWnd::ALIGN_LEFT | TQPennoraWnd::ALIGN_CENTER, false);
                // Painting left over from docking and setting the icon is finished first, so the
                // count below is compared only with the paint of the spoiled fields.
                PnRunUntilIdle();
                h.apply(banner);
                const size_t objects = PnLiveDrawingObjects();
                banner.Invalidate(TRUE);
                PnRunUntilIdle();
                EXPECT_EQ(PnLiveDrawingObjects(), objects);

                // The same fields are now drawn on a context the test owns, whose state can be
                // read afterwards.
                Canvas canvas(60, 60);
                CDC* dc = canvas.cdc();
                dc->SetBkMode(OPAQUE);
                // Unlike GDI's default black, so resetting the colour to the default instead of
                // restoring it would fail.
                dc->SetTextColor(RGB(1, 2, 3));
                const HGDIOBJ font = ::GetCurrentObject(dc->m_hDC, OBJ_FONT);
                // A second baseline, because the canvas holds drawing objects of its own.
                const size_t withCanvas = PnLiveDrawingObjects();
                banner.DrawBackground(dc, canvas.rect());
                banner.DrawBannerText(dc, canvas.rect());
                EXPECT_EQ(dc->GetBkMode(), OPAQUE);
                EXPECT_EQ(dc->GetTextColor(), RGB(1, 2, 3));
                EXPECT_EQ(::GetCurrentObject(dc->m_hDC, OBJ_FONT), font);
                EXPECT_EQ(PnLiveDrawingObjects(), withCanvas);
            }
            host.DestroyWindow();
        }
    }
    ::DestroyIcon(icon);
}

} // namespace
