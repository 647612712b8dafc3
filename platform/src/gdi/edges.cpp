// The 3D look of the standard controls: edges of two one-pixel rings (outer
// and inner), each lit from the top left, and the frame controls built on them
// (push buttons, check boxes, radio buttons, the caption's close button, scroll
// arrows), all in the system colours.
//
// They are drawn in device pixels whatever the context's scale: a program shown
// enlarged still gets edges, circles and glyphs made for the screen, while the
// rectangles it passes and gets back stay in its own pixels.
#include <algorithm>
#include <cmath>

#include <platform/gdi.h>

#include "gdi/dc.h"
#include "gdi/draw_internal.h"
#include "gdi/objects.h"

namespace pn::gdi {
namespace {

// All coordinates below are device pixels on the context's surface.
void fill(DeviceContext& dc, LONG left, LONG top, LONG right, LONG bottom, COLORREF colour) {
    if (right > left && bottom > top)
        fill_clipped(dc, raster::IntRect{left, top, right, bottom}, colour);
}

// A size the platform's pictures have at 96 dots per inch, in device pixels.
LONG device_size(const DeviceContext& dc, LONG pixels_at_96) {
    return static_cast<LONG>((int64_t{pixels_at_96} * device_dots(dc) + Scale::kLogicalDots / 2) /
                             Scale::kLogicalDots);
}

RECT device_rect(const DeviceContext& dc, const RECT& rect) {
    const raster::IntRect device = dc.to_surface(rect);
    return RECT{device.left, device.top, device.right, device.bottom};
}

// One ring of the edge: the top and left sides in one colour, the bottom and
// right sides in another; the bottom-right colour takes the two far corners.
void ring(DeviceContext& dc, RECT& rect, UINT sides, LONG line, COLORREF top_left, COLORREF bottom_right) {
    if (sides & BF_TOP)
        fill(dc, rect.left, rect.top, rect.right - ((sides & BF_RIGHT) ? line : 0), rect.top + line,
             top_left);
    if (sides & BF_LEFT)
        fill(dc, rect.left, rect.top, rect.left + line, rect.bottom - ((sides & BF_BOTTOM) ? line : 0),
             top_left);
    if (sides & BF_BOTTOM)
        fill(dc, rect.left, rect.bottom - line, rect.right, rect.bottom, bottom_right);
    if (sides & BF_RIGHT)
        fill(dc, rect.right - line, rect.top, rect.right, rect.bottom, bottom_right);
    if (sides & BF_LEFT)
        rect.left += line;
    if (sides & BF_TOP)
        rect.top += line;
    if (sides & BF_RIGHT)
        rect.right -= line;
    if (sides & BF_BOTTOM)
        rect.bottom -= line;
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

// The rings of an edge, inside `inside` (device pixels), which comes back less
// them; how many were drawn.
int draw_rings(DeviceContext& dc, RECT& inside, UINT edge, UINT flags, LONG line) {
    const UINT sides = flags & BF_RECT;
    int rings = 0;
    if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
        const RingColours colours = outer_colours(edge, flags);
        ring(dc, inside, sides, line, colours.top_left, colours.bottom_right);
        ++rings;
    }
    if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
        const RingColours colours = inner_colours(edge, flags);
        ring(dc, inside, sides, line, colours.top_left, colours.bottom_right);
        ++rings;
    }
    return rings;
}

// `rect` is the caller's, in its logical pixels; with BF_ADJUST it comes back
// less the rings in those pixels: one per ring for a program shown enlarged
// (whose layout is that of 96 dots per inch), the line width for any other.
bool draw_edge(DeviceContext& dc, RECT& rect, UINT edge, UINT flags) {
    const LONG line = device_line_width(dc);
    const UINT sides = flags & BF_RECT;
    RECT inside = device_rect(dc, rect);
    const int rings = draw_rings(dc, inside, edge, flags, line);
    if (flags & BF_MIDDLE)
        fill(dc, inside.left, inside.top, inside.right, inside.bottom,
             system_colour((flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE));
    if (flags & BF_ADJUST) {
        const LONG by = rings * (dc.scale.identity() ? line : 1);
        if (sides & BF_LEFT)
            rect.left += by;
        if (sides & BF_TOP)
            rect.top += by;
        if (sides & BF_RIGHT)
            rect.right -= by;
        if (sides & BF_BOTTOM)
            rect.bottom -= by;
    }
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

// Rows of the 12 by 12 radio button of 96 dots per inch: each character names
// the colour of one pixel ('.' leaves it alone). Denser screens get the same
// two rings worked out as circles at their own size.
constexpr const char* kRadioPicture[12] = {
    "....SSSS....", "..SSKKKKSS..", ".SKKWWWWKKH.", ".SKWWWWWWLH.", "SKWWWWWWWWLH", "SKWWWWWWWWLH",
    "SKWWWWWWWWLH", "SKWWWWWWWWLH", ".SKWWWWWWLH.", ".SLLWWWWLLH.", "..HHLLLLHH..", "....HHHH....",
};

COLORREF radio_colour(char code, bool pushed) {
    switch (code) {
    case 'S':
        return system_colour(COLOR_3DSHADOW);
    case 'K':
        return system_colour(COLOR_3DDKSHADOW);
    case 'H':
        return system_colour(COLOR_3DHILIGHT);
    case 'L':
        return system_colour(COLOR_3DLIGHT);
    default:
        return system_colour(pushed ? COLOR_3DFACE : COLOR_WINDOW);
    }
}

// The radio button's circle, `size` device pixels across with rings `line`
// wide: the outer ring shadow above and highlight below the diagonal, the inner
// one dark shadow and light, and a dot of a third of the size when checked.
// Each pixel takes the part its centre lies in, so that the circle is the same
// on all four sides.
void draw_radio(DeviceContext& dc, LONG left, LONG top, LONG size, LONG line, bool pushed,
                const COLORREF* mark) {
    const LONG dot = device_size(dc, 4);
    if (size == 12 && line == 1) {
        for (int y = 0; y < 12; ++y)
            for (int x = 0; kRadioPicture[y][x]; ++x)
                if (kRadioPicture[y][x] != '.')
                    fill(dc, left + x, top + y, left + x + 1, top + y + 1,
                         radio_colour(kRadioPicture[y][x], pushed));
    } else {
        const double radius = size / 2.0;
        for (LONG y = 0; y < size; ++y)
            for (LONG x = 0; x < size; ++x) {
                const double dx = x + 0.5 - radius, dy = y + 0.5 - radius;
                const double distance = std::sqrt(dx * dx + dy * dy);
                if (distance > radius)
                    continue;
                const bool lit = dx + dy > 0;
                char code = 'W';
                if (distance > radius - line)
                    code = lit ? 'H' : 'S';
                else if (distance > radius - 2 * line)
                    code = lit ? 'L' : 'K';
                fill(dc, left + x, top + y, left + x + 1, top + y + 1, radio_colour(code, pushed));
            }
    }
    if (!mark)
        return;
    const LONG from = (size - dot) / 2;
    if (size == 12 && line == 1) {
        fill(dc, left + from, top + from, left + from + dot, top + from + dot, *mark);
        return;
    }
    const double centre = size / 2.0;
    for (LONG y = from; y < from + dot; ++y)
        for (LONG x = from; x < from + dot; ++x) {
            const double dx = x + 0.5 - centre, dy = y + 0.5 - centre;
            if (dx * dx + dy * dy <= dot * dot / 4.0)
                fill(dc, left + x, top + y, left + x + 1, top + y + 1, *mark);
        }
}

// A tick of two strokes at 45 degrees meeting low in its left third: 7 by 7
// and three pixels thick at 96 dots per inch, in proportion on denser screens
// as far as `box` less `margin` on each side leaves room.
void draw_check_mark(DeviceContext& dc, const RECT& box, LONG margin, LONG drop, COLORREF colour) {
    const LONG room = std::min(box.right - box.left, box.bottom - box.top) - 2 * margin;
    const LONG width = std::max<LONG>(1, std::min(device_size(dc, 7), room));
    const LONG thickness = std::max<LONG>(1, (6 * width + 7) / 14); // 3/7 of the width, rounded
    const LONG vertex = (2 * width + 1) / 6;                        // a third of the way, rounded
    const LONG lowest = width - 1 - vertex;
    const LONG height = lowest + thickness;
    const LONG left = box.left + (box.right - box.left - width) / 2;
    const LONG top = box.top + (box.bottom - box.top - height) / 2 + drop;
    for (LONG x = 0; x < width; ++x) {
        const LONG column_top = x <= vertex ? lowest - (vertex - x) : lowest - (x - vertex);
        fill(dc, left + x, top + column_top, left + x + 1, top + column_top + thickness, colour);
    }
}

// The caption and scroll glyphs are laid out on the 96-dpi button (16 by 14 for
// the caption, 16 by 16 for a scroll arrow) and grow in proportion with the
// button they are drawn on, so an enlarged button keeps the same shapes rather
// than a block-scaled copy of the small ones.
LONG grown(LONG pixels_at_96, LONG extent, LONG extent_at_96) {
    // In 64 bits: a far-reaching button's device extent times the glyph's size
    // passes 32.
    const int64_t scaled = (int64_t{pixels_at_96} * extent * 2 + extent_at_96) / (int64_t{extent_at_96} * 2);
    return static_cast<LONG>(std::clamp<int64_t>(scaled, 1, int64_t{1} << 30));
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
    const LONG line = device_line_width(*dc);
    const RECT device = device_rect(*dc, *rect);
    switch (type) {
    case DFC_BUTTON: {
        if (state & DFCS_BUTTONRADIO) {
            const RECT box = square_in(device);
            const LONG size = device_size(*dc, 12);
            draw_radio(*dc, box.left + (box.right - box.left - size) / 2,
                       box.top + (box.bottom - box.top - size) / 2, size, line,
                       pushed || (state & DFCS_INACTIVE), checked ? &mark : nullptr);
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
        RECT inside = square_in(device);
        inside.right = inside.left + std::min<LONG>(inside.right - inside.left, device_size(*dc, 13));
        inside.bottom = inside.top + std::min<LONG>(inside.bottom - inside.top, device_size(*dc, 13));
        draw_rings(*dc, inside, EDGE_SUNKEN, BF_RECT, line);
        fill(*dc, inside.left, inside.top, inside.right, inside.bottom,
             system_colour((pushed || (state & DFCS_INACTIVE)) ? COLOR_3DFACE : COLOR_WINDOW));
        if (checked)
            draw_check_mark(*dc, inside, (line + 1) / 2, 0, mark);
        return TRUE;
    }
    case DFC_CAPTION: {
        RECT edge = *rect;
        draw_edge(*dc, edge, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
        const UINT kind = state & 0xFF;
        if (kind > DFCS_CAPTIONRESTORE)
            return TRUE;
        // The edges' width, or more on a button made larger than the screen's own.
        const LONG glyph_line = std::max(line, grown(1, device.bottom - device.top, 14));
        // A pushed button's glyph sinks one line down and to the right with it.
        const LONG sink = pushed ? glyph_line : 0;
        const CaptionGlyph glyph{kind, device.left + sink, device.top + sink, glyph_line};
        if (state & DFCS_INACTIVE) {
            // Greyed: cut into the face, a highlight below and to the right of
            // the shadow-coloured glyph.
            draw_caption_glyph(
                *dc, device, CaptionGlyph{kind, glyph.left + glyph_line, glyph.top + glyph_line, glyph_line},
                system_colour(COLOR_3DHILIGHT));
            draw_caption_glyph(*dc, device, glyph, system_colour(COLOR_3DSHADOW));
        } else {
            draw_caption_glyph(*dc, device, glyph, system_colour(COLOR_BTNTEXT));
        }
        return TRUE;
    }
    case DFC_SCROLL: {
        RECT edge = *rect;
        if (pushed && (state & DFCS_FLAT))
            draw_edge(*dc, edge, BDR_SUNKENOUTER, BF_RECT | BF_FLAT | BF_MIDDLE);
        else
            draw_edge(*dc, edge, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
        UINT direction = state & 0xFF;
        if (direction == DFCS_SCROLLCOMBOBOX)
            direction = DFCS_SCROLLDOWN;
        if (direction > DFCS_SCROLLRIGHT)
            return TRUE;
        const RECT face = shifted(device, pushed ? line : 0);
        if (state & DFCS_INACTIVE) {
            draw_arrow(*dc, shifted(face, line), direction, system_colour(COLOR_3DHILIGHT));
            draw_arrow(*dc, face, direction, system_colour(COLOR_3DSHADOW));
        } else {
            draw_arrow(*dc, face, direction, system_colour(COLOR_BTNTEXT));
        }
        return TRUE;
    }
    case DFC_MENU: {
        if (checked || (state & 0xFF) == 1)
            draw_check_mark(*dc, device, 0, 0, mark);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

namespace pn::gdi {

int device_dots(const DeviceContext& dc) {
    const int64_t dots = int64_t{dc.scale.dots} * screen_caps().dots_per_inch_y / Scale::kLogicalDots;
    return static_cast<int>(std::clamp<int64_t>(dots, 1, int64_t{1} << 20));
}

bool draw_menu_mark(HDC handle, const RECT& cell, MenuMark mark, COLORREF colour) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!dc)
        return false;
    const RECT device = device_rect(*dc, cell);
    if (mark == MenuMark::Check) {
        // The menu's tick sits two pixels below the middle of its column.
        draw_check_mark(*dc, device, 0, device_size(*dc, 2), colour);
        return true;
    }
    // A triangle pointing right, four pixels deep and seven high at 96 dots per
    // inch: each column one pixel shorter at both ends than the one before.
    const LONG depth = std::max<LONG>(1, device_size(*dc, 4));
    const LONG left = device.left + (device.right - device.left - depth) / 2;
    const LONG middle = device.top + (device.bottom - device.top) / 2;
    for (LONG column = 0; column < depth; ++column) {
        const LONG half = depth - 1 - column;
        fill(*dc, left + column, middle - half, left + column + 1, middle + half + 1, colour);
    }
    return true;
}

int device_line_width(const DeviceContext& dc) {
    return std::max(1, (device_dots(dc) + Scale::kLogicalDots / 2) / Scale::kLogicalDots);
}

} // namespace pn::gdi
