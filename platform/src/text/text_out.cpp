// The text calls on device contexts. They read the context's font, colours,
// background mode and alignment and change none of them (the current position
// only under TA_UPDATECP).
#include <platform/text.h>

#include <platform/winconst.h>

#include <algorithm>
#include <cstring>

#include "core/code_page.h"
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/recorder.h"
#include "text/context.h"
#include "text/place.h"
#include "text/scaled_text.h"

namespace pn::text {

namespace {

// What a context draws with when the font selected into it has gone.
const LOGFONTA& fallback_record() {
    static const LOGFONTA record = [] {
        LOGFONTA font{};
        font.lfHeight = kDefaultCellHeight;
        font.lfWeight = FW_BOLD;
        font.lfCharSet = DEFAULT_CHARSET;
        std::strcpy(font.lfFaceName, "System");
        return font;
    }();
    return record;
}

} // namespace

bool text_context(HDC handle, TextContext& out) {
    out.dc = gdi::dc_from_handle(handle);
    if (!out.dc)
        return false;
    // A font object keeps the view its record resolved to; only a context
    // whose font is gone resolves the fallback's record each time.
    if (const gdi::Font* object = gdi::font_from_handle(out.dc->state.font)) {
        out.record = &object->record;
        out.font = resolve(*object);
    } else {
        out.record = &fallback_record();
        out.font = resolve(*out.record);
    }
    if (out.dc->type == gdi::ContextType::Window) {
        out.surface = out.dc->window_surface;
        out.format = gdi::PixelFormat::Colour;
    } else if (const gdi::Bitmap* bitmap = out.dc->selected_bitmap()) {
        // Nothing is written out yet: each glyph asks for the pixels it covers.
        out.surface = &bitmap->pixels().writable({});
        out.holding = bitmap->pixels().holds() ? &bitmap->pixels() : nullptr;
        out.format = bitmap->format;
    }
    return out.font.font != nullptr;
}

} // namespace pn::text

using namespace pn;
using namespace pn::text;

namespace {

bool valid_text(LPCSTR text, int64_t count) {
    return count >= 0 && (count == 0 || text);
}

// Where the first cell's corner lies relative to the reference point, in the
// text's frame, for the context's alignment.
POINT aligned_corner(UINT align, int64_t width, const FontMetrics& metrics) {
    POINT corner{0, 0};
    if ((align & TA_CENTER) == TA_CENTER)
        corner.x = static_cast<LONG>(-width / 2);
    else if (align & TA_RIGHT)
        corner.x = static_cast<LONG>(-width);
    if ((align & TA_BASELINE) == TA_BASELINE)
        corner.y = -metrics.ascent;
    else if (align & TA_BOTTOM)
        corner.y = -metrics.height;
    return corner;
}

// Out of line, so that the common call without a recorder makes no room for
// the record on its stack: a caption is drawn a character at a time.
[[gnu::noinline, gnu::cold]] void record_text(HDC handle, POINT logical, COLORREF colour, LPCSTR text,
                                              UINT count) {
    gdi::RecordedCall call = gdi::recorded(gdi::DrawingCall::Text, handle, {logical.x, logical.y}, colour);
    if (count > 0)
        call.text.assign(text, count);
    gdi::record(call);
}

// The fonts a plain call draws with, kept from the last call by the font's
// handle: a caption asks for the same ones on every call. Good while no font
// object has gone, the engine keeps its fonts and the code page and scale
// are the same; `plain` says the record asks for no decoration.
struct PlainFonts {
    HFONT handle = nullptr;
    uint64_t fonts_deleted = 0;
    uint64_t generation = 0;
    uint64_t code_page = 0;
    int dots = 0;
    bool plain = false;
    FontView font;
    FontView device; // at the scale's device resolution; unset at 1
};

// False when the context's font is gone or cannot be had: the call then goes
// the whole way.
[[gnu::always_inline]] inline bool plain_fonts(const gdi::DeviceContext& dc, const PlainFonts*& out) {
    static PlainFonts last;
    const HFONT handle = dc.state.font;
    if (last.handle == handle && last.dots == dc.scale.dots && last.fonts_deleted == gdi::fonts_deleted &&
        last.code_page == cp::state().serial && last.generation == font_generation()) [[likely]] {
        out = &last;
        return true;
    }
    last.handle = nullptr;
    const gdi::Font* object = gdi::font_from_handle(handle);
    if (!object)
        return false;
    PlainFonts found;
    found.handle = handle;
    found.dots = dc.scale.dots;
    found.plain = !object->record.lfUnderline && !object->record.lfStrikeOut;
    if (dc.scale.identity()) {
        found.font = resolve(*object);
        if (!found.font.font)
            return false;
    } else if (!scaled_fonts(object->record, dc.scale, found.font, found.device)) {
        return false;
    }
    // Read after resolving: a lookup may have let every font go first.
    found.fonts_deleted = gdi::fonts_deleted;
    found.code_page = cp::state().serial;
    found.generation = font_generation();
    last = found;
    out = &last;
    return true;
}

// The call a caption drawn a character at a time makes: plain transparent
// text at the reference point, on a colour surface at any scale, with no cell
// fill, clip rectangle, spacing, decoration or moving position. It goes
// straight to the glyphs; false, having done nothing, for any other call
// (among them any call on a clip with holes cut in it).
[[gnu::always_inline]] inline bool draw_plain_text(HDC handle, int x, int y, const uint8_t* bytes,
                                                   UINT count) {
    gdi::DeviceContext* dc = gdi::dc_from_handle(handle);
    if (!dc)
        return false;
    const gdi::ContextState& state = dc->state;
    if (state.background_mode == OPAQUE || (state.text_align & (TA_UPDATECP | TA_RIGHT | TA_CENTER)) != 0 ||
        !state.holes.empty())
        return false;
    const bool scaled = !dc->scale.identity();
    if (scaled && !plain_scaled_page()) [[unlikely]]
        return false;
    const raster::Surface* surface = dc->window_surface;
    const raster::HeldSurface* holding = nullptr;
    if (dc->type != gdi::ContextType::Window) {
        const gdi::Bitmap* bitmap = dc->selected_bitmap();
        if (!bitmap || bitmap->format != gdi::PixelFormat::Colour)
            return false;
        surface = &bitmap->pixels().writable({});
        holding = bitmap->pixels().holds() ? &bitmap->pixels() : nullptr;
    }
    const PlainFonts* fonts = nullptr;
    if (!plain_fonts(*dc, fonts) || !fonts->plain)
        return false;
    // A recorder only watches: the call is drawn on the path it takes unwatched.
    if (gdi::recording(handle)) [[unlikely]]
        record_text(handle, POINT{x, y}, state.text_colour, reinterpret_cast<LPCSTR>(bytes), count);
    Canvas canvas = bounded(surface, dc->clip());
    canvas.held = holding;
    const int corner_y = aligned_corner(state.text_align, 0, fonts->font.metrics()).y;
    const uint32_t pixel = raster::pixel_from_colorref(state.text_colour);
    if (scaled) [[unlikely]]
        draw_plain_scaled_run(canvas, fonts->font, fonts->device, dc->scale,
                              POINT{gdi::moved(x, dc->origin_x()), gdi::moved(y, dc->origin_y())}, corner_y,
                              bytes, count, pixel);
    else if (!canvas.clip.empty())
        place_glyphs(canvas, fonts->font, dc->to_surface(POINT{x, y}), POINT{0, corner_y}, bytes, count,
                     pixel, GlyphCoverage::Blended, nullptr);
    return true;
}

// Every call that is not plain text, with all its options. Apart from the
// text calls, so that their plain case keeps a small frame.
[[gnu::noinline]] BOOL text_out_with_options(HDC handle, int x, int y, UINT options, const RECT* rect,
                                             LPCSTR text, UINT count, const INT* dx) {
    TextContext context;
    if (!text_context(handle, context))
        return FALSE;
    gdi::DeviceContext& dc = *context.dc;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    const UINT align = dc.state.text_align;
    const POINT logical = (align & TA_UPDATECP) ? dc.state.position : POINT{x, y};
    if (gdi::recording(handle)) [[unlikely]]
        record_text(handle, logical, dc.state.text_colour, text, count);

    Ink ink = ink_of(context);
    if ((options & ETO_OPAQUE) && rect) {
        const raster::IntRect area = dc.to_surface(*rect);
        for_each_clip_part(context, canvas_of(context, nullptr),
                           [&](const Canvas& piece) { fill_rect(piece, area, ink.background); });
        ink.opaque = false;
    }
    const bool needs_width = (align & (TA_RIGHT | TA_CENTER | TA_UPDATECP)) != 0;
    const int64_t width = needs_width ? run_width(context.font, bytes, count, dx) : 0;
    const POINT corner = aligned_corner(align, width, context.font.metrics());
    for_each_clip_part(
        context, canvas_of(context, (options & ETO_CLIPPED) ? rect : nullptr), [&](const Canvas& canvas) {
            if (dc.scale.identity())
                draw_run(canvas, context.font, dc.to_surface(logical), corner, bytes, count, ink, dx);
            else
                draw_scaled_run(
                    context, canvas,
                    POINT{gdi::moved(logical.x, dc.origin_x()), gdi::moved(logical.y, dc.origin_y())}, corner,
                    bytes, count, ink, dx);
        });

    if (align & TA_UPDATECP) {
        const bool centred = (align & TA_CENTER) == TA_CENTER;
        if (!centred) {
            // Kept within reach of any surface, so repeated calls never overflow.
            constexpr int64_t kLimit = gdi::kCoordinateLimit;
            const int64_t signed_width =
                std::clamp<int64_t>((align & TA_RIGHT) ? -width : width, -kLimit, kLimit);
            const POINT step = context.font.glyphs->map(static_cast<int>(signed_width), 0);
            dc.state.position.x = static_cast<LONG>(
                std::clamp<int64_t>(int64_t{dc.state.position.x} + step.x, -kLimit, kLimit));
            dc.state.position.y = static_cast<LONG>(
                std::clamp<int64_t>(int64_t{dc.state.position.y} + step.y, -kLimit, kLimit));
        }
    }
    return TRUE;
}

} // namespace

BOOL ExtTextOutA(HDC handle, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                 const INT* dx) {
    if (count > 0 && !text)
        return FALSE;
    if (options == 0 && !dx && count > 0 &&
        draw_plain_text(handle, x, y, reinterpret_cast<const uint8_t*>(text), count))
        return TRUE;
    return text_out_with_options(handle, x, y, options, rect, text, count, dx);
}

BOOL TextOutA(HDC handle, int x, int y, LPCSTR text, int count) {
    if (!valid_text(text, count))
        return FALSE;
    if (count > 0 &&
        draw_plain_text(handle, x, y, reinterpret_cast<const uint8_t*>(text), static_cast<UINT>(count)))
        return TRUE;
    // Not plain: straight to the whole way, without trying again.
    return text_out_with_options(handle, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL GetCharWidthA(HDC handle, UINT first, UINT last, LPINT widths) {
    if (!widths || first > last || last > 255)
        return FALSE;
    TextContext context;
    if (!text_context(handle, context))
        return FALSE;
    for (UINT code = first; code <= last; ++code)
        widths[code - first] = context.font.advance(static_cast<uint8_t>(code));
    return TRUE;
}

BOOL GetCharWidth32A(HDC handle, UINT first, UINT last, LPINT widths) {
    return GetCharWidthA(handle, first, last, widths);
}

BOOL GetTextExtentPoint32A(HDC handle, LPCSTR text, int count, LPSIZE size) {
    if (!size || !valid_text(text, count))
        return FALSE;
    TextContext context;
    if (!text_context(handle, context))
        return FALSE;
    const int64_t width = run_width(context.font, reinterpret_cast<const uint8_t*>(text), count, nullptr);
    size->cx = static_cast<LONG>(std::min<int64_t>(width, INT32_MAX));
    size->cy = context.font.metrics().height;
    return TRUE;
}

BOOL GetTextMetricsA(HDC handle, LPTEXTMETRICA metrics) {
    if (!metrics)
        return FALSE;
    TextContext context;
    if (!text_context(handle, context))
        return FALSE;
    const FontMetrics& font = context.font.metrics();
    const LOGFONTA& record = *context.record;
    TEXTMETRICA result{};
    result.tmHeight = font.height;
    result.tmAscent = font.ascent;
    result.tmDescent = font.descent;
    result.tmInternalLeading = font.internal_leading;
    result.tmExternalLeading = font.external_leading;
    result.tmAveCharWidth = font.average_width;
    result.tmMaxCharWidth = font.max_width;
    result.tmWeight = font.weight;
    result.tmOverhang = 0;
    const int dots_per_inch = gdi::screen_caps().dots_per_inch_y;
    result.tmDigitizedAspectX = dots_per_inch;
    result.tmDigitizedAspectY = dots_per_inch;
    result.tmFirstChar = 0;
    result.tmLastChar = 255;
    result.tmDefaultChar = 0x1F;
    result.tmBreakChar = ' ';
    result.tmItalic = font.italic ? 1 : 0;
    result.tmUnderlined = record.lfUnderline ? 1 : 0;
    result.tmStruckOut = record.lfStrikeOut ? 1 : 0;
    const bool fixed = context.font.advance('i') == context.font.advance('W');
    // TMPF_FIXED_PITCH set means a variable pitch, as on the platform.
    result.tmPitchAndFamily = static_cast<BYTE>((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                                                (fixed ? FF_MODERN : (record.lfPitchAndFamily & 0xF0)));
    result.tmCharSet = ANSI_CHARSET;
    *metrics = result;
    return TRUE;
}

UINT SetTextAlign(HDC handle, UINT align) {
    gdi::DeviceContext* dc = gdi::dc_from_handle(handle);
    if (!dc)
        return GDI_ERROR;
    const UINT previous = dc->state.text_align;
    dc->state.text_align = align;
    return previous;
}

UINT GetTextAlign(HDC handle) {
    const gdi::DeviceContext* dc = gdi::dc_from_handle(handle);
    return dc ? dc->state.text_align : GDI_ERROR;
}
