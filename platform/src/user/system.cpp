// System metrics and the system colours: one fixed classic scheme, described in
// platform/user.h. The frame sizes here are the ones the window system draws,
// given at 96 dots per inch and scaled to what a program that declared density
// awareness sees.
#include <array>

#include "display/display.h"
#include "gdi/objects.h"
#include "user/frame_layout.h"
#include "user/window.h"
#include "user/system.h"

namespace pn::user {
namespace {

// One pixel at 96 dots per inch. Both a plain WS_BORDER frame and the extra line of
// WS_EX_STATICEDGE are this wide, so a change here moves the client area under either style.
int border_size() {
    return gdi::scaled_metric(1);
}
int dialog_frame_size() {
    return gdi::scaled_metric(3);
}
// Besides the frame itself, this goes twice (once a side) into SM_CYMINTRACK and the two maximum
// tracking sizes, so those metrics follow a change here.
int sizing_frame_size() {
    return gdi::scaled_metric(4);
}
// Two rings of the line width edges are drawn in (gdi::device_line_width):
// at 1.25 and 1.5 that is not 2 scaled.
int edge_size() {
    return 2 * gdi::scaled_metric(1);
}
int caption_size() {
    return gdi::scaled_metric(19);
}
int small_caption_size() {
    return gdi::scaled_metric(15);
}
int caption_button_size() {
    return gdi::scaled_metric(18);
}
int menu_size() {
    return gdi::scaled_metric(19);
}
int scroll_bar_size() {
    return gdi::scaled_metric(16);
}

// The position is the COLOR_ index, so an entry added, dropped or moved shifts each colour after
// it. Slot 25 is filled to keep COLOR_HOTLIGHT at 26. The array size is fixed at 31: leaving out
// an entry still compiles and leaves black at the end.
const std::array<COLORREF, 31> kColours = {
    RGB(192, 192, 192), // COLOR_SCROLLBAR
    RGB(0, 128, 128),   // COLOR_BACKGROUND
    RGB(0, 0, 128),     // COLOR_ACTIVECAPTION
    RGB(128, 128, 128), // COLOR_INACTIVECAPTION
    RGB(192, 192, 192), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(192, 192, 192), // COLOR_ACTIVEBORDER
    RGB(192, 192, 192), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(0, 0, 128),     // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(192, 192, 192), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),       // COLOR_3DDKSHADOW
    RGB(223, 223, 223), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(181, 181, 181), // 25: unused, as the inactive gradient
    RGB(0, 0, 255),     // COLOR_HOTLIGHT
    RGB(16, 132, 208),  // COLOR_GRADIENTACTIVECAPTION
    RGB(181, 181, 181), // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 0, 128),     // 29: COLOR_MENUHILIGHT
    RGB(192, 192, 192), // 30: COLOR_MENUBAR
};

} // namespace

// Worked example at 96 dots per inch: WS_THICKFRAME with WS_CAPTION and WS_EX_CLIENTEDGE gives an
// edge of 4 + 2 = 6 on the left, right and bottom, and 6 + 19 = 25 at the top.
FrameInsets frame_insets(DWORD style, DWORD ex_style) {
    if (style & WS_MINIMIZE) // a minimised window is its icon in a raised edge
        return FrameInsets{iconic_edge(), iconic_edge(), iconic_edge(), iconic_edge()};
    // One base frame is chosen, the widest first; the extended edges are then added to it.
    // WS_CAPTION contains WS_DLGFRAME, so a captioned window without a sizing border gets the
    // dialog frame, and WS_BORDER counts only when neither of the others applies.
    int edge = 0;
    if (style & WS_THICKFRAME)
        edge = sizing_frame_size();
    else if ((ex_style & WS_EX_DLGMODALFRAME) || (style & WS_DLGFRAME))
        edge = dialog_frame_size();
    else if (style & WS_BORDER)
        edge = border_size();
    if (ex_style & WS_EX_CLIENTEDGE)
        edge += edge_size();
    if (ex_style & WS_EX_STATICEDGE)
        edge += border_size();
    FrameInsets insets{edge, edge, edge, edge};
    insets.top += caption_height(style, ex_style);
    return insets;
}

int caption_height(DWORD style, DWORD ex_style) {
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together. Testing for a non-zero result
    // would give a caption to a window that has only a border.
    if ((style & WS_CAPTION) != WS_CAPTION)
        return 0;
    return (ex_style & WS_EX_TOOLWINDOW) ? small_caption_size() : caption_size();
}

// The result is in the same coordinates as window_rect. With a 4 pixel frame, a window from x =
// 100 to 105 would get a client area from 104 to 101; the right edge is brought back to 104, so
// the width is 0 and not negative.
RECT client_from_window(const RECT& window_rect, DWORD style, DWORD ex_style) {
    const FrameInsets frame = frame_insets(style, ex_style);
    RECT client{window_rect.left + frame.left, window_rect.top + frame.top, window_rect.right - frame.right,
                window_rect.bottom - frame.bottom};
    // A window smaller than its frame has an empty client area at its top left.
    if (client.right < client.left)
        client.right = client.left;
    if (client.bottom < client.top)
        client.bottom = client.top;
    return client;
}

RECT work_area_of(const Window*) {
    const pn::display::Display& screen = pn::display::current();
    const pn::raster::IntRect area = screen.work_area();
    const pn::gdi::Scale scale = pn::gdi::screen_caps().window_scale;
    // Each edge is converted by itself and the size follows from the edges, so the area keeps its
    // offset from the screen's origin.
    RECT logical{scale.logical_edge(area.left), scale.logical_edge(area.top), scale.logical_edge(area.right),
                 scale.logical_edge(area.bottom)};
    // An empty or inverted area falls back to the whole screen. GetSystemMetrics already answers
    // in the program's pixels, so this rectangle needs no conversion.
    if (logical.right <= logical.left || logical.bottom <= logical.top)
        logical = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return logical;
}

} // namespace pn::user

using namespace pn::user;

// Only SPI_GETWORKAREA is answered, and param must then point to a RECT. Any other action, or a
// null param, returns FALSE and writes nothing.
BOOL SystemParametersInfoA(UINT action, UINT, void* param, UINT) {
    if (action != SPI_GETWORKAREA || param == nullptr)
        return FALSE;
    *static_cast<RECT*>(param) = work_area_of(nullptr);
    return TRUE;
}

// Sizes are worked out again on each call, so an answer kept from before SetProcessDPIAware may no
// longer match. An index not listed gives 0.
int GetSystemMetrics(int index) {
    pn::display::current(); // the screen is published once a display exists
    const pn::gdi::ScreenCaps& caps = pn::gdi::screen_caps();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
        return caps.width;
    case SM_CYSCREEN:
        return caps.height;
    case SM_CYFULLSCREEN:
        return caps.height - caption_size();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return scroll_bar_size();
    case SM_CYCAPTION:
        return caption_size();
    case SM_CYSMCAPTION:
        return small_caption_size();
    case SM_CXBORDER:
    case SM_CYBORDER:
        return border_size();
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return dialog_frame_size();
    case SM_CXFRAME:
    case SM_CYFRAME:
        return sizing_frame_size();
    case SM_CXEDGE:
    case SM_CYEDGE:
        return edge_size();
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return pn::gdi::scaled_metric(pn::gdi::kSystemIconSize);
    case SM_CXSMICON:
    case SM_CYSMICON:
        return pn::gdi::scaled_metric(pn::gdi::kSmallIconSize);
    case SM_CYMENU:
        return menu_size();
    case SM_CXSIZE:
    case SM_CYSIZE:
        return caption_button_size();
    case SM_CXMIN:
    case SM_CXMINTRACK:
        return pn::gdi::scaled_metric(112);
    case SM_CYMIN:
    case SM_CYMINTRACK:
        // At 96 dots per inch this is 19 + 2 * 4 = 27: the caption between the upper and lower
        // sizing frames, with no height left for a client area.
        return caption_size() + 2 * sizing_frame_size();
    case SM_CXMINIMIZED:
    case SM_CYMINIMIZED:
        return iconic_size();
    case SM_CXMAXTRACK:
        // Leaves room for a sizing frame beyond both screen edges: 1024 + 2 * 4 = 1032 on a screen
        // 1024 wide at 96 dots per inch.
        return caps.width + 2 * sizing_frame_size();
    case SM_CYMAXTRACK:
        return caps.height + 2 * sizing_frame_size();
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        // Returned as it stands at any density, unlike the sizes around it.
        return 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return pn::gdi::scaled_metric(13);
    default:
        return 0;
    }
}

DWORD GetSysColor(int index) {
    // An index out of range gives 0, which is also RGB black, so the caller can't tell the two
    // apart.
    if (index < 0 || index >= static_cast<int>(kColours.size()))
        return 0;
    return kColours[static_cast<size_t>(index)];
}

BOOL SetProcessDPIAware() {
    // The flag has to change before the screen is published again; in the other order the screen
    // would be published under the old setting.
    pn::gdi::set_density_aware(true);
    pn::display::publish_screen(pn::display::current());
    return TRUE;
}

BOOL IsProcessDPIAware() {
    return pn::gdi::density_aware() ? TRUE : FALSE;
}

UINT GetDoubleClickTime() {
    return 500;
}

BOOL MessageBeep(UINT) {
    return TRUE;
}
