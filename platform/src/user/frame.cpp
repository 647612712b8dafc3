// The window frame's default processing: what DefWindowProcA does with the
// non-client area, the window's icons and the system commands. The frame is
// drawn the same way on every display (the display only shows the pixels), and
// every mouse action on it ends in a system command, so an application that
// takes WM_SYSCOMMAND sees all of them and can refuse any.
#include "user/frame.h"

#include <platform/gdi.h>
#include <platform/menus.h>
#include <platform/resources.h>
#include <platform/text.h>
#include <platform/user.h>

#include <algorithm>
#include <string>
#include <unordered_map>

#include "display/display.h"
#include "gdi/objects.h"
#include "user/frame_layout.h"
#include "user/frame_state.h"
#include "user/frame_theme.h"
#include "user/menu_tracker.h"
#include "user/window.h"

namespace pn::user {

namespace {

// Turns frame messages into hit codes, drawing, system commands and icon painting for the default
// window procedure. frame_default_message is the entry point: presses become WM_SYSCOMMAND
// messages sent to the window, and those its own procedure passes on come back here and reach
// handle_system_command. Hit testing and painting both compute a fresh layout from the window
// record, so no geometry is cached between messages. The state that is kept sits in one map keyed
// by handle value, whose entries frame_state creates and frame_forget_window removes. Many sends
// run application code that may destroy the window, so handles are checked again before further
// use.
std::unordered_map<uintptr_t, FrameState>& frame_entries() {
    static auto* entries = new std::unordered_map<uintptr_t, FrameState>;
    return *entries;
}

DWORD style_of(HWND window) {
    return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
}

// The caption shows the small icon, or the big one drawn small.
HICON caption_icon(HWND window) {
    const Window* record = window_from_handle(window);
    if (record == nullptr)
        return nullptr;
    return record->small_icon != nullptr ? record->small_icon : record->big_icon;
}

// The reverse preference of caption_icon: the big icon first, the small one as a fallback. Null
// means that neither is set or the handle has no record.
HICON big_icon(HWND window) {
    const Window* record = window_from_handle(window);
    if (record == nullptr)
        return nullptr;
    return record->big_icon != nullptr ? record->big_icon : record->small_icon;
}

// Reads styles and size from the record on each call, so a style change or resize shows in the
// next hit test or paint. A handle without a record gives a default layout with empty rectangles,
// which hit-tests as HTNOWHERE and draws nothing.
FrameLayout layout_of(HWND window) {
    const Window* record = window_from_handle(window);
    if (record == nullptr)
        return FrameLayout{};
    return frame_layout(record->style, record->ex_style, caption_icon(window) != nullptr,
                        rect_width(record->window_rect), rect_height(record->window_rect));
}

bool looks_active(HWND window) {
    const Window* record = window_from_handle(window);
    return record != nullptr && record->caption_active;
}

// Falls back to the window itself, so the caller always has a handle to send to.
HWND root_of(HWND window) {
    HWND root = GetAncestor(window, GA_ROOT);
    return root != nullptr ? root : window;
}

enum class ButtonLook { Normal, Pushed };

// Which caption button, if any, shows pushed while the frame is painted.
struct PushedButton {
    int hit = HTNOWHERE;
    ButtonLook look(int button) const { return hit == button ? ButtonLook::Pushed : ButtonLook::Normal; }
};

// The close box always works; the minimise and maximise boxes only where the
// window's style asks for them, and are greyed otherwise.
enum class ButtonUse : uint8_t { Enabled, Disabled };

ButtonUse use_by_style(DWORD style, DWORD box) {
    return (style & box) != 0 ? ButtonUse::Enabled : ButtonUse::Disabled;
}

void draw_caption_button(HDC dc, const RECT& box, UINT kind, ButtonUse use, ButtonLook look) {
    if (box.right <= box.left)
        return;
    RECT at = box;
    UINT state = kind | (look == ButtonLook::Pushed ? DFCS_PUSHED : 0) |
                 (use == ButtonUse::Enabled ? 0 : DFCS_INACTIVE);
    DrawFrameControl(dc, &at, DFC_CAPTION, state);
}

void draw_outer_frame(HDC dc, const FrameLayout& layout) {
    RECT whole = layout.window;
    switch (layout.kind) {
    case FrameKind::None:
        return;
    case FrameKind::Border:
        FrameRect(dc, &whole, GetSysColorBrush(COLOR_WINDOWFRAME));
        return;
    case FrameKind::Dialog:
    case FrameKind::Sizing:
    case FrameKind::Iconic: {
        // The face-coloured rings between the edge and the caption or client,
        // then the edge over them: its lines are whole device pixels, which on
        // a program shown at 1.5 reach past its two logical ones.
        for (int ring = 2; ring < layout.thickness; ++ring) {
            RECT inner{whole.left + ring, whole.top + ring, whole.right - ring, whole.bottom - ring};
            FrameRect(dc, &inner, GetSysColorBrush(COLOR_3DFACE));
        }
        DrawEdge(dc, &whole, EDGE_RAISED, BF_RECT);
        return;
    }
    }
}

// The caption bar runs from the caption colour on the left to its gradient
// colour on the right, in bands a few pixels wide (at 96 dots per inch).
void fill_caption(HDC dc, const RECT& bar, bool active) {
    const int band_width = gdi::scaled_metric(4);
    const COLORREF from = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    const COLORREF to = GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
    const int width = bar.right - bar.left;
    for (int x = 0; x < width; x += band_width) {
        const int span = std::max(width - 1, 1);
        auto mix = [&](int a, int b) { return a + (b - a) * x / span; };
        HBRUSH brush =
            CreateSolidBrush(RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
                                 mix(GetBValue(from), GetBValue(to))));
        RECT band{bar.left + x, bar.top, std::min<LONG>(bar.left + x + band_width, bar.right), bar.bottom};
        FillRect(dc, &band, brush);
        DeleteObject(brush);
    }
}

void paint_frame(HWND window, HDC dc, PushedButton pushed) {
    const FrameLayout layout = layout_of(window);
    const DWORD style = style_of(window);
    draw_outer_frame(dc, layout);
    if (layout.client_edge.right > layout.client_edge.left) {
        const DWORD ex_style = static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE));
        RECT edge = layout.client_edge;
        if (ex_style & WS_EX_CLIENTEDGE) {
            DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
            const int by = GetSystemMetrics(SM_CXEDGE);
            edge = RECT{edge.left + by, edge.top + by, edge.right - by, edge.bottom - by};
        }
        if (ex_style & WS_EX_STATICEDGE)
            DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
    }
    if (layout.caption.right <= layout.caption.left || layout.caption.bottom <= layout.caption.top)
        return;

    const bool active = looks_active(window);
    fill_caption(dc, layout.caption, active);
    // The one-pixel line between the caption bar and the client area.
    fill_with_system_colour(
        dc, RECT{layout.caption.left, layout.caption.bottom, layout.caption.right, layout.caption.bottom + 1},
        COLOR_3DFACE);
    if (layout.icon.right > layout.icon.left) {
        DrawIconEx(dc, layout.icon.left, layout.icon.top, caption_icon(window),
                   layout.icon.right - layout.icon.left, layout.icon.bottom - layout.icon.top, 0, nullptr,
                   DI_NORMAL);
    }
    const int length = GetWindowTextLengthA(window);
    if (length > 0) {
        std::string title(static_cast<size_t>(length) + 1, '\0');
        int copied = GetWindowTextA(window, title.data(), length + 1);
        title.resize(static_cast<size_t>(std::max(copied, 0)));
        HFONT font = create_ui_font(FontWeight::Bold);
        HGDIOBJ old_font = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        RECT box = layout.title;
        DrawTextA(dc, title.c_str(), static_cast<int>(title.size()), &box,
                  DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(dc, old_font);
        DeleteObject(font);
    }
    draw_caption_button(dc, layout.close_button, DFCS_CAPTIONCLOSE, ButtonUse::Enabled, pushed.look(HTCLOSE));
    draw_caption_button(dc, layout.minimise_button, DFCS_CAPTIONMIN, use_by_style(style, WS_MINIMIZEBOX),
                        pushed.look(HTMINBUTTON));
    // A maximised window's box restores it, and says so.
    draw_caption_button(dc, layout.maximise_button,
                        (style & WS_MAXIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX,
                        use_by_style(style, WS_MAXIMIZEBOX), pushed.look(HTMAXBUTTON));
}

void paint_frame_now(HWND window, PushedButton pushed = {}) {
    HDC dc = GetWindowDC(window);
    if (dc == nullptr)
        return;
    paint_frame(window, dc, pushed);
    ReleaseDC(window, dc);
}

// A press on a caption button: the button shows pushed while the mouse is over
// it and the command goes out only when the button is released over it.
class CaptionButtonTracker final : public DragTracker {
public:
    CaptionButtonTracker(HWND window, int hit) : m_window(window), m_hit(hit) {
        const FrameLayout layout = layout_of(window);
        m_box = hit == HTCLOSE       ? layout.close_button
                : hit == HTMINBUTTON ? layout.minimise_button
                                     : layout.maximise_button;
        GetWindowRect(window, &m_window_rect);
        show(ButtonLook::Pushed);
    }
    bool released_over() const { return m_released_over; }
    POINT last() const { return m_last; }

    void pointer(POINT screen) override { show(over(screen) ? ButtonLook::Pushed : ButtonLook::Normal); }
    DragStep press(POINT) override { return DragStep::Go; }
    DragStep release(POINT screen) override {
        m_last = screen;
        m_released_over = over(screen);
        return DragStep::Keep;
    }
    DragStep key(UINT virtual_key) override {
        return virtual_key == VK_ESCAPE ? DragStep::Cancel : DragStep::Go;
    }
    void cancel() override {}
    void finish() {
        if (IsWindow(m_window))
            show(ButtonLook::Normal);
    }

private:
    bool over(POINT screen) const {
        const POINT local{screen.x - m_window_rect.left, screen.y - m_window_rect.top};
        return local.x >= m_box.left && local.x < m_box.right && local.y >= m_box.top &&
               local.y < m_box.bottom;
    }
    void show(ButtonLook look) {
        if (look == m_shown)
            return;
        m_shown = look;
        paint_frame_now(m_window, PushedButton{look == ButtonLook::Pushed ? m_hit : HTNOWHERE});
    }

    HWND m_window;
    int m_hit;
    RECT m_box{};
    RECT m_window_rect{};
    ButtonLook m_shown = ButtonLook::Normal;
    bool m_released_over = false;
    POINT m_last{};
};

void track_caption_button(HWND window, int hit, UINT command) {
    CaptionButtonTracker tracker(window, hit);
    run_drag_loop(window, tracker);
    tracker.finish();
    if (IsWindow(window) && tracker.released_over())
        SendMessageA(window, WM_SYSCOMMAND, command, MAKELPARAM(tracker.last().x, tracker.last().y));
}

bool is_sizing_hit(int hit) {
    return hit >= HTLEFT && hit <= HTBOTTOMRIGHT;
}

LPCSTR sizing_cursor(int hit) {
    switch (hit) {
    case HTLEFT:
    case HTRIGHT:
        return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM:
        return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        return IDC_SIZENESW;
    default:
        return IDC_ARROW;
    }
}

// A desktop that moves windows itself takes the caption's drag over from the
// press; the window then hears nothing of the move.
bool desktop_drags(HWND window) {
    const Window* top = window_from_handle(window);
    return top && top->surface_id && !IsIconic(window) && display::current().start_move(top->surface_id);
}

// Likewise a press on a sizing border (the edge it names, WMSZ_LEFT to
// WMSZ_BOTTOMRIGHT); sizing chosen from the system menu stays the window's own.
bool desktop_sizes(HWND window, UINT wmsz) {
    using Edge = display::Display::ResizeEdge;
    static constexpr Edge kEdges[] = {Edge::Left,     Edge::Right,  Edge::Top,        Edge::TopLeft,
                                      Edge::TopRight, Edge::Bottom, Edge::BottomLeft, Edge::BottomRight};
    if (wmsz < WMSZ_LEFT || wmsz > WMSZ_BOTTOMRIGHT)
        return false;
    const Window* top = window_from_handle(window);
    return top && top->surface_id &&
           display::current().start_resize(top->surface_id, kEdges[wmsz - WMSZ_LEFT]);
}

POINT system_menu_anchor(HWND window) {
    RECT window_rect{};
    GetWindowRect(window, &window_rect);
    const FrameLayout layout = layout_of(window);
    if (layout.kind == FrameKind::Iconic)
        return POINT{window_rect.left, window_rect.top - 1}; // the menu goes above or below the icon
    // The extra pixel steps over the line under the caption. For a window at (100, 50) whose
    // caption bar starts at x = 4 and ends at y = 22, the menu opens at (104, 73).
    return POINT{window_rect.left + layout.caption.left, window_rect.top + layout.caption.bottom + 1};
}

bool handle_system_command(HWND window, WPARAM wparam, LPARAM lparam) {
    const UINT command = static_cast<UINT>(wparam) & 0xFFF0;
    const UINT detail = static_cast<UINT>(wparam) & 0x000F;
    switch (command) {
    case SC_MOVE:
        // A maximised window stays where it fills the screen.
        if (IsZoomed(window))
            return true;
        if (detail == HTCAPTION && desktop_drags(window))
            return true;
        // Where only the desktop moves the window, a move of our own would
        // hold the keys and the pointer while the window stays put.
        if (!window_system_moves(window))
            return true;
        run_move_loop(window, detail == HTCAPTION, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
        return true;
    case SC_SIZE:
        if ((style_of(window) & WS_THICKFRAME) && !IsZoomed(window) && !IsIconic(window) &&
            !desktop_sizes(window, detail))
            run_size_loop(window, detail, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
        return true;
    case SC_CLOSE:
        SendMessageA(window, WM_CLOSE, 0, 0);
        return true;
    case SC_MINIMIZE:
        ShowWindow(window, SW_MINIMIZE);
        return true;
    case SC_RESTORE:
        ShowWindow(window, SW_RESTORE);
        return true;
    case SC_MAXIMIZE:
        ShowWindow(window, SW_MAXIMIZE);
        return true;
    case SC_MOUSEMENU:
        track_system_menu(window, system_menu_anchor(window), MenuStart::Mouse, 0);
        return true;
    case SC_KEYMENU:
        // Only the system menu answers the keyboard: this platform has no menu bars.
        if (lparam == ' ')
            track_system_menu(window, system_menu_anchor(window), MenuStart::Keyboard, 0);
        return true;
    default:
        return false;
    }
}

} // namespace

int frame_hit_at(HWND window, POINT screen) {
    RECT rect{};
    if (!GetWindowRect(window, &rect))
        return HTNOWHERE;
    return frame_hit_test(layout_of(window), POINT{screen.x - rect.left, screen.y - rect.top});
}

UINT frame_command_for_hit(HWND window, int hit) {
    const DWORD style = style_of(window);
    switch (hit) {
    case HTCLOSE:
        return SC_CLOSE;
    case HTMINBUTTON:
        return (style & WS_MINIMIZEBOX) ? SC_MINIMIZE : 0;
    case HTMAXBUTTON:
        if (!(style & WS_MAXIMIZEBOX))
            return 0;
        return (style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE;
    case HTCAPTION:
        return (style & WS_MAXIMIZE) ? 0 : SC_MOVE | HTCAPTION;
    case HTSYSMENU:
        return SC_MOUSEMENU | HTSYSMENU;
    default:
        if (is_sizing_hit(hit) && (style & WS_THICKFRAME) && !(style & (WS_MAXIMIZE | WS_MINIMIZE)))
            return SC_SIZE | static_cast<UINT>(hit - HTLEFT + WMSZ_LEFT);
        return 0;
    }
}

// Creates the entry on first use. The pointer stays valid while other windows are added, since an
// unordered_map does not move its elements, but it dangles once frame_forget_window has run for
// this window.
FrameState* frame_state(HWND window) {
    if (!IsWindow(window))
        return nullptr;
    return &frame_entries()[reinterpret_cast<uintptr_t>(window)];
}

// Can be called twice for one window, from WM_NCDESTROY and again by the window system; the second
// call finds nothing. Removing the entry also keeps a later window with the same handle value from
// inheriting old state.
void frame_forget_window(HWND window) {
    auto& entries = frame_entries();
    auto it = entries.find(reinterpret_cast<uintptr_t>(window));
    if (it == entries.end())
        return;
    // IsMenu filters out a null handle and a menu that has already been destroyed.
    if (IsMenu(it->second.system_menu))
        DestroyMenu(it->second.system_menu);
    entries.erase(it);
}

bool frame_default_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    *result = 0;
    switch (message) {
    case WM_NCHITTEST:
        *result = frame_hit_at(window, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
        return true;
    case WM_NCPAINT:
        paint_frame_now(window);
        return true;
    case WM_NCLBUTTONDOWN:
        // A press on the frame activates the window first, as any press does.
        if (!(style_of(window) & WS_CHILD) && IsWindowEnabled(window) && GetActiveWindow() != window)
            SetActiveWindow(window);
        if (!IsWindow(window))
            return true;
        switch (static_cast<int>(wparam)) {
        case HTCAPTION:
            SendMessageA(window, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lparam);
            return true;
        case HTSYSMENU:
            SendMessageA(window, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, lparam);
            return true;
        case HTCLOSE:
        case HTMINBUTTON:
        case HTMAXBUTTON:
            if (const UINT command = frame_command_for_hit(window, static_cast<int>(wparam)))
                track_caption_button(window, static_cast<int>(wparam), command);
            return true;
        default:
            if (is_sizing_hit(static_cast<int>(wparam))) {
                if (const UINT command = frame_command_for_hit(window, static_cast<int>(wparam)))
                    SendMessageA(window, WM_SYSCOMMAND, command, lparam);
                return true;
            }
            return false;
        }
    case WM_NCLBUTTONDBLCLK:
        if (wparam == HTSYSMENU)
            SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, lparam);
        else if (wparam == HTCAPTION && (IsIconic(window) || IsZoomed(window)))
            SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, lparam);
        else if (wparam == HTCAPTION && (style_of(window) & WS_MAXIMIZEBOX))
            SendMessageA(window, WM_SYSCOMMAND, SC_MAXIMIZE, lparam);
        return true;
    case WM_SETCURSOR: {
        // The client area's cursor is the class's (and a child's parent may
        // choose it first); the frame shows the arrow, and on a sizing border
        // the arrows of the edge or corner it drags.
        const int hit = static_cast<short>(LOWORD(lparam));
        if (hit == HTCLIENT || (style_of(window) & WS_CHILD))
            return false;
        SetCursor(LoadCursorA(nullptr, sizing_cursor(hit)));
        *result = TRUE;
        return true;
    }
    case WM_NCRBUTTONUP:
        if (wparam == HTCAPTION || wparam == HTSYSMENU)
            SendMessageA(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), lparam);
        return true;
    case WM_NCRBUTTONDOWN:
        return true;
    case WM_CONTEXTMENU: {
        if (style_of(window) & WS_CHILD) {
            if (HWND parent = GetParent(window))
                *result = SendMessageA(parent, WM_CONTEXTMENU, wparam, lparam);
            return true;
        }
        POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        RECT rect{};
        GetWindowRect(window, &rect);
        int hit = frame_hit_test(layout_of(window), POINT{at.x - rect.left, at.y - rect.top});
        if (hit == HTCAPTION || hit == HTSYSMENU)
            track_system_menu(window, at, MenuStart::Mouse, 0);
        return true;
    }
    case WM_SYSCOMMAND:
        return handle_system_command(window, wparam, lparam);
    case WM_SYSCHAR:
        if (wparam == ' ')
            SendMessageA(root_of(window), WM_SYSCOMMAND, SC_KEYMENU, ' ');
        return true;
    case WM_QUERYDRAGICON:
        *result = reinterpret_cast<LRESULT>(big_icon(window));
        return true;
    case WM_ICONERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wparam);
        RECT client{};
        GetClientRect(window, &client);
        *result = FillRect(dc, &client, GetSysColorBrush(COLOR_DESKTOP)) ? 1 : 0;
        return true;
    }
    case WM_PAINT: {
        // A minimised window that paints nothing of its own still shows its icon.
        if (!IsIconic(window))
            return false;
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (dc != nullptr) {
            SendMessageA(window, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
            if (HICON icon = big_icon(window)) {
                RECT client{};
                GetClientRect(window, &client);
                const int size = GetSystemMetrics(SM_CXICON);
                DrawIcon(dc, (client.right - size + 1) / 2, (client.bottom - size + 1) / 2, icon);
            }
        }
        EndPaint(window, &paint);
        return true;
    }
    case WM_NCDESTROY:
        frame_forget_window(window);
        return false;
    default:
        return false;
    }
}

bool window_system_moves(HWND window) {
    const Window* record = window_from_handle(window);
    return !record || !record->is_top_level() || display::current().window_system_places_windows();
}

} // namespace pn::user
