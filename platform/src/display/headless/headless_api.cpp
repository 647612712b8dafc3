// The public face of the headless screen: configuration, injection, capture.
#include <algorithm>
#include <platform/headless.h>

#include "display/headless/headless_display.h"
#include "gdi/dc.h"

using pn::display::Event;
using pn::display::EventType;
using pn::display::HeadlessDisplay;
using pn::display::MouseButton;

namespace {

// An unknown number becomes None rather than an error, so callers that need a real button must
// test for None themselves.
MouseButton button_from(int button) {
    switch (button) {
    case PnButtonRight:
        return MouseButton::Right;
    case PnButtonMiddle:
        return MouseButton::Middle;
    case PnButtonLeft:
        return MouseButton::Left;
    default:
        return MouseButton::None;
    }
}

// Mouse and desktop events all start as a kind of event at a screen point.
Event event_at(EventType type, int x, int y) {
    Event event;
    event.type = type;
    event.x = x;
    event.y = y;
    return event;
}

// FALSE means that the headless screen is not the current display. TRUE means queued, not handled:
// the event waits until pump_events drains it.
BOOL inject(Event event) {
    HeadlessDisplay* screen = pn::display::headless();
    if (!screen)
        return FALSE;
    screen->inject(std::move(event));
    return TRUE;
}

BOOL inject_mouse(EventType type, int x, int y, int button) {
    const MouseButton which = button_from(button);
    // Only a press or a release needs a real button. A move passes with None, while a MouseDown
    // with an unknown number queues nothing.
    if (type != EventType::MouseMove && type != EventType::MouseWheel && which == MouseButton::None)
        return FALSE;
    Event event = event_at(type, x, y);
    event.button = which;
    return inject(std::move(event));
}

// Finds the surface by its owner tag, the window handle taken as an integer. A null handle and a
// window without a surface both give 0 from find_by_owner, and so FALSE here.
BOOL inject_desktop(EventType type, HWND window, int x = 0, int y = 0) {
    HeadlessDisplay* screen = pn::display::headless();
    if (!screen)
        return FALSE;
    const pn::display::SurfaceId surface = screen->find_by_owner(reinterpret_cast<uintptr_t>(window));
    if (!surface)
        return FALSE;
    Event event = event_at(type, x, y);
    event.surface = surface;
    // The move is applied before the event is queued, so a mouse event injected straight
    // afterwards is already hit-tested against the new place.
    if (type == EventType::Moved)
        screen->move_surface(surface, x, y);
    screen->inject(std::move(event));
    // inject() names the surface of mouse and key events itself; desktop events
    // keep the one given here.
    return TRUE;
}

} // namespace

BOOL PnHeadlessConfigure(int width, int height, int bits_per_pixel, int dots_per_inch) {
    HeadlessDisplay* screen = pn::display::headless();
    if (!screen)
        return FALSE;
    const bool depth_known = bits_per_pixel == 1 || bits_per_pixel == 4 || bits_per_pixel == 8 ||
                             bits_per_pixel == 16 || bits_per_pixel == 24 || bits_per_pixel == 32;
    // The checks come before any change, so a refused call leaves the old settings in force. The
    // size limit also bounds composition, which allocates 4 bytes for each screen pixel: 16384 by
    // 16384 comes to 1 GiB.
    if (width < 1 || height < 1 || width > 16384 || height > 16384 || !depth_known || dots_per_inch < 48 ||
        dots_per_inch > 480)
        return FALSE;
    screen->configure({width, height, bits_per_pixel, dots_per_inch});
    // Comes after configure so that the screen object handed over already holds the new values.
    pn::display::publish_screen(*screen);
    pn::display::mark_chosen();
    return TRUE;
}

BOOL PnHeadlessActive() {
    return pn::display::headless() != nullptr;
}

BOOL PnHeadlessMouseMove(int x, int y) {
    return inject_mouse(EventType::MouseMove, x, y, 0);
}

BOOL PnHeadlessMouseDown(int x, int y, int button) {
    return inject_mouse(EventType::MouseDown, x, y, button);
}

BOOL PnHeadlessMouseUp(int x, int y, int button) {
    return inject_mouse(EventType::MouseUp, x, y, button);
}

BOOL PnHeadlessMouseClick(int x, int y, int button) {
    // Tested before the move, because otherwise a bad button would leave a stray MouseMove in the
    // queue before MouseDown refused it.
    if (button_from(button) == MouseButton::None)
        return FALSE;
    return PnHeadlessMouseMove(x, y) && PnHeadlessMouseDown(x, y, button) && PnHeadlessMouseUp(x, y, button);
}

POINT PnHeadlessDevicePoint(POINT program_point) {
    const pn::gdi::Scale scale = pn::gdi::screen_caps().window_scale;
    const auto middle = [&](LONG value) {
        const int64_t clamped = pn::gdi::clamp_coordinate(value);
        // The value covers the device pixels from its own edge up to one before the next value's
        // edge, and this is their midpoint. Edges 30 and 33 cover pixels 30 to 32 and give (30 +
        // 33 - 1) / 2 = 31. The sum is made in 64 bits, so it is not cut to LONG before it is
        // halved.
        return static_cast<LONG>((int64_t{scale.edge(clamped)} + scale.edge(clamped + 1) - 1) / 2);
    };
    return POINT{middle(program_point.x), middle(program_point.y)};
}

// Skips inject_mouse, as a wheel turn has no button to check. The delta is passed on unscaled.
BOOL PnHeadlessMouseWheel(int x, int y, int delta) {
    Event event = event_at(EventType::MouseWheel, x, y);
    event.wheel_delta = delta;
    return inject(std::move(event));
}

BOOL PnHeadlessKey(UINT virtual_key, BOOL down) {
    if (virtual_key == 0 || virtual_key > 0xFE)
        return FALSE;
    Event event;
    event.type = down ? EventType::KeyDown : EventType::KeyUp;
    event.virtual_key = virtual_key;
    return inject(std::move(event));
}

// For a key combination, hold the modifier with PnHeadlessKey around this call: 0x11 down, a press
// of 0x43, then 0x11 up makes both events of the press carry ModifierControl.
BOOL PnHeadlessKeyPress(UINT virtual_key) {
    return PnHeadlessKey(virtual_key, TRUE) && PnHeadlessKey(virtual_key, FALSE);
}

BOOL PnHeadlessText(const char* text) {
    if (!pn::display::headless())
        return FALSE;
    if (!text)
        return FALSE;
    Event event;
    event.type = EventType::Text;
    for (const char* c = text; *c; ++c) {
        // Made unsigned first, because where char is signed a byte of 0x80 or more would be
        // negative and fail the 0x20 test. Control characters are dropped, so "a\tb" queues "ab".
        const auto byte = static_cast<unsigned char>(*c);
        if (byte >= 0x20 && byte != 0x7F)
            event.text.push_back(*c);
    }
    // Text with nothing left after filtering counts as success, but no event is queued.
    if (event.text.empty())
        return TRUE;
    return inject(std::move(event));
}

// Queues a request and leaves the surface in place; nothing is destroyed here.
BOOL PnHeadlessDesktopClose(HWND window) {
    return inject_desktop(EventType::CloseRequest, window);
}

BOOL PnHeadlessDesktopQuit() {
    Event event;
    event.type = EventType::QuitRequest;
    return inject(std::move(event));
}

BOOL PnHeadlessDesktopMove(HWND window, int x, int y) {
    return inject_desktop(EventType::Moved, window, x, y);
}

BOOL PnHeadlessDesktopResize(HWND window, int x, int y, int width, int height) {
    HeadlessDisplay* screen = pn::display::headless();
    if (!screen || width < 1 || height < 1)
        return FALSE;
    const pn::display::SurfaceId surface = screen->find_by_owner(reinterpret_cast<uintptr_t>(window));
    if (!surface)
        return FALSE;
    // A window manager keeps to the sizes the window allows.
    const pn::display::SizeLimits limits = screen->size_limits(surface);
    // std::clamp requires a lower bound that is not above the upper one, hence the max. With a
    // minimum of 200 and a maximum of 100, the upper bound becomes 200 and each width comes out as
    // 200.
    width = std::clamp(width, limits.min_width, std::max(limits.min_width, limits.max_width));
    height = std::clamp(height, limits.min_height, std::max(limits.min_height, limits.max_height));
    Event event = event_at(EventType::Resized, x, y);
    event.surface = surface;
    event.width = width;
    event.height = height;
    // Unlike a move, the new size is not applied to the surface here; it travels only in the
    // event.
    screen->inject(std::move(event));
    return TRUE;
}

BOOL PnHeadlessDesktopMaximise(HWND window) {
    return inject_desktop(EventType::Maximised, window);
}

BOOL PnHeadlessSetWorkArea(const RECT* area) {
    HeadlessDisplay* screen = pn::display::headless();
    if (!screen)
        return FALSE;
    screen->set_work_area(area ? pn::raster::IntRect{area->left, area->top, area->right, area->bottom}
                               : pn::raster::IntRect{});
    return TRUE;
}

BOOL PnHeadlessDesktopPlacesWindows(BOOL desktop) {
    HeadlessDisplay* screen = pn::display::headless();
    if (!screen)
        return FALSE;
    screen->set_desktop_places_windows(desktop != FALSE);
    return TRUE;
}

BOOL PnHeadlessSizeLimits(HWND window, SIZE* minimum, SIZE* maximum) {
    HeadlessDisplay* screen = pn::display::headless();
    if (!screen || !minimum || !maximum)
        return FALSE;
    const pn::display::SurfaceId surface = screen->find_by_owner(reinterpret_cast<uintptr_t>(window));
    if (!surface)
        return FALSE;
    const pn::display::SizeLimits limits = screen->size_limits(surface);
    *minimum = SIZE{limits.min_width, limits.min_height};
    *maximum = SIZE{limits.max_width, limits.max_height};
    return TRUE;
}

// Reads the flag stored through set_maximised. PnHeadlessDesktopMaximise only queues an event and
// does not set that flag itself.
BOOL PnHeadlessShownMaximised(HWND window) {
    HeadlessDisplay* screen = pn::display::headless();
    if (!screen)
        return FALSE;
    const pn::display::SurfaceId surface = screen->find_by_owner(reinterpret_cast<uintptr_t>(window));
    return surface && screen->maximised(surface) ? TRUE : FALSE;
}

BOOL PnHeadlessDesktopMinimise(HWND window) {
    return inject_desktop(EventType::Minimised, window);
}

BOOL PnHeadlessDesktopRestore(HWND window) {
    return inject_desktop(EventType::Restored, window);
}

// Empties the queue but keeps the modifier state: a Ctrl key injected as down still marks later
// events until its key-up is injected.
void PnHeadlessDiscardInput() {
    if (HeadlessDisplay* screen = pn::display::headless())
        screen->discard_input();
}

// The handler runs when pump_events is asked to wait on an empty queue. Setting an empty function
// removes it, and such waits then report Starved.
void PnHeadlessSetIdleHandler(std::function<void()> handler) {
    if (HeadlessDisplay* screen = pn::display::headless())
        screen->set_idle_handler(std::move(handler));
}

BOOL PnHeadlessCaptureScreen(std::vector<uint32_t>& pixels, int& width, int& height) {
    HeadlessDisplay* screen = pn::display::headless();
    if (!screen)
        return FALSE;
    // Composed afresh from the surface buffers, so drawing shows up here whether or not it was
    // presented.
    pixels = screen->compose_screen();
    width = screen->screen_width();
    height = screen->screen_height();
    return TRUE;
}

BOOL PnHeadlessCaptureWindow(HWND window, std::vector<uint32_t>& pixels, int& width, int& height) {
    HeadlessDisplay* screen = pn::display::headless();
    if (!screen)
        return FALSE;
    const pn::display::SurfaceId surface = screen->find_by_owner(reinterpret_cast<uintptr_t>(window));
    // Visibility is not consulted, so a hidden window can be captured too.
    const pn::raster::Surface* source = surface ? screen->pixels(surface) : nullptr;
    if (!source)
        return FALSE;
    width = source->width;
    height = source->height;
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Each row is looked up separately, so the source rows need not be adjacent in memory; the
        // result is packed at exactly width pixels per row.
        const uint32_t* row = source->row(y);
        std::copy(row, row + width, pixels.begin() + static_cast<ptrdiff_t>(y) * width);
    }
    return TRUE;
}
