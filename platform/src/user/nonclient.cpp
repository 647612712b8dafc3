// The plain non-client frame: hit testing and drawing of borders, dialog and
// sizing frames, 3D client edges and the caption with its close button. The
// frame is drawn straight onto the top-level surface, cut to the window's
// visible part, without a device context.
#include <algorithm>

#include "user/window.h"

namespace pn::user {
namespace {

// Carries the target and the cutting area for a run of drawing calls, so that callers work in
// window coordinates alone. The surface is borrowed, and `clip` must lie within it because the
// rows are written through raw pointers.
struct Painter {
    raster::Surface* surface = nullptr;
    RECT clip{}; // surface coordinates
    POINT origin{}; // the window's top-left on the surface

    // `rect` is in window coordinates, half-open.
    void fill(const RECT& rect, COLORREF colour) const {
        // The rectangle is moved to surface coordinates before it is cut, because `clip` is
        // already in them.
        const RECT area = rect_intersect(rect_offset(rect, origin.x, origin.y), clip);
        if (rect_empty(area))
            return;
        const uint32_t pixel = raster::pixel_from_colorref(colour);
        for (LONG y = area.top; y < area.bottom; ++y)
            std::fill(surface->row(y) + area.left, surface->row(y) + area.right, pixel);
    }
    // A one-pixel line on each side: `top_left` on the left and top, `bottom_right`
    // on the right and bottom.
    void frame(const RECT& r, COLORREF top_left, COLORREF bottom_right) const {
        // The top and left lines stop one pixel short, so the top-right and bottom-left corners
        // take the `bottom_right` colour. For a 10 by 10 rectangle the top line covers x 0 to 8
        // and the bottom line x 0 to 9.
        fill(RECT{r.left, r.top, r.right - 1, r.top + 1}, top_left);
        fill(RECT{r.left, r.top, r.left + 1, r.bottom - 1}, top_left);
        fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottom_right);
        fill(RECT{r.right - 1, r.top, r.right, r.bottom}, bottom_right);
    }
};

RECT shrink(const RECT& r, int by) {
    return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

// Width of the outermost frame, taken from the strongest style present. The order matters:
// WS_CAPTION contains both WS_BORDER and WS_DLGFRAME, so testing WS_BORDER first would give
// captioned windows the thin border.
int outer_edge(DWORD style, DWORD ex_style) {
    if (style & WS_THICKFRAME)
        return GetSystemMetrics(SM_CXFRAME);
    if ((ex_style & WS_EX_DLGMODALFRAME) || (style & WS_DLGFRAME))
        return GetSystemMetrics(SM_CXDLGFRAME);
    if (style & WS_BORDER)
        return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

// Window coordinates of the caption bar and its close button.
RECT caption_rect(const Window* window, int width) {
    const int edge = outer_edge(window->style, window->ex_style);
    const int height = caption_height(window->style, window->ex_style);
    // The bar is one row shorter than the caption height; paint_frame fills that last row with the
    // face colour. With an edge of 4 and a caption height of 19, the bar takes rows 4 to 21 and
    // row 22 separates it from what follows.
    return RECT{edge, edge, width - edge, edge + height - 1};
}

// Shared by hit_test and paint_frame, so the area that answers to the mouse is the button that is
// drawn. Metrics of 18 by 18 give a button of 16 by 14, two pixels in from the bar's top and
// right.
RECT close_button_rect(const RECT& caption) {
    const int button_width = GetSystemMetrics(SM_CXSIZE) - 2;
    const int button_height = GetSystemMetrics(SM_CYSIZE) - 4;
    return RECT{caption.right - 2 - button_width, caption.top + 2, caption.right - 2, caption.top + 2 + button_height};
}

} // namespace

LRESULT hit_test(Window* window, POINT screen_point) {
    const RECT outer = window_rect_on_screen(window);
    if (!rect_contains(outer, screen_point))
        return HTNOWHERE;
    if (rect_contains(client_rect_on_screen(window), screen_point))
        return HTCLIENT;
    // From here on the point is relative to the window's corner, as caption_rect and the edge
    // tests expect.
    const POINT p{screen_point.x - outer.left, screen_point.y - outer.top};
    const int width = rect_width(outer);
    const int height = rect_height(outer);
    if (caption_height(window->style, window->ex_style) > 0) {
        const RECT caption = caption_rect(window, width);
        if (rect_contains(caption, p)) {
            // Without WS_SYSMENU the whole bar is plain caption, just as paint_frame draws no
            // button then.
            if (window->style & WS_SYSMENU) {
                if (rect_contains(close_button_rect(caption), p))
                    return HTCLOSE;
                if (p.x < caption.left + GetSystemMetrics(SM_CXSMICON) + 2)
                    return HTSYSMENU;
            }
            return HTCAPTION;
        }
    }
    if (window->style & WS_THICKFRAME) {
        const int edge = GetSystemMetrics(SM_CXFRAME);
        // Corner zones reach a caption's height along each side, which makes them easier to grab
        // than the frame's thickness alone. With an edge of 4, a corner of 19 and a width of 200,
        // the point (10, 2) is top-left while (100, 2) is top.
        const int corner = GetSystemMetrics(SM_CYCAPTION);
        const bool left = p.x < edge;
        const bool right = p.x >= width - edge;
        const bool top = p.y < edge;
        const bool bottom = p.y >= height - edge;
        if (left || right || top || bottom) {
            const bool near_left = p.x < corner;
            const bool near_right = p.x >= width - corner;
            const bool near_top = p.y < corner;
            const bool near_bottom = p.y >= height - corner;
            // Corners are tested before plain sides, since a point in a corner zone also lies on a
            // side. In a window so small that the zones overlap, the earlier test wins.
            if ((top && near_left) || (left && near_top))
                return HTTOPLEFT;
            if ((top && near_right) || (right && near_top))
                return HTTOPRIGHT;
            if ((bottom && near_left) || (left && near_bottom))
                return HTBOTTOMLEFT;
            if ((bottom && near_right) || (right && near_bottom))
                return HTBOTTOMRIGHT;
            return left ? HTLEFT : right ? HTRIGHT : top ? HTTOP : HTBOTTOM;
        }
    }
    // Left over are frames that cannot be sized, inner edges and the row under the caption bar.
    return HTBORDER;
}

// Draws from the outside inwards. `r` is what remains inside the parts already drawn, so each step
// must shrink it before the next; `active` affects only the caption's colour.
void paint_frame(Window* window, bool active) {
    Window* top = top_level_of(window);
    if (!top || !top->surface_view || !top->surface_view->pixels || !is_really_visible(window))
        return;
    Painter painter{top->surface_view.get(), visible_part_on_surface(window, true), origin_on_surface(window, true)};
    const int width = rect_width(window->window_rect);
    const int height = rect_height(window->window_rect);
    RECT r{0, 0, width, height};
    const DWORD style = window->style;
    const DWORD ex_style = window->ex_style;

    const int edge = outer_edge(style, ex_style);
    // The style tests keep a dialog or sizing frame out of this branch even if its metric equals
    // the thin border's width.
    if (edge == GetSystemMetrics(SM_CXBORDER) && !(style & WS_THICKFRAME) && !(ex_style & WS_EX_DLGMODALFRAME) &&
        !(style & WS_DLGFRAME)) {
        painter.frame(r, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
        r = shrink(r, 1);
    } else if (edge > 0) {
        // A raised edge, then the face colour for the rest of the frame.
        painter.frame(r, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        painter.frame(shrink(r, 1), GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        // The first two rings are the raised edge, so an edge of 4 leaves rings 2 and 3 to fill.
        for (int i = 2; i < edge; ++i)
            painter.frame(shrink(r, i), GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE));
        r = shrink(r, edge);
    }

    const int caption = caption_height(style, ex_style);
    if (caption > 0) {
        const RECT bar = caption_rect(window, width);
        painter.fill(bar, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        painter.fill(RECT{bar.left, bar.bottom, bar.right, bar.bottom + 1}, GetSysColor(COLOR_BTNFACE));
        if (style & WS_SYSMENU) {
            const RECT button = close_button_rect(bar);
            painter.fill(button, GetSysColor(COLOR_BTNFACE));
            painter.frame(button, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
            painter.frame(shrink(button, 1), GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW));
            // The cross: two diagonals of the button's inner square.
            const int size = std::min(rect_width(button), rect_height(button)) - 8;
            // A button of 16 by 14 gives a cross of size 6, starting 5 pixels from the left and 4
            // from the top.
            const int x0 = button.left + (rect_width(button) - size) / 2;
            const int y0 = button.top + (rect_height(button) - size) / 2;
            for (int i = 0; i < size; ++i) {
                // Each row gets a two-pixel run per diagonal. At size 6, row 0 covers x0 to x0 + 1
                // and x0 + 4 to x0 + 5; by row 5 the runs have crossed over, to x0 + 5 to x0 + 6
                // and x0 - 1 to x0.
                painter.fill(RECT{x0 + i, y0 + i, x0 + i + 2, y0 + i + 1}, GetSysColor(COLOR_BTNTEXT));
                painter.fill(RECT{x0 + size - 2 - i, y0 + i, x0 + size - i, y0 + i + 1}, GetSysColor(COLOR_BTNTEXT));
            }
        }
        // Moves past the bar and its separating row, so that the inner edges enclose only the area
        // below the caption.
        r.top += caption;
    }

    if (ex_style & WS_EX_CLIENTEDGE) {
        // Dark on the top left and light on the bottom right, the reverse of the outer frame,
        // makes the client area look sunken.
        painter.frame(r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        painter.frame(shrink(r, 1), GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
        r = shrink(r, 2);
    }
    if (ex_style & WS_EX_STATICEDGE)
        painter.frame(r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));

    // Reports the window's whole visible part as changed, in surface coordinates, rather than the
    // separate strips drawn.
    add_dirty(top, painter.clip);
}

} // namespace pn::user
