// Pixels read back from wherever a test drew (a canvas, a window, the screen),
// and the one way tests read a pixel: as the COLORREF the drawing calls take,
// so an expectation is written with RGB() or GetSysColor() as the code under
// test was given it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <platform/headless.h>
#include <platform/user.h>
#include <platform/wintypes.h>
#include <platform/winconst.h>

#include "raster/surface.h"

namespace test {

// 0x00RRGGBB, rows top to bottom, no padding.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    bool operator==(const Picture&) const = default;
};

// The colour of pixel (x, y); CLR_INVALID outside the picture.
inline COLORREF pixel(const Picture& picture, int x, int y) {
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height)
        return CLR_INVALID;
    return pn::raster::colorref_from_pixel(
        picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)]);
}

// The part of a picture inside `area`, cut to the picture.
inline Picture crop(const Picture& whole, RECT area) {
    area.left = std::clamp<LONG>(area.left, 0, whole.width);
    area.right = std::clamp<LONG>(area.right, area.left, whole.width);
    area.top = std::clamp<LONG>(area.top, 0, whole.height);
    area.bottom = std::clamp<LONG>(area.bottom, area.top, whole.height);
    Picture part{area.right - area.left, area.bottom - area.top, {}};
    for (LONG y = area.top; y < area.bottom; ++y) {
        const auto row = whole.pixels.begin() + static_cast<ptrdiff_t>(y) * whole.width;
        part.pixels.insert(part.pixels.end(), row + area.left, row + area.right);
    }
    return part;
}

// One top-level window's own pixels on the headless screen, frame included,
// whether shown or covered; a test failure and an empty picture when it has none.
inline Picture capture_window(HWND window) {
    Picture picture;
    if (!PnHeadlessCaptureWindow(window, picture.pixels, picture.width, picture.height))
        ADD_FAILURE() << "window " << window << " cannot be captured";
    return picture;
}

// A window's client area as its top-level window's surface shows it.
inline Picture capture_client(HWND window) {
    HWND top = GetAncestor(window, GA_ROOT);
    RECT outer{}, client{};
    GetWindowRect(top, &outer);
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const LONG left = origin.x - outer.left, top_row = origin.y - outer.top;
    return crop(capture_window(top), RECT{left, top_row, left + client.right, top_row + client.bottom});
}

// The composed headless screen.
inline Picture capture_screen() {
    Picture screen;
    if (!PnHeadlessCaptureScreen(screen.pixels, screen.width, screen.height))
        ADD_FAILURE() << "the screen cannot be captured";
    return screen;
}

} // namespace test
