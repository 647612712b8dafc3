// The window frame's default processing: what DefWindowProcA does with the
// non-client area, the window's icons and the system commands. The frame is
// drawn the same way on every display (the display only shows the pixels), and
// every mouse action on it ends in a system command, so an application that
// takes WM_SYSCOMMAND sees all of them and can refuse any.
#include "user/frame.h"

#include <platform/gdi.h>
#include <platform/menus.h>
#include <platform/text.h>
#include <platform/user.h>

#include <algorithm>
#include <string>
#include <unordered_map>

#include "display/display.h"
#include "user/frame_layout.h"
#include "user/frame_state.h"
#include "user/frame_theme.h"
#include "user/menu_tracker.h"
#include "user/window.h"

namespace pn::user {

namespace {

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

HICON big_icon(HWND window) {
    const Window* record = window_from_handle(window);
    if (record == nullptr)
        return nullptr;
    return record->big_icon != nullptr ? record->big_icon : record->small_icon;
}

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

HWND root_of(HWND window) {
    HWND root = GetAncestor(window, GA_ROOT);
    return root != nullptr ? root : window;
}

enum class ButtonLook { Normal, Pushed };

void draw_caption_button(HDC dc, const RECT& box, UINT kind, bool enabled, ButtonLook look) {
    if (box.right <= box.left)
        return;
    RECT at = box;
    UINT state = kind | (look == ButtonLook::Pushed ? DFCS_PUSHED : 0) | (enabled ? 0 : DFCS_INACTIVE);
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
        DrawEdge(dc, &whole, EDGE_RAISED, BF_RECT);
        // The face-coloured rings between the edge and the caption or client.
        for (int ring = 2; ring < layout.thickness; ++ring) {
            RECT inner{whole.left + ring, whole.top + ring, whole.right - ring, whole.bottom - ring};
            FrameRect(dc, &inner, GetSysColorBrush(COLOR_3DFACE));
        }
        return;
    }
    }
}

// The caption bar runs from the caption colour on the left to its gradient
// colour on the right, in bands a few pixels wide.
void fill_caption(HDC dc, const RECT& bar, bool active) {
    constexpr int kBand = 4;
    const COLORREF from = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    const COLORREF to = GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
    const int width = bar.right - bar.left;
    for (int x = 0; x < width; x += kBand) {
        const int span = std::max(width - 1, 1);
        auto mix = [&](int a, int b) { return a + (b - a) * x / span; };
        HBRUSH brush =
            CreateSolidBrush(RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
                                 mix(GetBValue(from), GetBValue(to))));
        RECT band{bar.left + x, bar.top, std::min<LONG>(bar.left + x + kBand, bar.right), bar.bottom};
        FillRect(dc, &band, brush);
        DeleteObject(brush);
    }
}

void paint_frame(HWND window, HDC dc, ButtonLook close_look) {
    const FrameLayout layout = layout_of(window);
    const DWORD style = style_of(window);
    draw_outer_frame(dc, layout);
    if (layout.client_edge.right > layout.client_edge.left) {
        const DWORD ex_style = static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE));
        RECT edge = layout.client_edge;
        if (ex_style & WS_EX_CLIENTEDGE) {
            DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
            edge = RECT{edge.left + 2, edge.top + 2, edge.right - 2, edge.bottom - 2};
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
    draw_caption_button(dc, layout.close_button, DFCS_CAPTIONCLOSE, true, close_look);
    draw_caption_button(dc, layout.minimise_button, DFCS_CAPTIONMIN, (style & WS_MINIMIZEBOX) != 0,
                        ButtonLook::Normal);
    draw_caption_button(dc, layout.maximise_button, DFCS_CAPTIONMAX, (style & WS_MAXIMIZEBOX) != 0,
                        ButtonLook::Normal);
}

void paint_frame_now(HWND window, ButtonLook close_look) {
    HDC dc = GetWindowDC(window);
    if (dc == nullptr)
        return;
    paint_frame(window, dc, close_look);
    ReleaseDC(window, dc);
}

// A press on a caption button: the button shows pushed while the mouse is over
// it and the command goes out only when the button is released over it.
void track_caption_button(HWND window, int hit, UINT command) {
    const FrameLayout layout = layout_of(window);
    const RECT box = hit == HTCLOSE       ? layout.close_button
                     : hit == HTMINBUTTON ? layout.minimise_button
                                          : layout.maximise_button;
    RECT window_rect{};
    GetWindowRect(window, &window_rect);
    auto over = [&](POINT screen) {
        POINT local{screen.x - window_rect.left, screen.y - window_rect.top};
        return local.x >= box.left && local.x < box.right && local.y >= box.top && local.y < box.bottom;
    };
    if (hit == HTCLOSE)
        paint_frame_now(window, ButtonLook::Pushed);
    SetCapture(window);
    POINT last{};
    bool released_over = false;
    bool done = false;
    while (!done && GetCapture() == window) {
        MSG msg{};
        if (!next_loop_message(msg))
            break;
        switch (msg.message) {
        case WM_MOUSEMOVE:
            if (hit == HTCLOSE)
                paint_frame_now(window, over(msg.pt) ? ButtonLook::Pushed : ButtonLook::Normal);
            break;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
            last = msg.pt;
            released_over = over(msg.pt);
            done = true;
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (msg.wParam == VK_ESCAPE)
                done = true;
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_CHAR:
        case WM_SYSCHAR:
            break; // the keyboard waits while a button is held
        default:
            DispatchMessageA(&msg);
            break;
        }
    }
    if (GetCapture() == window)
        ReleaseCapture();
    if (!IsWindow(window))
        return;
    if (hit == HTCLOSE)
        paint_frame_now(window, ButtonLook::Normal);
    if (released_over)
        SendMessageA(window, WM_SYSCOMMAND, command, MAKELPARAM(last.x, last.y));
}

// A desktop that moves windows itself takes the caption's drag over from the
// press; the window then hears nothing of the move.
bool desktop_drags(HWND window) {
    const Window* top = window_from_handle(window);
    return top && top->surface_id && !IsIconic(window) && display::current().start_move(top->surface_id);
}

POINT system_menu_anchor(HWND window) {
    RECT window_rect{};
    GetWindowRect(window, &window_rect);
    const FrameLayout layout = layout_of(window);
    if (layout.kind == FrameKind::Iconic)
        return POINT{window_rect.left, window_rect.top - 1}; // the menu goes above or below the icon
    return POINT{window_rect.left + layout.caption.left, window_rect.top + layout.caption.bottom + 1};
}

bool handle_system_command(HWND window, WPARAM wparam, LPARAM lparam) {
    const UINT command = static_cast<UINT>(wparam) & 0xFFF0;
    const UINT detail = static_cast<UINT>(wparam) & 0x000F;
    switch (command) {
    case SC_MOVE:
        if (detail == HTCAPTION && desktop_drags(window))
            return true;
        run_move_loop(window, detail == HTCAPTION, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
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

FrameState* frame_state(HWND window) {
    if (!IsWindow(window))
        return nullptr;
    return &frame_entries()[reinterpret_cast<uintptr_t>(window)];
}

void frame_forget_window(HWND window) {
    auto& entries = frame_entries();
    auto it = entries.find(reinterpret_cast<uintptr_t>(window));
    if (it == entries.end())
        return;
    if (IsMenu(it->second.system_menu))
        DestroyMenu(it->second.system_menu);
    entries.erase(it);
}

bool frame_default_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    *result = 0;
    switch (message) {
    case WM_NCHITTEST: {
        RECT rect{};
        GetWindowRect(window, &rect);
        POINT local{GET_X_LPARAM(lparam) - rect.left, GET_Y_LPARAM(lparam) - rect.top};
        *result = frame_hit_test(layout_of(window), local);
        return true;
    }
    case WM_NCPAINT:
        paint_frame_now(window, ButtonLook::Normal);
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
            track_caption_button(window, HTCLOSE, SC_CLOSE);
            return true;
        case HTMINBUTTON:
            if (style_of(window) & WS_MINIMIZEBOX)
                track_caption_button(window, HTMINBUTTON, SC_MINIMIZE);
            return true;
        case HTMAXBUTTON:
            return true;
        default:
            return false;
        }
    case WM_NCLBUTTONDBLCLK:
        if (wparam == HTSYSMENU)
            SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, lparam);
        else if (wparam == HTCAPTION && IsIconic(window))
            SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, lparam);
        return true;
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

} // namespace pn::user
