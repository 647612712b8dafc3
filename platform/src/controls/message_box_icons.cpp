// The message box's pictures, made of filled spans so that they stay crisp at
// any size: a red disc with a white cross, a yellow triangle with an exclamation
// mark, and white discs with a blue "i" or "?". On a program shown enlarged they
// are made at the size they have on the screen, in its device pixels.
#include "controls/message_box_icons.h"

#include <platform/windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdi/dc.h"
#include "gdi/draw_internal.h"

namespace pn::controls {

namespace {

// Fills in the device pixels of the picture's square, whose corner is (0, 0).
struct Painter {
    gdi::DeviceContext& dc;
    int left, top; // the square's corner on the surface

    void fill(int from_x, int from_y, int to_x, int to_y, COLORREF colour) const {
        if (to_x <= from_x || to_y <= from_y)
            return;
        gdi::fill_clipped(dc, raster::IntRect{left + from_x, top + from_y, left + to_x, top + to_y}, colour);
    }
};

// A disc of `radius` round the centre (cx, cy), row by row.
void disc(const Painter& paint, double cx, double cy, double radius, COLORREF colour) {
    for (int y = static_cast<int>(std::floor(cy - radius)); y < static_cast<int>(std::ceil(cy + radius));
         ++y) {
        const double dy = y + 0.5 - cy;
        if (dy * dy > radius * radius)
            continue;
        const double half = std::sqrt(radius * radius - dy * dy);
        paint.fill(static_cast<int>(std::lround(cx - half)), y, static_cast<int>(std::lround(cx + half)),
                   y + 1, colour);
    }
}

// A triangle standing on its base, apex at the top middle.
void triangle(const Painter& paint, int size, int inset, COLORREF colour) {
    const int top = inset + 1, bottom = size - inset;
    for (int row = top; row < bottom; ++row) {
        const double progress = static_cast<double>(row - top + 1) / (bottom - top);
        const double half = progress * (size - 2 * inset) / 2.0;
        const double centre = size / 2.0;
        paint.fill(static_cast<int>(std::lround(centre - half)), row,
                   static_cast<int>(std::lround(centre + half)), row + 1, colour);
    }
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

void draw_message_icon(HDC handle, IconKind kind, int x, int y, int logical_size) {
    gdi::DeviceContext* dc = gdi::dc_from_handle(handle);
    if (!dc || kind == IconKind::None || logical_size <= 0)
        return;
    const raster::IntRect square = dc->to_surface(x, y, x + logical_size, y + logical_size);
    const Painter paint{*dc, square.left, square.top};
    const int size = std::min(square.width(), square.height());
    const double centre = size / 2.0, radius = size / 2.0 - 0.5;
    const int unit = std::max(1, size / 16); // strokes scale with the picture
    switch (kind) {
    case IconKind::None:
        return;
    case IconKind::Error: {
        disc(paint, centre, centre, radius, RGB(128, 0, 0));
        disc(paint, centre, centre, radius - unit, RGB(255, 0, 0));
        // The cross: two diagonals `unit * 2` thick across the middle half.
        const int from = size / 4 + unit, to = size - size / 4 - unit;
        for (int step = from; step < to; ++step) {
            paint.fill(step - unit, step, step + unit, step + 1, RGB(255, 255, 255));
            paint.fill(size - step - unit, step, size - step + unit, step + 1, RGB(255, 255, 255));
        }
        return;
    }
    case IconKind::Warning: {
        triangle(paint, size, 0, RGB(0, 0, 0));
        triangle(paint, size, unit + 1, RGB(255, 255, 0));
        const int bar_left = size / 2 - unit, bar_right = size / 2 + unit;
        paint.fill(bar_left, size * 3 / 8, bar_right, size * 11 / 16, RGB(0, 0, 0));
        paint.fill(bar_left, size * 3 / 4, bar_right, size * 3 / 4 + 2 * unit, RGB(0, 0, 0));
        return;
    }
    case IconKind::Information:
    case IconKind::Question:
        disc(paint, centre, centre, radius, RGB(0, 0, 128));
        disc(paint, centre, centre, radius - unit, RGB(255, 255, 255));
        if (kind == IconKind::Information) {
            const int left = size / 2 - unit, right = size / 2 + unit;
            paint.fill(left, size / 5, right, size / 5 + 2 * unit, RGB(0, 0, 255));
            paint.fill(left, size * 7 / 16, right, size * 25 / 32, RGB(0, 0, 255));
        } else {
            // Text is drawn at the screen's resolution already: laid out in
            // the program's pixels.
            glyph(handle, "?", x, y, logical_size, RGB(0, 0, 255));
        }
        return;
    }
}

} // namespace pn::controls
