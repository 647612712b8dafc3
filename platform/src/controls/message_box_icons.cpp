// The message box's pictures, made of filled spans so that they stay crisp at
// any size: a red disc with a white cross, a yellow triangle with an exclamation
// mark, and white discs with a blue "i" or "?".
#include "controls/message_box_icons.h"

#include <platform/windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pn::controls {

namespace {

// The right and bottom edges are exclusive, as FillRect has them, so a span that has shrunk to
// nothing returns before a brush is made.
void fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
    if (right <= left || bottom <= top)
        return;
    HBRUSH brush = CreateSolidBrush(colour);
    RECT rect{left, top, right, bottom};
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// A disc of `radius` round the centre (cx, cy), row by row.
void disc(HDC dc, double cx, double cy, double radius, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    // Each row is measured at its middle, y + 0.5. For a 32 pixel picture (centre 16, radius 15.5)
    // the rows run from 0 to 31; row 1 has dy = -14.5 and half = sqrt(30), about 5.48, which gives
    // the span 11 to 21.
    for (int y = static_cast<int>(std::floor(cy - radius)); y < static_cast<int>(std::ceil(cy + radius));
         ++y) {
        const double dy = y + 0.5 - cy;
        // Rounding the range outwards can take in a row whose middle lies outside the disc; the
        // square root below would then get a negative number.
        if (dy * dy > radius * radius)
            continue;
        const double half = std::sqrt(radius * radius - dy * dy);
        RECT row{static_cast<LONG>(std::lround(cx - half)), y, static_cast<LONG>(std::lround(cx + half)),
                 y + 1};
        FillRect(dc, &row, brush);
    }
    DeleteObject(brush);
}

// A triangle standing on its base, apex at the top middle.
void triangle(HDC dc, int x, int y, int size, int inset, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    // The inset shrinks the triangle from every side, so a second call with a larger inset lands
    // inside the first and leaves a border.
    const int top = y + inset + 1, bottom = y + size - inset;
    for (int row = top; row < bottom; ++row) {
        // Counting from 1 gives the apex row some width and makes the last row reach exactly 1.
        // With size 32 and no inset there are 31 rows: the first spans 15 to 17, the last 0 to 32.
        const double progress = static_cast<double>(row - top + 1) / (bottom - top);
        const double half = progress * (size - 2 * inset) / 2.0;
        const double centre = x + size / 2.0;
        RECT span{static_cast<LONG>(std::lround(centre - half)), row,
                  static_cast<LONG>(std::lround(centre + half)), row + 1};
        FillRect(dc, &span, brush);
    }
    DeleteObject(brush);
}

void glyph(HDC dc, const char* text, int x, int y, int size, COLORREF colour) {
    LOGFONTA font{};
    // A negative height asks for the height of the characters rather than of the whole cell: size
    // 32 gives -24.
    font.lfHeight = -(size * 3 / 4);
    font.lfWeight = FW_BOLD;
    // The structure starts zeroed and the copy stops one short of the array, so the name stays
    // terminated.
    std::strncpy(font.lfFaceName, "Times New Roman", LF_FACESIZE - 1);
    HFONT handle = CreateFontIndirectA(&font);
    HGDIOBJ old_font = SelectObject(dc, handle);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    RECT box{x, y, x + size, y + size};
    DrawTextA(dc, text, -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    // The old font goes back first, since a font must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, old_font);
    DeleteObject(handle);
}

LRESULT CALLBACK icon_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        // BeginPaint and EndPaint run even when no context comes back and nothing is drawn: they
        // validate the window, which would otherwise keep getting WM_PAINT.
        HDC dc = BeginPaint(window, &paint);
        RECT client{};
        GetClientRect(window, &client);
        // The kind is read afresh at every paint, so a change to the window's user data shows at
        // the next one; 0 is IconKind::None and leaves just the background. The shorter side keeps
        // the picture square in an oblong window.
        if (dc != nullptr)
            draw_message_icon(dc, static_cast<IconKind>(GetWindowLongPtrA(window, GWLP_USERDATA)), 0, 0,
                              std::min<int>(client.right, client.bottom));
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

} // namespace

void register_message_box_icon_class() {
    // Set only when registration succeeds, so a failed attempt is tried again at the next call.
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSA window_class{};
    window_class.style = CS_GLOBALCLASS;
    window_class.lpfnWndProc = icon_procedure;
    window_class.lpszClassName = kMessageBoxIconClass;
    window_class.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
    registered = RegisterClassA(&window_class) != 0;
}

void draw_message_icon(HDC dc, IconKind kind, int x, int y, int size) {
    // The half pixel taken off the radius keeps the disc's rounded edges within the square.
    const double centre_x = x + size / 2.0, centre_y = y + size / 2.0, radius = size / 2.0 - 0.5;
    // Size 32 gives 2 and size 48 gives 3; below 16 the division yields 0, and the lower bound
    // keeps strokes visible.
    const int unit = std::max(1, size / 16); // strokes scale with the picture
    switch (kind) {
    case IconKind::None:
        return;
    case IconKind::Error: {
        disc(dc, centre_x, centre_y, radius, RGB(128, 0, 0));
        // Painted over the darker disc, this leaves a rim `unit` pixels wide, so the order of the
        // two matters.
        disc(dc, centre_x, centre_y, radius - unit, RGB(255, 0, 0));
        // The cross: two diagonals `unit * 2` thick across the middle half.
        const int from = size / 4 + unit, to = size - size / 4 - unit;
        // For size 32, `unit` is 2 and the rows run from 10 to 21. Row 10 fills 8 to 12 and 20 to
        // 24; the two strokes move towards each other, cross in the middle and part again.
        for (int step = from; step < to; ++step) {
            fill(dc, x + step - unit, y + step, x + step + unit, y + step + 1, RGB(255, 255, 255));
            fill(dc, x + size - step - unit, y + step, x + size - step + unit, y + step + 1,
                 RGB(255, 255, 255));
        }
        return;
    }
    case IconKind::Warning: {
        triangle(dc, x, y, size, 0, RGB(0, 0, 0));
        // The yellow goes over the black, and its inset (3 for size 32) is what leaves the black
        // outline.
        triangle(dc, x, y, size, unit + 1, RGB(255, 255, 0));
        const int bar_left = x + size / 2 - unit, bar_right = x + size / 2 + unit;
        // For size 32 the bar covers rows 12 to 21 and the dot below it rows 24 to 27, both from
        // column 14 to 17.
        fill(dc, bar_left, y + size * 3 / 8, bar_right, y + size * 11 / 16, RGB(0, 0, 0));
        fill(dc, bar_left, y + size * 3 / 4, bar_right, y + size * 3 / 4 + 2 * unit, RGB(0, 0, 0));
        return;
    }
    case IconKind::Information:
    case IconKind::Question:
        disc(dc, centre_x, centre_y, radius, RGB(0, 0, 128));
        disc(dc, centre_x, centre_y, radius - unit, RGB(255, 255, 255));
        if (kind == IconKind::Information) {
            const int left = x + size / 2 - unit, right = x + size / 2 + unit;
            // The "i" is drawn from two rectangles, not from a font: for size 32 the dot takes
            // rows 6 to 9 and the stem rows 14 to 24.
            fill(dc, left, y + size / 5, right, y + size / 5 + 2 * unit, RGB(0, 0, 255));
            fill(dc, left, y + size * 7 / 16, right, y + size * 25 / 32, RGB(0, 0, 255));
        } else {
            glyph(dc, "?", x, y, size, RGB(0, 0, 255));
        }
        return;
    }
}

} // namespace pn::controls
