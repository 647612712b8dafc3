// The 3D look of the standard controls: edges of two one-pixel rings (outer
// and inner), each lit from the top left, and the frame controls built on them
// (push buttons, check boxes, radio buttons, the caption's close button, scroll
// arrows), all in the system colours.
#include <algorithm>

#include <platform/gdi.h>

#include "gdi/dc.h"
#include "gdi/draw_internal.h"
#include "gdi/objects.h"

namespace pn::gdi {
namespace {

void fill(DeviceContext& dc, LONG left, LONG top, LONG right, LONG bottom, COLORREF colour) {
    if (right > left && bottom > top)
        fill_clipped(dc, dc.to_surface(left, top, right, bottom), colour);
}

// One ring of the edge: the top and left sides in one colour, the bottom and
// right sides in another; the bottom-right colour takes the two far corners.
void ring(DeviceContext& dc, RECT& rect, UINT sides, COLORREF top_left, COLORREF bottom_right) {
    if (sides & BF_TOP)
        fill(dc, rect.left, rect.top, rect.right - ((sides & BF_RIGHT) ? 1 : 0), rect.top + 1, top_left);
    if (sides & BF_LEFT)
        fill(dc, rect.left, rect.top, rect.left + 1, rect.bottom - ((sides & BF_BOTTOM) ? 1 : 0), top_left);
    if (sides & BF_BOTTOM)
        fill(dc, rect.left, rect.bottom - 1, rect.right, rect.bottom, bottom_right);
    if (sides & BF_RIGHT)
        fill(dc, rect.right - 1, rect.top, rect.right, rect.bottom, bottom_right);
    if (sides & BF_LEFT)
        ++rect.left;
    if (sides & BF_TOP)
        ++rect.top;
    if (sides & BF_RIGHT)
        --rect.right;
    if (sides & BF_BOTTOM)
        --rect.bottom;
}

struct RingColours {
    COLORREF top_left;
    COLORREF bottom_right;
};

RingColours outer_colours(UINT edge, UINT flags) {
    if (flags & BF_MONO)
        return {system_colour(COLOR_WINDOWFRAME), system_colour(COLOR_WINDOWFRAME)};
    if (flags & BF_FLAT)
        return {system_colour(COLOR_3DSHADOW), system_colour(COLOR_3DSHADOW)};
    if (edge & BDR_RAISEDOUTER)
        return {system_colour((flags & BF_SOFT) ? COLOR_3DHILIGHT : COLOR_3DLIGHT),
                system_colour(COLOR_3DDKSHADOW)};
    return {system_colour(COLOR_3DSHADOW), system_colour(COLOR_3DHILIGHT)};
}

RingColours inner_colours(UINT edge, UINT flags) {
    if (flags & BF_MONO)
        return {system_colour(COLOR_WINDOW), system_colour(COLOR_WINDOW)};
    if (flags & BF_FLAT)
        return {system_colour(COLOR_3DFACE), system_colour(COLOR_3DFACE)};
    if (edge & BDR_RAISEDINNER)
        return {system_colour((flags & BF_SOFT) ? COLOR_3DLIGHT : COLOR_3DHILIGHT),
                system_colour(COLOR_3DSHADOW)};
    return {system_colour(COLOR_3DDKSHADOW), system_colour(COLOR_3DLIGHT)};
}

bool draw_edge(DeviceContext& dc, RECT& rect, UINT edge, UINT flags) {
    RECT inside = rect;
    const UINT sides = flags & BF_RECT;
    if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
        const RingColours colours = outer_colours(edge, flags);
        ring(dc, inside, sides, colours.top_left, colours.bottom_right);
    }
    if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
        const RingColours colours = inner_colours(edge, flags);
        ring(dc, inside, sides, colours.top_left, colours.bottom_right);
    }
    if (flags & BF_MIDDLE)
        fill(dc, inside.left, inside.top, inside.right, inside.bottom,
             system_colour((flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE));
    if (flags & BF_ADJUST)
        rect = inside;
    return true;
}

// The largest centred square inside rect.
RECT square_in(const RECT& rect) {
    const LONG size = std::min(rect.right - rect.left, rect.bottom - rect.top);
    const LONG left = rect.left + (rect.right - rect.left - size) / 2;
    const LONG top = rect.top + (rect.bottom - rect.top - size) / 2;
    return {left, top, left + size, top + size};
}

// Rows of a 12 by 12 radio button: each character names the colour of one
// pixel ('.' leaves it alone).
constexpr const char* kRadioPicture[12] = {
    "....SSSS....", "..SSKKKKSS..", ".SKKWWWWKKH.", ".SKWWWWWWLH.", "SKWWWWWWWWLH", "SKWWWWWWWWLH",
    "SKWWWWWWWWLH", "SKWWWWWWWWLH", ".SKWWWWWWLH.", ".SLLWWWWLLH.", "..HHLLLLHH..", "....HHHH....",
};

// A glyph's size, given at 96 dots per inch, at the dots per inch the program
// sees: a program that declared density awareness gets glyphs that grow with
// its text; any other draws them as they are (and is shown scaled).
LONG at_density(LONG pixels) {
    return scaled_metric(static_cast<int>(pixels));
}

void draw_picture(DeviceContext& dc, LONG left, LONG top, const char* const* rows, int count, bool pushed) {
    for (int y = 0; y < count; ++y)
        for (int x = 0; rows[y][x]; ++x) {
            COLORREF colour;
            switch (rows[y][x]) {
            case 'S':
                colour = system_colour(COLOR_3DSHADOW);
                break;
            case 'K':
                colour = system_colour(COLOR_3DDKSHADOW);
                break;
            case 'H':
                colour = system_colour(COLOR_3DHILIGHT);
                break;
            case 'L':
                colour = system_colour(COLOR_3DLIGHT);
                break;
            case 'W':
                colour = system_colour(pushed ? COLOR_3DFACE : COLOR_WINDOW);
                break;
            default:
                continue;
            }
            fill(dc, left + at_density(x), top + at_density(y), left + at_density(x + 1),
                 top + at_density(y + 1), colour);
        }
}

void draw_check_mark(DeviceContext& dc, const RECT& box, COLORREF colour) {
    // A 7 by 7 tick, three pixels thick, centred in the box.
    const LONG left = box.left + (box.right - box.left - at_density(7)) / 2;
    const LONG top = box.top + (box.bottom - box.top - at_density(7)) / 2;
    for (int x = 0; x < 7; ++x) {
        const int column_top = x < 3 ? 2 + x : 4 - (x - 2);
        fill(dc, left + at_density(x), top + at_density(column_top), left + at_density(x + 1),
             top + at_density(column_top + 3), colour);
    }
}

// The caption and scroll glyphs are laid out on the 96-dpi button (16 by 14 for
// the caption, 16 by 16 for a scroll arrow) and grow in proportion with the
// button they are drawn on, so an enlarged button keeps the same shapes rather
// than a block-scaled copy of the small ones.
LONG grown(LONG pixels_at_96, LONG extent, LONG extent_at_96) {
    return std::max<LONG>(1, (pixels_at_96 * extent * 2 + extent_at_96) / (extent_at_96 * 2));
}

// The close box's cross: two diagonal strokes, `thickness` wide, crossing in the
// middle; 8 by 7 with strokes of 2 on the 16 by 14 button.
void draw_cross(DeviceContext& dc, LONG left, LONG top, LONG rows, LONG thickness, COLORREF colour) {
    for (LONG row = 0; row < rows; ++row) {
        fill(dc, left + row, top + row, left + row + thickness, top + row + 1, colour);
        const LONG back = rows - 1 - row;
        fill(dc, left + back, top + row, left + back + thickness, top + row + 1, colour);
    }
}

// A window outline as the maximise and restore glyphs draw it: a title bar of
// twice the line width across its top.
void draw_window_outline(DeviceContext& dc, LONG left, LONG top, LONG size, LONG line, COLORREF colour) {
    fill(dc, left, top, left + size, top + 2 * line, colour);
    fill(dc, left, top, left + line, top + size, colour);
    fill(dc, left + size - line, top, left + size, top + size, colour);
    fill(dc, left, top + size - line, left + size, top + size, colour);
}

struct CaptionGlyph {
    UINT kind;
    LONG left;
    LONG top;
    LONG line; // the width of one line of the glyph
};

void draw_caption_glyph(DeviceContext& dc, const RECT& button, const CaptionGlyph& glyph, COLORREF colour) {
    const LONG height = button.bottom - button.top;
    const LONG width = button.right - button.left;
    if (glyph.kind == DFCS_CAPTIONCLOSE) {
        const LONG rows = std::max<LONG>(3, grown(7, height, 14));
        const LONG thickness = std::max<LONG>(1, grown(2, height, 14));
        const LONG cross_width = rows + thickness - 1;
        draw_cross(dc, glyph.left + (width - cross_width) / 2, glyph.top + (height - rows) / 2, rows,
                   thickness, colour);
        return;
    }
    // The other three share a square box, 9 pixels on the 96-dpi button.
    const LONG box = std::max<LONG>(5, grown(9, height, 14));
    const LONG left = glyph.left + (width - box) / 2;
    const LONG top = glyph.top + (height - box) / 2;
    const LONG line = glyph.line;
    switch (glyph.kind) {
    case DFCS_CAPTIONMIN: {
        // A bar on the box's floor, two lines thick, two thirds of its width.
        const LONG bar = grown(6, box, 9);
        fill(dc, left + line, top + box - 2 * line, left + line + bar, top + box, colour);
        return;
    }
    case DFCS_CAPTIONMAX:
        draw_window_outline(dc, left, top, box, line, colour);
        return;
    case DFCS_CAPTIONRESTORE: {
        // Two smaller windows, the front one in the lower left over the one behind.
        const LONG small = grown(6, box, 9);
        const LONG offset = box - small;
        draw_window_outline(dc, left + offset, top, small, line, colour);
        fill(dc, left, top + offset, left + small, top + offset + small, system_colour(COLOR_3DFACE));
        draw_window_outline(dc, left, top + offset, small, line, colour);
        return;
    }
    default:
        return;
    }
}

// A solid triangle pointing `direction` (DFCS_SCROLLUP ... DFCS_SCROLLRIGHT):
// rows of 7, 5, 3 and 1 pixels on a 16-pixel button, centred with the odd pixel
// to the right and below.
void draw_arrow(DeviceContext& dc, const RECT& box, UINT direction, COLORREF colour) {
    const bool upright = direction == DFCS_SCROLLUP || direction == DFCS_SCROLLDOWN;
    const LONG across = upright ? box.right - box.left : box.bottom - box.top;
    const LONG along = upright ? box.bottom - box.top : box.right - box.left;
    // Sized by the button's breadth across the arrow: a combo box's button is
    // a scroll bar wide however tall its field is.
    const LONG depth = std::max<LONG>(1, std::min(across / 4, along / 2));
    const LONG span = 2 * depth - 1;
    const LONG first = (upright ? box.left : box.top) + (across - span + 1) / 2;
    const LONG start = (upright ? box.top : box.left) + (along - depth) / 2;
    for (LONG step = 0; step < depth; ++step) {
        // The row nearest the point is one pixel long; each step back adds two.
        const bool towards_start = direction == DFCS_SCROLLUP || direction == DFCS_SCROLLLEFT;
        const LONG half = towards_start ? step : depth - 1 - step;
        const LONG from = first + depth - 1 - half;
        const LONG to = first + depth + half;
        if (upright)
            fill(dc, from, start + step, to, start + step + 1, colour);
        else
            fill(dc, start + step, from, start + step + 1, to, colour);
    }
}

RECT shifted(RECT rect, LONG by) {
    return RECT{rect.left + by, rect.top + by, rect.right + by, rect.bottom + by};
}

} // namespace
} // namespace pn::gdi

using namespace pn;
using namespace pn::gdi;

BOOL DrawEdge(HDC handle, LPRECT rect, UINT edge, UINT flags) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!dc || !rect)
        return FALSE;
    return draw_edge(*dc, *rect, edge, flags) ? TRUE : FALSE;
}

BOOL DrawFrameControl(HDC handle, LPRECT rect, UINT type, UINT state) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!dc || !rect)
        return FALSE;
    const bool pushed = (state & DFCS_PUSHED) != 0;
    const bool checked = (state & DFCS_CHECKED) != 0;
    const COLORREF mark = system_colour((state & DFCS_INACTIVE) ? COLOR_3DSHADOW : COLOR_BTNTEXT);
    switch (type) {
    case DFC_BUTTON: {
        if (state & DFCS_BUTTONRADIO) {
            const RECT box = square_in(*rect);
            const LONG left = box.left + (box.right - box.left - at_density(12)) / 2;
            const LONG top = box.top + (box.bottom - box.top - at_density(12)) / 2;
            draw_picture(*dc, left, top, kRadioPicture, 12, pushed || (state & DFCS_INACTIVE));
            if (checked)
                fill(*dc, left + at_density(4), top + at_density(4), left + at_density(8),
                     top + at_density(8), mark);
            return TRUE;
        }
        if (state & DFCS_BUTTONPUSH) {
            RECT inside = *rect;
            draw_edge(*dc, inside, pushed ? EDGE_SUNKEN : EDGE_RAISED,
                      BF_RECT | BF_MIDDLE | BF_SOFT | BF_ADJUST);
            if (state & DFCS_ADJUSTRECT)
                *rect = inside;
            return TRUE;
        }
        // A check box: a sunken square with a white inside and, when checked, a tick.
        RECT box = square_in(*rect);
        box.right = box.left + std::min<LONG>(box.right - box.left, at_density(13));
        box.bottom = box.top + std::min<LONG>(box.bottom - box.top, at_density(13));
        RECT inside = box;
        draw_edge(*dc, inside, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        fill(*dc, inside.left, inside.top, inside.right, inside.bottom,
             system_colour((pushed || (state & DFCS_INACTIVE)) ? COLOR_3DFACE : COLOR_WINDOW));
        if (checked)
            draw_check_mark(*dc, inside, mark);
        return TRUE;
    }
    case DFC_CAPTION: {
        RECT inside = *rect;
        draw_edge(*dc, inside, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
        const UINT kind = state & 0xFF;
        if (kind > DFCS_CAPTIONRESTORE)
            return TRUE;
        const LONG line = std::max<LONG>(1, grown(1, rect->bottom - rect->top, 14));
        // A pushed button's glyph sinks one line down and to the right with it.
        const LONG sink = pushed ? line : 0;
        const CaptionGlyph glyph{kind, rect->left + sink, rect->top + sink, line};
        const RECT button = *rect;
        if (state & DFCS_INACTIVE) {
            // Greyed: cut into the face, a highlight below and to the right of
            // the shadow-coloured glyph.
            draw_caption_glyph(*dc, button, CaptionGlyph{kind, glyph.left + line, glyph.top + line, line},
                               system_colour(COLOR_3DHILIGHT));
            draw_caption_glyph(*dc, button, CaptionGlyph{kind, glyph.left, glyph.top, line},
                               system_colour(COLOR_3DSHADOW));
        } else {
            draw_caption_glyph(*dc, button, glyph, system_colour(COLOR_BTNTEXT));
        }
        return TRUE;
    }
    case DFC_SCROLL: {
        RECT inside = *rect;
        if (pushed && (state & DFCS_FLAT))
            draw_edge(*dc, inside, BDR_SUNKENOUTER, BF_RECT | BF_FLAT | BF_MIDDLE | BF_ADJUST);
        else
            draw_edge(*dc, inside, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
        UINT direction = state & 0xFF;
        if (direction == DFCS_SCROLLCOMBOBOX)
            direction = DFCS_SCROLLDOWN;
        if (direction > DFCS_SCROLLRIGHT)
            return TRUE;
        const RECT face = shifted(*rect, pushed ? 1 : 0);
        if (state & DFCS_INACTIVE) {
            draw_arrow(*dc, shifted(face, 1), direction, system_colour(COLOR_3DHILIGHT));
            draw_arrow(*dc, face, direction, system_colour(COLOR_3DSHADOW));
        } else {
            draw_arrow(*dc, face, direction, system_colour(COLOR_BTNTEXT));
        }
        return TRUE;
    }
    case DFC_MENU: {
        if (checked || (state & 0xFF) == 1)
            draw_check_mark(*dc, *rect, mark);
        return TRUE;
    }
    default:
        return FALSE;
    }
}
