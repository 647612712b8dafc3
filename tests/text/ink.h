// Where text left ink on a white canvas: the box around it, how much of it
// there is, and a sketch of it for failure messages.
#pragma once

#include <algorithm>
#include <climits>
#include <string>

#include "picture.h"

namespace test {

constexpr COLORREF kWhite = RGB(255, 255, 255);

inline bool inked(const Picture& picture, int x, int y, COLORREF paper = kWhite) {
    return pixel(picture, x, y) != paper;
}

struct Box {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN; // half-open once filled
    bool empty() const { return left > right; }
};

// The bounding box of every pixel that is not the paper colour.
inline Box ink_box(const Picture& picture, COLORREF paper = kWhite) {
    Box box;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (inked(picture, x, y, paper)) {
                box.left = std::min(box.left, x), box.right = std::max(box.right, x + 1);
                box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

inline long ink_count(const Picture& picture, COLORREF paper = kWhite) {
    long count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            count += inked(picture, x, y, paper);
    return count;
}

// For failure messages: the picture as characters, '#' for ink.
inline std::string sketch(const Picture& picture, COLORREF paper = kWhite) {
    std::string out;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x)
            out += inked(picture, x, y, paper) ? '#' : '.';
        out += '\n';
    }
    return out;
}

} // namespace test
