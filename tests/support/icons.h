// Icons for tests that only care about an icon's size and kind, not its
// pixels: the images are blank bitmaps of our own, deleted again at once
// because the icon keeps copies, so a test that counts live drawing objects
// sees only the icon.
#pragma once

#include <platform/gdi.h>

namespace test {

// A width by height icon. Without `with_colour` it is a monochrome icon: one
// mask twice as high, its AND half over its XOR half.
inline HICON make_blank_icon(int width, int height, bool with_colour = true) {
    HBITMAP mask = ::CreateBitmap(width, with_colour ? height : height * 2, 1, 1, nullptr);
    HBITMAP colour = with_colour ? ::CreateBitmap(width, height, 1, 32, nullptr) : nullptr;
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(mask);
    if (colour != nullptr) {
        ::DeleteObject(colour);
    }
    return icon;
}

} // namespace test
