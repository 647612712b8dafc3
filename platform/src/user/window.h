// The window system's own records: window classes and windows. A window lives in
// the handle table under ObjectKind::Window; its record outlives its handle until
// no message call is running any more, so that code deep in a call chain may still
// read a record whose window was destroyed under it (it sees `life == Gone`).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <platform/user.h>

#include "display/display.h"
#include "raster/surface.h"

namespace pn::user {

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    // The description as registered and as GetClassInfoA gives it back, so no
    // field is copied in one direction and forgotten in the other. The menu
    // name stays as given (an id, or a pointer the caller keeps); the class
    // name pointer is not kept, `name` is.
    WNDCLASSA registered{};
    size_t window_count = 0;
};

enum class Life : uint8_t { Creating, Alive, Destroying, Gone };

struct Window {
    HWND handle = nullptr;
    WindowClass* window_class = nullptr;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    DWORD ex_style = 0;
    Life life = Life::Creating;

    Window* parent = nullptr;      // the desktop for top-level windows; null only for the desktop
    Window* owner = nullptr;       // top-level windows only
    std::vector<Window*> children; // Z order: topmost first

    RECT window_rect{};                   // in the parent's client coordinates (screen for top-level windows)
    RECT client_rect{};                   // likewise
    RECT normal_rect{};                   // the window rectangle to restore from minimised or maximised
    bool restore_maximised = false;       // minimised from maximised: restoring maximises again
    display::SizeLimits surface_limits{}; // what the display was last told
    bool surface_maximised = false;

    std::string text;
    LONG_PTR id = 0;
    LONG_PTR user_data = 0;
    std::vector<uint8_t> extra;
    HINSTANCE instance = nullptr;
    HMENU menu = nullptr;
    HICON big_icon = nullptr;
    HICON small_icon = nullptr;
    // The icons the desktop was last given, and for which surface: setting the
    // big and then the small icon to the same one publishes its sizes once.
    HICON published_icons[2] = {nullptr, nullptr};
    uint32_t published_icons_surface = 0;

    // Painting. The update area is one rectangle in client coordinates.
    RECT update{};
    bool erase_pending = false;
    bool frame_pending = false;
    bool painted_since_dispatch = false;
    bool caption_active = false;

    // What the window says of itself to assistive technology beyond its class,
    // styles and text (platform/accessibility.h).
    DWORD accessible_role = 0;
    std::string accessible_description;
    bool has_accessible_range = false;
    double accessible_minimum = 0;
    double accessible_maximum = 0;

    // Top-level windows: their surface on the display, seen through a view that
    // stays at one address for the contexts handed out on it.
    uint32_t surface_id = 0;
    std::shared_ptr<raster::Surface> surface_view;
    std::vector<raster::IntRect> dirty; // surface coordinates, waiting for present

    bool is_desktop() const { return parent == nullptr; }
    bool is_child() const { return (style & WS_CHILD) != 0 && parent && !parent->is_desktop(); }
    bool is_top_level() const { return parent && parent->is_desktop(); }
};

// The record behind a live window handle, else nullptr.
Window* window_from_handle(HWND hwnd);
Window& desktop();
// The top-level window that a window belongs to (itself for a top-level one).
Window* top_level_of(Window* window);
bool is_descendant(const Window* ancestor, const Window* window);
// The window and all its ancestors are visible.
bool is_really_visible(const Window* window);
// The window is really visible and no ancestor of it is minimised: an iconic
// window shows its icon alone, so its children are neither drawn nor hit until
// it is restored.
bool is_drawn(const Window* window);
bool is_enabled(const Window* window);
// Every descendant, depth first, parents before their children, topmost first.
void collect_descendants(Window* window, std::vector<HWND>& out);

// Keeps a record whose handle is gone until the outermost call has returned.
void retire(Window* window);
struct CallDepth {
    CallDepth();
    ~CallDepth();
    CallDepth(const CallDepth&) = delete;
    CallDepth& operator=(const CallDepth&) = delete;
};

// Destroys a live window: owned windows, WM_DESTROY top-down, then WM_NCDESTROY
// bottom-up, after which every handle of the tree is stale.
void destroy_window(Window* window);

// Calls the window's procedure; 0 for a window that is gone.
LRESULT send(Window* window, UINT message, WPARAM wParam, LPARAM lParam);

// Saturating arithmetic for coordinates and sizes.
LONG clamp_extent(int64_t value);
LONG clamp_position(int64_t value);
using detail::saturate;

// Geometry helpers (half-open rectangles).
inline bool rect_empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}
using detail::intersection;
RECT rect_union(const RECT& a, const RECT& b);
RECT rect_offset(const RECT& r, int64_t dx, int64_t dy);
inline bool rect_contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
inline LONG rect_width(const RECT& r) {
    return r.right - r.left;
}
inline LONG rect_height(const RECT& r) {
    return r.bottom - r.top;
}

// Screen positions.
POINT client_origin_on_screen(const Window* window);
RECT window_rect_on_screen(const Window* window);
RECT client_rect_on_screen(const Window* window);

// The framework's creation and destruction listeners.
using CreationListener = void (*)(HWND hwnd);
using DestructionListener = void (*)(HWND hwnd);
void set_creation_listener(CreationListener listener);
void set_destruction_listener(DestructionListener listener);
void notify_created(HWND hwnd);
void notify_destroyed(HWND hwnd);

// Accessibility events (win_events.cpp). One listener, the accessibility layer
// once a screen reader's bus is there, hears what changed; until one is set a
// raise is a test of a null pointer.
using WinEventListener = void (*)(DWORD event, HWND hwnd, LONG object, LONG child);
void set_win_event_listener(WinEventListener listener);
void raise_win_event(DWORD event, HWND hwnd, LONG object = OBJID_WINDOW, LONG child = CHILDID_SELF);

// The framework's chance to look at a message before it is translated and
// dispatched by PnRunUntilIdle (its PreTranslateMessage chain).
using MessageFilter = bool (*)(MSG* msg);
void set_message_filter(MessageFilter filter);
bool filter_message(MSG* msg);

} // namespace pn::user
