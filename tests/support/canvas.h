// The canvas that drawing tests draw on: a memory context with a bitmap of its
// own, as the banner paints off-screen. It is read back from the bitmap itself,
// so what a test sees does not depend on the context's clip or on a call that
// reads pixels, and filling it records no drawing call. Expected pixels can be
// written as a picture of characters, one per pixel, through a palette.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>

#include <platform/afx_gdi.h>
#include <platform/gdi.h>

#include "gdi/objects.h"
#include "picture.h"

namespace test {

class Canvas {
public:
    // A monochrome canvas holds only black and white: a fill of any other
    // colour leaves it white.
    Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255),
           pn::gdi::PixelFormat format = pn::gdi::PixelFormat::Colour)
        : m_dc(CreateCompatibleDC(nullptr)), m_bitmap(pn::gdi::create_bitmap(width, height, format)) {
        m_old = SelectObject(m_dc, m_bitmap);
        this->fill(fill);
    }
    ~Canvas() {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return m_dc; }
    // The framework's wrapper of the context, for code that draws through CDC.
    CDC* cdc() const { return CDC::FromHandle(m_dc); }
    // Sizes from the bitmap record: surface() writes out pixels that fills hold back.
    int width() const { return bitmap().width(); }
    int height() const { return bitmap().height(); }
    RECT rect() const { return {0, 0, width(), height()}; }
    // The bitmap's pixels, for the layers below the context (the rasterizer, the
    // text engine) to draw on directly.
    const pn::raster::Surface& surface() const { return bitmap().pixels().writable(); }

    void fill(COLORREF colour) {
        const bool monochrome = bitmap().format == pn::gdi::PixelFormat::Monochrome;
        const uint32_t value =
            monochrome && colour != RGB(0, 0, 0) ? 0xFFFFFF : pn::raster::pixel_from_colorref(colour);
        for (int y = 0; y < height(); ++y)
            std::fill(surface().row(y), surface().row(y) + width(), value);
    }
    Picture capture() const {
        Picture picture{width(), height(), {}};
        for (int y = 0; y < height(); ++y)
            picture.pixels.insert(picture.pixels.end(), surface().row(y), surface().row(y) + width());
        return picture;
    }

    // One line per row; colours missing from the palette show as '?'.
    std::string picture(const std::map<char, COLORREF>& palette) const;

private:
    const pn::gdi::Bitmap& bitmap() const { return *pn::gdi::bitmap_from_handle(m_bitmap); }

    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old = nullptr;
};

// The colour of pixel (x, y); CLR_INVALID outside the canvas.
inline COLORREF pixel(const Canvas& canvas, int x, int y) {
    if (x < 0 || y < 0 || x >= canvas.width() || y >= canvas.height())
        return CLR_INVALID;
    return pn::raster::colorref_from_pixel(canvas.surface().row(y)[x]);
}

inline std::string Canvas::picture(const std::map<char, COLORREF>& palette) const {
    std::string text;
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width(); ++x) {
            char shown = '?';
            for (const auto& [symbol, colour] : palette)
                if (colour == pixel(*this, x, y))
                    shown = symbol;
            text += shown;
        }
        text += '\n';
    }
    return text;
}

// Lines of a picture joined, for writing expected pictures one row per line.
inline std::string rows(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + '\n';
    return text;
}

inline const std::map<char, COLORREF> black_and_white{{'.', RGB(255, 255, 255)}, {'#', RGB(0, 0, 0)}};

} // namespace test
