// The tester's default banner drawn with cairo, as a peer to measure the banner
// against: the same strip, fill, edge line, icon place, turned title and a caption
// laid out one character at a time with the same wrapping rule.
#pragma once

#include <cstdint>
#include <string>

#include <cairo.h>

struct CairoBannerScene {
    int width = 50;
    int height = 400;
    bool vertical = true; // left edge, text reading upwards
    std::string title = "This is the sample title";
    std::string caption;
    int icon_size = 32;
};

class CairoBanner {
public:
    explicit CairoBanner(const CairoBannerScene& scene);
    ~CairoBanner();
    CairoBanner(const CairoBanner&) = delete;
    CairoBanner& operator=(const CairoBanner&) = delete;

    void paint();
    // The painted strip copied onto `window` at (x, y), as a toolkit drawing
    // off-screen ends each paint by putting it on the window.
    void copy_to(cairo_surface_t* window, int x, int y) const;
    uint32_t pixel(int x, int y) const;

private:
    CairoBannerScene m_scene;
    cairo_surface_t* m_surface = nullptr;
    cairo_surface_t* m_icon = nullptr;
    cairo_font_face_t* m_title_face = nullptr;
    cairo_font_face_t* m_caption_face = nullptr;
};
