#include "display/sdl/sdl_display.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "text/utf8.h"
#include "display/sdl/sdl_keys.h"
#include "display/sdl/sdl_session_bus.h"
#include "display/sdl/sdl_signals.h"
#include "display/sdl/sdl_x11.h"

namespace pn::display::sdl {

namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(name) + "=\"" + value + "\"" : std::string(name) + " is not set";
}

MouseButton button_of(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return MouseButton::Left;
    case SDL_BUTTON_RIGHT:
        return MouseButton::Right;
    case SDL_BUTTON_MIDDLE:
        return MouseButton::Middle;
    default:
        return MouseButton::None;
    }
}

uint8_t modifiers_of(uint16_t mod) {
    uint8_t result = 0;
    if (mod & KMOD_SHIFT)
        result |= ModifierShift;
    if (mod & KMOD_CTRL)
        result |= ModifierControl;
    if (mod & KMOD_ALT)
        result |= ModifierAlt;
    return result;
}

} // namespace

std::unique_ptr<SdlDisplay> SdlDisplay::open(std::string& failure) {
    const char* x11 = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const std::string looked_at = variable("DISPLAY") + ", " + variable("WAYLAND_DISPLAY");
    // Without a desktop to talk to, SDL could still pick a console or an
    // off-screen driver; the platform wants a desktop or nothing.
    // SDL's own Wayland driver is not used: the platform's Wayland display is
    // chosen before this one where a compositor answers.
    if (!(x11 && *x11) && !(driver && *driver)) {
        failure = "no desktop display to open: " + looked_at;
        return nullptr;
    }
    // A click on an inactive window both activates it and reaches the window, as
    // on the platform; minimising on focus loss is not the platform's way.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The window's framebuffer goes straight to the server (shared memory on X11).
    // SDL would otherwise put an OpenGL renderer behind it, which on a machine
    // without a graphics card means a software rasterizer and its threads for a
    // plain copy of pixels.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SIGINT and SIGTERM become SDL's quit event through handlers of our own
    // (sdl_signals.cpp), which the window system hears as a request to close
    // every window. Closing the last window is the window system's business and
    // no such request.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Only the desktops that the variables name are tried: left to itself, SDL
    // falls back to an off-screen driver that shows nothing to anyone. A driver
    // the user named in SDL_VIDEODRIVER is the user's choice.
    std::vector<const char*> drivers;
    if (driver && *driver) {
        drivers.push_back(nullptr);
    } else {
        drivers.push_back("x11");
    }
    // The server is read before SDL opens it; a user's choice of another
    // driver leaves it unread.
    X11Desktop desktop;
    const bool on_x = (!driver || !*driver || std::strcmp(driver, "x11") == 0) && x11_read_desktop(desktop);
    std::string errors;
    bool opened = false;
    const NoSessionBusStarted no_bus_started;
    const NoComposeTable no_compose_table(!on_x || compose_table_wanted(desktop.keyboard_composes));
    for (const char* name : drivers) {
        if (name)
            SDL_SetHint(SDL_HINT_VIDEODRIVER, name);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            opened = true;
            break;
        }
        errors += std::string(errors.empty() ? "" : "; ") + (name ? name : driver) + ": " + SDL_GetError();
    }
    if (!opened) {
        SDL_Quit(); // what the attempts set up (the session bus among it) goes too
        failure = "cannot open the desktop display (" + looked_at + "): " + errors;
        return nullptr;
    }
    std::unique_ptr<SdlDisplay> display(new SdlDisplay());
    display->m_driver = std::string("sdl-") + SDL_GetCurrentVideoDriver();
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        display->m_screen_width = mode.w;
        display->m_screen_height = mode.h;
        // A desktop of four bytes a pixel reports 32 bits, as the platform's
        // screens do, although SDL counts 24 of them.
        display->m_bits_per_pixel = SDL_BYTESPERPIXEL(mode.format) == 4 ? 32 : SDL_BITSPERPIXEL(mode.format);
    } else {
        display->m_screen_width = 1920;
        display->m_screen_height = 1080;
    }
    // Read once: a change of density while the program runs is not followed.
    if (on_x && desktop.dots_per_inch && display->m_driver == "sdl-x11")
        display->m_dots_per_inch = desktop.dots_per_inch;
    SDL_StartTextInput();
    install_quit_signals();
    return display;
}

SdlDisplay::~SdlDisplay() {
    remove_quit_signals();
    for (SDL_Cursor*& cursor : m_cursors)
        if (cursor) {
            SDL_FreeCursor(cursor);
            cursor = nullptr;
        }
    for (auto& [id, window] : m_windows) {
        x11_window_going(window.window);
        SDL_DestroyWindow(window.window);
    }
    // The platform is SDL's only user in the process.
    SDL_Quit();
}

SdlDisplay::Window* SdlDisplay::find_by_window_id(uint32_t window_id, SurfaceId& surface) {
    for (auto& [id, window] : m_windows) {
        if (SDL_GetWindowID(window.window) == window_id) {
            surface = id;
            return &window;
        }
    }
    surface = 0;
    return nullptr;
}

SDL_Window* SdlDisplay::window_of(SurfaceId surface) const {
    const Window* window = m_windows.find(surface);
    return window ? window->window : nullptr;
}

SurfaceId SdlDisplay::create_surface(const raster::IntRect& bounds, uintptr_t, SurfaceKind kind) {
    Window window;
    if (!window.buffer.allocate(bounds))
        return 0;
    Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    if (kind == SurfaceKind::Popup)
        flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
    window.window =
        SDL_CreateWindow("", bounds.left, bounds.top, window.buffer.width(), window.buffer.height(), flags);
    if (!window.window)
        return 0;
    window.kind = kind;
    // The desktop groups the program's windows with its menu entry by class.
    if (kind == SurfaceKind::Window)
        x11_set_class(window.window, desktop_entry_id());
    return m_windows.add(std::move(window));
}

void SdlDisplay::destroy_surface(SurfaceId surface) {
    Window* window = m_windows.find(surface);
    if (!window)
        return;
    x11_window_going(window->window);
    SDL_DestroyWindow(window->window);
    m_windows.remove(surface);
    if (m_reported_focus == surface)
        m_reported_focus = 0;
}

raster::Surface* SdlDisplay::pixels(SurfaceId surface) {
    return m_windows.pixels(surface);
}

raster::IntRect SdlDisplay::bounds(SurfaceId surface) const {
    return m_windows.bounds(surface);
}

bool SdlDisplay::move_surface(SurfaceId surface, int x, int y) {
    Window* window = m_windows.find(surface);
    if (!window)
        return false;
    window->buffer.move_to(x, y);
    note_request(window->requested_places, x, y);
    SDL_SetWindowPosition(window->window, x, y);
    return true;
}

void SdlDisplay::note_request(std::deque<Request>& requests, int a, int b) {
    requests.push_back(Request{a, b, SDL_GetTicks()});
    while (requests.size() > 32)
        requests.pop_front();
}

bool SdlDisplay::is_echo(std::deque<Request>& requests, int a, int b) {
    // SDL reports only what differs from what it was last told, so most
    // requests never come back; one that does comes back at once, and a late
    // answer to an earlier request is what this catches. Old requests go.
    const uint32_t now = SDL_GetTicks();
    while (!requests.empty() && now - requests.front().ticks > kEchoWindowMs)
        requests.pop_front();
    for (auto it = requests.begin(); it != requests.end(); ++it) {
        if (it->a == a && it->b == b) {
            requests.erase(requests.begin(), it + 1);
            return true;
        }
    }
    return false;
}

bool SdlDisplay::resize_surface(SurfaceId surface, int width, int height) {
    Window* window = m_windows.find(surface);
    if (!window)
        return false;
    switch (window->buffer.resize(width, height)) {
    case ResizeResult::Refused:
        return false;
    case ResizeResult::Unchanged:
    case ResizeResult::Resized: {
        // The window may differ from the pixels after the desktop resized it.
        int shown_width = 0, shown_height = 0;
        SDL_GetWindowSize(window->window, &shown_width, &shown_height);
        if (shown_width != window->buffer.width() || shown_height != window->buffer.height()) {
            SDL_SetWindowSize(window->window, window->buffer.width(), window->buffer.height());
        }
        return true;
    }
    }
    return false;
}

void SdlDisplay::set_visibility(SurfaceId surface, Visibility visibility) {
    Window* window = m_windows.find(surface);
    if (!window || window->visibility == visibility)
        return;
    const Visibility before = window->visibility;
    window->visibility = visibility;
    // Pop-ups are mapped on the server directly where it can be done, so that the
    // focus never leaves the window they serve.
    const bool popup = window->kind == SurfaceKind::Popup;
    switch (visibility) {
    case Visibility::Hidden:
        if (!popup || !x11_set_mapped(window->window, Mapping::Unmapped))
            SDL_HideWindow(window->window);
        break;
    case Visibility::Shown: {
        SDL_Window* focused_before = SDL_GetKeyboardFocus();
        // Restoring shows the window too, with the same unbounded wait.
        const bool may_show = popup || x11_map_before_showing(window->window, kMapWaitMs);
        if (before == Visibility::Minimised && may_show)
            SDL_RestoreWindow(window->window);
        if (!popup || !x11_set_mapped(window->window, Mapping::Mapped)) {
            if (may_show)
                SDL_ShowWindow(window->window);
            // Without a window manager SDL gives every window it shows the focus;
            // a pop-up hands it straight back to the window it serves.
            if (popup && focused_before && focused_before != window->window)
                SDL_SetWindowInputFocus(focused_before);
        }
        // The window manager may have placed a new window elsewhere.
        SDL_SetWindowPosition(window->window, window->buffer.bounds().left, window->buffer.bounds().top);
        present_whole(*window);
        break;
    }
    case Visibility::Minimised:
        if (before == Visibility::Hidden && x11_map_before_showing(window->window, kMapWaitMs))
            SDL_ShowWindow(window->window);
        SDL_MinimizeWindow(window->window);
        break;
    }
}

void SdlDisplay::restack(const std::vector<SurfaceId>& top_to_bottom) {
    // SDL can only raise; raising from the bottom of the list to its top leaves
    // the named windows in order above the others.
    for (auto id = top_to_bottom.rbegin(); id != top_to_bottom.rend(); ++id) {
        Window* window = m_windows.find(*id);
        if (window && window->visibility == Visibility::Shown && window->kind == SurfaceKind::Popup)
            SDL_RaiseWindow(window->window);
    }
}

void SdlDisplay::activate(SurfaceId surface) {
    Window* window = m_windows.find(surface);
    if (!window || window->kind == SurfaceKind::Popup || window->visibility != Visibility::Shown)
        return;
    SDL_RaiseWindow(window->window);
    SDL_SetWindowInputFocus(window->window);
}

void SdlDisplay::set_title(SurfaceId surface, std::string_view code_page_text) {
    if (Window* window = m_windows.find(surface))
        SDL_SetWindowTitle(window->window, pn::text::window_text_to_utf8(code_page_text).c_str());
}

void SdlDisplay::set_icon(SurfaceId surface, const std::vector<uint32_t>& argb, int width, int height) {
    Window* window = m_windows.find(surface);
    if (!window || width <= 0 || height <= 0 || width > 256 || height > 256 ||
        argb.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return;
    // SDL copies the pixels; the surface only borrows them for the call.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb.data()), width, height,
                                                           32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon)
        return;
    SDL_SetWindowIcon(window->window, icon);
    SDL_FreeSurface(icon);
}

void SdlDisplay::set_icons(SurfaceId surface, const std::vector<IconImage>& images) {
    Window* window = m_windows.find(surface);
    if (!window)
        return;
    std::vector<X11Icon> icons;
    for (const IconImage& image : images)
        if (image.width > 0 && image.height > 0 &&
            image.argb.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
            icons.push_back(X11Icon{image.argb.data(), image.width, image.height});
    if (!x11_set_icons(window->window, icons))
        Display::set_icons(surface, images);
}

void SdlDisplay::set_owner(SurfaceId surface, SurfaceId owner) {
    Window* window = m_windows.find(surface);
    const Window* owning = m_windows.find(owner);
    if (window && owning && window->kind == SurfaceKind::Window)
        x11_set_owner(window->window, owning->window);
}

void SdlDisplay::set_mouse_capture(bool captured) {
    m_captured = captured;
    SDL_CaptureMouse(captured ? SDL_TRUE : SDL_FALSE);
}

raster::IntRect SdlDisplay::work_area() const {
    SDL_Rect usable{};
    // On X, the desktop's _NET_WORKAREA; the whole screen without one.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        return {usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
    return {0, 0, m_screen_width, m_screen_height};
}

void SdlDisplay::set_size_limits(SurfaceId surface, const SizeLimits& limits) {
    Window* window = m_windows.find(surface);
    if (!window || window->kind == SurfaceKind::Popup)
        return;
    const bool resizable = !limits.fixed();
    // A window of fixed size tells the desktop minimum = maximum = its size,
    // which SDL does for a window that is not resizable.
    if (resizable) {
        SDL_SetWindowMinimumSize(window->window, std::max(1, limits.min_width),
                                 std::max(1, limits.min_height));
        SDL_SetWindowMaximumSize(window->window, std::max(limits.min_width, limits.max_width),
                                 std::max(limits.min_height, limits.max_height));
    }
    if (resizable != window->resizable) {
        window->resizable = resizable;
        SDL_SetWindowResizable(window->window, resizable ? SDL_TRUE : SDL_FALSE);
    }
}

void SdlDisplay::set_maximised(SurfaceId surface, bool maximised) {
    Window* window = m_windows.find(surface);
    if (!window || window->maximised == maximised)
        return;
    window->maximised = maximised;
    if (window->visibility == Visibility::Hidden)
        return;
    // The desktop hears of the state (_NET_WM_STATE on X); the place and size
    // are the window system's, which follow as ordinary requests.
    if (maximised)
        SDL_MaximizeWindow(window->window);
    else if (window->visibility == Visibility::Shown)
        SDL_RestoreWindow(window->window);
}

bool SdlDisplay::desktop_places_maximised() const {
    // Any other desktop than X has a compositor that does; on X, a window
    // manager does when one runs.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return true;
    SDL_Window* any = m_windows.begin() == m_windows.end() ? nullptr : m_windows.begin()->second.window;
    return x11_window_manager_runs(any);
}

void SdlDisplay::set_cursor(CursorShape shape) {
    if (shape == m_cursor)
        return;
    static constexpr SDL_SystemCursor kSystem[] = {
        SDL_SYSTEM_CURSOR_ARROW,     SDL_SYSTEM_CURSOR_IBEAM,    SDL_SYSTEM_CURSOR_WAIT,
        SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZENESW,
        SDL_SYSTEM_CURSOR_SIZEWE,    SDL_SYSTEM_CURSOR_SIZENS,   SDL_SYSTEM_CURSOR_SIZEALL,
        SDL_SYSTEM_CURSOR_NO,        SDL_SYSTEM_CURSOR_HAND,
    };
    const size_t index = static_cast<size_t>(shape);
    if (index >= std::size(kSystem))
        return;
    if (!m_cursors[index])
        m_cursors[index] = SDL_CreateSystemCursor(kSystem[index]);
    if (!m_cursors[index])
        return;
    m_cursor = shape;
    SDL_SetCursor(m_cursors[index]);
}

void SdlDisplay::present_whole(Window& window) {
    present_rects_of(window, {{0, 0, window.buffer.width(), window.buffer.height()}});
}

void SdlDisplay::present(SurfaceId surface, const std::vector<raster::IntRect>& dirty_rects) {
    if (Window* window = m_windows.find(surface))
        present_rects_of(*window, dirty_rects);
}

void SdlDisplay::present_rects_of(Window& window, const std::vector<raster::IntRect>& dirty_rects) {
    // Shown windows present everything when they appear. A minimised one still
    // presents: without a window manager to iconify it, it stays on the screen
    // as its icon.
    if (window.visibility == Visibility::Hidden)
        return;
    SDL_Surface* target = SDL_GetWindowSurface(window.window);
    if (!target)
        return;
    const raster::IntRect whole{0, 0, std::min(window.buffer.width(), target->w),
                                std::min(window.buffer.height(), target->h)};
    std::vector<SDL_Rect> rects;
    rects.reserve(dirty_rects.size());
    if (SDL_MUSTLOCK(target))
        SDL_LockSurface(target);
    for (const raster::IntRect& dirty : dirty_rects) {
        const raster::IntRect area = raster::intersection(dirty, whole);
        if (area.empty())
            continue;
        // Our pixels are 0x00RRGGBB, which is SDL's RGB888; anything else is converted.
        const auto* source = window.buffer.surface().row(area.top) + area.left;
        auto* destination = static_cast<uint8_t*>(target->pixels) +
                            static_cast<ptrdiff_t>(area.top) * target->pitch +
                            static_cast<ptrdiff_t>(area.left) * target->format->BytesPerPixel;
        SDL_ConvertPixels(area.right - area.left, area.bottom - area.top, SDL_PIXELFORMAT_RGB888, source,
                          window.buffer.surface().stride * 4, target->format->format, destination,
                          target->pitch);
        rects.push_back({area.left, area.top, area.right - area.left, area.bottom - area.top});
    }
    if (SDL_MUSTLOCK(target))
        SDL_UnlockSurface(target);
    if (!rects.empty())
        SDL_UpdateWindowSurfaceRects(window.window, rects.data(), static_cast<int>(rects.size()));
}

void SdlDisplay::translate(const SDL_Event& sdl, std::vector<Event>& out) {
    Event event;
    event.time_ms = now_ms();
    SurfaceId surface = 0;
    switch (sdl.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool motion = sdl.type == SDL_MOUSEMOTION;
        Window* window = find_by_window_id(motion ? sdl.motion.windowID : sdl.button.windowID, surface);
        if (!window)
            return;
        event.type = motion                            ? EventType::MouseMove
                     : sdl.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown
                                                       : EventType::MouseUp;
        event.surface = surface;
        event.x = window->buffer.bounds().left + (motion ? sdl.motion.x : sdl.button.x);
        event.y = window->buffer.bounds().top + (motion ? sdl.motion.y : sdl.button.y);
        // While a drag moves or sizes the window under the pointer, a place
        // taken relative to the window may predate the window's last move; the
        // pointer's place on the screen does not.
        if (m_captured && motion) {
            int x = 0, y = 0;
            SDL_GetGlobalMouseState(&x, &y);
            event.x = x;
            event.y = y;
        }
        if (!motion) {
            event.button = button_of(sdl.button.button);
            if (event.button == MouseButton::None)
                return;
        }
        event.modifiers = modifiers_of(static_cast<uint16_t>(SDL_GetModState()));
        out.push_back(std::move(event));
        return;
    }
    case SDL_MOUSEWHEEL: {
        Window* window = find_by_window_id(sdl.wheel.windowID, surface);
        if (!window || sdl.wheel.y == 0)
            return;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        event.type = EventType::MouseWheel;
        event.surface = surface;
        event.x = window->buffer.bounds().left + x;
        event.y = window->buffer.bounds().top + y;
        const int notches = sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -sdl.wheel.y : sdl.wheel.y;
        event.wheel_delta = std::clamp(notches, -1000, 1000) * 120;
        out.push_back(std::move(event));
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        Window* window = find_by_window_id(sdl.key.windowID, surface);
        event.virtual_key = virtual_key_of(sdl.key.keysym);
        if (event.virtual_key == 0)
            return;
        event.type = sdl.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
        event.surface = surface;
        event.repeat = sdl.key.repeat != 0;
        event.modifiers = modifiers_of(sdl.key.keysym.mod);
        // A modifier's own event carries the state after it, as the headless
        // screen's do.
        uint8_t own = 0;
        if (event.virtual_key == 0x10)
            own = ModifierShift;
        else if (event.virtual_key == 0x11)
            own = ModifierControl;
        else if (event.virtual_key == 0x12)
            own = ModifierAlt;
        if (event.type == EventType::KeyDown)
            event.modifiers |= own;
        else
            event.modifiers &= static_cast<uint8_t>(~own);
        x11_key_names(window ? window->window : nullptr, sdl.key.keysym,
                      (sdl.key.keysym.mod & KMOD_SHIFT) != 0, event.key_symbol, event.key_code,
                      event.key_name);
        out.push_back(std::move(event));
        return;
    }
    case SDL_TEXTINPUT: {
        // With Ctrl or the left Alt held a key is a command, which the window
        // system makes its characters for itself; AltGr (the right Alt) types.
        const SDL_Keymod mod = SDL_GetModState();
        if ((mod & KMOD_CTRL && !(mod & KMOD_RALT)) || (mod & KMOD_LALT))
            return;
        find_by_window_id(sdl.text.windowID, surface);
        std::string text = pn::text::code_page_from_utf8(sdl.text.text);
        std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
        if (text.empty())
            return;
        event.type = EventType::Text;
        event.surface = surface;
        event.text = std::move(text);
        out.push_back(std::move(event));
        return;
    }
    case SDL_QUIT:
        event.type = EventType::QuitRequest;
        out.push_back(std::move(event));
        return;
    case SDL_WINDOWEVENT: {
        Window* window = find_by_window_id(sdl.window.windowID, surface);
        if (!window)
            return;
        event.surface = surface;
        switch (sdl.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Reported once per batch, as the net change (see report_focus).
            return;
        case SDL_WINDOWEVENT_CLOSE:
            event.type = EventType::CloseRequest;
            break;
        case SDL_WINDOWEVENT_MOVED: {
            const int x = sdl.window.data1;
            const int y = sdl.window.data2;
            const raster::IntRect bounds = window->buffer.bounds();
            // Our own moves come back as events too; only the desktop's are news.
            if ((x == bounds.left && y == bounds.top) || is_echo(window->requested_places, x, y))
                return;
            window->buffer.move_to(x, y);
            event.type = EventType::Moved;
            event.x = x;
            event.y = y;
            break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
            // SDL reads every unmapping of a window as its minimising, our own
            // hiding included. Only a window the desktop shows can be minimised
            // by it, and a pop-up never is.
            if (window->visibility != Visibility::Shown || window->kind == SurfaceKind::Popup)
                return;
            window->visibility = Visibility::Minimised;
            event.type = EventType::Minimised;
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            // The desktop's maximise (a window manager's, a task bar's). Our own
            // comes back too, as a window already maximised.
            if (window->maximised || window->kind == SurfaceKind::Popup ||
                window->visibility != Visibility::Shown)
                return;
            window->maximised = true;
            event.type = EventType::Maximised;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            // Likewise every mapping, our own showing included, comes back as a
            // restore; a window the desktop takes out of maximised restores too.
            if (window->visibility == Visibility::Minimised) {
                window->visibility = Visibility::Shown;
            } else if (window->maximised && window->visibility == Visibility::Shown &&
                       !(SDL_GetWindowFlags(window->window) & SDL_WINDOW_MAXIMIZED)) {
                window->maximised = false;
            } else {
                return;
            }
            event.type = EventType::Restored;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            const int width = sdl.window.data1;
            const int height = sdl.window.data2;
            const raster::IntRect bounds = window->buffer.bounds();
            if (width == window->buffer.width() && height == window->buffer.height()) {
                present_whole(*window);
                return;
            }
            if (!window->resizable) {
                // The size is the window system's to choose; a desktop that
                // changed it gets it back.
                SDL_SetWindowSize(window->window, window->buffer.width(), window->buffer.height());
                present_whole(*window);
                return;
            }
            // The desktop resized the window, or answers late to a size asked
            // before the last one (SDL reports only sizes that differ from
            // what it was last told, so the answers come in the order the
            // server made them, the newest last). Either way the window
            // system takes it, which keeps the two in step. The pixels stay as
            // they are (the window system's contexts draw into them) until the
            // window system answers with the size it takes, which
            // resize_surface then gives the window.
            int x = bounds.left, y = bounds.top;
            SDL_GetWindowPosition(window->window, &x, &y);
            event.type = EventType::Resized;
            event.x = x;
            event.y = y;
            event.width = width;
            event.height = height;
            break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
            // The pixels are all here: show them again without troubling the window system.
            present_whole(*window);
            return;
        default:
            return;
        }
        out.push_back(std::move(event));
        return;
    }
    default:
        return;
    }
}

PumpResult SdlDisplay::pump_events(int timeout_ms, std::vector<Event>& out) {
    const size_t before = out.size();
    SDL_Event sdl;
    // Wait for the first event (or the timeout), then take everything queued.
    bool got = false;
    if (WaitSource* source = wait_source())
        got = wait_with(*source, timeout_ms, sdl);
    else if (timeout_ms == 0)
        got = SDL_PollEvent(&sdl) != 0;
    else if (timeout_ms < 0)
        got = SDL_WaitEvent(&sdl) != 0;
    else
        got = SDL_WaitEventTimeout(&sdl, timeout_ms) != 0;
    while (got) {
        translate(sdl, out);
        got = SDL_PollEvent(&sdl) != 0;
    }
    report_focus(out);
    return out.size() > before ? PumpResult::Events : PumpResult::TimedOut;
}

bool SdlDisplay::wait_with(WaitSource& source, int timeout_ms, SDL_Event& sdl) {
    bool got = SDL_PollEvent(&sdl) != 0;
    std::vector<pollfd> descriptors;
    int wait_ms = got ? 0 : timeout_ms;
    const int source_limit = source.prepare(descriptors);
    if (source_limit >= 0 && (wait_ms < 0 || source_limit < wait_ms))
        wait_ms = source_limit;
    const size_t source_count = descriptors.size();
    if (wait_ms != 0) {
        bool queued = false;
        SDL_Window* any = m_windows.begin() == m_windows.end() ? nullptr : m_windows.begin()->second.window;
        const int connection = x11_connection_for_wait(any, queued);
        if (queued)
            wait_ms = 0;
        else if (connection >= 0)
            descriptors.push_back(pollfd{connection, POLLIN, 0});
        else if (wait_ms < 0 || wait_ms > 10)
            wait_ms = 10; // nothing to wait on for the desktop's input: look again soon
        if (const int wake = quit_wake_descriptor(); wake >= 0)
            descriptors.push_back(pollfd{wake, POLLIN, 0});
    }
    if (wait_ms != 0 || !descriptors.empty())
        ::poll(descriptors.data(), descriptors.size(), wait_ms);
    drain_quit_wake();
    descriptors.resize(source_count);
    source.dispatch(descriptors);
    return got || SDL_PollEvent(&sdl) != 0;
}

void SdlDisplay::report_focus(std::vector<Event>& out) {
    // The window system hears which of its ordinary windows holds the desktop's
    // focus, and only when that changes: focus passing through a pop-up (which
    // SDL hands the focus to when no window manager runs) or bouncing between
    // windows within one batch is no news.
    SurfaceId focused = 0;
    if (SDL_Window* window = SDL_GetKeyboardFocus()) {
        for (const auto& [id, candidate] : m_windows)
            if (candidate.window == window)
                focused = id;
        if (const Window* record = m_windows.find(focused); record && record->kind == SurfaceKind::Popup)
            return;
    }
    if (focused == m_reported_focus)
        return;
    Event event;
    event.time_ms = now_ms();
    if (m_reported_focus) {
        event.type = EventType::FocusLost;
        event.surface = m_reported_focus;
        out.push_back(event);
    }
    if (focused) {
        event.type = EventType::FocusGained;
        event.surface = focused;
        out.push_back(event);
    }
    m_reported_focus = focused;
}

std::string_view bounded_foreign_utf8(std::string_view utf8) {
    if (utf8.size() <= kLargestForeignText)
        return utf8;
    // Cut at the start of a character, so that the last one is whole.
    size_t cut = kLargestForeignText;
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
        --cut;
    return utf8.substr(0, cut);
}

// Another program's text: cut to a size worth converting before anything reads
// through it.
std::string SdlDisplay::clipboard_text() {
    char* text = SDL_GetClipboardText();
    if (!text)
        return {};
    std::string result = pn::text::code_page_from_utf8(bounded_foreign_utf8(text));
    SDL_free(text);
    return result;
}

void SdlDisplay::set_clipboard_text(std::string_view code_page_text) {
    SDL_SetClipboardText(pn::text::utf8_from_code_page(code_page_text).c_str());
}

// X has the selection, and so does a Wayland desktop that offers it; SDL
// answers other programs' requests for ours from its own event pump.
bool SdlDisplay::has_primary_selection() const {
    return m_driver == "sdl-x11" || m_driver == "sdl-wayland";
}

std::string SdlDisplay::primary_selection_text() {
    if (!has_primary_selection())
        return {};
    char* text = SDL_GetPrimarySelectionText();
    if (!text)
        return {};
    std::string result = pn::text::code_page_from_utf8(bounded_foreign_utf8(text));
    SDL_free(text);
    return result;
}

void SdlDisplay::set_primary_selection_text(std::string_view code_page_text) {
    if (has_primary_selection())
        SDL_SetPrimarySelectionText(pn::text::utf8_from_code_page(code_page_text).c_str());
}

} // namespace pn::display::sdl
