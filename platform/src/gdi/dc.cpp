// Device contexts: memory and window contexts, their state, selection, saving
// and clipping.
#include "gdi/dc.h"

#include <algorithm>
#include <new>
#include <utility>

#include <platform/gdi.h>
#include <platform/rects.h>

#include "core/handle_table.h"
#include "gdi/window_dc.h"

namespace pn::gdi {

namespace {

// Takes ownership of dc. When the handle table cannot take it, the context is deleted here, so
// after a null result a caller must not touch or delete its pointer again.
HDC add_context(DeviceContext* dc) {
    if (!dc)
        return nullptr;
    const uintptr_t handle = handles().add(ObjectKind::DC, dc);
    if (handle == 0) {
        delete dc;
        return nullptr;
    }
    return make_handle<HDC>(handle);
}

// Fills in the three drawing objects only. The bitmap stays unset, because a window context has
// none and a memory context gets its own from attach_bitmap.
void default_state(ContextState& state) {
    state.brush = static_cast<HBRUSH>(stock_object(WHITE_BRUSH));
    state.pen = static_cast<HPEN>(stock_object(BLACK_PEN));
    state.font = static_cast<HFONT>(stock_object(SYSTEM_FONT));
}

// A memory context's device is its bitmap: selecting another resets clipping to
// the new bitmap's bounds.
void attach_bitmap(DeviceContext& dc, HDC handle, HBITMAP bitmap_handle, Bitmap& bitmap) {
    // The outgoing bitmap is let go before the new one is marked. When the same bitmap is selected
    // again, both are one object, and the reverse order would leave it marked as free while still
    // in use.
    if (Bitmap* previous = bitmap_from_handle(dc.state.bitmap))
        previous->selected_into = nullptr;
    bitmap.selected_into = handle;
    dc.state.bitmap = bitmap_handle;
    dc.selected_handle = bitmap_handle;
    dc.selected_object = &bitmap;
    dc.scale = bitmap.scale;
    dc.base_origin = bitmap.phase;
    // The clip starts where logical zero falls in the bitmap, not at pixel zero:
    // CreateCompatibleBitmap makes the bitmap wider and taller by its phase, and those leading
    // pixels stay out of reach.
    dc.device_clip = raster::surface_bounds(bitmap.pixels().writable());
    dc.device_clip.left = bitmap.scale.edge(bitmap.phase.x);
    dc.device_clip.top = bitmap.scale.edge(bitmap.phase.y);
    dc.state.clip = dc.device_clip;
    // The holes were cut in the previous bitmap's pixels and mean nothing on this one.
    dc.state.holes.clear();
}

} // namespace

uint32_t DeviceContext::device_pixel(COLORREF colour) const {
    if (format() == PixelFormat::Monochrome) {
        // A monochrome surface knows only white and black, chosen by the average of the three
        // channels with 128 as the threshold. RGB(128,128,128) sums to 384 and turns white; pure
        // red sums to 255 and turns black.
        const unsigned sum = GetRValue(colour) + GetGValue(colour) + GetBValue(colour);
        return sum >= 3 * 128 ? 0x00FFFFFF : 0;
    }
    return raster::pixel_from_colorref(colour);
}

// Appends what is left of rect outside hole, as up to four parts that do not overlap: full-width
// bands above and below, then the sides at the overlap's height. {0,0,10,10} less {2,3,5,6} gives
// {0,0,10,3}, {0,6,10,10}, {0,3,2,6} and {5,3,10,6}. The output is not cleared first, and rect
// must not be an element of it, since a push may move the elements while rect is still being read.
void subtract(const raster::IntRect& rect, const raster::IntRect& hole, std::vector<raster::IntRect>& out) {
    const raster::IntRect overlap = raster::intersection(rect, hole);
    if (overlap.empty()) {
        out.push_back(rect);
        return;
    }
    const auto keep = [&](raster::IntRect part) {
        if (!part.empty())
            out.push_back(part);
    };
    keep({rect.left, rect.top, rect.right, overlap.top});
    keep({rect.left, overlap.bottom, rect.right, rect.bottom});
    keep({rect.left, overlap.top, overlap.left, overlap.bottom});
    keep({overlap.right, overlap.top, rect.right, overlap.bottom});
}

// Takes surface pixels, the units of the clip and its holes, not logical coordinates.
bool DeviceContext::visible(int x, int y) const {
    if (!state.clip.contains(x, y))
        return false;
    for (const raster::IntRect& hole : state.holes)
        if (hole.contains(x, y))
            return false;
    return true;
}

HDC create_window_dc(raster::Surface* surface, POINT origin, const raster::IntRect& clip, Scale scale) {
    if (!surface)
        return nullptr;
    auto* dc = new (std::nothrow) DeviceContext;
    if (!dc)
        return nullptr;
    dc->type = ContextType::Window;
    // The surface is kept by pointer, so it has to stay valid for as long as the context draws on
    // it.
    dc->window_surface = surface;
    dc->scale = scale;
    dc->compatible_scale = scale;
    dc->base_origin = {clamp_coordinate(origin.x), clamp_coordinate(origin.y)};
    // The clip arrives in logical units. At a one-to-one scale it is used as it is; otherwise each
    // edge is clamped and scaled by itself, so that rectangles sharing a logical edge also share
    // the device edge.
    const raster::IntRect on_device =
        scale.identity()
            ? clip
            : raster::IntRect{scale.edge(clamp_coordinate(clip.left)), scale.edge(clamp_coordinate(clip.top)),
                              scale.edge(clamp_coordinate(clip.right)),
                              scale.edge(clamp_coordinate(clip.bottom))};
    // Cutting to the surface's bounds keeps the clip within the pixels that exist, even when the
    // requested clip reaches past them.
    dc->device_clip = raster::intersection(on_device, raster::surface_bounds(*surface));
    default_state(dc->state);
    dc->state.clip = dc->device_clip;
    return add_context(dc);
}

// The counterpart of create_window_dc, and the way a window context ends here, since DeleteDC
// refuses that type. A memory context or an unknown handle is left alone.
void release_window_dc(HDC handle) {
    const DeviceContext* dc = dc_from_handle(handle);
    if (!dc || dc->type != ContextType::Window)
        return;
    // The notice goes out while the handle still resolves to its context; after the removal below
    // it would name nothing.
    notify_release(handle);
    delete static_cast<DeviceContext*>(handles().remove(raw_handle(handle), ObjectKind::DC));
}

} // namespace pn::gdi

using namespace pn;
using namespace pn::gdi;

// A null argument is allowed and leaves the compatible scale at its default, while a handle that
// names no context fails. The new context starts with a 1 by 1 monochrome bitmap of its own, which
// DeleteDC destroys with it.
HDC CreateCompatibleDC(HDC compatible_with) {
    const DeviceContext* model = compatible_with ? dc_from_handle(compatible_with) : nullptr;
    if (compatible_with && !model)
        return nullptr;
    HBITMAP bitmap = create_bitmap(1, 1, PixelFormat::Monochrome);
    if (!bitmap)
        return nullptr;
    auto* dc = new (std::nothrow) DeviceContext;
    if (!dc) {
        DeleteObject(bitmap);
        return nullptr;
    }
    dc->type = ContextType::Memory;
    dc->default_bitmap = bitmap;
    if (model)
        dc->compatible_scale = model->compatible_scale;
    default_state(dc->state);
    HDC handle = add_context(dc);
    // add_context has already deleted the context on this path, so only the bitmap is left to
    // clean up.
    if (!handle) {
        DeleteObject(bitmap);
        return nullptr;
    }
    // This has to follow add_context, because the bitmap records the handle of the context it is
    // selected into.
    attach_bitmap(*dc, handle, bitmap, *bitmap_from_handle(bitmap));
    return handle;
}

BOOL DeleteDC(HDC handle) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!dc)
        return FALSE;
    if (dc->type == ContextType::Window) {
        // Window contexts belong to the window system (EndPaint, ReleaseDC).
        return FALSE;
    }
    // A bitmap the caller selected outlives the context; clearing its mark lets another context
    // take it.
    if (Bitmap* bitmap = bitmap_from_handle(dc->state.bitmap))
        bitmap->selected_into = nullptr;
    // Read out now, because the context that holds it is gone by the time the bitmap is deleted.
    const HBITMAP default_bitmap = dc->default_bitmap;
    notify_release(handle);
    delete static_cast<DeviceContext*>(handles().remove(raw_handle(handle), ObjectKind::DC));
    DeleteObject(default_bitmap);
    return TRUE;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!dc)
        return nullptr;
    ContextState& state = dc->state;
    // The handle table, not the caller, says what kind of object this is. On success the previous
    // object's handle comes back, so the caller can select it again later.
    switch (handles().kind_of(raw_handle(object))) {
    case ObjectKind::Brush:
        return std::exchange(state.brush, static_cast<HBRUSH>(object));
    case ObjectKind::Pen:
        return std::exchange(state.pen, static_cast<HPEN>(object));
    case ObjectKind::Font:
        return std::exchange(state.font, static_cast<HFONT>(object));
    case ObjectKind::Bitmap: {
        // Only memory contexts take bitmaps, and a bitmap goes into one context at
        // a time.
        if (dc->type != ContextType::Memory)
            return nullptr;
        const auto bitmap_handle = static_cast<HBITMAP>(object);
        Bitmap* bitmap = bitmap_from_handle(bitmap_handle);
        // A mark left by a context whose handle no longer resolves does not count, and selecting a
        // bitmap again into the context that already holds it is allowed.
        if (bitmap->selected_into && bitmap->selected_into != handle && dc_from_handle(bitmap->selected_into))
            return nullptr;
        const HBITMAP previous = state.bitmap;
        // This replaces the clip and drops the holes, even when the bitmap is the one already
        // selected.
        attach_bitmap(*dc, handle, bitmap_handle, *bitmap);
        return previous;
    }
    default:
        return nullptr;
    }
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
    const DeviceContext* dc = dc_from_handle(handle);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_BRUSH:
        return dc->state.brush;
    case OBJ_PEN:
        return dc->state.pen;
    case OBJ_FONT:
        return dc->state.font;
    case OBJ_BITMAP:
        return dc->type == ContextType::Memory ? dc->state.bitmap : nullptr;
    default:
        return nullptr;
    }
}

// Returns the new depth, which is also the level RestoreDC accepts for this save: the first save
// gives 1, and 0 means failure. Only the members of the state are copied; the device clip, scale
// and base origin are not.
int SaveDC(HDC handle) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!dc)
        return 0;
    try {
        dc->saved.push_back(dc->state);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int saved) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!dc)
        return FALSE;
    // With three saves, -1 means level 3 and -3 means level 1; -4 comes out as 0 and is refused,
    // as is a plain 0.
    const int depth = static_cast<int>(dc->saved.size());
    // A negative value counts back from the latest save.
    const int level = saved < 0 ? depth + saved + 1 : saved;
    if (level < 1 || level > depth)
        return FALSE;
    // Copied before the resize, which discards this level and every later one. Restoring level 2
    // of three leaves one save.
    ContextState state = dc->saved[static_cast<size_t>(level - 1)];
    dc->saved.resize(static_cast<size_t>(level - 1));
    if (dc->type == ContextType::Memory && state.bitmap != dc->state.bitmap) {
        Bitmap* bitmap = bitmap_from_handle(state.bitmap);
        // A saved bitmap deleted since, or now selected elsewhere, cannot come
        // back: the context keeps the bitmap it has.
        if (bitmap && (!bitmap->selected_into || !dc_from_handle(bitmap->selected_into))) {
            // Besides the state, this moves the device clip, scale and base origin over to the
            // restored bitmap. The clip it resets is overwritten by the saved one below.
            attach_bitmap(*dc, handle, state.bitmap, *bitmap);
        } else {
            // Clip and holes belong to the bitmap's pixels, so they stay with the bitmap that is
            // kept; the other saved members are still restored.
            state.bitmap = dc->state.bitmap;
            state.clip = dc->state.clip;
            state.holes = dc->state.holes;
        }
    }
    state.clip = raster::intersection(state.clip, dc->device_clip);
    dc->state = state;
    return TRUE;
}

// The handle is only checked for validity; the figures describe the screen, whatever the context
// draws on.
int GetDeviceCaps(HDC handle, int index) {
    const DeviceContext* dc = dc_from_handle(handle);
    if (!dc)
        return 0;
    const ScreenCaps& caps = screen_caps();
    switch (index) {
    case BITSPIXEL:
        return caps.bits_per_pixel;
    case PLANES:
        return 1;
    case LOGPIXELSX:
        return caps.dots_per_inch_x;
    case LOGPIXELSY:
        return caps.dots_per_inch_y;
    case HORZRES:
        return caps.width;
    case VERTRES:
        return caps.height;
    case HORZSIZE:
        // Millimetres from pixels at 25.4 to the inch, kept in integers by scaling both sides by
        // ten: 1920 pixels at 96 per inch give 1920 * 254 / 960 = 508.
        return caps.width * 254 / (caps.dots_per_inch_x * 10);
    case VERTSIZE:
        return caps.height * 254 / (caps.dots_per_inch_y * 10);
    case NUMCOLORS:
        return caps.bits_per_pixel <= 8 ? (1 << caps.bits_per_pixel) : -1;
    case SIZEPALETTE:
        return caps.bits_per_pixel <= 8 ? (1 << caps.bits_per_pixel) : 0;
    case TECHNOLOGY:
        return 1; // a raster display
    default:
        return 0;
    }
}

// Zero reports failure without ambiguity, since neither accepted mode has that value.
int SetBkMode(HDC handle, int mode) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    return std::exchange(dc->state.background_mode, mode);
}

int GetBkMode(HDC handle) {
    const DeviceContext* dc = dc_from_handle(handle);
    return dc ? dc->state.background_mode : 0;
}

namespace {

// The background and text colours are set and read alike: a context keeps
// only the colour's red, green and blue, and hands back the one it had.
COLORREF exchange_colour(HDC handle, COLORREF ContextState::*field, COLORREF colour) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!dc)
        return CLR_INVALID;
    // Clearing the top byte also keeps a stored colour apart from CLR_INVALID: 0xFFFFFFFF is kept
    // as 0x00FFFFFF.
    return std::exchange(dc->state.*field, colour & 0x00FFFFFF);
}

COLORREF read_colour(HDC handle, COLORREF ContextState::*field) {
    const DeviceContext* dc = dc_from_handle(handle);
    return dc ? dc->state.*field : CLR_INVALID;
}

} // namespace

COLORREF SetBkColor(HDC handle, COLORREF colour) {
    return exchange_colour(handle, &ContextState::background_colour, colour);
}

COLORREF GetBkColor(HDC handle) {
    return read_colour(handle, &ContextState::background_colour);
}

COLORREF SetTextColor(HDC handle, COLORREF colour) {
    return exchange_colour(handle, &ContextState::text_colour, colour);
}

COLORREF GetTextColor(HDC handle) {
    return read_colour(handle, &ContextState::text_colour);
}

namespace {

// The brush origin and the viewport origin are set and read alike: the old
// value goes out first when asked for, and a missing context changes nothing.
BOOL exchange_origin(HDC handle, POINT ContextState::*origin, POINT value, LPPOINT previous) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->state.*origin;
    dc->state.*origin = value;
    return TRUE;
}

BOOL read_origin(HDC handle, POINT ContextState::*origin, LPPOINT out) {
    const DeviceContext* dc = dc_from_handle(handle);
    if (!dc || !out)
        return FALSE;
    *out = dc->state.*origin;
    return TRUE;
}

} // namespace

BOOL SetBrushOrgEx(HDC handle, int x, int y, LPPOINT previous) {
    return exchange_origin(handle, &ContextState::brush_origin, {x, y}, previous);
}

BOOL GetBrushOrgEx(HDC handle, LPPOINT origin) {
    return read_origin(handle, &ContextState::brush_origin, origin);
}

BOOL SetViewportOrgEx(HDC handle, int x, int y, LPPOINT previous) {
    // The clamped values are what is stored, so GetViewportOrgEx may report less than was asked
    // for. The brush origin is stored unclamped.
    return exchange_origin(handle, &ContextState::viewport, {clamp_coordinate(x), clamp_coordinate(y)},
                           previous);
}

BOOL GetViewportOrgEx(HDC handle, LPPOINT origin) {
    return read_origin(handle, &ContextState::viewport, origin);
}

BOOL OffsetViewportOrgEx(HDC handle, int dx, int dy, LPPOINT previous) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!dc)
        return FALSE;
    const POINT current = dc->state.viewport;
    // The sum stops at the limit instead of overflowing, and SetViewportOrgEx then clamps it. That
    // call also hands out the origin from before the move.
    return SetViewportOrgEx(handle, pn::detail::add_saturated(current.x, dx),
                            pn::detail::add_saturated(current.y, dy), previous);
}

namespace {

// Relies on the holes being trimmed to the clip: a leftover hole outside it would make a plain
// rectangle report as complex.
int region_kind(const DeviceContext& dc) {
    if (dc.state.clip.empty())
        return NULLREGION;
    return dc.state.holes.empty() ? SIMPLEREGION : COMPLEXREGION;
}

// After the clip shrinks, each hole keeps only its part inside the new clip,
// and a hole with nothing left inside goes.
void trim_holes_to_clip(ContextState& state) {
    std::vector<raster::IntRect> kept;
    for (const raster::IntRect& hole : state.holes)
        if (const raster::IntRect inside = raster::intersection(hole, state.clip); !inside.empty())
            kept.push_back(inside);
    state.holes.swap(kept);
}

} // namespace

int GetClipBox(HDC handle, LPRECT rect) {
    const DeviceContext* dc = dc_from_handle(handle);
    if (!dc || !rect)
        return ERROR;
    const raster::IntRect& clip = dc->state.clip;
    if (clip.empty()) {
        *rect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    // The clip is held in surface pixels, so each edge is scaled back to logical units before the
    // context's origin is taken off. At one to one, a left edge of 30 with an origin of 10 reads
    // as 20.
    const Scale scale = dc->scale;
    *rect = RECT{
        scale.logical_edge(clip.left) - dc->origin_x(), scale.logical_edge(clip.top) - dc->origin_y(),
        scale.logical_edge(clip.right) - dc->origin_x(), scale.logical_edge(clip.bottom) - dc->origin_y()};
    return SIMPLEREGION;
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!dc)
        return ERROR;
    ContextState& state = dc->state;
    // The clip can only shrink here; an earlier, wider one comes back through SaveDC and
    // RestoreDC. It must be updated before the trimming, which measures the holes against it.
    state.clip = raster::intersection(state.clip, dc->to_surface(left, top, right, bottom));
    trim_holes_to_clip(state);
    return region_kind(*dc);
}

int ExcludeClipRect(HDC handle, int left, int top, int right, int bottom) {
    DeviceContext* dc = dc_from_handle(handle);
    if (!dc)
        return ERROR;
    ContextState& state = dc->state;
    raster::IntRect& clip = state.clip;
    // Limiting the cut to the clip first lets the tests below compare edges for equality, however
    // far the given rectangle reaches outside.
    const raster::IntRect cut = raster::intersection(clip, dc->to_surface(left, top, right, bottom));
    if (cut.empty())
        return region_kind(*dc);
    if (cut == clip) {
        clip = {};
        state.holes.clear();
        return NULLREGION;
    }
    // A cut across the whole width or height at one side shortens the clip;
    // any other cut is kept as a hole inside it.
    if (cut.left == clip.left && cut.right == clip.right &&
        (cut.top == clip.top || cut.bottom == clip.bottom)) {
        // For a clip of {0,0,100,50}, cutting {0,0,100,10} moves the top to 10 and cutting
        // {0,40,100,50} moves the bottom to 40. A full-width cut from 20 to 30 touches neither end
        // and becomes a hole.
        if (cut.top == clip.top)
            clip.top = cut.bottom;
        else
            clip.bottom = cut.top;
    } else if (cut.top == clip.top && cut.bottom == clip.bottom &&
               (cut.left == clip.left || cut.right == clip.right)) {
        if (cut.left == clip.left)
            clip.left = cut.right;
        else
            clip.right = cut.left;
    } else {
        try {
            // The cut already lies inside the unchanged clip, so this path needs no trimming. It
            // may overlap earlier holes, which visible allows for by testing each in turn.
            state.holes.push_back(cut);
        } catch (const std::bad_alloc&) {
            return ERROR;
        }
        return COMPLEXREGION;
    }
    // Shortening the clip may remove the strip that held a hole, and the region can then be a
    // simple one again.
    trim_holes_to_clip(state);
    return region_kind(*dc);
}

HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height) {
    const DeviceContext* dc = dc_from_handle(handle);
    if (!dc || width < 0 || height < 0)
        return nullptr;
    // As on the platform: a zero size gives the 1 by 1 monochrome bitmap, and a
    // memory context makes bitmaps like the one selected into it (monochrome
    // while it still holds its default bitmap).
    if (width == 0 || height == 0)
        return create_bitmap(1, 1, PixelFormat::Monochrome);
    // A bitmap made for a scaled context holds its device pixels, so that an
    // off-screen paint is as sharp as one straight to the window.
    const bool holds_default = dc->type == ContextType::Memory && dc->state.bitmap == dc->default_bitmap;
    // Stays null for a window context, which then takes the compatible scale below.
    const Bitmap* selected = dc->type == ContextType::Memory ? dc->selected_bitmap() : nullptr;
    const Scale scale = dc->type == ContextType::Window || holds_default || !selected ? dc->compatible_scale
                                                                                      : selected->scale;
    // Its first contents are undefined, as on the platform: the programs that
    // make one per frame paint all of it, and a recycled block then needs no
    // clearing pass.
    const POINT phase{scale.phase_of(dc->origin_x()), scale.phase_of(dc->origin_y())};
    // Each size is the scaled far edge of phase plus length, not the scaled length. At a scale of
    // 1.5, two neighbouring units share three pixels, so the pixels a width covers depend on where
    // it starts. The 64-bit sum keeps a very large width from overflowing.
    const HBITMAP made =
        create_bitmap(scale.edge(int64_t{phase.x} + width), scale.edge(int64_t{phase.y} + height),
                      dc->format(), raster::PixelContents::Unspecified);
    if (made) {
        // attach_bitmap reads both values when the bitmap is selected, to give the context the
        // same scale and starting offset.
        bitmap_from_handle(made)->scale = scale;
        bitmap_from_handle(made)->phase = phase;
    }
    return made;
}
