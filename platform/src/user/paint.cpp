// Painting: update areas, the order windows are painted in, and the device
// contexts that draw into a window's part of its top-level surface.
//
// Every window draws straight onto its top-level window's surface, so painting a
// window paints over whatever of its children lies in the area; they are given
// that area to paint again, after it. That is what keeps children painted after
// their parent. Siblings are painted topmost first and may overlap, as group
// boxes and the buttons inside them do; a window with WS_CLIPSIBLINGS hands the
// area on to the siblings above it too, so that they stay on top.
#include <algorithm>
#include <map>
#include <memory>

#include "gdi/dc.h"
#include "gdi/window_dc.h"
#include "user/window.h"
#include "user/geometry.h"
#include "user/paint.h"
#include "user/surfaces.h"

namespace pn::user {
namespace {

// What is kept for each context handed out, so that its release can find the pixels it may have
// touched. The windows are held as handles, not pointers, since either may be destroyed while the
// context is out.
struct ContextRecord {
    HWND window = nullptr;
    HWND top_level = nullptr;
    std::shared_ptr<raster::Surface> surface; // kept alive while the context is out
    RECT clip{};                              // surface coordinates
};

std::map<HDC, ContextRecord>& contexts() {
    // Allocated once and not freed, so the map stays usable while other static objects are being
    // destroyed.
    static auto* records = new std::map<HDC, ContextRecord>;
    return *records;
}

RECT client_area(const Window* window) {
    return RECT{0, 0, rect_width(window->client_rect), rect_height(window->client_rect)};
}

bool has_frame(const Window* window) {
    const RECT& w = window->window_rect;
    const RECT& c = window->client_rect;
    return w.left != c.left || w.top != c.top || w.right != c.right || w.bottom != c.bottom;
}

// `area` is in the parent's client coordinates.
void repaint_part(Window* window, const RECT& area) {
    // With area {0,0,50,50}, window_rect {40,40,100,100} and client_rect {42,42,98,98}, the
    // overlap is {40,40,50,50} and in_client {-2,-2,8,8}; invalidate_client then cuts it to
    // {0,0,8,8}.
    const RECT overlap = intersection(area, window->window_rect);
    if (rect_empty(overlap))
        return;
    if (has_frame(window))
        window->frame_pending = true;
    // Widened before negating, because the negative of the lowest LONG does not fit in a LONG.
    const RECT in_client =
        rect_offset(overlap, -int64_t{window->client_rect.left}, -int64_t{window->client_rect.top});
    invalidate_client(window, &in_client, Background::Erase);
}

// What a window's painting of `area` (its client coordinates) covered.
void cover(Window* window, const RECT& area) {
    // Nothing is painted here; the children and siblings are only marked, and the search in
    // find_paint reaches them later.
    if (rect_empty(area))
        return;
    for (Window* child : window->children) {
        if (!(child->style & WS_VISIBLE) || (window->style & WS_MINIMIZE))
            continue;
        repaint_part(child, area);
    }
    if (window->is_top_level() || !window->parent || !(window->style & WS_CLIPSIBLINGS))
        return;
    // The siblings above this window, in the parent's client coordinates.
    const RECT in_parent = rect_offset(area, window->client_rect.left, window->client_rect.top);
    // Children are listed topmost first, so the loop ends at the window itself: for the third of
    // four siblings, the first two get the area and the fourth does not.
    for (Window* sibling : window->parent->children) {
        if (sibling == window)
            break;
        if (sibling->style & WS_VISIBLE)
            repaint_part(sibling, in_parent);
    }
}

HDC make_context(Window* window, Area area, const RECT* limit_on_surface) {
    Window* top = top_level_of(window);
    if (!top || !top->surface_view)
        return nullptr;
    // A window that is not drawn still gets a context, with an empty clip, so its drawing lands
    // nowhere and callers need no special case.
    RECT clip = is_drawn(window) ? visible_part_on_surface(window, area) : RECT{};
    if (limit_on_surface)
        clip = intersection(clip, *limit_on_surface);
    const POINT origin = origin_on_surface(window, area);
    const HDC dc = gdi::create_window_dc(top->surface_view.get(), origin,
                                         raster::IntRect{clip.left, clip.top, clip.right, clip.bottom},
                                         gdi::screen_caps().window_scale);
    if (dc)
        contexts()[dc] = ContextRecord{window->handle, top->handle, top->surface_view, clip};
    return dc;
}

// Marks the context's whole clip dirty on the top-level surface, whether or not anything was drawn
// in it. A handle not in the map, such as one already released, returns 0 and changes nothing.
int release_context(HDC dc) {
    const auto it = contexts().find(dc);
    if (it == contexts().end())
        return 0;
    if (Window* top = window_from_handle(it->second.top_level))
        add_dirty(top, it->second.clip);
    contexts().erase(it);
    gdi::release_window_dc(dc);
    return 1;
}

// Depth first, parent before children and topmost child first. A hidden window hides its whole
// subtree from the search, and its marks wait until it is shown. The desktop is searched through
// but not returned itself.
Window* find_paint(Window* window) {
    if (!(window->style & WS_VISIBLE))
        return nullptr;
    if (!window->is_desktop() &&
        (!rect_empty(window->update) || window->frame_pending || window->erase_pending))
        return window;
    // The children of an iconic window wait for its restoring, which paints
    // them all again.
    if (window->style & WS_MINIMIZE)
        return nullptr;
    for (Window* child : window->children)
        if (Window* found = find_paint(child))
            return found;
    return nullptr;
}

} // namespace

void invalidate_client(Window* window, const RECT* rect, Background background) {
    RECT area = client_area(window);
    if (rect)
        area = intersection(area, *rect);
    if (rect_empty(area))
        return;
    // The update area is a single bounding box: {0,0,10,10} joined with {90,90,100,100} becomes
    // {0,0,100,100}, including the untouched middle.
    window->update = rect_union(window->update, area);
    // A request to erase sticks: a later call with Background::Keep does not withdraw it.
    window->erase_pending = window->erase_pending || background == Background::Erase;
}

void invalidate_frame(Window* window) {
    if (has_frame(window))
        window->frame_pending = true;
}

// Hidden descendants are marked too; find_paint passes over them until they become visible.
void invalidate_all(Window* window) {
    invalidate_frame(window);
    invalidate_client(window, nullptr, Background::Erase);
    for (Window* child : window->children)
        invalidate_all(child);
}

void invalidate_in_parent(Window* parent, const RECT& rect_in_parent_client) {
    if (!parent || parent->is_desktop())
        return;
    invalidate_client(parent, &rect_in_parent_client, Background::Erase);
}

Window* next_window_to_paint(Window* within) {
    return within ? find_paint(within) : nullptr;
}

// Uses the same search as next_window_to_paint, so the two cannot disagree about whether work is
// left.
bool paint_pending() {
    return next_window_to_paint(&desktop()) != nullptr;
}

void clamp_contexts(const raster::Surface* view) {
    const raster::IntRect bounds{0, 0, view ? view->width : 0, view ? view->height : 0};
    const auto cut = [&](raster::IntRect& clip) {
        // Clips can only shrink here. For a view of 100 by 80, {50,50,150,120} becomes
        // {50,50,100,80}; one starting at x 120 would end up inverted and is reset to an empty
        // rectangle.
        clip = raster::IntRect{std::max(clip.left, bounds.left), std::max(clip.top, bounds.top),
                               std::min(clip.right, bounds.right), std::min(clip.bottom, bounds.bottom)};
        if (clip.empty())
            clip = raster::IntRect{};
    };
    for (auto& [handle, record] : contexts()) {
        if (record.surface.get() != view)
            continue;
        gdi::DeviceContext* dc = gdi::dc_from_handle(handle);
        if (!dc)
            continue;
        cut(dc->device_clip);
        cut(dc->state.clip);
        // Saved states are cut as well, otherwise restoring one would bring back a clip reaching
        // past the current pixels.
        for (gdi::ContextState& saved : dc->saved)
            cut(saved.clip);
    }
}

void forget_window_painting(Window* window) {
    window->update = RECT{};
    window->erase_pending = false;
    window->frame_pending = false;
}

} // namespace pn::user

using namespace pn::user;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    Window* window = hwnd ? window_from_handle(hwnd) : &desktop();
    if (!window)
        return FALSE;
    // For the desktop, or no window, rect and erase are not consulted: every top-level window is
    // marked whole, frame and descendants included, with erasing.
    if (window->is_desktop()) {
        for (Window* top : window->children)
            invalidate_all(top);
        return TRUE;
    }
    // Children are not marked at this point; they receive their share through cover when this
    // window's BeginPaint runs.
    invalidate_client(window, rect, erase != FALSE ? Background::Erase : Background::Keep);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Window* window = window_from_handle(hwnd);
    if (!window)
        return FALSE;
    if (!rect) {
        window->update = RECT{};
        window->erase_pending = false;
        return TRUE;
    }
    // The update area is one rectangle: it shrinks only when the validated part
    // takes a whole side off it.
    const RECT& u = window->update;
    const RECT v = intersection(u, *rect);
    if (rect_empty(v))
        return TRUE;
    // From {0,0,100,100}, validating {0,0,100,30} leaves {0,30,100,100}. Validating {0,40,100,60}
    // spans the width but touches neither top nor bottom, so nothing changes.
    if (v.left <= u.left && v.right >= u.right) {
        // When the whole area is validated, this moves top down to bottom, and the empty result is
        // reset to zeros below.
        if (v.top <= u.top)
            window->update.top = v.bottom;
        else if (v.bottom >= u.bottom)
            window->update.bottom = v.top;
    } else if (v.top <= u.top && v.bottom >= u.bottom) {
        if (v.left <= u.left)
            window->update.left = v.right;
        else if (v.right >= u.right)
            window->update.right = v.left;
    }
    if (rect_empty(window->update)) {
        window->update = RECT{};
        window->erase_pending = false;
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
    Window* window = window_from_handle(hwnd);
    if (!window)
        return FALSE;
    if (rect)
        *rect = window->update;
    // Taken before the erase message is sent, so the answer matches the rectangle just copied out
    // even if the handler changes the update area.
    const bool pending = !rect_empty(window->update);
    if (pending && erase && window->erase_pending) {
        CallDepth depth;
        const HWND handle = window->handle;
        // This context covers the visible client area, not just the update area as the one from
        // BeginPaint does.
        const HDC dc = GetDC(handle);
        if (dc) {
            window->erase_pending = !send(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
            ReleaseDC(handle, dc);
        }
    }
    return pending;
}

namespace {

// Whether painting goes on down through the window's descendants.
enum class Reach : uint8_t { WindowOnly, WithChildren };

void paint_now(Window* window, Reach reach) {
    // Handlers may destroy the window, so after each message the handle is looked up again before
    // the pointer is used.
    const HWND hwnd = window->handle;
    if (is_drawn(window)) {
        // A frame waiting alongside an update area is left for BeginPaint, which sends WM_NCPAINT
        // itself; only a frame on its own is handled here.
        if (window->frame_pending && rect_empty(window->update)) {
            window->frame_pending = false;
            send(window, WM_NCPAINT, 1, 0);
        }
        if (window_from_handle(hwnd) && (!rect_empty(window->update) || window->erase_pending)) {
            window->painted_since_dispatch = false;
            send(window, WM_PAINT, 0, 0);
            // A handler that did not call BeginPaint leaves its marks standing, and find_paint
            // would then pick the same window again and again. Dropping them ends that.
            if (window_from_handle(hwnd) && !window->painted_since_dispatch)
                forget_window_painting(window);
        }
    }
    if (reach == Reach::WindowOnly || !window_from_handle(hwnd))
        return;
    // Painting can create, destroy or reorder children, so the loop runs over a copy of the
    // handles and skips those that no longer resolve.
    std::vector<HWND> below;
    for (Window* child : window->children)
        below.push_back(child->handle);
    for (HWND child : below)
        if (Window* record = window_from_handle(child))
            paint_now(record, Reach::WithChildren);
}

} // namespace

BOOL UpdateWindow(HWND hwnd) {
    Window* window = window_from_handle(hwnd);
    if (!window)
        return FALSE;
    CallDepth depth;
    paint_now(window, Reach::WithChildren);
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags) {
    Window* window = hwnd ? window_from_handle(hwnd) : &desktop();
    if (!window)
        return FALSE;
    CallDepth depth;
    // RDW_ALLCHILDREN wins over RDW_NOCHILDREN; with neither, the children are included unless the
    // window has WS_CLIPCHILDREN.
    const bool children =
        (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(window->style & WS_CLIPCHILDREN));
    if (flags & RDW_INVALIDATE) {
        // Marking the whole tree erases regardless of RDW_ERASE. With a rectangle, only this
        // window is marked, and its children follow through cover.
        if (children && !rect)
            invalidate_all(window);
        else
            invalidate_client(window, rect, (flags & RDW_ERASE) != 0 ? Background::Erase : Background::Keep);
        if (flags & RDW_FRAME)
            invalidate_frame(window);
    }
    if (flags & RDW_VALIDATE) {
        ValidateRect(window->handle, rect);
        if (flags & RDW_NOFRAME)
            window->frame_pending = false;
    }
    // Both flags run the same pass, so RDW_ERASENOW also sends WM_PAINT.
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        paint_now(window, children ? Reach::WithChildren : Reach::WindowOnly);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
    Window* window = window_from_handle(hwnd);
    if (!window || !paint)
        return nullptr;
    CallDepth depth;
    *paint = PAINTSTRUCT{};
    window->painted_since_dispatch = true;
    if (window->frame_pending) {
        // Cleared before the message, so a frame invalidated by the handler stays pending.
        window->frame_pending = false;
        send(window, WM_NCPAINT, 1, 0);
        if (!window_from_handle(hwnd))
            return nullptr;
    }
    // Cut again to the client area, which may have shrunk since the update was recorded.
    const RECT update = intersection(window->update, client_area(window));
    const bool erase = window->erase_pending;
    // Emptied before any drawing, so whatever is invalidated during erasing or painting survives
    // for the next pass.
    window->update = RECT{};
    window->erase_pending = false;
    cover(window, update);

    const POINT origin = origin_on_surface(window, Area::Client);
    // With the client origin at (10,30) on the surface, an update of {0,0,50,20} limits the clip
    // to {10,30,60,50}.
    const RECT limit = rect_offset(update, origin.x, origin.y);
    const HDC dc = make_context(window, Area::Client, &limit);
    paint->hdc = dc;
    paint->rcPaint = update;
    // fErase: the background still needs erasing (it was asked for and nobody did it).
    paint->fErase = erase ? TRUE : FALSE;
    // Without a context nobody can erase, so fErase keeps reporting the request; otherwise a
    // nonzero answer to WM_ERASEBKGND clears it.
    if (erase && dc)
        paint->fErase = send(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

// The update area was already emptied by BeginPaint; what remains is releasing the context, which
// marks the painted part for present_all.
BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (!paint)
        return FALSE;
    if (paint->hdc)
        release_context(paint->hdc);
    return TRUE;
}

HDC GetDC(HWND hwnd) {
    // The screen's context (no window, or the desktop) answers questions about the
    // screen, such as GetDeviceCaps; it draws nowhere.
    if (!hwnd || hwnd == desktop().handle) {
        // Static, because contexts keep using this one-pixel surface after the call returns; their
        // empty clip keeps drawing off it.
        static uint32_t pixel = 0;
        static pn::raster::Surface nowhere{&pixel, 1, 1, 1};
        const HDC dc = pn::gdi::create_window_dc(&nowhere, POINT{0, 0}, pn::raster::IntRect{});
        // Recorded without a window so that ReleaseDC recognises the handle.
        if (dc)
            contexts()[dc] = ContextRecord{nullptr, nullptr, nullptr, RECT{}};
        return dc;
    }
    Window* window = window_from_handle(hwnd);
    if (!window)
        return nullptr;
    return make_context(window, Area::Client, nullptr);
}

HDC GetWindowDC(HWND hwnd) {
    Window* window = window_from_handle(hwnd);
    if (!window || window->is_desktop())
        return nullptr;
    return make_context(window, Area::Window, nullptr);
}

// The window argument is ignored; the context's own record says which surface to mark.
int ReleaseDC(HWND, HDC dc) {
    return release_context(dc);
}
