// The system colours' brushes and the default answers to background and
// control-colour requests.
#include <array>

#include <platform/gdi.h>

#include "core/handle_table.h"
#include "gdi/objects.h"
#include "user/window.h"
#include "user/colours.h"

namespace pn::user {
namespace {

// Edges and frame controls that the drawing system draws take these colours too.
const bool g_colours_installed = [] {
    gdi::set_system_colour_source([](int index) -> COLORREF { return GetSysColor(index); });
    return true;
}();

} // namespace

LRESULT erase_background(Window* window, HDC dc) {
    HBRUSH brush = window->window_class ? window->window_class->registered.hbrBackground : nullptr;
    const uintptr_t value = reinterpret_cast<uintptr_t>(brush);
    // A class brush may name a system colour as its index plus one.
    if (value >= 1 && value <= 31)
        brush = GetSysColorBrush(static_cast<int>(value - 1));
    if (!brush || !dc)
        return 0;
    const RECT client{0, 0, rect_width(window->client_rect), rect_height(window->client_rect)};
    FillRect(dc, &client, brush);
    return 1;
}

HBRUSH control_colour(UINT message, HDC dc) {
    (void)g_colours_installed;
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX) {
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return GetSysColorBrush(COLOR_WINDOW);
    }
    SetTextColor(dc, GetSysColor(message == WM_CTLCOLORBTN ? COLOR_BTNTEXT : COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return GetSysColorBrush(message == WM_CTLCOLORSCROLLBAR ? COLOR_SCROLLBAR : COLOR_BTNFACE);
}

} // namespace pn::user

HBRUSH GetSysColorBrush(int index) {
    // One permanent brush per colour, made on first use; deleting it does nothing.
    static std::array<HBRUSH, 31> brushes{};
    if (index < 0 || index >= static_cast<int>(brushes.size()))
        return nullptr;
    HBRUSH& brush = brushes[static_cast<size_t>(index)];
    if (!brush) {
        auto* record = new pn::gdi::Brush;
        record->style = BS_SOLID;
        record->colour = GetSysColor(index);
        brush = pn::make_handle<HBRUSH>(
            pn::handles().add(pn::ObjectKind::Brush, record, pn::Lifetime::Permanent));
        if (!brush)
            delete record;
    }
    return brush;
}
