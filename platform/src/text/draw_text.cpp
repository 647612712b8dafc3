// Formatted text in a rectangle, for the controls: lines, wrapping, alignment
// and mnemonic underlines. It draws with the context's colours and background
// mode like TextOut, and always from the lines' top-left corners.
#include <platform/text.h>

#include <platform/winconst.h>

#include <algorithm>
#include <cstring>

#include "text/context.h"
#include "text/scaled_text.h"
#include "text/layout.h"

using namespace pn;
using namespace pn::text;

// Lays the text out once, then either measures it or draws it line by line. The result is the
// distance from the rectangle's top to the bottom of the last line, so it includes any vertical
// shift: one 16-high line centred in a height of 40 starts at 12 and returns 28. Failures return
// 0.
int DrawTextA(HDC handle, LPCSTR text, int count, LPRECT rect, UINT format) {
    if (!rect)
        return 0;
    // Only -1 asks for the length to be measured, and a null text then counts as empty; other
    // negative counts are refused below.
    if (count == -1)
        count = text ? static_cast<int>(std::min<size_t>(std::strlen(text), INT32_MAX)) : 0;
    if (count < 0 || (count > 0 && !text))
        return 0;
    TextContext context;
    if (!text_context(handle, context))
        return 0;
    // A copy: drawing on a scaled context looks fonts up again.
    const FontMetrics metrics = context.font.metrics();
    const int line_height = metrics.height + ((format & DT_EXTERNALLEADING) ? metrics.external_leading : 0);
    // An inverted rectangle gives width 0, not a negative one.
    const int available = static_cast<int>(std::max<int64_t>(0, int64_t{rect->right} - rect->left));
    const std::vector<TextLine> lines = lay_out(
        context.font, std::string_view(text ? text : "", static_cast<size_t>(count)), available, format);
    // Heights and positions are kept in 64 bits and clamped only when they become coordinates or
    // the result, so long texts do not overflow.
    const int64_t total_height = static_cast<int64_t>(lines.size()) * line_height;

    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const TextLine& line : lines)
            widest = std::max(widest, line.width);
        rect->right = gdi::clamp_coordinate(int64_t{rect->left} + widest);
        rect->bottom = gdi::clamp_coordinate(int64_t{rect->top} + total_height);
        return static_cast<int>(std::min<int64_t>(total_height, INT32_MAX));
    }

    int64_t top = rect->top;
    // Vertical alignment applies to single-line text alone. A line taller than the rectangle gets
    // a negative shift when centred and starts above its top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect->top + (int64_t{rect->bottom} - rect->top - line_height) / 2;
        else if (format & DT_BOTTOM)
            top = int64_t{rect->bottom} - line_height;
    }
    gdi::DeviceContext& dc = *context.dc;
    // DT_NOCLIP drops only the narrowing to the rectangle; the context's own clip still holds.
    const Canvas canvas = canvas_of(context, (format & DT_NOCLIP) ? nullptr : rect);
    const Ink ink = ink_of(context);
    int64_t line_top = top;
    for (const TextLine& line : lines) {
        int64_t left = rect->left;
        // A line wider than the rectangle hangs over both sides: width 140 in 100 starts 20 to the
        // left.
        if (format & DT_CENTER)
            left += (int64_t{available} - line.width) / 2;
        else if (format & DT_RIGHT)
            left = int64_t{rect->right} - line.width;
        const bool scaled = !dc.scale.identity();
        // The same corner in two forms: logical units moved by the origin for the scaled calls,
        // surface pixels for the plain ones.
        const POINT logical_reference{gdi::moved(gdi::clamp_coordinate(left), dc.origin_x()),
                                      gdi::moved(gdi::clamp_coordinate(line_top), dc.origin_y())};
        const POINT reference =
            dc.to_surface(POINT{gdi::clamp_coordinate(left), gdi::clamp_coordinate(line_top)});
        const auto* bytes = reinterpret_cast<const uint8_t*>(line.text.data());
        // The marked letter's underline, worked out once for every part of the clip.
        RECT underline{};
        if (line.underline >= 0) {
            // The advances before the marked letter add up to its left edge: with advances 7, 6, 8
            // and index 2, the underline runs from 13 to 21, measured from the line's corner.
            int start = 0;
            for (int i = 0; i < line.underline; ++i)
                start += line.advances[i];
            const int below = metrics.ascent + metrics.underline_offset;
            underline = {start, below, start + line.advances[line.underline],
                         below + metrics.underline_thickness};
        }
        for_each_clip_part(context, canvas, [&](const Canvas& piece) {
            if (scaled)
                draw_scaled_run(context, piece, logical_reference, {0, 0}, bytes, line.text.size(), ink,
                                line.advances.data());
            else
                draw_run(piece, context.font, reference, {0, 0}, bytes, line.text.size(), ink,
                         line.advances.data());
            // Leaves only this part of the clip; the remaining parts and lines are still drawn.
            if (line.underline < 0)
                return;
            if (scaled)
                fill_scaled_frame(context, piece, logical_reference, underline, ink.text);
            else
                fill_frame(piece, *context.font.glyphs, reference, underline, ink.text);
        });
        line_top += line_height;
    }
    return static_cast<int>(std::min<int64_t>(top - rect->top + total_height, INT32_MAX));
}
