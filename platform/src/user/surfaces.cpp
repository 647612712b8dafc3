// The top-level windows' surfaces on the display: made, moved, resized, shown,
// stacked and presented as the windows are. A window's contexts draw through a
// view of its surface that stays at one address; a resize or the window's end
// updates the view in place, so a context still out then draws within the new
// pixels, or nowhere.
#include <algorithm>

#include "display/display.h"
#include "gdi/objects.h"
#include "user/window.h"
#include "user/paint.h"
#include "user/surfaces.h"
#include "user/geometry.h"

#include <platform/resources.h>
#include <platform/user.h>

namespace pn::user {
namespace {

raster::IntRect to_int_rect(const RECT& r) {
    return raster::IntRect{r.left, r.top, r.right, r.bottom};
}

gdi::Scale window_scale() {
    return gdi::screen_caps().window_scale;
}

// A window's place on the device screen: its corner at the scaled place of its
// logical one, its size the scaled logical size (so that it does not change as
// the window moves).
raster::IntRect device_bounds(const RECT& rect) {
    const gdi::Scale scale = window_scale();
    const int left = scale.edge(rect.left), top = scale.edge(rect.top);
    return {left, top, left + scale.edge(std::max<LONG>(1, rect_width(rect))),
            top + scale.edge(std::max<LONG>(1, rect_height(rect)))};
}

void refresh_view(Window* window) {
    if (!window->surface_view)
        return;
    const raster::Surface* pixels =
        window->surface_id ? display::current().pixels(window->surface_id) : nullptr;
    *window->surface_view = pixels ? *pixels : raster::Surface{};
    clamp_contexts(window->surface_view.get());
}

display::Visibility visibility_of(const Window* window) {
    if (!(window->style & WS_VISIBLE))
        return display::Visibility::Hidden;
    if (window->style & WS_MINIMIZE)
        return display::Visibility::Minimised;
    return display::Visibility::Shown;
}

} // namespace

void create_surface(Window* window) {
    if (window->surface_id)
        return;
    // A pop-up without a caption (a menu, a drop-down list) must not take the
    // desktop's focus from the window it serves.
    const bool popup = (window->style & WS_POPUP) && (window->style & WS_CAPTION) != WS_CAPTION;
    window->surface_id = display::current().create_surface(
        device_bounds(window->window_rect), reinterpret_cast<uintptr_t>(window->handle),
        popup ? display::SurfaceKind::Popup : display::SurfaceKind::Window);
    window->surface_view = std::make_shared<raster::Surface>();
    refresh_view(window);
    // An owned window (a dialog, a message box) stays above its owner on the
    // desktop; a pop-up serves its owner without being its dialog.
    if (!popup && window->surface_id && window->owner && window->owner->surface_id)
        display::current().set_owner(window->surface_id, window->owner->surface_id);
    sync_surface_order();
}

void destroy_surface(Window* window) {
    if (window->surface_view) {
        *window->surface_view = raster::Surface{};
        clamp_contexts(window->surface_view.get());
    }
    if (window->surface_id)
        display::current().destroy_surface(window->surface_id);
    window->surface_id = 0;
    window->surface_view.reset();
    window->dirty.clear();
}

void sync_surface_geometry(Window* window, SizeAnswer answer) {
    if (!window->surface_id)
        return;
    display::Display& screen = display::current();
    const raster::IntRect wanted = device_bounds(window->window_rect);
    const raster::IntRect current = screen.bounds(window->surface_id);
    if (current.left != wanted.left || current.top != wanted.top)
        screen.move_surface(window->surface_id, wanted.left, wanted.top);
    const int width = wanted.width();
    const int height = wanted.height();
    if (answer == SizeAnswer::Always || current.right - current.left != width ||
        current.bottom - current.top != height) {
        // When the new buffer cannot be had, the window keeps painting into the
        // old one, cut to what it holds.
        screen.resize_surface(window->surface_id, width, height);
        refresh_view(window);
    }
    // The desktop may have resized the pixels itself (a window manager's
    // resize): the contexts must not go on drawing into the old ones.
    const raster::Surface* pixels = screen.pixels(window->surface_id);
    if (window->surface_view && pixels &&
        (pixels->pixels != window->surface_view->pixels || pixels->width != window->surface_view->width ||
         pixels->height != window->surface_view->height))
        refresh_view(window);
}

void sync_surface_visibility(Window* window) {
    if (!window->surface_id)
        return;
    display::current().set_visibility(window->surface_id, visibility_of(window));
    sync_surface_limits(window);
}

void sync_surface_limits(Window* window) {
    if (!window->surface_id)
        return;
    display::Display& screen = display::current();
    const raster::IntRect bounds = device_bounds(window->window_rect);
    display::SizeLimits limits{bounds.width(), bounds.height(), bounds.width(), bounds.height()};
    // A maximised window stays resizable to the desktop, which would refuse
    // to maximise (and so take back the state of) a window of fixed size.
    if ((window->style & WS_THICKFRAME) && !(window->style & WS_MINIMIZE)) {
        const MINMAXINFO track = tracking_limits(window);
        const gdi::Scale scale = window_scale();
        limits = display::SizeLimits{scale.edge(std::max<LONG>(1, track.ptMinTrackSize.x)),
                                     scale.edge(std::max<LONG>(1, track.ptMinTrackSize.y)),
                                     scale.edge(std::max(track.ptMinTrackSize.x, track.ptMaxTrackSize.x)),
                                     scale.edge(std::max(track.ptMinTrackSize.y, track.ptMaxTrackSize.y))};
    }
    if (!window_from_handle(window->handle) || !window->surface_id)
        return;
    if (!(limits == window->surface_limits)) {
        window->surface_limits = limits;
        screen.set_size_limits(window->surface_id, limits);
    }
    const bool maximised = (window->style & WS_MAXIMIZE) != 0;
    if (maximised != window->surface_maximised) {
        window->surface_maximised = maximised;
        screen.set_maximised(window->surface_id, maximised);
    }
}

void sync_surface_cursor(HCURSOR cursor) {
    struct Known {
        LPCSTR id;
        display::CursorShape shape;
    };
    static const Known known[] = {
        {IDC_IBEAM, display::CursorShape::IBeam},
        {IDC_WAIT, display::CursorShape::Wait},
        {IDC_CROSS, display::CursorShape::Cross},
        {IDC_SIZENWSE, display::CursorShape::SizeNWSE},
        {IDC_SIZENESW, display::CursorShape::SizeNESW},
        {IDC_SIZEWE, display::CursorShape::SizeWE},
        {IDC_SIZENS, display::CursorShape::SizeNS},
        {IDC_SIZEALL, display::CursorShape::SizeAll},
        {IDC_NO, display::CursorShape::No},
        {IDC_HAND, display::CursorShape::Hand},
    };
    display::CursorShape shape = display::CursorShape::Arrow;
    if (cursor != nullptr)
        for (const Known& entry : known)
            if (LoadCursorA(nullptr, entry.id) == cursor)
                shape = entry.shape;
    display::current().set_cursor(shape);
}

void sync_surface_order() {
    std::vector<display::SurfaceId> order;
    for (const Window* top : desktop().children)
        if (top->surface_id)
            order.push_back(top->surface_id);
    if (!order.empty())
        display::current().restack(order);
}

void sync_surface_title(Window* window) {
    if (window->surface_id)
        display::current().set_title(window->surface_id, window->text);
}

namespace {

void add_icon_image(std::vector<display::Display::IconImage>& images, int width, int height,
                    const std::vector<uint32_t>& colour, const std::vector<uint32_t>& mask) {
    const size_t count = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
    if (count == 0 || mask.size() < count)
        return;
    display::Display::IconImage image;
    image.width = width;
    image.height = height;
    image.argb.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t pixel = i < colour.size() ? colour[i] : 0;
        const bool transparent = (mask[i] & 0xFFFFFF) != 0;
        image.argb[i] = transparent ? 0 : (0xFF000000u | (pixel & 0xFFFFFF));
    }
    images.push_back(std::move(image));
}

void add_icon(std::vector<display::Display::IconImage>& images, HICON icon) {
    const gdi::Icon* record = icon ? gdi::icon_from_handle(icon) : nullptr;
    if (!record)
        return;
    // One image of each size, the first found; an image is made only for a size still missing.
    const auto wanted = [&](int width, int height) {
        if (width > 256 || height > 256)
            return false;
        return std::none_of(images.begin(), images.end(), [&](const auto& image) {
            return image.width == width && image.height == height;
        });
    };
    gdi::for_each_icon_image(
        *record, wanted,
        [&](int width, int height, const std::vector<uint32_t>& mask, const std::vector<uint32_t>& colour) {
            add_icon_image(images, width, height, colour, mask);
        });
}

} // namespace

void sync_surface_icon(Window* window) {
    if (!window->surface_id)
        return;
    // Every size the window's icons hold, big and small, smallest first: the
    // desktop shows the one that fits where it shows it.
    HICON icons[2] = {window->big_icon,
                      window->small_icon != window->big_icon ? window->small_icon : nullptr};
    if (!icons[0])
        std::swap(icons[0], icons[1]);
    if (window->published_icons_surface == window->surface_id && window->published_icons[0] == icons[0] &&
        window->published_icons[1] == icons[1])
        return;
    window->published_icons[0] = icons[0];
    window->published_icons[1] = icons[1];
    window->published_icons_surface = window->surface_id;
    std::vector<display::Display::IconImage> images;
    add_icon(images, window->big_icon);
    add_icon(images, window->small_icon);
    std::sort(images.begin(), images.end(),
              [](const auto& a, const auto& b) { return a.width * a.height < b.width * b.height; });
    display::current().set_icons(window->surface_id, images);
}

void sync_surface_activation(Window* window) {
    if (window->surface_id)
        display::current().activate(window->surface_id);
}

Window* window_of_surface(uint32_t surface_id) {
    if (!surface_id)
        return nullptr;
    for (Window* top : desktop().children)
        if (top->surface_id == surface_id)
            return top;
    return nullptr;
}

void add_dirty(Window* top_level, const RECT& rect_on_surface) {
    if (!top_level || !top_level->surface_id || rect_empty(rect_on_surface))
        return;
    const gdi::Scale scale = window_scale();
    const raster::IntRect logical = to_int_rect(rect_on_surface);
    const raster::IntRect area = scale.identity()
                                     ? logical
                                     : raster::IntRect{scale.edge(logical.left), scale.edge(logical.top),
                                                       scale.edge(logical.right), scale.edge(logical.bottom)};
    // Overlapping changes are merged, so the list stays short.
    for (raster::IntRect& existing : top_level->dirty) {
        if (area.left <= existing.right && area.right >= existing.left && area.top <= existing.bottom &&
            area.bottom >= existing.top) {
            existing =
                raster::IntRect{std::min(existing.left, area.left), std::min(existing.top, area.top),
                                std::max(existing.right, area.right), std::max(existing.bottom, area.bottom)};
            return;
        }
    }
    if (top_level->dirty.size() >= 32) {
        raster::IntRect& first = top_level->dirty.front();
        for (const raster::IntRect& other : top_level->dirty)
            first = raster::IntRect{std::min(first.left, other.left), std::min(first.top, other.top),
                                    std::max(first.right, other.right), std::max(first.bottom, other.bottom)};
        top_level->dirty.resize(1);
    }
    top_level->dirty.push_back(area);
}

RECT device_rect_on_screen(HWND hwnd, const RECT& logical) {
    const gdi::Scale scale = window_scale();
    Window* window = window_from_handle(hwnd);
    Window* top = window ? top_level_of(window) : nullptr;
    if (!top || !top->surface_id) {
        return RECT{scale.edge(logical.left), scale.edge(logical.top), scale.edge(logical.right),
                    scale.edge(logical.bottom)};
    }
    // The edges a window's pixels land on inside its surface, offset by where
    // the desktop put the surface (a window manager may have moved it).
    const raster::IntRect bounds = display::current().bounds(top->surface_id);
    const RECT& corner = top->window_rect;
    return RECT{bounds.left + scale.edge(int64_t{logical.left} - corner.left),
                bounds.top + scale.edge(int64_t{logical.top} - corner.top),
                bounds.left + scale.edge(int64_t{logical.right} - corner.left),
                bounds.top + scale.edge(int64_t{logical.bottom} - corner.top)};
}

void to_logical(display::Event& event) {
    const gdi::Scale scale = window_scale();
    if (scale.identity())
        return;
    switch (event.type) {
    case display::EventType::MouseMove:
    case display::EventType::MouseDown:
    case display::EventType::MouseUp:
    case display::EventType::MouseWheel:
        // Over a window, the point is taken relative to its surface, whose
        // device pixels follow its own corner; elsewhere the screen's.
        if (const Window* top = window_of_surface(event.surface)) {
            const raster::IntRect bounds = display::current().bounds(event.surface);
            event.x = top->window_rect.left + scale.covering(int64_t{event.x} - bounds.left);
            event.y = top->window_rect.top + scale.covering(int64_t{event.y} - bounds.top);
        } else {
            event.x = scale.covering(event.x);
            event.y = scale.covering(event.y);
        }
        break;
    case display::EventType::Moved:
        event.x = scale.logical_edge(event.x);
        event.y = scale.logical_edge(event.y);
        break;
    case display::EventType::Resized: {
        const int left = scale.logical_edge(event.x);
        const int top = scale.logical_edge(event.y);
        event.width = std::max(1, scale.logical_edge(int64_t{event.x} + event.width) - left);
        event.height = std::max(1, scale.logical_edge(int64_t{event.y} + event.height) - top);
        event.x = left;
        event.y = top;
        break;
    }
    default:
        break;
    }
}

void present_all() {
    for (Window* top : desktop().children) {
        if (!top->surface_id || top->dirty.empty())
            continue;
        display::current().present(top->surface_id, top->dirty);
        top->dirty.clear();
    }
}

} // namespace pn::user
