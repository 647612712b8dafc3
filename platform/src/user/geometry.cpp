// Window geometry: rectangles and coordinate mapping, SetWindowPos and the calls
// built on it (MoveWindow, ShowWindow), Z order, enumeration and finding windows
// by point. Every change of place or size is delivered to the window (and any
// window its handlers move in turn) before the call returns.
#include <algorithm>

#include "display/display.h"
#include "user/frame_layout.h"
#include "user/window.h"
#include "user/geometry.h"
#include "user/paint.h"
#include "user/surfaces.h"
#include "user/focus.h"
#include "user/system.h"

namespace pn::user {
namespace {

bool is_topmost(const Window* window) {
    return (window->ex_style & WS_EX_TOPMOST) != 0;
}

// True when the window's place among its siblings changed.
bool place_in_z_order(Window* window, HWND insert_after) {
    // The children list runs from front to back, index 0 being the top. The window is taken out,
    // its new index worked out among the rest, and put back in. With [T, A, B], T topmost, moving
    // B to HWND_TOP leaves [T, A], steps past T to index 1 and gives [T, B, A]; the old index was
    // 2, so the answer is true.
    Window* parent = window->parent;
    if (!parent)
        return false;
    auto& siblings = parent->children;
    const auto it = std::find(siblings.begin(), siblings.end(), window);
    if (it == siblings.end())
        return false;
    const size_t old_index = static_cast<size_t>(it - siblings.begin());
    // The erase comes before the search, so every index below counts the siblings without this
    // window. That is also why the old index, used unchanged, puts it back exactly where it was.
    siblings.erase(it);
    size_t index = old_index;
    if (insert_after == HWND_TOPMOST) {
        window->ex_style |= WS_EX_TOPMOST;
        index = 0;
    } else if (insert_after == HWND_TOP || insert_after == HWND_NOTOPMOST) {
        // HWND_TOP leaves the topmost bit as it is, while HWND_NOTOPMOST clears it first, so that
        // the test below then sends the window under the topmost group.
        if (insert_after == HWND_NOTOPMOST)
            window->ex_style &= ~WS_EX_TOPMOST;
        index = 0;
        // Ordinary windows stay below the topmost ones.
        if (!is_topmost(window))
            while (index < siblings.size() && is_topmost(siblings[index]))
                ++index;
    } else if (insert_after == HWND_BOTTOM) {
        index = siblings.size();
    } else {
        // The window lands directly behind the named sibling. A handle that is not among the
        // siblings, the window's own included since it was just taken out, leaves the index at its
        // old value and the order unchanged.
        const auto after = std::find_if(siblings.begin(), siblings.end(),
                                        [&](const Window* w) { return w->handle == insert_after; });
        if (after != siblings.end())
            index = static_cast<size_t>(after - siblings.begin()) + 1;
    }
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<ptrdiff_t>(index), window);
    return index != old_index;
}

// The newly uncovered strips when a rectangle shrinks with its top-left corner in
// place; the whole old rectangle when it moved.
void uncovered(const RECT& old_rect, const RECT& new_rect, bool moved, std::vector<RECT>& out) {
    if (moved) {
        out.push_back(old_rect);
        return;
    }
    // Shrinking (0, 0, 100, 80) to (0, 0, 60, 50) gives the right strip (60, 0, 100, 80) and the
    // bottom strip (0, 50, 60, 80). The second stops at the new right edge, so the two do not
    // overlap. A rectangle that grew gives nothing.
    if (old_rect.right > new_rect.right)
        out.push_back(RECT{new_rect.right, old_rect.top, old_rect.right, old_rect.bottom});
    if (old_rect.bottom > new_rect.bottom)
        out.push_back(
            RECT{old_rect.left, new_rect.bottom, std::min(old_rect.right, new_rect.right), old_rect.bottom});
}

} // namespace

void raise_to_top(Window* window) {
    place_in_z_order(window, HWND_TOP);
    if (window->is_top_level()) {
        // Owned windows stay above their owner.
        std::vector<Window*> owned;
        // The owned windows are gathered first because place_in_z_order erases from and inserts
        // into this same children list, which must not happen while it is being walked.
        for (Window* other : desktop().children)
            if (other->owner == window)
                owned.push_back(other);
        // Each goes to the top in turn, so the last one placed ends in front. Walking from back to
        // front keeps their order: with A in front of B, B is raised and then A, giving A, B,
        // window.
        for (auto it = owned.rbegin(); it != owned.rend(); ++it)
            place_in_z_order(*it, HWND_TOP);
        sync_surface_order();
    }
}

POINT origin_on_surface(const Window* window, Area area) {
    const Window* top = top_level_of(const_cast<Window*>(window));
    const RECT top_rect = window_rect_on_screen(top);
    // Both rectangles are in screen coordinates, so their difference is the offset on the surface.
    // It is taken in 64 bits and saturated, since two LONG values far apart can differ by more
    // than a LONG holds.
    const RECT rect = area == Area::Window ? window_rect_on_screen(window) : client_rect_on_screen(window);
    return POINT{saturate(int64_t{rect.left} - top_rect.left), saturate(int64_t{rect.top} - top_rect.top)};
}

RECT visible_part_on_surface(const Window* window, Area area) {
    const Window* top = top_level_of(const_cast<Window*>(window));
    if (!top)
        return RECT{};
    // The work is done in screen coordinates and shifted at the end. With a top-level window at
    // (100, 100, 300, 300) whose client area is (104, 120, 296, 296), a child at (250, 280, 350,
    // 320) is cut to (250, 280, 296, 296) and comes out as (150, 180, 196, 196).
    RECT visible = area == Area::Window ? window_rect_on_screen(window) : client_rect_on_screen(window);
    for (const Window* ancestor = window->parent; ancestor && !ancestor->is_desktop();
         ancestor = ancestor->parent)
        visible = intersection(visible, client_rect_on_screen(ancestor));
    const RECT top_rect = window_rect_on_screen(top);
    visible = intersection(visible, top_rect);
    return rect_offset(visible, -int64_t{top_rect.left}, -int64_t{top_rect.top});
}

MINMAXINFO tracking_limits(Window* window) {
    MINMAXINFO limits{};
    const RECT area = work_area_of(window);
    // The insets are asked for without WS_CAPTION, so the caption does not count towards what
    // hangs over the work area. With insets of 4 on each side and a work area of (0, 0, 1024,
    // 740), the defaults are a size of 1032 by 748 at (-4, -4).
    const FrameInsets frame = frame_insets(window->style & ~WS_CAPTION, window->ex_style);
    limits.ptMaxSize =
        POINT{rect_width(area) + frame.left + frame.right, rect_height(area) + frame.top + frame.bottom};
    limits.ptMaxPosition = POINT{area.left - frame.left, area.top - frame.top};
    limits.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    limits.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    // The window's handler writes its changes straight into the local structure. It may also
    // destroy the window, so a caller must look the handle up again before it goes on using the
    // window, as maximise does.
    send(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    return limits;
}

BOOL set_window_pos(Window* window, HWND insert_after, int x, int y, int width, int height, UINT flags) {
    if (!window || window->is_desktop())
        return FALSE;
    // This bit has to be read here: the mask of 0x07FF below drops 0x8000, so the flag does not
    // reach the window in either position message.
    const bool state_changed = (flags & kSwpStateChanged) != 0;
    CallDepth depth;
    const HWND hwnd = window->handle;
    const RECT old_rect = window->window_rect;
    const RECT old_client = window->client_rect;
    const bool was_visible = (window->style & WS_VISIBLE) != 0;

    WINDOWPOS pos{hwnd, insert_after, x, y, width, height, flags & 0x07FF};
    // The flags are not looked at again when the new rectangle is built, so the current place must
    // be filled in here. Without it a call with SWP_NOMOVE and 0, 0 would send the window to the
    // origin. The size below works the same way.
    if (flags & SWP_NOMOVE) {
        pos.x = old_rect.left;
        pos.y = old_rect.top;
    }
    if (flags & SWP_NOSIZE) {
        pos.cx = rect_width(old_rect);
        pos.cy = rect_height(old_rect);
    }
    if (!(flags & SWP_NOSENDCHANGING)) {
        send(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        // The handler may have destroyed the window, which is why the handle was copied at the
        // start and is looked up after each message that can do so.
        if (!window_from_handle(hwnd))
            return FALSE;
    }
    // The handler may change the flags as well as the numbers, so its version replaces the
    // caller's from here on.
    flags = pos.flags & 0x07FF;
    const LONG left = clamp_position(pos.x);
    const LONG top = clamp_position(pos.y);
    const RECT new_rect{left, top, saturate(int64_t{left} + clamp_extent(pos.cx)),
                        saturate(int64_t{top} + clamp_extent(pos.cy))};
    const bool moved = new_rect.left != old_rect.left || new_rect.top != old_rect.top;
    const bool sized =
        rect_width(new_rect) != rect_width(old_rect) || rect_height(new_rect) != rect_height(old_rect);
    // The flags are brought into line with what really changed. Moving a window to the place it
    // already has sets SWP_NOMOVE, and the closing message then reports no move.
    if (!moved)
        flags |= SWP_NOMOVE;
    if (!sized)
        flags |= SWP_NOSIZE;

    if (moved || sized || (flags & SWP_FRAMECHANGED)) {
        // WM_NCCALCSIZE receives the whole window rectangle and the handler cuts it down to the
        // client area in place. The window keeps its old rectangles until the answer is in, so a
        // handler that asks during the message still sees the old geometry.
        RECT client = new_rect;
        send(window, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
        if (!window_from_handle(hwnd))
            return FALSE;
        window->window_rect = new_rect;
        // Whatever the handler answered, the client area stays inside the window. An empty result
        // becomes a rectangle of no size at the window's top left corner, so that later widths and
        // offsets are well defined.
        client = intersection(client, new_rect);
        if (rect_empty(client))
            client = RECT{new_rect.left, new_rect.top, new_rect.left, new_rect.top};
        window->client_rect = client;
    }
    bool restacked = false;
    if (!(flags & SWP_NOZORDER)) {
        restacked = place_in_z_order(window, insert_after);
    }
    // The visible bit changes after the rectangles and the Z order and before the surface is
    // synchronised. If a call carries both flags, hiding comes second and wins.
    if (flags & SWP_SHOWWINDOW)
        window->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW)
        window->style &= ~WS_VISIBLE;
    const bool is_visible = (window->style & WS_VISIBLE) != 0;

    const RECT new_client = window->client_rect;
    const bool client_moved = new_client.left != old_client.left || new_client.top != old_client.top;
    // A change between minimised, maximised and restored counts as a new client size even if the
    // numbers are equal. This keeps SWP_NOCLIENTSIZE out of the closing message.
    const bool client_sized = state_changed || rect_width(new_client) != rect_width(old_client) ||
                              rect_height(new_client) != rect_height(old_client);

    if (window->is_top_level()) {
        // The surface gets its geometry before its visibility, so a window that is moved and shown
        // in one call has its new place first. Child windows skip this block, since they are drawn
        // on their top-level window's surface.
        sync_surface_geometry(window);
        if (was_visible != is_visible)
            sync_surface_visibility(window);
        else if (sized || state_changed)
            sync_surface_limits(window);
        if (restacked)
            sync_surface_order();
    }
    // The events go out once rectangles, order and style are all settled, so a listener that reads
    // the window finds the new state.
    if (was_visible != is_visible)
        raise_win_event(is_visible ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE, hwnd);
    if (moved || sized)
        raise_win_event(EVENT_OBJECT_LOCATIONCHANGE, hwnd);

    if (!(flags & SWP_NOREDRAW)) {
        Window* parent = window->parent;
        const bool child = !window->is_top_level();
        std::vector<RECT> exposed;
        // Only a child uncovers something its parent must repaint. Hiding, moving or restacking
        // gives up the whole old rectangle; a change of size alone gives up just the strips that
        // uncovered works out.
        if (was_visible && (!is_visible || moved || sized || restacked) && child)
            uncovered(old_rect, is_visible ? new_rect : RECT{}, moved || !is_visible || restacked, exposed);
        for (const RECT& area : exposed)
            invalidate_in_parent(parent, area);
        if (is_visible) {
            const UINT class_style = window->window_class ? window->window_class->registered.style : 0;
            // This is true when the client area sits at another offset inside the window, for
            // example when its top goes from 20 to 40 pixels below the window's top. The old
            // contents are then in the wrong place, and strips along the edges would not be
            // enough.
            const bool frame_shifted = new_client.left - new_rect.left != old_client.left - old_rect.left ||
                                       new_client.top - new_rect.top != old_client.top - old_rect.top;
            const bool redraw_for_size =
                ((class_style & CS_HREDRAW) && rect_width(new_client) != rect_width(old_client)) ||
                ((class_style & CS_VREDRAW) && rect_height(new_client) != rect_height(old_client));
            // A child is drawn on its parent's surface, so a move repaints it; a
            // top-level window carries its own surface along.
            const bool whole = !was_visible || (child && (moved || restacked)) ||
                               (flags & SWP_FRAMECHANGED) || frame_shifted || redraw_for_size;
            if (whole) {
                invalidate_all(window);
            } else if (sized) {
                // The rest of the client area keeps its pixels and only what was gained is erased
                // and repainted. Growing from 100 by 80 to 120 by 90 invalidates (100, 0, 120, 90)
                // and (0, 80, 120, 90), in client coordinates.
                invalidate_frame(window);
                const LONG old_width = rect_width(old_client);
                const LONG old_height = rect_height(old_client);
                const LONG new_width = rect_width(new_client);
                const LONG new_height = rect_height(new_client);
                if (new_width > old_width) {
                    const RECT strip{old_width, 0, new_width, new_height};
                    invalidate_client(window, &strip, Background::Erase);
                }
                if (new_height > old_height) {
                    const RECT strip{0, old_height, new_width, new_height};
                    invalidate_client(window, &strip, Background::Erase);
                }
            }
        }
    }
    if (was_visible && !is_visible)
        window_leaving(window, Leaving::Hidden);
    // A window that is gone by now gets no closing message, but the answer is TRUE, unlike the
    // early exits above, because the change had already been made.
    if (!window_from_handle(hwnd))
        return TRUE;

    // The structure is filled from the window as it stands rather than from the request, so
    // clamping and any nested move by a handler are reflected in what WM_WINDOWPOSCHANGED reports.
    pos.hwnd = hwnd;
    pos.x = window->window_rect.left;
    pos.y = window->window_rect.top;
    pos.cx = rect_width(window->window_rect);
    pos.cy = rect_height(window->window_rect);
    pos.flags = flags | (client_sized ? 0 : SWP_NOCLIENTSIZE) | (client_moved ? 0 : SWP_NOCLIENTMOVE);
    send(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return TRUE;
}

} // namespace pn::user

using namespace pn;
using namespace pn::user;

namespace {

// Where a window maximises: the work area of the screen for a top-level
// window, its parent's client area for a child.
RECT parent_area(Window* window) {
    if (window->parent->is_desktop())
        return work_area_of(window);
    // A child's rectangle is measured from its parent's client corner, so this area begins at 0,
    // 0.
    return RECT{0, 0, rect_width(window->parent->client_rect), rect_height(window->parent->client_rect)};
}

void minimise(Window* window) {
    if (window->style & WS_MINIMIZE)
        return;
    // The two fields written here are what restore works from. When the window is maximised its
    // rectangle is not its normal one, so normal_rect keeps what maximise saved.
    window->restore_maximised = (window->style & WS_MAXIMIZE) != 0;
    if (!(window->style & WS_MAXIMIZE))
        window->normal_rect = window->window_rect;
    window->style = (window->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
    const POINT place = window->is_top_level() ? iconic_place(window->handle) : POINT{0, 0};
    set_window_pos(window, nullptr, place.x, place.y, GetSystemMetrics(SM_CXMINIMIZED),
                   GetSystemMetrics(SM_CYMINIMIZED),
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | kSwpStateChanged);
    // set_window_pos synchronises visibility only when WS_VISIBLE changes, which minimising does
    // not do, so the surface is told separately.
    if (window_from_handle(window->handle) && window->is_top_level())
        sync_surface_visibility(window);
}

void maximise(Window* window) {
    if (window->style & WS_MAXIMIZE)
        return;
    // A minimised window's rectangle is that of its icon, and minimise has already saved the
    // normal one, so it must not be overwritten here.
    if (!(window->style & WS_MINIMIZE))
        window->normal_rect = window->window_rect;
    window->restore_maximised = false;
    const HWND hwnd = window->handle;
    window->style = (window->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
    if (window->is_top_level() && display::current().desktop_places_maximised()) {
        // The desktop's window manager maximises it and its place and size
        // arrive as the desktop's resize; meanwhile the frame shows the state.
        set_window_pos(window, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        if (window_from_handle(hwnd))
            sync_surface_visibility(window);
        return;
    }
    // The frame's sides and bottom lie just off the work area, so the caption
    // and the client fill it (the window may choose otherwise).
    RECT area;
    if (window->parent->is_desktop()) {
        // Only top-level windows are asked for their limits; a child takes its parent's client
        // area. The question runs the window's handler, hence the check that follows.
        const MINMAXINFO limits = tracking_limits(window);
        if (!window_from_handle(hwnd))
            return;
        area = RECT{limits.ptMaxPosition.x, limits.ptMaxPosition.y,
                    limits.ptMaxPosition.x + limits.ptMaxSize.x, limits.ptMaxPosition.y + limits.ptMaxSize.y};
    } else {
        area = parent_area(window);
        // As in tracking_limits, the caption is left out. With insets of 4, a child in a client
        // area of 400 by 300 is placed at (-4, -4, 404, 304).
        const FrameInsets frame = frame_insets(window->style & ~WS_CAPTION, window->ex_style);
        area = RECT{area.left - frame.left, area.top - frame.top, area.right + frame.right,
                    area.bottom + frame.bottom};
    }
    set_window_pos(window, nullptr, area.left, area.top, rect_width(area), rect_height(area),
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | kSwpStateChanged);
    if (window_from_handle(hwnd) && window->is_top_level())
        sync_surface_visibility(window);
}

void restore(Window* window) {
    if (!(window->style & (WS_MINIMIZE | WS_MAXIMIZE)))
        return;
    // A window minimised from maximised comes back maximised.
    if ((window->style & WS_MINIMIZE) && window->restore_maximised) {
        // With WS_MINIMIZE cleared, maximise takes the window for a normal one and saves the
        // icon's rectangle as normal_rect. The real one is kept aside and put back, so that a
        // second restore returns to the normal place.
        const RECT normal = window->normal_rect;
        window->style &= ~WS_MINIMIZE;
        maximise(window);
        window->normal_rect = normal;
        return;
    }
    window->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    // The desktop hears first, so that the place it puts the window back to
    // is followed by the window's own.
    if (window->is_top_level())
        sync_surface_limits(window);
    if (!window_from_handle(window->handle))
        return;
    // The normal rectangle is read after the desktop has been told, and set_window_pos applies it
    // last, so it is the place that stands.
    const RECT rect = window->normal_rect;
    set_window_pos(window, nullptr, rect.left, rect.top, rect_width(rect), rect_height(rect),
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | kSwpStateChanged);
    if (window_from_handle(window->handle) && window->is_top_level())
        sync_surface_visibility(window);
}

void show(Window* window) {
    if (window->style & WS_VISIBLE)
        return;
    const HWND hwnd = window->handle;
    // The window hears of it while still hidden, and its handler may destroy it. The call below
    // then changes the visible bit alone, since the zeros are ignored under SWP_NOMOVE and
    // SWP_NOSIZE.
    send(window, WM_SHOWWINDOW, TRUE, 0);
    if (!window_from_handle(hwnd))
        return;
    set_window_pos(window, nullptr, 0, 0, 0, 0,
                   SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void activate(Window* window) {
    // Callers run this after handlers have had their turn, so it checks the handle itself.
    // Children and disabled windows are passed over.
    if (window_from_handle(window->handle) && window->is_top_level() && is_enabled(window))
        SetActiveWindow(window->handle);
}

} // namespace

BOOL ShowWindow(HWND hwnd, int command) {
    Window* window = window_from_handle(hwnd);
    if (!window || window->is_desktop())
        return FALSE;
    CallDepth depth;
    // The result is the visibility before the call, not success, so it is taken before any message
    // is sent.
    const BOOL was_visible = (window->style & WS_VISIBLE) != 0;
    switch (command) {
    case SW_HIDE:
        if (!was_visible)
            return FALSE;
        send(window, WM_SHOWWINDOW, FALSE, 0);
        if (window_from_handle(hwnd))
            set_window_pos(window, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case 11: // SW_FORCEMINIMIZE
        // Showing comes before the change of state in each of these commands, and each step is
        // followed by a look at the handle, because the messages sent may destroy the window.
        show(window);
        if (window_from_handle(hwnd))
            minimise(window);
        break;
    case SW_SHOWMAXIMIZED:
        show(window);
        if (window_from_handle(hwnd))
            maximise(window);
        activate(window);
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        show(window);
        if (window_from_handle(hwnd))
            restore(window);
        activate(window);
        break;
    case SW_SHOWNOACTIVATE:
        show(window);
        if (window_from_handle(hwnd))
            restore(window);
        break;
    case SW_SHOW:
        show(window);
        activate(window);
        break;
    // Unlike SW_SHOWNOACTIVATE, this leaves a minimised or maximised window in that state.
    case SW_SHOWNA:
        show(window);
        break;
    default:
        return FALSE;
    }
    return was_visible;
}

BOOL BringWindowToTop(HWND hwnd) {
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    const Window* window = window_from_handle(hwnd);
    if (!window || !rect)
        return FALSE;
    *rect = window_rect_on_screen(window);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    const Window* window = window_from_handle(hwnd);
    if (!window || !rect)
        return FALSE;
    *rect = RECT{0, 0, rect_width(window->client_rect), rect_height(window->client_rect)};
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    const Window* window = window_from_handle(hwnd);
    if (!window || !point)
        return FALSE;
    const POINT origin = client_origin_on_screen(window);
    *point = POINT{saturate(int64_t{point->x} - origin.x), saturate(int64_t{point->y} - origin.y)};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    const Window* window = window_from_handle(hwnd);
    if (!window || !point)
        return FALSE;
    const POINT origin = client_origin_on_screen(window);
    *point = POINT{saturate(int64_t{point->x} + origin.x), saturate(int64_t{point->y} + origin.y)};
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    const Window* source = from ? window_from_handle(from) : &desktop();
    const Window* target = to ? window_from_handle(to) : &desktop();
    if (!source || !target)
        return 0;
    // A null handle stands for the desktop, that is for screen coordinates. From a client origin
    // of (110, 130) to one of (10, 30) the shift is (100, 100), so the point (5, 5) becomes (105,
    // 105).
    const POINT a = client_origin_on_screen(source);
    const POINT b = client_origin_on_screen(target);
    const LONG dx = saturate(int64_t{a.x} - b.x);
    const LONG dy = saturate(int64_t{a.y} - b.y);
    for (UINT i = 0; points && i < count; ++i)
        points[i] = POINT{saturate(int64_t{points[i].x} + dx), saturate(int64_t{points[i].y} + dy)};
    // The low word holds the horizontal shift and the high word the vertical one, each cut to 16
    // bits. It is returned even when no points are given. A zero can mean either no shift or a bad
    // handle.
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect)
        return FALSE;
    const FrameInsets frame = frame_insets(style, exStyle);
    // One menu line is added above the client area. With insets of 4 left, 23 top, 4 right and 4
    // bottom and a menu of 19, (0, 0, 300, 200) becomes (-4, -42, 304, 204).
    const int menu_height = menu ? GetSystemMetrics(SM_CYMENU) : 0;
    *rect = RECT{
        saturate(int64_t{rect->left} - frame.left), saturate(int64_t{rect->top} - frame.top - menu_height),
        saturate(int64_t{rect->right} + frame.right), saturate(int64_t{rect->bottom} + frame.bottom)};
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    return set_window_pos(window_from_handle(hwnd), insertAfter, x, y, width, height, flags);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return set_window_pos(window_from_handle(hwnd), nullptr, x, y, width, height,
                          SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM value) {
    if (!callback)
        return FALSE;
    Window* window = parent ? window_from_handle(parent) : &desktop();
    if (!window)
        return FALSE;
    // The list is taken first: the callback may move, make or destroy windows.
    std::vector<HWND> descendants;
    collect_descendants(window, descendants);
    CallDepth depth;
    // Handles are kept rather than pointers, so a window destroyed by an earlier callback is
    // simply skipped. A callback that answers FALSE ends the walk, yet the call still returns
    // TRUE.
    for (HWND hwnd : descendants)
        if (window_from_handle(hwnd) && !callback(hwnd, value))
            break;
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM value) {
    if (!callback)
        return FALSE;
    std::vector<HWND> top_level;
    for (Window* window : desktop().children)
        top_level.push_back(window->handle);
    CallDepth depth;
    for (HWND hwnd : top_level)
        if (window_from_handle(hwnd) && !callback(hwnd, value))
            break;
    return TRUE;
}

HWND WindowFromPoint(POINT point) {
    CallDepth depth;
    Window* found = nullptr;
    // The list runs from the front, so the first visible match is the one the user sees. Disabled
    // top-level windows are found too; resolve_mouse in input.cpp relies on that to bring a dialog
    // forward.
    for (Window* top : desktop().children) {
        if ((top->style & WS_VISIBLE) && rect_contains(window_rect_on_screen(top), point)) {
            found = top;
            break;
        }
    }
    // Down through enabled, visible children; a child that answers the hit test
    // with HTTRANSPARENT lets the point through to the ones below it.
    while (found) {
        Window* next = nullptr;
        if (!(found->style & WS_MINIMIZE) && rect_contains(client_rect_on_screen(found), point)) {
            // The hit test runs the child's handler, which may add, remove or reorder children, so
            // the loop walks a copy and looks up each handle first.
            const std::vector<Window*> children = found->children;
            for (Window* child : children) {
                if (!window_from_handle(child->handle) || !(child->style & WS_VISIBLE) ||
                    !is_enabled(child) || !rect_contains(window_rect_on_screen(child), point))
                    continue;
                if (send(child, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y)) == HTTRANSPARENT)
                    continue;
                next = child;
                break;
            }
        }
        if (!next)
            break;
        // Each round goes one level deeper. The search ends at the window whose children all
        // decline the point.
        found = next;
    }
    return found ? found->handle : nullptr;
}

HWND ChildWindowFromPointEx(HWND parentHandle, POINT point, UINT flags) {
    const Window* parent = window_from_handle(parentHandle);
    if (!parent)
        return nullptr;
    // The point is in the parent's client coordinates, as are the children's rectangles, so
    // nothing is mapped. Outside the client area the answer is null; inside it, with no matching
    // child, it is the parent itself.
    if (!rect_contains(RECT{0, 0, rect_width(parent->client_rect), rect_height(parent->client_rect)}, point))
        return nullptr;
    for (const Window* child : parent->children) {
        if ((flags & CWP_SKIPINVISIBLE) && !(child->style & WS_VISIBLE))
            continue;
        if ((flags & CWP_SKIPDISABLED) && !is_enabled(child))
            continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (child->ex_style & WS_EX_TRANSPARENT))
            continue;
        if (rect_contains(child->window_rect, point))
            return child->handle;
    }
    return parent->handle;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
    // CWP_ALL sets none of the skip flags, so hidden, disabled and transparent children count as
    // well.
    return ChildWindowFromPointEx(parent, point, CWP_ALL);
}
