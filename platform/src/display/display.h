// The display seam: the one interface between the window system and whatever
// shows its pixels and delivers its input. A top-level window owns one surface
// here, a 32-bit pixel buffer of the window's full size (frame included) that the
// window system paints into; the display composes surfaces, presents changed areas
// and turns what the user does into Events. Three implementations exist: the
// headless screen (tests, tools), the SDL2 display (the tester on X) and the
// Wayland display.
// Everything runs on the one thread of the message loops.
#pragma once

#include <poll.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "raster/surface.h"

namespace pn::display {

// The density that programs are written for and that a screen reports when it
// says nothing else.
inline constexpr int kClassicDotsPerInch = 96;

// Names one top-level surface of a display; 0 names none.
using SurfaceId = uint32_t;

enum class EventType : uint8_t {
    MouseMove,    // x, y: the pointer's new place
    MouseDown,    // x, y, button
    MouseUp,      // x, y, button
    MouseWheel,   // x, y, wheel_delta (120 per notch, positive away from the user)
    KeyDown,      // virtual_key, repeat
    KeyUp,        // virtual_key
    Text,         // text: code-page bytes typed, never control characters
    FocusGained,  // surface: the desktop gave this surface the keyboard focus
    FocusLost,    // surface
    CloseRequest, // surface: the desktop asks the window to close
    Moved,        // surface, x, y: the desktop moved the surface (screen coordinates of its top-left)
    Resized,      // surface, x, y, width, height: the desktop gave the surface this place and size
    Minimised,    // surface: the desktop minimised it
    Maximised,    // surface: the desktop maximised it
    Restored,     // surface: the desktop restored it from minimised or maximised
    Exposed,      // surface: the desktop lost the pixels shown; present everything again
    QuitRequest,  // the desktop, or a signal (SIGINT, SIGTERM), asks the program to end
};

enum class MouseButton : uint8_t { None, Left, Right, Middle };

// Modifier keys held at the time of an event (after a modifier's own key event).
enum Modifier : uint8_t {
    ModifierShift = 1,
    ModifierControl = 2,
    ModifierAlt = 4,
};

struct Event {
    EventType type = EventType::MouseMove;
    SurfaceId surface = 0; // the surface concerned; for mouse events the one under the pointer, or 0
    int x = 0;             // screen coordinates
    int y = 0;
    int width = 0; // Resized
    int height = 0;
    MouseButton button = MouseButton::None;
    int wheel_delta = 0;
    uint32_t virtual_key = 0; // the platform's VK_ codes
    bool repeat = false;      // a key held down, repeated by the keyboard
    uint8_t modifiers = 0;    // Modifier bits
    uint32_t time_ms = 0;     // a monotonic clock in milliseconds, as message times are
    std::string text;
    // A key as the desktop names it, for assistive technology that reads keys as
    // the desktop's own toolkits report them: the key symbol after the shift
    // state, its name ("Tab", "a"), the hardware key code. 0 and empty where
    // the display has no such names (the headless screen).
    uint32_t key_symbol = 0;
    uint32_t key_code = 0;
    std::string key_name;
};

// What pump_events found.
enum class PumpResult : uint8_t {
    Events,   // at least one event was appended
    TimedOut, // nothing arrived within the timeout (or the call only polled)
    Starved,  // nothing is queued and nothing ever will be: the headless screen with no
              // idle handler. A caller must not wait again for input; a modal loop that
              // depends on input should end rather than spin.
};

enum class Visibility : uint8_t { Hidden, Shown, Minimised };

// What a top-level window is to the desktop. A popup (a menu, a drop-down list)
// is placed exactly where asked, never takes the keyboard focus and has no
// taskbar entry; everything else is an ordinary window.
enum class SurfaceKind : uint8_t { Window, Popup };

// The sizes the desktop may give a surface when the user resizes it through the
// desktop (a window manager's border). Equal minimum and maximum: it keeps the
// size the window system gives it.
struct SizeLimits {
    int min_width = 1;
    int min_height = 1;
    int max_width = 1;
    int max_height = 1;
    bool fixed() const { return min_width == max_width && min_height == max_height; }
    bool operator==(const SizeLimits&) const = default;
};

// The pointer's look, from the standard cursors.
enum class CursorShape : uint8_t {
    Arrow,
    IBeam,
    Wait,
    Cross,
    SizeNWSE,
    SizeNESW,
    SizeWE,
    SizeNS,
    SizeAll,
    No,
    Hand
};

// How long pump_events may wait: 0 polls, Forever waits until something arrives.
constexpr int Forever = -1;

class Display {
public:
    virtual ~Display() = default;

    virtual const char* name() const = 0;

    // The screen. bits_per_pixel is what the screen reports as its depth; surfaces
    // are 32-bit whatever it says.
    virtual int screen_width() const = 0;
    virtual int screen_height() const = 0;
    virtual int bits_per_pixel() const = 0;
    virtual int dots_per_inch() const = 0;
    // Where windows go when maximised: the screen less the desktop's own panels.
    virtual raster::IntRect work_area() const { return {0, 0, screen_width(), screen_height()}; }

    // Top-level surfaces. `bounds` is in screen coordinates; width and height are at
    // least 1 (a smaller request is raised to 1). `owner` is an opaque tag (the
    // window system passes the window's handle) by which tools find the surface
    // again (PnHeadlessCaptureWindow looks windows up by it). A new surface is
    // hidden, on top of the others, and its pixels are 0. Returns 0 when the
    // surface cannot be made (no memory, display gone, impossible size).
    virtual SurfaceId create_surface(const raster::IntRect& bounds, uintptr_t owner,
                                     SurfaceKind kind = SurfaceKind::Window) = 0;
    virtual void destroy_surface(SurfaceId surface) = 0;
    // The surface's pixels; valid until it is resized or destroyed. nullptr for an
    // unknown id.
    virtual raster::Surface* pixels(SurfaceId surface) = 0;
    virtual raster::IntRect bounds(SurfaceId surface) const = 0;
    virtual bool move_surface(SurfaceId surface, int x, int y) = 0;
    // Keeps the pixels of the part that both sizes share; the rest is 0. False (and
    // nothing changed) when the new buffer cannot be had.
    virtual bool resize_surface(SurfaceId surface, int width, int height) = 0;
    virtual void set_visibility(SurfaceId surface, Visibility visibility) = 0;
    // Puts the surfaces in this order, topmost first; ids not named keep their
    // relative order below the named ones.
    virtual void restack(const std::vector<SurfaceId>& top_to_bottom) = 0;
    // The window system activated this surface: the desktop should give it the
    // keyboard focus and raise it.
    virtual void activate(SurfaceId surface) = 0;
    virtual void set_title(SurfaceId surface, std::string_view code_page_text) = 0;
    // Icon pixels as 0xAARRGGBB, alpha 0 where the icon's mask is transparent;
    // an empty image removes the icon.
    virtual void set_icon(SurfaceId surface, const std::vector<uint32_t>& argb, int width, int height) = 0;
    // Every size of the window's icon, smallest first, for a desktop that
    // picks the size it shows (a task bar, a window switcher); by default the
    // largest goes to set_icon.
    struct IconImage {
        std::vector<uint32_t> argb; // as set_icon takes them
        int width = 0;
        int height = 0;
    };
    virtual void set_icons(SurfaceId surface, const std::vector<IconImage>& images) {
        if (images.empty())
            set_icon(surface, {}, 0, 0);
        else
            set_icon(surface, images.back().argb, images.back().width, images.back().height);
    }
    // A surface owned by another (a dialog, a message box): the desktop keeps
    // it above its owner and out of the task bar. Called once, before the
    // surface is first shown.
    virtual void set_owner(SurfaceId surface, SurfaceId owner) {
        (void)surface;
        (void)owner;
    }
    // While the window system holds the mouse capture, the pointer keeps reporting
    // outside the surfaces.
    virtual void set_mouse_capture(bool captured) = 0;
    // What the desktop may do to the surface's size; a new surface is fixed at
    // its size.
    virtual void set_size_limits(SurfaceId surface, const SizeLimits& limits) {
        (void)surface;
        (void)limits;
    }
    // The window system maximised the surface or took it out of that state, so
    // that the desktop shows it as it is.
    virtual void set_maximised(SurfaceId surface, bool maximised) {
        (void)surface;
        (void)maximised;
    }
    virtual void set_cursor(CursorShape shape) { (void)shape; }
    // True when the desktop itself places and sizes a maximised window (a
    // window manager runs): the window system then asks (set_maximised) and
    // takes the place the desktop gives (a Resized event) rather than
    // imposing its own.
    virtual bool desktop_places_maximised() const { return false; }
    // False where the desktop alone places ordinary windows and moves one only
    // from a pointer press (Wayland's compositors, which never say where a
    // window is either): a move of the window system's own, by the keyboard
    // or without a press, cannot reach the screen there, and none is offered.
    virtual bool window_system_places_windows() const { return true; }

    // Shows the changed areas (surface coordinates, half-open; clipped to the
    // surface here) of a surface's pixels. An empty list presents nothing.
    virtual void present(SurfaceId surface, const std::vector<raster::IntRect>& dirty_rects) = 0;

    // Appends what the user did to `out`. Returns at once when events are queued;
    // otherwise waits up to timeout_ms (0 polls, Forever waits). The headless
    // screen never sleeps when an idle handler is set: it calls the handler once
    // per wait instead (see platform/headless.h).
    virtual PumpResult pump_events(int timeout_ms, std::vector<Event>& out) = 0;

    // Clipboard text in code-page bytes.
    virtual std::string clipboard_text() = 0;
    virtual void set_clipboard_text(std::string_view code_page_text) = 0;

    // The desktop's selection, as X keeps it beside the clipboard: what the
    // user selected last, in whichever program, pasted with the middle button.
    // A display whose desktop has none says so, and keeps nothing.
    virtual bool has_primary_selection() const { return false; }
    // In code-page bytes; empty when nothing is selected anywhere.
    virtual std::string primary_selection_text() { return {}; }
    virtual void set_primary_selection_text(std::string_view /*code_page_text*/) {}
    // The user pressed the caption of an ordinary window to drag it. A desktop
    // that moves windows itself (Wayland's compositors: a client there can
    // neither place a window nor learn where it is) takes the drag over from the
    // press and returns true; the window system then runs no move of its own.
    // False where the window system moves the surface as the pointer goes.
    virtual bool start_move(SurfaceId) { return false; }
    // The same for a press on a sizing border, which names the edge or corner
    // that follows the pointer.
    enum class ResizeEdge : uint8_t { Left, Right, Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight };
    virtual bool start_resize(SurfaceId, ResizeEdge) { return false; }
};

// The most of another program's selection or clipboard text that the platform
// takes in one paste, in UTF-8 bytes: far beyond what an edit holds, and the
// cut comes before any conversion or search through it.
constexpr size_t kLargestForeignText = 1 << 20;

// Work beside the display that the one thread serves whenever the desktop display
// pumps: the accessibility bus's connection. pump_events waits on the source's
// descriptors together with its own input, so a request from a screen reader
// wakes a waiting loop as a key press does, and lets the source run after every
// wait. The headless screen serves none: nothing on it is on a desktop.
class WaitSource {
public:
    virtual ~WaitSource() = default;
    // Appends the descriptors to wait on; returns the longest the wait may last
    // (Forever: no limit of its own; 0: it has work now).
    virtual int prepare(std::vector<pollfd>& descriptors) = 0;
    // After every prepare, waited or not: the descriptors prepare appended, with
    // what happened to them filled in. May run the program's code (a screen
    // reader pressing a button), which may post messages.
    virtual void dispatch(const std::vector<pollfd>& descriptors) = 0;
};

// The source the desktop display serves, or null (no screen reader: the display
// waits exactly as it would without this seam).
void set_wait_source(WaitSource* source);
WaitSource* wait_source();

// The display chosen at start-up: the headless screen unless the program chose
// another one. Never null.
Display& current();
// Makes `display` the current one (the old one is destroyed). Surfaces of the old
// display are gone with it, so this is for start-up, before any window exists.
void set_current(std::unique_ptr<Display> display);
// Tells the drawing system the screen's depth, dots per inch and size (what
// GetDeviceCaps reports); called whenever a display is chosen or reconfigured.
void publish_screen(const Display& display);
// True once the program chose its display: set_current, or the headless screen
// configured through platform/headless.h.
bool chosen();
void mark_chosen();
// True while the current display is the headless screen.
bool is_headless();

// The desktop entry's id that the program's windows name as their class, so
// that a desktop groups them with the program's menu entry; empty: the
// executable's name.
void set_desktop_entry_id(std::string id);
const std::string& desktop_entry_id();

// Milliseconds of a monotonic clock, the time base of Event::time_ms.
uint32_t now_ms();

} // namespace pn::display
