// The static control: text (left, centred, right), an icon, etched lines and
// frames, optionally a sunken edge. With SS_NOTIFY it reports clicks to its
// parent; without it, the mouse passes through to whatever lies beneath.
#include "controls/control_common.h"

#include <cstdlib>

namespace pn::controls {

namespace {

// Holds handles only and owns neither of them. A new control starts with both null, which paint()
// takes to mean that there is no icon to draw.
struct StaticState {
    HICON icon = nullptr;
    HFONT font = nullptr;
};

// A function-local static is built at the first call, so the table exists before any window uses
// it, whatever order the globals are set up in.
StateTable<StaticState>& statics() {
    static StateTable<StaticState> table;
    return table;
}

// An icon static's text names its icon: "#128" for an ordinal, else a name.
HICON load_named_icon(HINSTANCE instance, const char* text) {
    if (!text || !*text) {
        return nullptr;
    }
    LPCSTR name = text;
    if (text[0] == '#') {
        char* end = nullptr;
        long id = std::strtol(text + 1, &end, 10);
        // The digits must fill the rest of the text and lie from 1 to 0xFFFF: "#128" gives 128,
        // while "#", "#12a", "#0" and "#70000" give no icon and are not tried as names.
        if (end == text + 1 || *end != '\0' || id <= 0 || id > 0xFFFF) {
            return nullptr;
        }
        // From here the pointer may carry the ordinal itself, so `name` must not be read as a
        // string.
        name = MAKEINTRESOURCEA(id);
    }
    // The given module is asked first, so its own icon wins; a null instance then means the
    // system's predefined icons.
    HICON icon = LoadIconA(instance, name);
    return icon ? icon : LoadIconA(nullptr, name);
}

UINT text_format(LONG style) {
    UINT format = 0;
    // The type is a number within the mask, not a set of bits, so it is compared whole; the
    // modifiers further down are bits and are tested singly.
    switch (style & SS_TYPEMASK) {
    case SS_CENTER:
        format = DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS;
        break;
    case SS_RIGHT:
        format = DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS;
        break;
    case SS_SIMPLE:
        format = DT_LEFT | DT_SINGLELINE;
        break;
    case SS_LEFTNOWORDWRAP:
        format = DT_LEFT | DT_EXPANDTABS;
        break;
    default:
        format = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS;
        break;
    }
    // DrawText honours DT_VCENTER only together with DT_SINGLELINE, so word breaking has to go: a
    // centred text becomes one line, centred both ways.
    if (style & SS_CENTERIMAGE) {
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    }
    // Without this flag DrawText takes an ampersand as the mark of an underlined letter.
    if (style & SS_NOPREFIX) {
        format |= DT_NOPREFIX;
    }
    return format;
}

void fill_with_system_colour(HDC dc, const RECT& rect, int colour) {
    // The system owns this brush, so it is not deleted here.
    FillRect(dc, &rect, GetSysColorBrush(colour));
}

void frame_with_system_colour(HDC dc, const RECT& rect, int colour) {
    FrameRect(dc, &rect, GetSysColorBrush(colour));
}

// Paints from back to front: background, sunken edge, then the content in what remains of `rect`.
void paint(HWND window, StaticState& state) {
    ControlPaint painting(window, state.font);
    HDC dc = painting.dc();
    if (!dc) {
        return;
    }
    LONG style = style_of(window);
    RECT rect = fill_background(window, dc, WM_CTLCOLORSTATIC);
    if (style & SS_SUNKEN) {
        // BF_ADJUST shrinks `rect` by the edge, which keeps the content from painting over it.
        DrawEdge(dc, &rect, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    }
    switch (style & SS_TYPEMASK) {
    case SS_ICON:
        if (state.icon) {
            int x = rect.left;
            int y = rect.top;
            if (style & SS_CENTERIMAGE) {
                // Half the spare room goes on each side: a width of 100 and an icon of 32 shift x
                // by 34. In a smaller control the shift is negative and the icon overhangs.
                x += (rect.right - rect.left - GetSystemMetrics(SM_CXICON)) / 2;
                y += (rect.bottom - rect.top - GetSystemMetrics(SM_CYICON)) / 2;
            }
            DrawIcon(dc, x, y, state.icon);
        }
        break;
    case SS_ETCHEDHORZ:
        DrawEdge(dc, &rect, EDGE_ETCHED, BF_TOP);
        break;
    case SS_ETCHEDVERT:
        DrawEdge(dc, &rect, EDGE_ETCHED, BF_LEFT);
        break;
    case SS_ETCHEDFRAME:
        DrawEdge(dc, &rect, EDGE_ETCHED, BF_RECT);
        break;
    case SS_BLACKRECT:
        fill_with_system_colour(dc, rect, COLOR_3DDKSHADOW);
        break;
    case SS_GRAYRECT:
        fill_with_system_colour(dc, rect, COLOR_BTNSHADOW);
        break;
    case SS_WHITERECT:
        fill_with_system_colour(dc, rect, COLOR_BTNHIGHLIGHT);
        break;
    case SS_BLACKFRAME:
        frame_with_system_colour(dc, rect, COLOR_3DDKSHADOW);
        break;
    case SS_GRAYFRAME:
        frame_with_system_colour(dc, rect, COLOR_BTNSHADOW);
        break;
    case SS_WHITEFRAME:
        frame_with_system_colour(dc, rect, COLOR_BTNHIGHLIGHT);
        break;
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: {
        const std::string text = window_text(window);
        draw_control_text(dc, text, rect, text_format(style), IsWindowEnabled(window));
        break;
    }
    // Any other type shows its background and, if asked for, the sunken edge.
    default:
        break;
    }
}

LRESULT created(const ControlMessage& message, StaticState& state) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(message.lparam);
    // fit_icon() resizes only when an icon is present, so this must have run before WM_CREATE
    // reaches answer().
    if (create && (create->style & SS_TYPEMASK) == SS_ICON) {
        state.icon = load_named_icon(create->hInstance, create->lpszName);
    }
    return message.pass_on();
}

// An icon static takes the size of its icon, as it always has.
LRESULT fit_icon(HWND window, const StaticState& state) {
    const LONG style = style_of(window);
    // A centred icon keeps the control's given size, since paint() places it within that; so does
    // a static whose icon failed to load.
    if ((style & SS_TYPEMASK) == SS_ICON && state.icon && !(style & SS_CENTERIMAGE)) {
        SetWindowPos(window, nullptr, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return 0;
}

// Only a static that notifies takes the mouse, and tells its parent of clicks.
LRESULT hit_test(const ControlMessage& message) {
    if (!(style_of(message.window) & SS_NOTIFY)) {
        return HTTRANSPARENT;
    }
    return message.pass_on();
}

LRESULT clicked(HWND window, WORD code) {
    // A program can send the click message itself, without any hit test, so the style is tested
    // here too.
    if (style_of(window) & SS_NOTIFY) {
        notify_parent(window, code);
    }
    return 0;
}

// Icons come shared from the resources (or from whoever set them): not ours,
// so the one replaced is handed back and none is destroyed with the static.
LRESULT set_icon(HWND window, StaticState& state, WPARAM icon) {
    HICON previous = state.icon;
    // A null handle clears the icon. Other types store the handle as well, but paint() draws it
    // only for SS_ICON.
    state.icon = reinterpret_cast<HICON>(icon);
    InvalidateRect(window, nullptr, TRUE);
    return reinterpret_cast<LRESULT>(previous);
}

LRESULT answer(const ControlMessage& message, StaticState& state) {
    HWND window = message.window;
    // The shared label handling comes first, and a message it answers never reaches the switch
    // below.
    if (LRESULT result = 0;
        answer_label_message(window, message.id, message.wparam, message.lparam, state.font, result)) {
        return result;
    }
    switch (message.id) {
    case WM_CREATE:
        return fit_icon(window, state);
    case WM_NCHITTEST:
        return hit_test(message);
    case WM_PAINT:
        paint(window, state);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_LBUTTONDOWN:
        return clicked(window, STN_CLICKED);
    case WM_LBUTTONDBLCLK:
        return clicked(window, STN_DBLCLK);
    case STM_SETICON:
        return set_icon(window, state, message.wparam);
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(state.icon);
    default:
        return message.pass_on();
    }
}

} // namespace

LRESULT CALLBACK static_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return run_control(statics(), {window, message, wparam, lparam}, created, answer);
}

} // namespace pn::controls
