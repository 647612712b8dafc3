// What every text call on a device context starts from: the context, the font
// selected into it (resolved to the engine's font) and the canvas it draws on.
#pragma once

#include <platform/wintypes.h>
#include <platform/winconst.h>

#include "gdi/dc.h"
#include "text/font.h"
#include "text/render.h"

namespace pn::text {

struct TextContext {
    gdi::DeviceContext* dc = nullptr;
    const LOGFONTA* record = nullptr;
    FontView font;
    // Looked up once per call: a caption drawn a character at a time makes many
    // calls, and each lookup goes through the handle table.
    const raster::Surface* surface = nullptr;
    const raster::HeldSurface* holding = nullptr; // surface, while it holds pixels back
    gdi::PixelFormat format = gdi::PixelFormat::Colour;
};

// False for a handle that is not a live context, or when no font can be had.
bool text_context(HDC handle, TextContext& out);

// The context's clip, optionally narrowed by a logical rectangle.
// Inline, and in one place: a caption makes a call per character.
[[gnu::always_inline]] inline Canvas canvas_of(const TextContext& context, const RECT* narrower) {
    raster::IntRect clip = context.dc->clip();
    if (narrower) [[unlikely]]
        clip = raster::intersection(clip, context.dc->to_surface(*narrower));
    Canvas canvas = bounded(context.surface, clip);
    canvas.held = context.holding;
    return canvas;
}

// Calls draw(piece) once with `canvas`, or, when the context's clip has holes
// cut in it, once for each part of the canvas's clip outside them: the parts do
// not overlap, so every pixel is still drawn once and in the same order.
template <typename Draw>
void for_each_clip_part(const TextContext& context, const Canvas& canvas, Draw&& draw) {
    if (context.dc->state.holes.empty()) [[likely]] {
        draw(canvas);
        return;
    }
    context.dc->for_each_visible(canvas.clip, [&](const raster::IntRect& part) {
        Canvas piece = canvas;
        piece.clip = part;
        draw(piece);
    });
}

// The context's colours and background mode, and the record's decorations.
// Inline: a caption makes a call per character, and returning this small record
// from another unit costs more than filling it.
[[gnu::always_inline]] inline Ink ink_of(const TextContext& context) {
    const gdi::DeviceContext& dc = *context.dc;
    const bool monochrome = context.format == gdi::PixelFormat::Monochrome;
    Ink ink;
    ink.text = monochrome ? dc.device_pixel(dc.state.text_colour)
                          : raster::pixel_from_colorref(dc.state.text_colour);
    ink.background = monochrome ? dc.device_pixel(dc.state.background_colour)
                                : raster::pixel_from_colorref(dc.state.background_colour);
    ink.opaque = dc.state.background_mode == OPAQUE;
    ink.underline = context.record->lfUnderline != 0;
    ink.strikeout = context.record->lfStrikeOut != 0;
    ink.coverage = monochrome ? GlyphCoverage::Binary : GlyphCoverage::Blended;
    return ink;
}

} // namespace pn::text
