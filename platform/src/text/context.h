// What every text call on a device context starts from: the context, the font
// selected into it (resolved to the engine's font) and the canvas it draws on.
#pragma once

#include <platform/wintypes.h>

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
    gdi::PixelFormat format = gdi::PixelFormat::Colour;
};

// False for a handle that is not a live context, or when no font can be had.
bool text_context(HDC handle, TextContext& out);

// The context's clip, optionally narrowed by a logical rectangle.
Canvas canvas_of(const TextContext& context, const RECT* narrower);

// The context's colours and background mode, and the record's decorations.
Ink ink_of(const TextContext& context);

} // namespace pn::text
