// The frame's one layout: the hit test and the client area of each kind of
// frame, so that what is drawn is what is clicked.
#include "user/frame_layout.h"

#include <platform/windows.h>

#include <gtest/gtest.h>

namespace {

using pn::user::frame_hit_test;
using pn::user::frame_layout;

// Checks frame_layout and frame_hit_test on plain numbers, without opening a window. A style, an
// extended style, an icon flag and a size go in; the rectangles that come out are compared with
// literal coordinates, and the hit test is then asked about single points of the same layout. The
// client rectangles are also grown back through AdjustWindowRectEx, which ties the layout to the
// window system's own sums.
constexpr DWORD kDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU;

TEST(FrameLayout, HitTestOfADialogFrameWithIcon) {
    // 300 by 200: frame 3, caption bar 3..21, the line under it, client from 22.
    const auto layout = frame_layout(kDialog, WS_EX_DLGMODALFRAME, true, 300, 200);
    struct Case {
        POINT at;
        int expected;
    };
    // Points sit on both sides of an edge, since right and bottom are exclusive: a width of 300
    // less a frame of 3 makes x = 296 the last client column and 297 the first border column. The
    // close button covers x 279 to 294, so 278 and 295 are caption again.
    const Case cases[] = {
        {{-1, 10}, HTNOWHERE}, {{300, 10}, HTNOWHERE}, {{0, 0}, HTBORDER},     {{2, 100}, HTBORDER},
        {{3, 3}, HTSYSMENU},   {{21, 20}, HTSYSMENU},  {{23, 10}, HTCAPTION},  {{150, 21}, HTBORDER},
        {{150, 22}, HTCLIENT}, {{296, 196}, HTCLIENT}, {{297, 100}, HTBORDER}, {{279, 5}, HTCLOSE},
        {{294, 18}, HTCLOSE},  {{295, 18}, HTCAPTION}, {{278, 10}, HTCAPTION},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frame_hit_test(layout, c.at), c.expected) << c.at.x << "," << c.at.y;
    EXPECT_EQ(layout.client.left, 3);
    EXPECT_EQ(layout.client.top, 22);
    EXPECT_EQ(layout.client.right, 297);
    EXPECT_EQ(layout.client.bottom, 197);
}

TEST(FrameLayout, ClientAreaOfEachKindOfFrame) {
    struct Case {
        const char* name;
        DWORD style;
        DWORD ex_style;
        RECT client; // of a 100 by 80 window
    };
    // The top inset is the frame plus the caption with its line: 4 + 19 = 23 for the sizing frame,
    // 3 + 15 = 18 for the tool window. The minimised case keeps the caption style but gets only an
    // edge of 2.
    const Case cases[] = {
        {"no frame", WS_POPUP, 0, {0, 0, 100, 80}},
        {"border", WS_POPUP | WS_BORDER, 0, {1, 1, 99, 79}},
        {"client edge", WS_CHILD, WS_EX_CLIENTEDGE, {2, 2, 98, 78}},
        {"sizing frame and caption", WS_OVERLAPPEDWINDOW, 0, {4, 23, 96, 76}},
        {"tool window caption", kDialog, WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME, {3, 18, 97, 77}},
        {"minimised", kDialog | WS_MINIMIZE, 0, {2, 2, 98, 78}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layout = frame_layout(c.style, c.ex_style, false, 100, 80);
        EXPECT_EQ(layout.client.left, c.client.left);
        EXPECT_EQ(layout.client.top, c.client.top);
        EXPECT_EQ(layout.client.right, c.client.right);
        EXPECT_EQ(layout.client.bottom, c.client.bottom);
        // The window system's own calculation agrees with the layout.
        RECT outer{0, 0, 100, 80};
        // Starts from the client and must grow to the full window: {4, 23, 96, 76} has to become
        // {0, 0, 100, 80}.
        RECT adjusted{c.client.left, c.client.top, c.client.right, c.client.bottom};
        AdjustWindowRectEx(&adjusted, c.style, FALSE, c.ex_style);
        if (!(c.style & WS_MINIMIZE)) {
            EXPECT_EQ(adjusted.left, outer.left);
            EXPECT_EQ(adjusted.top, outer.top);
            EXPECT_EQ(adjusted.right, outer.right);
            EXPECT_EQ(adjusted.bottom, outer.bottom);
        }
    }
}

TEST(FrameLayout, TinyAndMinimisedWindowsHaveNoCaptionParts) {
    // Two frames of 3 need 6 pixels and only 4 exist, so plain subtraction would cross the edges;
    // left must not pass right, nor top pass bottom.
    const auto tiny = frame_layout(kDialog, WS_EX_DLGMODALFRAME, true, 4, 4);
    EXPECT_LE(tiny.client.left, tiny.client.right);
    EXPECT_LE(tiny.client.top, tiny.client.bottom);
    EXPECT_NE(frame_hit_test(tiny, POINT{1, 1}), HTCLIENT);
    EXPECT_EQ(tiny.close_button.right - tiny.close_button.left, 0) << "no room, no button";
    // The caption rectangle is empty here, so HTCAPTION has to come from the minimised state and
    // not from a point lying inside the caption.
    const auto iconic = frame_layout(kDialog | WS_MINIMIZE, 0, true, 40, 40);
    EXPECT_EQ(frame_hit_test(iconic, POINT{20, 20}), HTCAPTION) << "a minimised window moves by any part";
    EXPECT_EQ(iconic.caption.right - iconic.caption.left, 0);
}

} // namespace
