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

// Takes logical coordinates with right and bottom exclusive, and maps them to the surface only
// once they are known to enclose something. The size test matters because two rings can shrink a
// tiny rectangle past nothing: one 3 wide ends at a width of -1, and its middle must then be
// skipped.
void fill(DeviceContext& dc, LONG left, LONG top, LONG right, LONG bottom, COLORREF colour) {
    if (right > left && bottom > top)
        fill_clipped(dc, dc.to_surface(left, top, right, bottom), colour);
}

// One ring of the edge: the top and left sides in one colour, the bottom and
// right sides in another; the bottom-right colour takes the two far corners.
void ring(DeviceContext& dc, RECT& rect, UINT sides, COLORREF top_left, COLORREF bottom_right) {
    // The top stops one pixel short only when a right side is drawn to take that corner; without
    // one it runs the full width. With all sides of a 10 by 10 rectangle at 0,0, the top covers
    // columns 0 to 8 and the right side covers column 9 on all ten rows.
    if (sides & BF_TOP)
        fill(dc, rect.left, rect.top, rect.right - ((sides & BF_RIGHT) ? 1 : 0), rect.top + 1, top_left);
    if (sides & BF_LEFT)
        fill(dc, rect.left, rect.top, rect.left + 1, rect.bottom - ((sides & BF_BOTTOM) ? 1 : 0), top_left);
    if (sides & BF_BOTTOM)
        fill(dc, rect.left, rect.bottom - 1, rect.right, rect.bottom, bottom_right);
    if (sides & BF_RIGHT)
        fill(dc, rect.right - 1, rect.top, rect.right, rect.bottom, bottom_right);
    // Shrinking waits until all the fills are done, since they measure from the original
    // rectangle. Only sides that were drawn move in, so the next ring or the middle reaches right
    // up to an undrawn side.
    if (sides & BF_LEFT)
        ++rect.left;
    if (sides & BF_TOP)
        ++rect.top;
    if (sides & BF_RIGHT)
        --rect.right;
    if (sides & BF_BOTTOM)
        --rect.bottom;
}

// One ring's colours, in the order ring() takes them.
struct RingColours {
    COLORREF top_left;
    COLORREF bottom_right;
};

// The tests are in order of precedence: mono beats flat, flat beats raised, and whatever is left
// is drawn sunken. BF_SOFT changes only the raised case, where this ring takes the highlight that
// inner_colours otherwise uses and the inner ring takes the light colour in return.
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

// Works inwards on a copy: outer ring, inner ring, then the middle in whatever is left. An edge
// with only one ring therefore moves the sides in by one pixel, and one with both by two. The
// caller's rectangle changes only with BF_ADJUST.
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
    // The shorter side sets the size, and an odd spare pixel falls to the right or the bottom: 20
    // by 13 at 0,0 gives a size of 13 and the square 3,0 to 16,13.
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

// Each row is read up to its terminating zero, so only the number of rows is passed. When pushed,
// only the 'W' pixels change, to the face colour.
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
                // Goes on to the next character of the row, past the fill below, so colour is not
                // read unset.
                continue;
            }
            // Both edges of a cell are scaled from the picture's origin, rather than scaling one
            // cell's width, so neighbours share an edge and rounding leaves no gaps between them.
            fill(dc, left + at_density(x), top + at_density(y), left + at_density(x + 1),
                 top + at_density(y + 1), colour);
        }
}

void draw_check_mark(DeviceContext& dc, const RECT& box, COLORREF colour) {
    // A 7 by 7 tick, three pixels thick, centred in the box.
    const LONG left = box.left + (box.right - box.left - at_density(7)) / 2;
    const LONG top = box.top + (box.bottom - box.top - at_density(7)) / 2;
    for (int x = 0; x < 7; ++x) {
        // The columns start at rows 2, 3, 4, 3, 2, 1, 0: down to the low point in the third
        // column, then up to the right. With three rows each they fill rows 0 to 6.
        const int column_top = x < 3 ? 2 + x : 4 - (x - 2);
        fill(dc, left + at_density(x), top + at_density(column_top), left + at_density(x + 1),
             top + at_density(column_top + 3), colour);
    }
}

void draw_cross(DeviceContext& dc, const RECT& box, COLORREF colour) {
    // Leaves about three pixels around the cross, but never goes below a size of 2. The size is
    // made even so that the two strokes meet exactly: at size 8 both cover columns 3 and 4 at step
    // 3.
    const LONG size = std::max<LONG>(std::min(box.right - box.left, box.bottom - box.top) - 6, 2) & ~LONG{1};
    const LONG left = box.left + (box.right - box.left - size) / 2;
    const LONG top = box.top + (box.bottom - box.top - size) / 2;
    for (LONG step = 0; step < size; ++step) {
        fill(dc, left + step, top + step, left + step + 2, top + step + 1, colour);
        fill(dc, left + size - 2 - step, top + step, left + size - step, top + step + 1, colour);
    }
}

// Builds a triangle from one-pixel slices, each 2 * n + 1 long, where n counts up from the tip. A
// 16 by 16 box at 0,0 gives half = 4 and a centre of 8, so the up arrow has rows 6 to 9, with
// widths 1, 3, 5 and 7. Down and right run the same count backwards to put the tip last.
void draw_arrow(DeviceContext& dc, const RECT& box, UINT direction, COLORREF colour) {
    const LONG centre_x = (box.left + box.right) / 2;
    const LONG centre_y = (box.top + box.bottom) / 2;
    // At least 1, so that a very small box still gets a single pixel.
    const LONG half = std::max<LONG>(std::min(box.right - box.left, box.bottom - box.top) / 4, 1);
    for (LONG step = 0; step < half; ++step) {
        switch (direction) {
        case 0: // up
            fill(dc, centre_x - step, centre_y - half / 2 + step, centre_x + step + 1,
                 centre_y - half / 2 + step + 1, colour);
            break;
        case 1: // down
            fill(dc, centre_x - (half - 1 - step), centre_y - half / 2 + step,
                 centre_x + (half - 1 - step) + 1, centre_y - half / 2 + step + 1, colour);
            break;
        case 2: // left
            fill(dc, centre_x - half / 2 + step, centre_y - step, centre_x - half / 2 + step + 1,
                 centre_y + step + 1, colour);
            break;
        default: // right
            fill(dc, centre_x - half / 2 + step, centre_y - (half - 1 - step), centre_x - half / 2 + step + 1,
                 centre_y + (half - 1 - step) + 1, colour);
            break;
        }
    }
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

// The kind of control selects the branch, and the low byte of state or its button bits select the
// variant. The rectangle is written back only for a push button with DFCS_ADJUSTRECT; the other
// branches work on copies.
BOOL DrawFrameControl(HDC handle, LPRECT rect, UINT type, UINT state) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!dc || !rect)
        return FALSE;
    const bool pushed = (state & DFCS_PUSHED) != 0;
    const bool checked = (state & DFCS_CHECKED) != 0;
    const COLORREF mark = system_colour((state & DFCS_INACTIVE) ? COLOR_3DSHADOW : COLOR_BTNTEXT);
    switch (type) {
    case DFC_BUTTON: {
        // The radio and push bits are tested first because DFCS_BUTTONCHECK is zero and cannot be
        // tested as a bit: a check box is what remains.
        if (state & DFCS_BUTTONRADIO) {
            const RECT box = square_in(*rect);
            const LONG left = box.left + (box.right - box.left - at_density(12)) / 2;
            const LONG top = box.top + (box.bottom - box.top - at_density(12)) / 2;
            // An inactive button gets the same grey inside as a pushed one.
            draw_picture(*dc, left, top, kRadioPicture, 12, pushed || (state & DFCS_INACTIVE));
            // The dot is the middle 4 by 4 of the 12 by 12 picture, scaled from the same origin so
            // that it lines up with the picture's cells.
            if (checked)
                fill(*dc, left + at_density(4), top + at_density(4), left + at_density(8),
                     top + at_density(8), mark);
            return TRUE;
        }
        if (state & DFCS_BUTTONPUSH) {
            // BF_ADJUST always moves this copy in, and the caller sees the result only if it asked
            // for it.
            RECT inside = *rect;
            draw_edge(*dc, inside, pushed ? EDGE_SUNKEN : EDGE_RAISED,
                      BF_RECT | BF_MIDDLE | BF_SOFT | BF_ADJUST);
            if (state & DFCS_ADJUSTRECT)
                *rect = inside;
            return TRUE;
        }
        // A check box: a sunken square with a white inside and, when checked, a tick.
        RECT box = square_in(*rect);
        // Caps the box at 13 scaled pixels, keeping its left and top; a smaller square keeps its
        // own size.
        box.right = box.left + std::min<LONG>(box.right - box.left, at_density(13));
        box.bottom = box.top + std::min<LONG>(box.bottom - box.top, at_density(13));
        RECT inside = box;
        draw_edge(*dc, inside, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        // Filled here rather than with BF_MIDDLE, which would use the face colour even for a box
        // that is neither pushed nor inactive. At 96 dots per inch a 13 pixel box has 9 left
        // inside its two rings, which leaves one pixel around the 7 pixel tick.
        fill(*dc, inside.left, inside.top, inside.right, inside.bottom,
             system_colour((pushed || (state & DFCS_INACTIVE)) ? COLOR_3DFACE : COLOR_WINDOW));
        if (checked)
            draw_check_mark(*dc, inside, mark);
        return TRUE;
    }
    case DFC_CAPTION: {
        RECT inside = *rect;
        draw_edge(*dc, inside, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
        // The low byte holds the variant and the state flags lie above it. DFCS_CAPTIONCLOSE is
        // zero, hence the comparison instead of a bit test.
        if ((state & 0xFF) == DFCS_CAPTIONCLOSE) {
            RECT glyph = inside;
            // Moving all four sides shifts the cross down and right with the pressed button
            // without changing its size.
            if (pushed) {
                ++glyph.left;
                ++glyph.top;
                ++glyph.right;
                ++glyph.bottom;
            }
            draw_cross(*dc, glyph, mark);
        }
        return TRUE;
    }
    case DFC_SCROLL: {
        RECT inside = *rect;
        draw_edge(*dc, inside, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
        // The low byte is the direction: 0 up, 1 down, 2 left; other values take the
        // right-pointing branch.
        draw_arrow(*dc, inside, state & 0xFF, mark);
        return TRUE;
    }
    case DFC_MENU: {
        // Either the general checked flag or the menu check variant, 1, brings the tick. It is
        // drawn straight onto what is there, with no edge or background.
        if (checked || (state & 0xFF) == 1)
            draw_check_mark(*dc, *rect, mark);
        return TRUE;
    }
    default:
        return FALSE;
    }
}
