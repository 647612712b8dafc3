// The frame's geometry. Sizes follow the system metrics that GetSystemMetrics
// reports: border 1, dialog frame 3, sizing frame 4, client edge 2, static edge
// 1, caption 19 (an 18-pixel bar and a 1-pixel line under it), caption buttons
// 16 by 14, small icon 16.
#include "gdi/objects.h"
#include "user/frame_layout.h"

#include "gdi/objects.h"
#include "user/window.h"
#include "user/system.h"

#include <algorithm>
#include <vector>

#include <platform/user.h>

namespace pn::user {

namespace {

// The line under the caption bar. frame_layout takes it off the caption height to get the bar, so
// a 19-pixel caption gives an 18-pixel bar and the line stays outside the caption rectangle.
int caption_line() {
    return gdi::scaled_metric(1);
}
int button_width() {
    return gdi::scaled_metric(16);
}
int button_height() {
    return gdi::scaled_metric(14);
}
int small_icon() {
    return gdi::scaled_metric(gdi::kSmallIconSize);
}

// The caption's small gaps, as the frame's sizes: scaled for a program that
// declared density awareness.
int gap(int pixels_at_96) {
    return gdi::scaled_metric(pixels_at_96);
}

// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; a plain non-zero
// test would take a window with only a border for a captioned one.
bool has_caption(DWORD style) {
    return (style & WS_CAPTION) == WS_CAPTION;
}

// The order decides where styles overlap. WS_MINIMIZE wins over the border the window has when
// restored, and a captioned window without WS_THICKFRAME comes out as Dialog, not Border, because
// WS_CAPTION includes WS_DLGFRAME.
FrameKind kind_of(DWORD style, DWORD ex_style) {
    if (style & WS_MINIMIZE)
        return FrameKind::Iconic;
    if (style & WS_THICKFRAME)
        return FrameKind::Sizing;
    if ((style & WS_DLGFRAME) || (ex_style & WS_EX_DLGMODALFRAME))
        return FrameKind::Dialog;
    if (style & WS_BORDER)
        return FrameKind::Border;
    return FrameKind::None;
}

int thickness_of(FrameKind kind) {
    switch (kind) {
    case FrameKind::Border:
        return gdi::scaled_metric(1);
    case FrameKind::Dialog:
        return gdi::scaled_metric(3);
    case FrameKind::Sizing:
        return gdi::scaled_metric(4);
    case FrameKind::Iconic:
        return iconic_edge();
    case FrameKind::None:
        break;
    }
    return 0;
}

// The two edges add up: a window with both styles gets 2 + 1 = 3 pixels at 96 dots per inch.
int client_edge_of(DWORD ex_style) {
    return ((ex_style & WS_EX_CLIENTEDGE) ? GetSystemMetrics(SM_CXEDGE) : 0) +
           ((ex_style & WS_EX_STATICEDGE) ? gdi::scaled_metric(1) : 0);
}

// Right and bottom are outside, so neighbouring parts never both claim a point, and an empty RECT,
// which stands for an absent part, contains none.
bool inside(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// What iconic_place hands to its EnumWindows callback through the LPARAM: the window to skip, and
// the screen rectangles of the other minimised windows.
struct IconicSearch {
    HWND moving;
    std::vector<RECT> taken;
};

// Which edge or corner of a sizing border a point on the border lies on.
int sizing_hit(const FrameLayout& layout, POINT point) {
    const int width = layout.window.right;
    const int height = layout.window.bottom;
    const int t = layout.thickness;
    // Half the window is the most a corner may reach, so opposite corners don't overlap. With a
    // reach of 23 and a width of 30 the left corner takes x below 15 and the right one the rest.
    const int corner = std::min({layout.corner, width / 2, height / 2});
    const bool left = point.x < t;
    const bool right = point.x >= width - t;
    const bool top = point.y < t;
    const bool bottom = point.y >= height - t;
    // Near a corner, the border on either side of it takes both edges.
    const bool near_left = point.x < corner;
    const bool near_right = point.x >= width - corner;
    const bool near_top = point.y < corner;
    const bool near_bottom = point.y >= height - corner;
    // Corners are tested before plain edges, which would otherwise claim these points. With a
    // border of 4 and a reach of 23 in a large window, (10, 2) is the top-left corner and (40, 2)
    // the top edge.
    if ((top && near_left) || (left && near_top))
        return HTTOPLEFT;
    if ((top && near_right) || (right && near_top))
        return HTTOPRIGHT;
    if ((bottom && near_left) || (left && near_bottom))
        return HTBOTTOMLEFT;
    if ((bottom && near_right) || (right && near_bottom))
        return HTBOTTOMRIGHT;
    if (left)
        return HTLEFT;
    if (right)
        return HTRIGHT;
    if (top)
        return HTTOP;
    if (bottom)
        return HTBOTTOM;
    return HTBORDER; // between the border and the client: the client edge
}

} // namespace

int iconic_edge() {
    return gdi::scaled_metric(kIconicEdge);
}
// Edge and inside are scaled separately, so the edge here is the very thickness the layout uses
// for an iconic window. Unscaled, 36 + 2 * 2 = 40.
int iconic_size() {
    return gdi::scaled_metric(kIconicClient) + 2 * iconic_edge();
}
int iconic_spacing() {
    return gdi::scaled_metric(kIconicSpacing);
}

// Collects the visible minimised top-level windows, then tries places from the left along one row
// until none of them overlaps. The window itself is skipped, so its own rectangle never blocks a
// place.
POINT iconic_place(HWND window) {
    IconicSearch search{window, {}};
    EnumWindows(
        [](HWND other, LPARAM value) -> BOOL {
            auto* found = reinterpret_cast<IconicSearch*>(value);
            RECT rect{};
            if (other != found->moving && IsIconic(other) && IsWindowVisible(other) &&
                GetWindowRect(other, &rect))
                found->taken.push_back(rect);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    const int size = iconic_size(), spacing = iconic_spacing();
    const int bottom_row = GetSystemMetrics(SM_CYSCREEN) - size - spacing;
    for (int slot = 0;; ++slot) {
        // With size 40 and spacing 8 the slots start at x = 8, 56, 104. The row doesn't wrap, so
        // later slots can lie beyond the right of the screen.
        const POINT place{spacing + slot * (size + spacing), bottom_row};
        const bool free = std::none_of(search.taken.begin(), search.taken.end(), [&](const RECT& rect) {
            return rect.left < place.x + size && place.x < rect.right && rect.top < place.y + size &&
                   place.y < rect.bottom;
        });
        // The slot limit ends the search even if everything tried is taken; the place returned
        // then may overlap another window.
        if (free || slot > 4096)
            return place;
    }
}

// Works from its arguments and the system metrics, without a window handle. Parts that don't apply
// keep their empty rectangles, which the hit test relies on.
FrameLayout frame_layout(DWORD style, DWORD ex_style, bool has_icon, int width, int height) {
    const bool iconic = (style & WS_MINIMIZE) != 0;
    FrameLayout layout;
    width = std::max(width, 0);
    height = std::max(height, 0);
    layout.kind = kind_of(style, ex_style);
    layout.thickness = thickness_of(layout.kind);
    layout.window = RECT{0, 0, width, height};
    const int t = layout.thickness;
    layout.sizable = layout.kind == FrameKind::Sizing && !(style & WS_MAXIMIZE);
    // Uses the height of an ordinary caption whatever the window's own style, so a sizing frame
    // without a caption has corners that reach just as far.
    layout.corner = caption_height(WS_CAPTION, 0) + t;
    if (!iconic && has_caption(style)) {
        const int bar = caption_height(style, ex_style) - caption_line();
        layout.caption = RECT{t, t, std::max(t, width - t), std::min(height, t + bar)};
        int text_left = layout.caption.left + gap(3);
        if (has_icon && (style & WS_SYSMENU)) {
            layout.icon =
                RECT{layout.caption.left + gap(2), layout.caption.top + gap(1),
                     layout.caption.left + gap(2) + small_icon(), layout.caption.top + gap(1) + small_icon()};
            text_left = layout.icon.right + gap(3);
        }
        int text_right = layout.caption.right - gap(3);
        // Buttons are placed from the right edge inwards. In a 200-pixel window with a frame of 4,
        // the caption ends at 196, close spans 178 to 194, maximise 160 to 176, minimise 144 to
        // 160, and the title stops at 141.
        if (style & WS_SYSMENU) {
            const int top = layout.caption.top + gap(2);
            int right = layout.caption.right - gap(2);
            layout.close_button = RECT{right - button_width(), top, right, top + button_height()};
            right = layout.close_button.left - gap(2);
            // Either box style lays out both buttons, side by side without a gap.
            if (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
                layout.maximise_button = RECT{right - button_width(), top, right, top + button_height()};
                layout.minimise_button = RECT{layout.maximise_button.left - button_width(), top,
                                              layout.maximise_button.left, top + button_height()};
                right = layout.minimise_button.left;
            }
            text_right = right - gap(3);
        }
        layout.title =
            RECT{text_left, layout.caption.top, std::max(text_left, text_right), layout.caption.bottom};
        // A caption too narrow for a part leaves it out rather than drawing it
        // over the frame.
        for (RECT* part : {&layout.icon, &layout.close_button, &layout.minimise_button,
                           &layout.maximise_button, &layout.title}) {
            if (part->left < layout.caption.left || part->right > layout.caption.right ||
                part->bottom > layout.caption.bottom)
                *part = RECT{};
        }
    }
    const FrameInsets insets = frame_insets(style, ex_style);
    const int edge = iconic ? 0 : client_edge_of(ex_style);
    // Insets larger than the window give an empty client area, not an inverted one: width 5 with
    // insets of 4 on each side makes left and right both 4.
    layout.client = RECT{std::min(insets.left, width), std::min(insets.top, height),
                         std::max(std::min(insets.left, width), width - insets.right),
                         std::max(std::min(insets.top, height), height - insets.bottom)};
    if (edge > 0) {
        // The edge lies outside the client area, so its outer rectangle is the client's grown by
        // the edge width on all sides.
        layout.client_edge = RECT{layout.client.left - edge, layout.client.top - edge,
                                  layout.client.right + edge, layout.client.bottom + edge};
    }
    return layout;
}

// The first match wins, so the order matters: buttons and icon lie inside the caption and must be
// asked before it, and the border gets only what no other part claimed.
int frame_hit_test(const FrameLayout& layout, POINT point) {
    if (!inside(layout.window, point))
        return HTNOWHERE;
    if (layout.kind == FrameKind::Iconic)
        return HTCAPTION; // a minimised window is moved by any part of it
    if (inside(layout.client, point))
        return HTCLIENT;
    if (inside(layout.close_button, point))
        return HTCLOSE;
    if (inside(layout.minimise_button, point))
        return HTMINBUTTON;
    if (inside(layout.maximise_button, point))
        return HTMAXBUTTON;
    // The icon answers over the caption's whole height, so it is easy to hit.
    if (layout.icon.right > layout.icon.left &&
        inside(RECT{layout.caption.left, layout.caption.top, layout.icon.right + 1, layout.caption.bottom},
               point))
        return HTSYSMENU;
    if (inside(layout.caption, point))
        return HTCAPTION;
    if (layout.sizable)
        return sizing_hit(layout, point);
    return HTBORDER;
}

} // namespace pn::user
