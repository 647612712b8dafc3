// cairo's version of the default banner. cairo keeps its own glyph cache, so the
// fonts are made once and every paint only lays out and draws.
#include "cairo_banner.h"

namespace {

constexpr double kTitlePixels = 14;
constexpr double kCaptionPixels = 11;

} // namespace

CairoBanner::CairoBanner(const CairoBannerScene& scene) : m_scene(scene) {
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, scene.width, scene.height);
    m_icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, scene.icon_size, scene.icon_size);
    cairo_t* icon = cairo_create(m_icon);
    cairo_set_source_rgba(icon, 0.2, 0.4, 0.9, 1.0);
    cairo_arc(icon, scene.icon_size / 2.0, scene.icon_size / 2.0, scene.icon_size / 2.0 - 1, 0, 6.2832);
    cairo_fill(icon);
    cairo_destroy(icon);
    m_title_face = cairo_toy_font_face_create("DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    m_caption_face =
        cairo_toy_font_face_create("DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
}

CairoBanner::~CairoBanner() {
    cairo_font_face_destroy(m_caption_face);
    cairo_font_face_destroy(m_title_face);
    cairo_surface_destroy(m_icon);
    cairo_surface_destroy(m_surface);
}

void CairoBanner::paint() {
    const double w = m_scene.width, h = m_scene.height;
    cairo_t* cr = cairo_create(m_surface);

    // Fill: colour 2 (128, 128, 192) at the top of a left banner, white at the
    // bottom; along x for a horizontal one.
    cairo_pattern_t* ramp =
        m_scene.vertical ? cairo_pattern_create_linear(0, 0, 0, h) : cairo_pattern_create_linear(0, 0, w, 0);
    const double c2[3] = {128 / 255.0, 128 / 255.0, 192 / 255.0};
    if (m_scene.vertical) {
        cairo_pattern_add_color_stop_rgb(ramp, 0, c2[0], c2[1], c2[2]);
        cairo_pattern_add_color_stop_rgb(ramp, 1, 1, 1, 1);
    } else {
        cairo_pattern_add_color_stop_rgb(ramp, 0, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(ramp, 1, c2[0], c2[1], c2[2]);
    }
    cairo_set_source(cr, ramp);
    cairo_paint(cr);
    cairo_pattern_destroy(ramp);

    // Edge line on the inner side.
    cairo_set_source_rgb(cr, 0, 0, 0);
    if (m_scene.vertical) {
        cairo_rectangle(cr, w - 1, 0, 1, h);
    } else {
        cairo_rectangle(cr, 0, h - 1, w, 1);
    }
    cairo_fill(cr);

    // Icon at the start end, centred across (the tester's first setting), and the
    // text rectangle shrunk by it.
    const int s = m_scene.icon_size;
    double text_far = 0, text_start = 0;
    if (m_scene.vertical) {
        const double iy = h - 3 - s;
        cairo_set_source_surface(cr, m_icon, int(w) / 2 - s / 2, iy);
        text_start = iy;
    } else {
        cairo_set_source_surface(cr, m_icon, 5, int(h) / 2 - s / 2);
        text_start = 5 + s;
    }
    cairo_paint(cr);
    text_far = m_scene.vertical ? 0 : w;

    // Title: one run, turned to read upwards on a vertical banner.
    cairo_save(cr);
    if (m_scene.vertical) {
        cairo_translate(cr, 5, text_start - 3);
        cairo_rotate(cr, -1.5707963);
    } else {
        cairo_translate(cr, text_start + 5, 3);
    }
    cairo_set_font_face(cr, m_title_face);
    cairo_set_font_size(cr, kTitlePixels);
    cairo_move_to(cr, 0, kTitlePixels);
    cairo_show_text(cr, m_scene.title.c_str());
    cairo_restore(cr);

    // Caption: one character per call, wrapped when the next one would cross the
    // far end, as the banner does; coordinates along and across the text.
    cairo_save(cr);
    double along_start;
    if (m_scene.vertical) {
        cairo_translate(cr, 5 + 4 + kTitlePixels, text_start - 3 - 10);
        cairo_rotate(cr, -1.5707963);
        along_start = 0;
    } else {
        cairo_translate(cr, text_start + 5 + 4, 3 + 10 + kTitlePixels);
        along_start = 0;
    }
    const double room = m_scene.vertical ? text_start - 3 - 10 - text_far : text_far - (text_start + 5 + 4);
    cairo_set_font_face(cr, m_caption_face);
    cairo_set_font_size(cr, kCaptionPixels);
    double along = along_start;
    int line = 0;
    const std::string& text = m_scene.caption;
    char one[2] = {0, 0};
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            continue;
        }
        if (text[i] == '\n') {
            ++line;
            along = along_start;
            continue;
        }
        one[0] = text[i];
        cairo_move_to(cr, along, kCaptionPixels + line * kCaptionPixels);
        cairo_show_text(cr, one);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, one, &extents);
        along += extents.x_advance;
        if (i + 1 < text.size()) {
            one[0] = text[i + 1];
            cairo_text_extents(cr, one, &extents);
            if (along + extents.x_advance > room) {
                ++line;
                along = along_start;
            }
        }
    }
    cairo_restore(cr);
    cairo_destroy(cr);
    cairo_surface_flush(m_surface);
}

void CairoBanner::copy_to(cairo_surface_t* window, int x, int y) const {
    cairo_t* cr = cairo_create(window);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, m_surface, x, y);
    cairo_rectangle(cr, x, y, m_scene.width, m_scene.height);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(window);
}

uint32_t CairoBanner::pixel(int x, int y) const {
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    return reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
}
