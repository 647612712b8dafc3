// A small white surface for drawing text on and reading the ink back.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "raster/surface.h"

namespace text_test {

constexpr uint32_t white = 0xFFFFFF;

struct Picture {
    int width;
    int height;
    std::vector<uint32_t> pixels;

    Picture(int w, int h, uint32_t fill = white) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    pn::raster::Surface surface() { return {pixels.data(), width, height, width}; }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
    bool inked(int x, int y, uint32_t paper = white) const { return at(x, y) != paper; }
};

struct Box {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN; // half-open once filled
    bool empty() const { return left > right; }
};

// The bounding box of every pixel that is not the paper colour.
inline Box ink_box(const Picture& picture, uint32_t paper = white) {
    Box box;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.inked(x, y, paper)) {
                box.left = std::min(box.left, x), box.right = std::max(box.right, x + 1);
                box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

inline long ink_count(const Picture& picture, uint32_t paper = white) {
    long count = 0;
    for (uint32_t pixel : picture.pixels)
        count += pixel != paper;
    return count;
}

// For failure messages: the picture as characters, '#' for ink.
inline std::string sketch(const Picture& picture, uint32_t paper = white) {
    std::string out;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x)
            out += picture.inked(x, y, paper) ? '#' : '.';
        out += '\n';
    }
    return out;
}

} // namespace text_test
