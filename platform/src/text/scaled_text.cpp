#include "text/scaled_text.h"

#include "core/code_page.h"
#include "gdi/dc.h"
#include "text/shaping.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pn::text {

namespace {

// Pen positions further out than this cannot reach any surface.
constexpr int64_t kPositionLimit = gdi::kCoordinateLimit;

int64_t pinned(int64_t value) {
    return std::clamp(value, -kPositionLimit, kPositionLimit);
}

// A size in pixels at the device's resolution, rounded; 0 (the face's default)
// stays 0 only for widths.
LONG scaled_size(LONG size, const gdi::Scale& scale) {
    const int64_t magnitude =
        (std::llabs(int64_t{size}) * scale.dots + gdi::Scale::kLogicalDots / 2) / gdi::Scale::kLogicalDots;
    const LONG result = static_cast<LONG>(std::clamp<int64_t>(magnitude, 1, kPositionLimit));
    return size < 0 ? -result : result;
}

// `frame` (logical, in the text's frame relative to the logical reference)
// filled over the device pixels it covers. Quarter turns are exact; any other
// angle is the device font's turned fill of the frame scaled.
void fill_scaled_frame(const Canvas& canvas, const gdi::Scale& scale, const GlyphSet& logical,
                       const GlyphSet& device, POINT reference, const RECT& frame, uint32_t pixel) {
    if (frame.right <= frame.left || frame.bottom <= frame.top)
        return;
    const int64_t l = frame.left, t = frame.top, r = frame.right, b = frame.bottom;
    const auto at = [&](int64_t left, int64_t top, int64_t right, int64_t bottom) {
        fill_rect(canvas,
                  raster::IntRect{
                      scale.edge(pinned(reference.x + left)), scale.edge(pinned(reference.y + top)),
                      scale.edge(pinned(reference.x + right)), scale.edge(pinned(reference.y + bottom))},
                  pixel);
    };
    if (int64_t left = l, top = t, right = r, bottom = b; logical.turn_frame(left, top, right, bottom))
        return at(left, top, right, bottom);
    const auto to_device = [&](int64_t value) {
        return static_cast<LONG>(pinned(value * scale.dots / gdi::Scale::kLogicalDots));
    };
    fill_frame(canvas, device, POINT{scale.edge(reference.x), scale.edge(reference.y)},
               RECT{to_device(l), to_device(t), to_device(r), to_device(b)}, pixel);
}

// The device font of the context's record, with context.font found again.
FontView device_font(TextContext& context) {
    FontView device;
    scaled_fonts(*context.record, context.dc->scale, context.font, device);
    return device;
}

} // namespace

// Both fonts of a scaled call, valid together: neither lookup may let go of
// the other's font.
bool scaled_fonts(const LOGFONTA& record, const gdi::Scale& scale, FontView& logical, FontView& device) {
    struct Pair {
        bool valid = false;
        LOGFONTA record{};
        int dots = 0;
        uint64_t generation = 0;
        uint64_t code_page = 0;
        FontView logical;
        FontView device;
    };
    static Pair last;
    // The code page too: fonts made for another page are let go when the next
    // font is resolved, and until then the generation has not moved.
    if (!(last.valid && last.dots == scale.dots && last.generation == font_generation() &&
          last.code_page == cp::state().serial &&
          std::memcmp(&last.record, &record, sizeof last.record) == 0)) {
        // Either lookup may let every font go first (past the glyph budget,
        // or a font turned to too many angles), which would leave the view
        // taken before it pointing at nothing: the pair is taken again until
        // the second lookup let nothing go. An emptied cache goes past its
        // budget only after drawing, so this ends at the second round.
        for (;;) {
            last.device = resolve(device_record(record, scale));
            const uint64_t between = font_generation();
            last.logical = resolve(record);
            if (font_generation() == between)
                break;
        }
        last.record = record;
        last.dots = scale.dots;
        last.generation = font_generation();
        last.code_page = cp::state().serial;
        last.valid = last.device.font && last.logical.font;
    }
    logical = last.logical;
    device = last.device;
    return last.valid;
}

LOGFONTA device_record(const LOGFONTA& record, const gdi::Scale& scale) {
    LOGFONTA scaled = record;
    scaled.lfHeight = scaled_size(record.lfHeight == 0 ? kDefaultCellHeight : record.lfHeight, scale);
    if (record.lfWidth > 0)
        scaled.lfWidth = scaled_size(record.lfWidth, scale);
    return scaled;
}

void fill_scaled_frame(TextContext& context, const Canvas& canvas, POINT reference, const RECT& frame,
                       uint32_t pixel) {
    const gdi::Scale scale = context.dc->scale;
    const FontView device = device_font(context);
    if (device.font && context.font.font)
        fill_scaled_frame(canvas, scale, *context.font.glyphs, *device.glyphs, reference, frame, pixel);
}

void draw_scaled_run(TextContext& context, const Canvas& canvas, POINT reference, POINT corner,
                     const uint8_t* text, size_t count, const Ink& ink, const INT* spacing) {
    if (!canvas.surface || !canvas.surface->pixels || canvas.clip.empty())
        return;
    const gdi::Scale scale = context.dc->scale;
    const FontView device = device_font(context);
    const FontView& logical = context.font;
    if (!device.font || !logical.font)
        return;
    const FontMetrics& metrics = logical.metrics();
    const bool needs_width = ink.opaque || ink.underline || ink.strikeout;
    const int64_t width = needs_width ? run_width(logical, text, count, spacing) : 0;
    const auto frame_row = [&](int64_t top, int64_t height) {
        return RECT{static_cast<LONG>(pinned(corner.x)), static_cast<LONG>(pinned(top)),
                    static_cast<LONG>(pinned(corner.x + width)), static_cast<LONG>(pinned(top + height))};
    };
    if (ink.opaque)
        fill_scaled_frame(canvas, scale, *logical.glyphs, *device.glyphs, reference,
                          frame_row(corner.y, metrics.height), ink.background);

    Ink glyph_ink = ink;
    glyph_ink.opaque = glyph_ink.underline = glyph_ink.strikeout = false;
    int64_t along = corner.x;
    if (needs_shaping(text, count)) {
        // Shaped as a whole in the device font: joined letters stay joined.
        const POINT cell = logical.glyphs->map(static_cast<int>(pinned(along)), corner.y);
        const POINT at{scale.edge(pinned(int64_t{reference.x} + cell.x)),
                       scale.edge(pinned(int64_t{reference.y} + cell.y))};
        draw_run(canvas, device, at, POINT{0, 0}, text, count, glyph_ink, nullptr);
        count = 0;
    }
    for (size_t i = 0; i < count;) {
        // A character at a time, its bytes together, so that each lands on
        // the device pixel its logical position scales to.
        const RunCharacter character = character_at(*logical.font, text + i, count - i);
        const POINT cell = logical.glyphs->map(static_cast<int>(pinned(along)), corner.y);
        const POINT at{scale.edge(pinned(int64_t{reference.x} + cell.x)),
                       scale.edge(pinned(int64_t{reference.y} + cell.y))};
        draw_run(canvas, device, at, POINT{0, 0}, text + i, character.length, glyph_ink, nullptr);
        if (spacing)
            for (size_t k = 0; k < character.length; ++k)
                along += spacing[i + k];
        else
            along += logical.font->slot_advance(character.slot);
        i += character.length;
    }

    const int64_t baseline = int64_t{corner.y} + metrics.ascent;
    if (ink.underline)
        fill_scaled_frame(canvas, scale, *logical.glyphs, *device.glyphs, reference,
                          frame_row(baseline + metrics.underline_offset, metrics.underline_thickness),
                          ink.text);
    if (ink.strikeout)
        fill_scaled_frame(canvas, scale, *logical.glyphs, *device.glyphs, reference,
                          frame_row(baseline - metrics.strikeout_offset, metrics.strikeout_thickness),
                          ink.text);
}

} // namespace pn::text
