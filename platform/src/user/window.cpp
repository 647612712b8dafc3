// Window records and the window tree: creation, destruction, relations, text,
// the long values and the visible and enabled states.
#include <algorithm>
#include <cstring>

#include "core/handle_table.h"
#include "display/display.h"
#include "gdi/objects.h"
#include "user/window.h"
#include "user/geometry.h"
#include "user/paint.h"
#include "user/surfaces.h"
#include "user/focus.h"
#include "user/message.h"
#include "user/window_class.h"

namespace pn::user {
namespace {

// Holds records of destroyed windows that a caller further up the stack may still point to; they
// are deleted once no CallDepth is left. The vector itself is never deleted, so it stays usable
// while static objects are torn down at exit.
std::vector<std::unique_ptr<Window>>& graveyard() {
    static auto* records = new std::vector<std::unique_ptr<Window>>;
    return *records;
}
// The number of CallDepth objects alive. It decides when the graveyard may be emptied and also
// serves as the nesting count that send checks against kMaxSendDepth.
int g_call_depth = 0;

// Each of these hooks is a single slot: setting one replaces the one before, and null turns it
// off.
CreationListener g_creation_listener = nullptr;
DestructionListener g_destruction_listener = nullptr;
MessageFilter g_message_filter = nullptr;

// Sends nested this deep are refused rather than allowed to exhaust the stack.
constexpr int kMaxSendDepth = 1500;

} // namespace

// The root of the window tree, made on first use under a permanent handle. The record stays the
// same, but its rectangles are read from the screen on every call, so a change of screen size or
// scale shows at the next call.
Window& desktop() {
    static Window* record = [] {
        auto* window = new Window;
        window->life = Life::Alive;
        window->style = WS_VISIBLE | WS_CLIPCHILDREN;
        window->procedure = DefWindowProcA;
        window->handle = make_handle<HWND>(handles().add(ObjectKind::Window, window, Lifetime::Permanent));
        return window;
    }();
    // The desktop is the screen, whatever size the screen has been given, in
    // the program's own pixels.
    display::current();
    const gdi::ScreenCaps& screen = gdi::screen_caps();
    record->window_rect = RECT{0, 0, screen.width, screen.height};
    record->client_rect = record->window_rect;
    return *record;
}

// Gives null for a null handle and for one already removed. Code that has sent a message asks here
// again by handle, as the handler may have destroyed the window. Calling desktop() first makes
// sure the desktop's own handle is registered before the lookup.
Window* window_from_handle(HWND hwnd) {
    if (!hwnd)
        return nullptr;
    desktop();
    return lookup<Window>(hwnd, ObjectKind::Window);
}

// Climbs until the parent is the desktop. The desktop itself and null both give null, so a caller
// must rule those out before using the result.
Window* top_level_of(Window* window) {
    while (window && window->parent && !window->parent->is_desktop())
        window = window->parent;
    return window && window->is_desktop() ? nullptr : window;
}

// The walk starts at the parent, so a window does not count as its own descendant. SetParent
// relies on this to refuse a move that would make the tree a loop.
bool is_descendant(const Window* ancestor, const Window* window) {
    for (const Window* w = window ? window->parent : nullptr; w; w = w->parent)
        if (w == ancestor)
            return true;
    return false;
}

// Each window up to and including the desktop must have WS_VISIBLE, so a child keeps its own bit
// while a hidden parent makes it invisible. Null gives false.
bool is_really_visible(const Window* window) {
    for (const Window* w = window; w; w = w->parent)
        if (!(w->style & WS_VISIBLE) || w->life == Life::Gone)
            return false;
    return window != nullptr;
}

bool is_drawn(const Window* window) {
    if (!is_really_visible(window))
        return false;
    // Starts at the parent because a minimised window is itself still drawn, as its icon; only
    // what lies inside it is not.
    for (const Window* w = window->parent; w; w = w->parent)
        if (w->style & WS_MINIMIZE)
            return false;
    return true;
}

bool is_enabled(const Window* window) {
    return window && !(window->style & WS_DISABLED);
}

// Adds each child before that child's own children. Handles are collected rather than pointers, so
// the caller can look each one up again after running code that may destroy windows.
void collect_descendants(Window* window, std::vector<HWND>& out) {
    for (Window* child : window->children) {
        out.push_back(child->handle);
        collect_descendants(child, out);
    }
}

// Takes ownership of the record. Inside a CallDepth it is kept until the outermost one ends;
// otherwise it is deleted at once and the pointer is dead on return.
void retire(Window* window) {
    graveyard().emplace_back(window);
    if (g_call_depth == 0)
        graveyard().clear();
}

CallDepth::CallDepth() {
    ++g_call_depth;
}
CallDepth::~CallDepth() {
    // Only the outermost call empties the graveyard. If SetWindowLongA is at depth 1 and its
    // message at depth 2 destroys the window, the record survives the return to 1, where set_long
    // still holds the pointer, and is deleted at 0.
    if (--g_call_depth == 0)
        graveyard().clear();
}

// A refused message returns 0, which looks the same as a procedure that answered 0. A window in
// Life::Destroying still gets its messages; only Life::Gone shuts them off. The CallDepth keeps
// the record in memory until the procedure returns, even if it destroys its own window.
LRESULT send(Window* window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!window || window->life == Life::Gone || !window->procedure || g_call_depth >= kMaxSendDepth)
        return 0;
    CallDepth depth;
    return window->procedure(window->handle, message, wParam, lParam);
}

// The argument is 64 bits wide so that sums can be passed without overflowing first. A negative
// extent becomes 0.
LONG clamp_extent(int64_t value) {
    return static_cast<LONG>(std::clamp<int64_t>(value, 0, PN_MAX_WINDOW_EXTENT));
}
LONG clamp_position(int64_t value) {
    return static_cast<LONG>(std::clamp<int64_t>(value, -PN_MAX_WINDOW_POSITION, PN_MAX_WINDOW_POSITION));
}
// An empty rectangle must not stretch the result: joining {0, 0, 0, 0} with {50, 50, 60, 60} gives
// the second one, not {0, 0, 60, 60}.
RECT rect_union(const RECT& a, const RECT& b) {
    if (rect_empty(a))
        return b;
    if (rect_empty(b))
        return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}
// The sums are made in 64 bits and then saturated, so a window near the end of the range stays
// there instead of wrapping to the other side.
RECT rect_offset(const RECT& r, int64_t dx, int64_t dy) {
    return RECT{saturate(r.left + dx), saturate(r.top + dy), saturate(r.right + dx), saturate(r.bottom + dy)};
}

// Each client_rect is relative to the parent's client area, so the origins add up on the way to
// the top. A child's client area at (10, 20) in a top-level window whose client area starts at
// (104, 123) gives (114, 143).
POINT client_origin_on_screen(const Window* window) {
    int64_t x = 0;
    int64_t y = 0;
    for (const Window* w = window; w && !w->is_desktop(); w = w->parent) {
        x += w->client_rect.left;
        y += w->client_rect.top;
    }
    return POINT{saturate(x), saturate(y)};
}
RECT window_rect_on_screen(const Window* window) {
    if (!window || window->is_desktop())
        return desktop().window_rect;
    // The window's own rectangle is relative to its parent's client area, so the parent's origin
    // is the one to add; the window's own would count its position twice.
    const POINT origin = client_origin_on_screen(window->parent);
    return rect_offset(window->window_rect, origin.x, origin.y);
}
RECT client_rect_on_screen(const Window* window) {
    if (!window || window->is_desktop())
        return desktop().client_rect;
    const POINT origin = client_origin_on_screen(window->parent);
    return rect_offset(window->client_rect, origin.x, origin.y);
}

void set_creation_listener(CreationListener listener) {
    g_creation_listener = listener;
}
void set_destruction_listener(DestructionListener listener) {
    g_destruction_listener = listener;
}
// Called before WM_NCCREATE, so the listener gets a valid handle to a window whose creation may
// still fail.
void notify_created(HWND hwnd) {
    if (g_creation_listener)
        g_creation_listener(hwnd);
}
// By now the handle has been removed, so a listener can only match it against values it has kept,
// not ask the window anything.
void notify_destroyed(HWND hwnd) {
    if (g_destruction_listener)
        g_destruction_listener(hwnd);
}
void set_message_filter(MessageFilter filter) {
    g_message_filter = filter;
}
bool filter_message(MSG* msg) {
    return g_message_filter && g_message_filter(msg);
}

namespace {

// Takes the window out of its parent's list but leaves window->parent as it was; link has to
// follow if the window is to live on elsewhere.
void unlink(Window* window) {
    if (!window->parent)
        return;
    auto& siblings = window->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
}

// Children go to the bottom of their siblings, so that the first one made comes
// first (the order a dialog's controls are visited in); top-level windows go on top.
void link(Window* window, Window* parent) {
    window->parent = parent;
    if (parent->is_desktop())
        parent->children.insert(parent->children.begin(), window);
    else
        parent->children.push_back(window);
}

// An owner is a top-level window: a child's handle stands for the top-level window it sits in,
// while the desktop or an unknown handle gives no owner.
Window* default_owner(HWND hwnd) {
    Window* owner = window_from_handle(hwnd);
    return owner && !owner->is_desktop() ? top_level_of(owner) : nullptr;
}

// Sends WM_DESTROY to the parent before its children. The state is set first, so a DestroyWindow
// on the same window from its handler returns FALSE instead of starting over. Children are copied
// as handles because a handler may destroy or move them during the loop.
void send_destroy(Window* window) {
    window->life = Life::Destroying;
    send(window, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    for (Window* child : window->children)
        children.push_back(child->handle);
    for (HWND child : children)
        if (Window* record = window_from_handle(child); record && record->life != Life::Destroying)
            send_destroy(record);
}

// Works the other way round from send_destroy: children are freed first, so each window gets
// WM_NCDESTROY after its descendants have gone. The record is not deleted here but handed to
// retire.
void free_window(Window* window) {
    std::vector<HWND> children;
    for (Window* child : window->children)
        children.push_back(child->handle);
    for (HWND child : children)
        if (Window* record = window_from_handle(child))
            free_window(record);
    const HWND hwnd = window->handle;
    send(window, WM_NCDESTROY, 0, 0);
    kill_window_timers(hwnd);
    forget_window_painting(window);
    if (window->is_top_level())
        destroy_surface(window);
    // Heard while the window can still be asked (its text, its place among its
    // siblings); its children went before it.
    raise_win_event(EVENT_OBJECT_DESTROY, hwnd);
    unlink(window);
    for (Window* child : window->children)
        child->parent = nullptr;
    window->children.clear();
    // Pairs with the increment in CreateWindowExA, which is made only once the window has its
    // handle.
    if (window->window_class)
        --window->window_class->window_count;
    // From here send refuses the window and its handle no longer resolves, and both hold before
    // the listener hears of it.
    window->life = Life::Gone;
    handles().remove(raw_handle(hwnd), ObjectKind::Window);
    notify_destroyed(hwnd);
    retire(window);
}

} // namespace

// Runs in fixed stages: owned windows, hiding, notices, WM_DESTROY down the tree, then
// WM_NCDESTROY up it. Code called along the way can destroy this window too, so the handle is
// checked again between stages, while the CallDepth keeps the pointer itself valid.
void destroy_window(Window* window) {
    CallDepth depth;
    const HWND hwnd = window->handle;
    // Owned windows go first; they cannot outlive their owner (which may have
    // become a child since it took them on).
    std::vector<HWND> owned;
    // Gathered before any is destroyed, since each DestroyWindow changes the desktop's list of
    // children.
    for (Window* other : desktop().children)
        if (other->owner == window)
            owned.push_back(other->handle);
    for (HWND other : owned)
        DestroyWindow(other);
    if (!window_from_handle(hwnd))
        return;
    // A child's area is invalidated in the parent so that what lay beneath is painted again; a
    // top-level window has its surface hidden instead.
    if (window->style & WS_VISIBLE) {
        if (window->parent && !window->parent->is_desktop())
            invalidate_in_parent(window->parent, window->window_rect);
        window->style &= ~WS_VISIBLE;
        if (window->is_top_level())
            sync_surface_visibility(window);
        raise_win_event(EVENT_OBJECT_HIDE, hwnd);
    }
    // Called while the window is still in the tree and its handle still resolves.
    window_leaving(window, Leaving::Destroyed);
    // The parent hears before the child gets WM_DESTROY, so it can still query the child by the
    // handle in lParam. The low word of wParam is the message and the high word the child's id,
    // cut to 16 bits.
    if (window->is_child() && !(window->ex_style & WS_EX_NOPARENTNOTIFY))
        send(window->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, window->id),
             reinterpret_cast<LPARAM>(hwnd));
    if (!window_from_handle(hwnd))
        return;
    send_destroy(window);
    if (Window* record = window_from_handle(hwnd))
        free_window(record);
}

} // namespace pn::user

using namespace pn;
using namespace pn::user;

// Sends WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE and, for a child, WM_PARENTNOTIFY,
// then shows the window if asked. Any handler may destroy the window, so its handle is looked up
// before the work goes on, and null is returned if it has gone. The CallDepth keeps the pointer
// readable until then.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parentHandle, HMENU menu, HINSTANCE instance, LPVOID param) {
    CallDepth depth;
    WindowClass* window_class = find_class(className, instance);
    if (!window_class)
        return nullptr;
    Window* parent = &desktop();
    Window* owner = nullptr;
    if (style & WS_CHILD) {
        parent = window_from_handle(parentHandle);
        // A parent already being destroyed is refused, as the handles of its children may already
        // have been gathered and a new one would be missed.
        if (!parent || parent->life == Life::Gone || parent->life == Life::Destroying)
            return nullptr;
    } else if (parentHandle) {
        if (!window_from_handle(parentHandle))
            return nullptr;
        owner = default_owner(parentHandle);
    }

    // Top-level windows given no place get a standard one.
    if (!(style & WS_CHILD)) {
        // The first value of each pair decides: CW_USEDEFAULT as x replaces y as well, and as
        // width it replaces the height as well.
        if (x == CW_USEDEFAULT) {
            x = 32;
            y = 32;
        }
        if (width == CW_USEDEFAULT) {
            width = 640;
            height = 480;
        }
    } else {
        if (x == CW_USEDEFAULT)
            x = y = 0;
        if (width == CW_USEDEFAULT)
            width = height = 0;
    }

    auto* window = new Window;
    window->window_class = window_class;
    window->procedure = window_class->registered.lpfnWndProc;
    // WS_VISIBLE is held back until ShowWindow at the end, so the window does not count as visible
    // while its creation messages run. The local style keeps the bit for the CREATESTRUCTA and for
    // that last step.
    window->style = style & ~WS_VISIBLE;
    window->ex_style = exStyle;
    window->owner = owner;
    window->instance = instance;
    window->extra.assign(static_cast<size_t>(window_class->registered.cbWndExtra), 0);
    // The menu argument has two meanings: for a child it carries the control's id, for other
    // windows a real menu handle.
    if (style & WS_CHILD)
        window->id = static_cast<LONG_PTR>(reinterpret_cast<uintptr_t>(menu));
    else
        window->menu = menu;
    const LONG left = clamp_position(x);
    const LONG top = clamp_position(y);
    // A width of -5 becomes 0, so right equals left. The sum is made in 64 bits before it is
    // saturated.
    window->window_rect = RECT{left, top, saturate(int64_t{left} + clamp_extent(width)),
                               saturate(int64_t{top} + clamp_extent(height))};
    // Stands in until WM_NCCALCSIZE has been answered, so a handler that asks for the client area
    // earlier gets the whole window.
    window->client_rect = window->window_rect;
    window->normal_rect = window->window_rect;
    const uintptr_t raw = handles().add(ObjectKind::Window, window);
    if (raw == 0) {
        // Without a handle the record is in no list yet, so it can be deleted directly; once
        // linked it has to go through destroy_window.
        delete window;
        return nullptr;
    }
    const HWND hwnd = make_handle<HWND>(raw);
    window->handle = hwnd;
    ++window_class->window_count;
    link(window, parent);
    if (window->is_top_level())
        create_surface(window);
    notify_created(hwnd);

    // The fields run height before width and y before x. They hold the place and size after
    // defaults and clamping, so a top-level window that passed CW_USEDEFAULT for both reads 32, 32
    // and 640 by 480.
    CREATESTRUCTA create{param,
                         instance,
                         menu,
                         parentHandle,
                         static_cast<int>(rect_height(window->window_rect)),
                         static_cast<int>(rect_width(window->window_rect)),
                         static_cast<int>(window->window_rect.top),
                         static_cast<int>(window->window_rect.left),
                         static_cast<LONG>(style),
                         windowName,
                         className,
                         exStyle};
    if (!(style & WS_CHILD)) {
        tracking_limits(window);
    }
    if (!window_from_handle(hwnd))
        return nullptr;
    // An answer of 0 cancels the creation. The window goes through the whole of destroy_window, so
    // its procedure still gets WM_DESTROY and WM_NCDESTROY.
    if (!send(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        if (window_from_handle(hwnd))
            destroy_window(window);
        return nullptr;
    }
    if (!window_from_handle(hwnd))
        return nullptr;
    // With wParam FALSE, lParam is a plain RECT: it goes in as the window's rectangle and comes
    // back as the client area, both in the parent's coordinates.
    RECT client = window->window_rect;
    send(window, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
    if (!window_from_handle(hwnd))
        return nullptr;
    // Cut to the window, so an answer that reaches outside cannot give a client area larger than
    // its window. If nothing remains, it becomes an empty one at the top left of the answer.
    window->client_rect = intersection(client, window->window_rect);
    if (rect_empty(window->client_rect))
        window->client_rect = RECT{client.left, client.top, client.left, client.top};
    // Only -1 cancels here; 0 and other answers go on, unlike with WM_NCCREATE.
    if (send(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        if (window_from_handle(hwnd))
            destroy_window(window);
        return nullptr;
    }
    if (!window_from_handle(hwnd))
        return nullptr;
    window->life = Life::Alive;
    // No lookup is needed between this and WM_MOVE: if WM_SIZE destroys the window, the next send
    // is refused and the one check after both catches it.
    send(window, WM_SIZE, SIZE_RESTORED,
         MAKELPARAM(rect_width(window->client_rect), rect_height(window->client_rect)));
    send(window, WM_MOVE, 0, MAKELPARAM(window->client_rect.left, window->client_rect.top));
    if (!window_from_handle(hwnd))
        return nullptr;
    if (window->is_child() && !(exStyle & WS_EX_NOPARENTNOTIFY))
        send(window->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, window->id),
             reinterpret_cast<LPARAM>(hwnd));
    if (!window_from_handle(hwnd))
        return nullptr;
    raise_win_event(EVENT_OBJECT_CREATE, hwnd);
    if (!window_from_handle(hwnd))
        return nullptr;
    // One of these at most is used, and WS_MINIMIZE wins over WS_MAXIMIZE.
    if (style & WS_MINIMIZE)
        ShowWindow(hwnd, SW_SHOWMINIMIZED);
    else if (style & WS_MAXIMIZE)
        ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    else if (style & WS_VISIBLE)
        ShowWindow(hwnd, SW_SHOW);
    // Showing the window runs program code too, so the handle is returned only if it still
    // resolves.
    return window_from_handle(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    Window* window = window_from_handle(hwnd);
    if (!window || window->is_desktop() || window->life == Life::Destroying)
        return FALSE;
    destroy_window(window);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    return window_from_handle(hwnd) != nullptr;
}

HWND GetDesktopWindow() {
    return desktop().handle;
}

// An owner counts as a parent only for a WS_POPUP window. For an overlapped window this gives null
// even when it has an owner, which GetWindow with GW_OWNER still reports.
HWND GetParent(HWND hwnd) {
    const Window* window = window_from_handle(hwnd);
    if (!window || window->is_desktop())
        return nullptr;
    if (window->style & WS_CHILD)
        return window->parent->is_desktop() ? nullptr : window->parent->handle;
    // A pop-up's parent is its owner.
    if ((window->style & WS_POPUP) && window->owner)
        return window->owner->handle;
    return nullptr;
}

// A null new parent means the desktop. Moving a window under itself or one of its descendants is
// refused. The result is the previous parent's handle, which for a top-level window is the
// desktop's, and the window's style bits are not changed.
HWND SetParent(HWND childHandle, HWND newParentHandle) {
    Window* child = window_from_handle(childHandle);
    Window* parent = newParentHandle ? window_from_handle(newParentHandle) : &desktop();
    if (!child || !parent || child->is_desktop() || parent == child || is_descendant(child, parent))
        return nullptr;
    Window* old_parent = child->parent;
    const HWND old_handle = old_parent->handle;
    const bool visible = (child->style & WS_VISIBLE) != 0;
    // Must come before the move, while window_rect still refers to the old parent's client area;
    // afterwards the same numbers are read against the new parent.
    if (visible && !old_parent->is_desktop())
        invalidate_in_parent(old_parent, child->window_rect);
    const bool was_top = child->is_top_level();
    unlink(child);
    // A surface belongs to a top-level window, so it is destroyed on moving under another window
    // and created on coming out. A move from desktop to desktop keeps the one it has.
    if (was_top && !parent->is_desktop())
        destroy_surface(child);
    link(child, parent);
    if (!parent->is_desktop())
        child->owner = nullptr;
    if (child->is_top_level() && !was_top)
        create_surface(child);
    if (visible)
        invalidate_all(child);
    return old_handle;
}

// The list of children runs from top to bottom, so GW_CHILD and GW_HWNDFIRST give the topmost
// window and GW_HWNDNEXT the one below. Neighbours past either end give null.
HWND GetWindow(HWND hwnd, UINT relation) {
    const Window* window = window_from_handle(hwnd);
    if (!window)
        return nullptr;
    if (relation == GW_CHILD)
        return window->children.empty() ? nullptr : window->children.front()->handle;
    if (relation == GW_OWNER)
        return window->owner ? window->owner->handle : nullptr;
    if (relation == GW_ENABLEDPOPUP) {
        // Searches from the top down, so with several enabled and visible owned windows the
        // topmost is returned.
        for (Window* other : desktop().children)
            if (other->owner == window && is_enabled(other) && (other->style & WS_VISIBLE))
                return other->handle;
        return nullptr;
    }
    if (!window->parent)
        return nullptr;
    const auto& siblings = window->parent->children;
    const auto it = std::find(siblings.begin(), siblings.end(), window);
    switch (relation) {
    case GW_HWNDFIRST:
        return siblings.front()->handle;
    case GW_HWNDLAST:
        return siblings.back()->handle;
    case GW_HWNDNEXT:
        return it + 1 < siblings.end() ? (*(it + 1))->handle : nullptr;
    case GW_HWNDPREV:
        return it > siblings.begin() ? (*(it - 1))->handle : nullptr;
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd) {
    return GetWindow(hwnd ? hwnd : desktop().handle, GW_CHILD);
}

// For a top-level window GA_PARENT gives the desktop, where GetParent gives null. For a button in
// a dialog owned by a main window, GA_ROOT gives the dialog and GA_ROOTOWNER the main window.
HWND GetAncestor(HWND hwnd, UINT flags) {
    Window* window = window_from_handle(hwnd);
    if (!window || window->is_desktop())
        return nullptr;
    switch (flags) {
    case GA_PARENT:
        return window->parent->handle;
    case GA_ROOT:
        return top_level_of(window)->handle;
    case GA_ROOTOWNER: {
        Window* root = top_level_of(window);
        while (root->owner)
            root = root->owner;
        return root->handle;
    }
    default:
        return nullptr;
    }
}

BOOL IsChild(HWND parentHandle, HWND hwnd) {
    const Window* parent = window_from_handle(parentHandle);
    const Window* window = window_from_handle(hwnd);
    if (!parent || !window)
        return FALSE;
    // The walk follows parents and not owners, so a pop-up is not a child of its owner, and a
    // window is not its own child.
    for (const Window* w = window; w->is_child(); w = w->parent)
        if (w->parent == parent)
            return TRUE;
    return FALSE;
}

HWND GetDlgItem(HWND dialog, int id) {
    const Window* window = window_from_handle(dialog);
    if (!window)
        return nullptr;
    // Looks at direct children only. If several share an id, the first in the list is returned.
    for (const Window* child : window->children)
        if (static_cast<int>(child->id) == id)
            return child->handle;
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    const Window* window = window_from_handle(hwnd);
    if (!window || !window->is_child())
        return 0;
    return static_cast<int>(window->id);
}

// The text goes through WM_SETTEXT, so a window procedure can keep it in its own way or refuse it;
// an answer of 0 comes back as FALSE.
BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    Window* window = window_from_handle(hwnd);
    if (!window)
        return FALSE;
    return send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int maxCount) {
    Window* window = window_from_handle(hwnd);
    if (!window || !buffer || maxCount <= 0)
        return 0;
    // Leaves the caller an empty string if the procedure does not write to the buffer.
    buffer[0] = '\0';
    return static_cast<int>(
        send(window, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) {
    Window* window = window_from_handle(hwnd);
    return window ? static_cast<int>(send(window, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

namespace {

// The whole value has to fit. With 8 extra bytes, a 4 byte value at index 4 is accepted (4 + 4 =
// 8) and an 8 byte one is not (4 + 8 = 12). The sign is tested first because the cast would make a
// negative index huge.
bool extra_range(const Window* window, int index, size_t size) {
    return index >= 0 && static_cast<size_t>(index) + size <= window->extra.size();
}

LONG_PTR get_long(Window* window, int index, size_t size) {
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->procedure);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_HWNDPARENT:
        if (window->is_child())
            return reinterpret_cast<LONG_PTR>(window->parent->handle);
        // For a window that is not a child this index means the owner, and set_long follows the
        // same rule.
        return window->owner ? reinterpret_cast<LONG_PTR>(window->owner->handle) : 0;
    case GWL_STYLE:
        return static_cast<LONG>(window->style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(window->ex_style);
    case GWLP_USERDATA:
        return window->user_data;
    case GWLP_ID:
        return window->is_child() ? window->id : reinterpret_cast<LONG_PTR>(window->menu);
    default:
        if (!extra_range(window, index, size))
            return 0;
        if (size == sizeof(LONG)) {
            LONG value;
            // Copied byte by byte because the program chooses the offset, which need not be
            // aligned for the type.
            std::memcpy(&value, window->extra.data() + index, sizeof value);
            return value;
        }
        LONG_PTR value;
        std::memcpy(&value, window->extra.data() + index, sizeof value);
        return value;
    }
}

// Returns the value from before the change. A result of 0 can mean a refused change or an old
// value of 0.
LONG_PTR set_long(Window* window, int index, LONG_PTR value, size_t size) {
    const LONG_PTR old = get_long(window, index, size);
    switch (index) {
    case GWLP_WNDPROC:
        // A null procedure is refused and the old one kept, since send drops messages to a window
        // without one.
        if (!value)
            return 0;
        window->procedure = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWLP_HINSTANCE:
        window->instance = reinterpret_cast<HINSTANCE>(value);
        return old;
    case GWLP_HWNDPARENT:
        if (!window->is_child())
            window->owner = default_owner(reinterpret_cast<HWND>(value));
        return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        // The handler of WM_STYLECHANGING may alter styleNew; what it leaves there is what gets
        // stored and then reported by WM_STYLECHANGED.
        STYLESTRUCT change{static_cast<DWORD>(old), static_cast<DWORD>(value)};
        const HWND hwnd = window->handle;
        send(window, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
        if (!window_from_handle(hwnd))
            return 0;
        (index == GWL_STYLE ? window->style : window->ex_style) = change.styleNew;
        send(window, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
        return old;
    }
    case GWLP_USERDATA:
        window->user_data = value;
        return old;
    case GWLP_ID:
        if (window->is_child())
            window->id = value;
        else
            window->menu = reinterpret_cast<HMENU>(value);
        return old;
    default:
        if (!extra_range(window, index, size))
            return 0;
        if (size == sizeof(LONG)) {
            const LONG narrow = static_cast<LONG>(value);
            std::memcpy(window->extra.data() + index, &narrow, sizeof narrow);
        } else {
            std::memcpy(window->extra.data() + index, &value, sizeof value);
        }
        return old;
    }
}

} // namespace

LONG GetWindowLongA(HWND hwnd, int index) {
    Window* window = window_from_handle(hwnd);
    // Cut to 32 bits, so on a 64-bit build a pointer or handle has to be read with
    // GetWindowLongPtrA.
    return window ? static_cast<LONG>(get_long(window, index, sizeof(LONG))) : 0;
}
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    Window* window = window_from_handle(hwnd);
    if (!window)
        return 0;
    // A style change sends two messages, and the record has to outlast both even if a handler
    // destroys the window.
    CallDepth depth;
    return static_cast<LONG>(set_long(window, index, value, sizeof(LONG)));
}
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    Window* window = window_from_handle(hwnd);
    return window ? get_long(window, index, sizeof(LONG_PTR)) : 0;
}
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    Window* window = window_from_handle(hwnd);
    if (!window)
        return 0;
    CallDepth depth;
    return set_long(window, index, value, sizeof(LONG_PTR));
}

BOOL IsWindowVisible(HWND hwnd) {
    return is_really_visible(window_from_handle(hwnd));
}

BOOL IsWindowEnabled(HWND hwnd) {
    // Looks only at the window's own bit, so a child of a disabled parent still reports enabled,
    // whereas IsWindowVisible asks the whole chain.
    return is_enabled(window_from_handle(hwnd));
}

// Returns whether the window was disabled before the call, not whether the call succeeded.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* window = window_from_handle(hwnd);
    if (!window)
        return FALSE;
    const BOOL was_disabled = (window->style & WS_DISABLED) != 0;
    // No change means no message and no event. The negation turns any non-zero enable into 0, so a
    // value of 5 counts the same as TRUE.
    if (was_disabled == !enable)
        return was_disabled;
    CallDepth depth;
    if (enable) {
        window->style &= ~WS_DISABLED;
    } else {
        window->style |= WS_DISABLED;
        // The bit is set first, so code run from here already sees the window as disabled.
        window_leaving(window, Leaving::Disabled);
    }
    send(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    raise_win_event(EVENT_OBJECT_STATECHANGE, hwnd);
    // Looked up again because the WM_ENABLE handler or the event's listener may have destroyed the
    // window.
    if (Window* record = window_from_handle(hwnd); record && !record->is_child())
        invalidate_frame(record);
    return was_disabled;
}

BOOL IsIconic(HWND hwnd) {
    const Window* window = window_from_handle(hwnd);
    return window && (window->style & WS_MINIMIZE) != 0;
}

BOOL IsZoomed(HWND hwnd) {
    const Window* window = window_from_handle(hwnd);
    return window && (window->style & WS_MAXIMIZE) != 0;
}
