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

    RECT window_rect{}; // in the parent's client coordinates (screen for top-level windows)
    RECT client_rect{}; // likewise
    RECT normal_rect{}; // the window rectangle to restore from minimised or maximised

    std::string text;
    LONG_PTR id = 0;
    LONG_PTR user_data = 0;
    std::vector<uint8_t> extra;
    HINSTANCE instance = nullptr;
    HMENU menu = nullptr;
    HICON big_icon = nullptr;
    HICON small_icon = nullptr;

    // Painting. The update area is one rectangle in client coordinates.
    RECT update{};
    bool erase_pending = false;
    bool frame_pending = false;
    bool painted_since_dispatch = false;
    bool caption_active = false;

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
LONG saturate(int64_t value);

// Geometry helpers (half-open rectangles).
inline bool rect_empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}
RECT rect_intersect(const RECT& a, const RECT& b);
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

// Geometry changes (geometry.cpp). `flags` are SWP_ flags.
BOOL set_window_pos(Window* window, HWND insert_after, int x, int y, int width, int height, UINT flags);
void raise_to_top(Window* window);
// The part of a window that shows on its top-level surface, in surface
// coordinates: its rectangle (client or whole) cut by every ancestor's client area.
RECT visible_part_on_surface(const Window* window, bool whole_window);
// Where a window's client (or whole-window) origin lies on its top-level surface.
POINT origin_on_surface(const Window* window, bool whole_window);

// Painting bookkeeping (paint.cpp).
void invalidate_client(Window* window, const RECT* rect, bool erase);
void invalidate_frame(Window* window);
void invalidate_all(Window* window); // frame, client and every descendant
void invalidate_in_parent(Window* parent, const RECT& rect_in_parent_client);
Window* next_window_to_paint(Window* within);
bool paint_pending();
void present_all();
void forget_window_painting(Window* window);
// Contexts out on a view keep the clip they were made with; this keeps it inside
// the pixels the view now describes (none, once the window is gone).
void clamp_contexts(const raster::Surface* view);

// Surfaces of top-level windows (surfaces.cpp).
void create_surface(Window* window);
void destroy_surface(Window* window);
void sync_surface_geometry(Window* window);
void sync_surface_visibility(Window* window);
void sync_surface_order();
void sync_surface_title(Window* window);
void sync_surface_icon(Window* window);
// The window system activated the window: the desktop gives its surface the keyboard.
void sync_surface_activation(Window* window);
Window* window_of_surface(uint32_t surface_id);
// A display event's screen points in the program's own pixels: the display
// reports device pixels, which differ on a scaled screen.
void to_logical(display::Event& event);

// Focus, activation and capture when a window goes away, hides or is disabled
// (focus.cpp).
enum class Leaving : uint8_t { Hidden, Disabled, Destroyed };
void window_leaving(Window* window, Leaving how);
HWND activate_window(Window* window, WORD state);

// Input (input.cpp): the display's events waiting to become messages.
enum class WaitResult : uint8_t { Activity, TimedOut, Starved };
void pump_display();
WaitResult wait_for_display(int timeout_ms);
bool next_input_message(MSG* out, bool remove);
void set_key_state(UINT virtual_key, bool down);

// Where the top-level surfaces' changed areas wait for present (surfaces.cpp).
void add_dirty(Window* top_level, const RECT& rect_on_surface);

// Default processing that the frame owner may take over: return true with a
// result to take the message, false to leave it to the built-in defaults.
using FrameHandler = bool (*)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
void set_frame_handler(FrameHandler handler);
bool frame_handles(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// The framework's creation and destruction listeners.
using CreationListener = void (*)(HWND hwnd);
using DestructionListener = void (*)(HWND hwnd);
void set_creation_listener(CreationListener listener);
void set_destruction_listener(DestructionListener listener);
void notify_created(HWND hwnd);
void notify_destroyed(HWND hwnd);

// The framework's chance to look at a message before it is translated and
// dispatched by PnRunUntilIdle (its PreTranslateMessage chain).
using MessageFilter = bool (*)(MSG* msg);
void set_message_filter(MessageFilter filter);
bool filter_message(MSG* msg);

// Timers of a window that goes away (message.cpp).
void kill_window_timers(HWND hwnd);

// The frame's sizes (system.cpp); its hit test and drawing are the frame's (frame.cpp).
struct FrameInsets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
FrameInsets frame_insets(DWORD style, DWORD ex_style);
int caption_height(DWORD style, DWORD ex_style);
RECT client_from_window(const RECT& window_rect, DWORD style, DWORD ex_style);

// The default answers to background and control-colour requests (colours.cpp).
LRESULT erase_background(Window* window, HDC dc);
HBRUSH control_colour(UINT message, HDC dc);
// The control-colour requests of every kind, WM_CTLCOLORMSGBOX to
// WM_CTLCOLORSTATIC: their numbers lie in one run.
constexpr bool is_control_colour_request(UINT message) {
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

} // namespace pn::user
