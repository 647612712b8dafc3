// Where the parts of a window's frame lie, from its styles and size alone. The
// hit test, the drawing and the client-area calculation all read this one
// layout, so what is drawn is what is clicked. Rectangles are half-open and in
// window coordinates (0, 0 is the window's top-left corner).
#pragma once

#include <platform/wintypes.h>

namespace pn::user {

enum class FrameKind {
    None,   // no border at all
    Border, // a one-pixel line
    Dialog, // a raised edge and one pixel of face: 3 pixels
    Sizing, // a raised edge and two pixels of face: 4 pixels
    Iconic, // a minimised window: a raised edge round its icon
};

struct FrameLayout {
    FrameKind kind = FrameKind::None;
    int thickness = 0;
    RECT window{};       // 0, 0, width, height
    RECT caption{};      // the caption bar; empty without a caption
    RECT icon{};         // the small icon in the caption; empty without one
    RECT close_button{}; // empty without a system menu
    RECT minimise_button{};
    RECT maximise_button{};
    RECT title{};       // where the title text goes
    RECT client_edge{}; // the outer rectangle of the client and static edges; empty without
    RECT client{};
    // The border sizes the window: a sizing frame that is neither minimised
    // nor maximised. `corner` is how far along each edge from a corner a
    // press takes both edges at once.
    bool sizable = false;
    int corner = 0;
};

// Size of a minimised window: a raised edge round room for the icon. Minimised
// windows line up along the bottom of the screen from its left, kIconicSpacing
// apart, in the order they were minimised.
inline constexpr int kIconicEdge = 2;
inline constexpr int kIconicClient = 36;
inline constexpr int kIconicSize = kIconicClient + 2 * kIconicEdge;
inline constexpr int kIconicSpacing = 8;
// The same at the dots per inch the program sees: a program that declared
// density awareness gets them in proportion.
int iconic_edge();
int iconic_size();
int iconic_spacing();

// The first free place for a window being minimised, in screen coordinates.
POINT iconic_place(HWND window);

// `style` carries WS_MINIMIZE for a minimised window, WS_MAXIMIZE for a
// maximised one.
FrameLayout frame_layout(DWORD style, DWORD ex_style, bool has_icon, int width, int height);
// The hit-test code of a point in window coordinates.
int frame_hit_test(const FrameLayout& layout, POINT point);

} // namespace pn::user
