// A small window-like surface with a device context on it, and pictures of
// its pixels: each pixel is shown as one character of a palette, so a test can
// state the exact pixels it expects as a few lines of text.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <platform/gdi.h>

#include "gdi/window_dc.h"
#include "raster/surface.h"

namespace test {

class Canvas {
public:
    Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255), POINT origin = {0, 0})
        : m_pixels(static_cast<size_t>(width) * height, pn::raster::pixel_from_colorref(fill)),
          m_surface{m_pixels.data(), width, height, width} {
        m_dc = pn::gdi::create_window_dc(&m_surface, origin, {0, 0, width, height});
    }
    ~Canvas() { pn::gdi::release_window_dc(m_dc); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return m_dc; }
    const pn::raster::Surface& surface() const { return m_surface; }
    COLORREF at(int x, int y) const { return pn::raster::colorref_from_pixel(m_surface.row(y)[x]); }

    // One line per row; colours missing from the palette show as '?'.
    std::string picture(const std::map<char, COLORREF>& palette) const {
        std::string text;
        for (int y = 0; y < m_surface.height; ++y) {
            for (int x = 0; x < m_surface.width; ++x) {
                char shown = '?';
                for (const auto& [symbol, colour] : palette)
                    if (colour == at(x, y))
                        shown = symbol;
                text += shown;
            }
            text += '\n';
        }
        return text;
    }

private:
    std::vector<uint32_t> m_pixels;
    pn::raster::Surface m_surface;
    HDC m_dc = nullptr;
};

// Lines of a picture joined, for writing expected pictures one row per line.
inline std::string rows(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + '\n';
    return text;
}

inline const std::map<char, COLORREF> black_and_white{{'.', RGB(255, 255, 255)}, {'#', RGB(0, 0, 0)}};

} // namespace test
