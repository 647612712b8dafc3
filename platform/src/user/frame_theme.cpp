// The classic look's shared pieces: the user interface font and the lines that
// frames and menus are drawn with.
#include "user/frame_theme.h"

#include <platform/gdi.h>
#include <platform/user.h>

#include <cstring>

namespace pn::user {

HFONT create_ui_font(FontWeight weight) {
    LOGFONTA font{};
    HDC dc = CreateCompatibleDC(nullptr);
    int dots_per_inch = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc != nullptr)
        DeleteDC(dc);
    if (dots_per_inch <= 0)
        dots_per_inch = 96;
    font.lfHeight = -(8 * dots_per_inch + 36) / 72; // 8 points, rounded to whole pixels
    font.lfWeight = weight == FontWeight::Bold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(font.lfFaceName, "MS Sans Serif", LF_FACESIZE - 1);
    return CreateFontIndirectA(&font);
}

void fill_with_system_colour(HDC dc, const RECT& rect, int colour_index) {
    FillRect(dc, &rect, GetSysColorBrush(colour_index));
}

void draw_etched_line(HDC dc, const RECT& rect) {
    const LONG middle = rect.top + (rect.bottom - rect.top) / 2;
    fill_with_system_colour(dc, RECT{rect.left, middle - 1, rect.right, middle}, COLOR_BTNSHADOW);
    fill_with_system_colour(dc, RECT{rect.left, middle, rect.right, middle + 1}, COLOR_BTNHIGHLIGHT);
}

} // namespace pn::user
