// The pieces every control class shares, and the registration that makes the
// classes exist for every module from the start.
#include "controls/control_common.h"

#include "controls/dialog_manager.h"
#include "core/check.h"
#include "core/control_kinds.h"
#include "core/code_page.h"
#include "text/font.h"
#include "text/shaping.h"

#include <algorithm>
#include <climits>

namespace pn::controls {

namespace {

// No default: a kind added to the table fails to build here until it has a
// procedure, and one the platform lacks says so in the table.
WNDPROC procedure_of(ControlKind kind) {
    switch (kind) {
    case ControlKind::Edit:
        return edit_procedure;
    case ControlKind::Button:
        return button_procedure;
    case ControlKind::Static:
        return static_procedure;
    case ControlKind::ComboBox:
        return combo_procedure;
    case ControlKind::ComboList:
        return combo_list_procedure;
    case ControlKind::Dialog:
        return DefDlgProcA;
    case ControlKind::ListBox:
    case ControlKind::ScrollBar:
    case ControlKind::Count:
        break;
    }
    PN_CHECK(false, "every kind the platform registers has a procedure");
    return nullptr;
}

// Leaves a class alone when one of that name is already registered.
void register_one(const char* name, WNDPROC procedure, UINT style, int extra_bytes) {
    WNDCLASSA existing{};
    if (GetClassInfoA(nullptr, name, &existing)) {
        return;
    }
    WNDCLASSA record{};
    // CS_GLOBALCLASS lets modules other than the registering one create windows of the class.
    record.style = style | CS_GLOBALCLASS;
    record.lpfnWndProc = procedure;
    record.cbWndExtra = extra_bytes;
    record.hCursor = nullptr;
    record.hbrBackground = nullptr;
    record.lpszClassName = name;
    RegisterClassA(&record);
}

// The classes are registered when the library is loaded, so a control can be
// made before any dialog exists; register_classes() repeats it harmlessly.
struct RegisterAtLoad {
    RegisterAtLoad() { register_classes(); }
} g_register_at_load;

} // namespace

void register_classes() {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    for (const ControlKindInfo& info : control_kinds()) {
        if (info.registered)
            register_one(info.class_name, procedure_of(info.kind), info.class_style, info.extra_bytes);
    }
}

// The brushes belong to the system, so callers must not delete them. A scroll bar request gets a
// brush but leaves the context's colours as they were.
HBRUSH default_colours(HDC dc, UINT request) {
    switch (request) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return GetSysColorBrush(COLOR_WINDOW);
    case WM_CTLCOLORSCROLLBAR:
        return GetSysColorBrush(COLOR_SCROLLBAR);
    default:
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return GetSysColorBrush(COLOR_BTNFACE);
    }
}

// The parent is asked by a synchronous message. When its answer is no brush, default_colours runs
// afterwards and, except for scroll bars, replaces any text and background colours the parent had
// set.
HBRUSH request_colours(HWND control, HDC dc, UINT request, HWND asked) {
    HWND parent = asked ? asked : GetParent(control);
    HBRUSH brush = nullptr;
    if (parent) {
        brush = reinterpret_cast<HBRUSH>(
            SendMessageA(parent, request, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    }
    // A parent that answers with nothing (or with something that is no brush)
    // gets the default look rather than an unpainted control.
    if (!brush || GetObjectType(brush) != OBJ_BRUSH) {
        brush = default_colours(dc, request);
    }
    return brush;
}

// The colours set on `dc` by the request stay in force after the fill, ready for the text the
// caller draws next.
RECT fill_background(HWND control, HDC dc, UINT request, HWND asked) {
    HBRUSH brush = request_colours(control, dc, request, asked);
    RECT client{};
    GetClientRect(control, &client);
    FillRect(dc, &client, brush);
    return client;
}

LONG style_of(HWND window) {
    return GetWindowLongA(window, GWL_STYLE);
}

namespace {

// Where top-level windows may stand: the screen less the desktop's panels.
RECT work_area() {
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

} // namespace

POINT on_screen_position(int x, int y, int width, int height) {
    const RECT area = work_area();
    // Too wide for the work area, the window keeps its right end there, which
    // holds the close box; too tall, its top, which holds the caption to move it by.
    x = std::min<int>(x, area.right - width);
    if (width <= area.right - area.left)
        x = std::max<int>(x, area.left);
    y = std::max<int>(std::min<int>(y, area.bottom - height), area.top);
    return POINT{x, y};
}

POINT centred_position(HWND owner, int width, int height) {
    RECT around = work_area();
    if (owner && IsWindowVisible(owner) && !IsIconic(owner)) {
        GetWindowRect(owner, &around);
    }
    return on_screen_position(around.left + (around.right - around.left - width) / 2,
                              around.top + (around.bottom - around.top - height) / 2, width, height);
}

void keep_on_screen(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    const POINT position =
        on_screen_position(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    if (position.x != rect.left || position.y != rect.top)
        SetWindowPos(window, nullptr, position.x, position.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void centre_on_owner(HWND window, HWND owner) {
    RECT rect{};
    GetWindowRect(window, &rect);
    POINT position = centred_position(owner, rect.right - rect.left, rect.bottom - rect.top);
    SetWindowPos(window, nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The id travels in the low word of wparam and the code in the high word. SendMessageA returns
// only after the parent's handler has run, and that may change or destroy the control, so callers
// must look their state up again before using it.
void notify_parent(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (!parent) {
        return;
    }
    WORD id = static_cast<WORD>(GetDlgCtrlID(control));
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

bool inside_client(HWND window, LPARAM lparam) {
    RECT client{};
    GetClientRect(window, &client);
    POINT point = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    return PtInRect(&client, point) != FALSE;
}

LRESULT copy_text_out(std::string_view text, WPARAM size, LPARAM buffer) {
    char* out = reinterpret_cast<char*>(buffer);
    if (!out || size == 0) {
        return 0;
    }
    const size_t count = std::min(text.size(), static_cast<size_t>(size) - 1);
    text.copy(out, count);
    out[count] = '\0';
    return static_cast<LRESULT>(count);
}

void show_change(HWND window, DWORD event, LONG object) {
    InvalidateRect(window, nullptr, TRUE);
    NotifyWinEvent(event, window, object, CHILDID_SELF);
}

bool answer_label_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, HFONT& font,
                          LRESULT& result) {
    switch (message) {
    case WM_ERASEBKGND:
        result = 1;
        return true;
    case WM_SETFONT:
    case WM_GETFONT:
        return answer_font_message(window, message, wparam, lparam, font, result, [] {});
    case WM_SETTEXT:
        result = DefWindowProcA(window, message, wparam, lparam);
        InvalidateRect(window, nullptr, TRUE);
        return true;
    case WM_ENABLE:
        InvalidateRect(window, nullptr, TRUE);
        result = 0;
        return true;
    default:
        return false;
    }
}

int FontMetrics::unshaped_width_of(std::string_view text) const {
    int width = 0;
    if (!pn::cp::multi_byte()) {
        for (char c : text) {
            width += widths[static_cast<unsigned char>(c)];
        }
        return width;
    }
    for (size_t at = 0, length = 1; at < text.size(); at += length) {
        width += character_width(text, at, length);
    }
    return width;
}

int FontMetrics::width_of(std::string_view text) const {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    if (measured && pn::text::needs_shaping(bytes, text.size())) {
        // Joined letters are narrower together than apart: as drawn.
        const pn::text::FontView font = pn::text::resolve(record);
        if (font.font) {
            return pn::text::shape(*font.font, bytes, text.size()).width;
        }
    }
    return unshaped_width_of(text);
}

int FontMetrics::character_width(std::string_view text, size_t at, size_t& length) const {
    length = 1;
    if (at >= text.size()) {
        return 0;
    }
    if (pn::cp::multi_byte()) {
        length = pn::cp::read(text.data() + at, text.size() - at).length;
    }
    if (length == 1 || !measured) {
        return widths[static_cast<unsigned char>(text[at])];
    }
    const pn::text::FontView font = pn::text::resolve(record);
    if (!font.font) {
        return 0;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data()) + at;
    return font.font->slot_advance(pn::text::character_at(*font.font, bytes, length).slot);
}

HFONT default_control_font() {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

FontMetrics measure_font(HFONT font) {
    FontMetrics metrics;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) {
        return metrics;
    }
    HGDIOBJ previous = SelectObject(dc, font ? font : default_control_font());
    GetCharWidthA(dc, 0, 255, metrics.widths.data());
    TEXTMETRICA text_metrics{};
    if (GetTextMetricsA(dc, &text_metrics)) {
        metrics.height = text_metrics.tmHeight;
        metrics.ascent = text_metrics.tmAscent;
    }
    // The font the context really holds: a handle that did not select leaves the
    // context's own.
    LOGFONTA record{};
    if (GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof record, &record) == sizeof record) {
        metrics.average_width = pn::text::dialog_base_units(record).cx;
        metrics.record = record;
        metrics.measured = true;
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    return metrics;
}

// Calls DefWindowProcA directly instead of sending a message, so the text is read without going
// through the control's own window procedure.
std::string window_text(HWND window) {
    int length = static_cast<int>(DefWindowProcA(window, WM_GETTEXTLENGTH, 0, 0));
    if (length <= 0) {
        return {};
    }
    // One extra byte for the terminator that WM_GETTEXT writes; the resize below drops it, as the
    // copied count leaves it out.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    int copied = static_cast<int>(
        DefWindowProcA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
    text.resize(static_cast<size_t>(copied < 0 ? 0 : copied));
    return text;
}

void draw_disabled_text(HDC dc, const std::string& text, RECT rect, UINT format) {
    int mode = SetBkMode(dc, TRANSPARENT);
    COLORREF colour = SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT shifted = {rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &shifted, format);
    // Drawn second, so the grey text lies over the highlight copy where the two overlap.
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
    SetTextColor(dc, colour);
    SetBkMode(dc, mode);
}

void draw_control_text(HDC dc, const std::string& text, RECT rect, UINT format, bool enabled) {
    if (enabled) {
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
    } else {
        draw_disabled_text(dc, text, rect, format);
    }
}

int compare_without_case(std::string_view given_left, std::string_view given_right) {
    // Folded whole characters at a time, so that a trail byte is never taken for a letter.
    const std::string left = pn::cp::folded(given_left, pn::cp::FoldTo::Upper);
    const std::string right = pn::cp::folded(given_right, pn::cp::FoldTo::Upper);
    size_t count = std::min(left.size(), right.size());
    for (size_t i = 0; i < count; ++i) {
        unsigned char a = static_cast<unsigned char>(left[i]);
        unsigned char b = static_cast<unsigned char>(right[i]);
        if (a != b) {
            return a < b ? -1 : 1;
        }
    }
    if (left.size() == right.size()) {
        return 0;
    }
    return left.size() < right.size() ? -1 : 1;
}

// The length test comes first, so a text shorter than the prefix never matches; an empty prefix
// matches any text.
bool starts_with_without_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && compare_without_case(text.substr(0, prefix.size()), prefix) == 0;
}

} // namespace pn::controls

// Multiplies in 64 bits and rounds to nearest, halves away from zero: 7 * 3 / 2 is (21 + 1) / 2 =
// 11, and -7 * 3 / 2 is -11. A zero denominator or a result outside int gives -1, which callers
// cannot tell from a true -1.
int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) {
        return -1;
    }
    long long product = static_cast<long long>(number) * numerator;
    // The denominator is widened before it is negated, since -INT_MIN does not fit an int. Half of
    // it, added to the magnitude, does the rounding.
    long long half = (denominator > 0 ? denominator : -static_cast<long long>(denominator)) / 2;
    bool negative = (product < 0) != (denominator < 0);
    long long magnitude = (product < 0 ? -product : product) + half;
    long long quotient = magnitude / (denominator < 0 ? -static_cast<long long>(denominator) : denominator);
    long long result = negative ? -quotient : quotient;
    if (result > INT_MAX || result < INT_MIN) {
        return -1;
    }
    return static_cast<int>(result);
}
