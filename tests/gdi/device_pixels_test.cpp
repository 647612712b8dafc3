// What the window system draws for a program shown enlarged is made for the
// screen's device pixels, not enlarged from 96 dots per inch: edges of one line
// width per scale wherever they land, focus dots of one device pixel, circles
// that are round. A program that declared density awareness gets the same
// widths in its own pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <platform/gdi.h>
#include <platform/user.h>

#include "gdi/objects.h"
#include "gdi/scale.h"
#include "gdi/window_dc.h"
#include "raster/surface.h"

namespace {

using pn::gdi::Scale;

constexpr uint32_t kBackground = 0x00FFFFFF;

uint32_t device(COLORREF colour) {
    return pn::raster::pixel_from_colorref(colour);
}
uint32_t system(int index) {
    return device(GetSysColor(index));
}

// A window's surface at a scale, white unless told, its context's logical
// (0, 0) at the surface's top-left pixel.
class ScaledSurface {
public:
    ScaledSurface(int logical_width, int logical_height, Scale scale, uint32_t background = kBackground)
        : width(scale.edge(logical_width)), height(scale.edge(logical_height)), m_background(background),
          m_pixels(static_cast<size_t>(width) * height, background), m_surface{m_pixels.data(), width, height,
                                                                               width} {
        m_dc = pn::gdi::create_window_dc(&m_surface, {0, 0}, {0, 0, logical_width, logical_height}, scale);
    }
    ~ScaledSurface() { pn::gdi::release_window_dc(m_dc); }
    ScaledSurface(const ScaledSurface&) = delete;
    ScaledSurface& operator=(const ScaledSurface&) = delete;

    HDC dc() const { return m_dc; }
    uint32_t at(int x, int y) const { return m_surface.row(y)[x]; }
    bool inked(int x, int y) const { return at(x, y) != m_background; }

    const int width, height;

private:
    uint32_t m_background;
    std::vector<uint32_t> m_pixels;
    pn::raster::Surface m_surface;
    HDC m_dc = nullptr;
};

// The screen's dots per inch as a program that declared awareness sees them.
class DeclaredDensity {
public:
    explicit DeclaredDensity(int dots) { pn::gdi::set_screen_caps(0, dots, dots); }
    ~DeclaredDensity() { pn::gdi::set_screen_caps(0, 96, 96); }
    DeclaredDensity(const DeclaredDensity&) = delete;
    DeclaredDensity& operator=(const DeclaredDensity&) = delete;
};

struct Density {
    int dots;
    int line; // device pixels
};
// One line per 96 dots per inch, rounded: 1.25 rounds down, 1.5 up.
constexpr Density kDensities[] = {{96, 1}, {120, 1}, {144, 2}, {192, 2}, {288, 3}};

// Walking in from `x, y` by (dx, dy): each colour of `expected` holds for
// exactly `line` pixels, and `after` follows.
void expect_rings(const ScaledSurface& surface, int x, int y, int dx, int dy, int line,
                  const std::vector<uint32_t>& expected, const std::string& side,
                  uint32_t after = kBackground) {
    SCOPED_TRACE(side);
    for (const uint32_t colour : expected)
        for (int step = 0; step < line; ++step, x += dx, y += dy)
            ASSERT_EQ(surface.at(x, y), colour) << "at device (" << x << ", " << y << ")";
    EXPECT_EQ(surface.at(x, y), after) << "past the rings at device (" << x << ", " << y << ")";
}

TEST(DevicePixels, EdgesHaveOneLineWidthPerScaleWhereverTheyLand) {
    for (const Density& density : kDensities) {
        const Scale scale{density.dots};
        // Every phase of a fractional scale, on both edges of the rectangle.
        for (int offset = 0; offset < 4; ++offset) {
            SCOPED_TRACE(std::to_string(density.dots) + " dpi, offset " + std::to_string(offset));
            ScaledSurface surface(40, 30, scale);
            RECT rect{1 + offset, 2 + offset, 30 + offset / 2, 24 + offset};
            const RECT logical = rect;
            ASSERT_TRUE(DrawEdge(surface.dc(), &rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
            // The caller's layout is in its own pixels: one per ring.
            EXPECT_EQ(rect.left, logical.left + 2);
            EXPECT_EQ(rect.bottom, logical.bottom - 2);
            // The rings fill the logical rectangle's device pixels exactly.
            const int left = scale.edge(logical.left), top = scale.edge(logical.top);
            const int right = scale.edge(logical.right) - 1, bottom = scale.edge(logical.bottom) - 1;
            EXPECT_FALSE(surface.inked(left - 1, (top + bottom) / 2));
            EXPECT_FALSE(surface.inked(right + 1, (top + bottom) / 2));
            EXPECT_FALSE(surface.inked((left + right) / 2, top - 1));
            EXPECT_FALSE(surface.inked((left + right) / 2, bottom + 1));
            const int middle_x = (left + right) / 2, middle_y = (top + bottom) / 2;
            const std::vector<uint32_t> top_left{system(COLOR_3DSHADOW), system(COLOR_3DDKSHADOW)};
            const std::vector<uint32_t> bottom_right{system(COLOR_3DHILIGHT), system(COLOR_3DLIGHT)};
            expect_rings(surface, left, middle_y, 1, 0, density.line, top_left, "left");
            expect_rings(surface, middle_x, top, 0, 1, density.line, top_left, "top");
            expect_rings(surface, right, middle_y, -1, 0, density.line, bottom_right, "right");
            expect_rings(surface, middle_x, bottom, 0, -1, density.line, bottom_right, "bottom");
        }
    }
}

TEST(DevicePixels, AProgramThatDeclaredAwarenessGetsTheWidthsInItsOwnPixels) {
    for (const Density& density : kDensities) {
        SCOPED_TRACE(density.dots);
        const DeclaredDensity declared(density.dots);
        ScaledSurface surface(40, 30, Scale{});
        RECT rect{3, 2, 33, 27};
        const RECT logical = rect;
        ASSERT_TRUE(DrawEdge(surface.dc(), &rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
        EXPECT_EQ(rect.left, logical.left + 2 * density.line);
        EXPECT_EQ(rect.top, logical.top + 2 * density.line);
        EXPECT_EQ(rect.right, logical.right - 2 * density.line);
        EXPECT_EQ(rect.bottom, logical.bottom - 2 * density.line);
        expect_rings(surface, logical.left, 14, 1, 0, density.line,
                     {system(COLOR_3DSHADOW), system(COLOR_3DDKSHADOW)}, "left");
        expect_rings(surface, 18, logical.bottom - 1, 0, -1, density.line,
                     {system(COLOR_3DHILIGHT), system(COLOR_3DLIGHT)}, "bottom");
    }
}

TEST(DevicePixels, FocusDotsAreSingleDevicePixelsOnTheRectanglesDeviceEdges) {
    for (const int dots : {120, 144, 192}) {
        const Scale scale{dots};
        for (int offset = 0; offset < 4; ++offset) {
            SCOPED_TRACE(std::to_string(dots) + " dpi, offset " + std::to_string(offset));
            ScaledSurface surface(30, 20, scale);
            const RECT rect{2 + offset, 1 + offset, 21 + offset, 15 + offset};
            ASSERT_TRUE(DrawFocusRect(surface.dc(), &rect));
            const int left = scale.edge(rect.left), top = scale.edge(rect.top);
            const int right = scale.edge(rect.right) - 1, bottom = scale.edge(rect.bottom) - 1;
            for (int y = 0; y < surface.height; ++y)
                for (int x = 0; x < surface.width; ++x) {
                    const bool on_frame = x >= left && x <= right && y >= top && y <= bottom &&
                                          (x == left || x == right || y == top || y == bottom);
                    // Inverted white is black; the dots alternate from the corner.
                    const bool dot = on_frame && (x - left + y - top) % 2 == 0;
                    ASSERT_EQ(surface.at(x, y), dot ? 0u : kBackground)
                        << "device (" << x << ", " << y << ")";
                }
            // Drawn again, it takes itself away.
            ASSERT_TRUE(DrawFocusRect(surface.dc(), &rect));
            for (int y = 0; y < surface.height; ++y)
                for (int x = 0; x < surface.width; ++x)
                    ASSERT_FALSE(surface.inked(x, y)) << "device (" << x << ", " << y << ")";
        }
    }
}

TEST(DevicePixels, RadioCirclesAreRoundAtEveryScale) {
    for (const Density& density : kDensities) {
        SCOPED_TRACE(density.dots);
        const Scale scale{density.dots};
        for (const UINT state : {UINT{DFCS_BUTTONRADIO}, UINT{DFCS_BUTTONRADIO | DFCS_CHECKED}}) {
            // Not white: the circle's inside is.
            ScaledSurface surface(20, 20, scale, 0x00405060u);
            RECT box{3, 3, 15, 15};
            ASSERT_TRUE(DrawFrameControl(surface.dc(), &box, DFC_BUTTON, state));
            const int left = scale.edge(box.left), top = scale.edge(box.top);
            const int size = (12 * density.dots + 48) / 96;
            // The circle fills its square's sides and reaches no further.
            int inked = 0;
            for (int y = 0; y < surface.height; ++y)
                for (int x = 0; x < surface.width; ++x)
                    if (surface.inked(x, y)) {
                        ++inked;
                        ASSERT_TRUE(x >= left && x < left + size && y >= top && y < top + size)
                            << "device (" << x << ", " << y << ")";
                    }
            ASSERT_GT(inked, size * size / 2);
            // Its shape, and the dot's, are the same on all four sides and both
            // diagonals; only the lighting tells them apart.
            const uint32_t mark = system(COLOR_BTNTEXT);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const int mx = size - 1 - x, my = size - 1 - y;
                    const bool here = surface.inked(left + x, top + y);
                    ASSERT_EQ(here, surface.inked(left + mx, top + y)) << x << ", " << y;
                    ASSERT_EQ(here, surface.inked(left + x, top + my)) << x << ", " << y;
                    if (density.dots == 96)
                        continue; // the classic 12-pixel picture is not its own transpose
                    ASSERT_EQ(here, surface.inked(left + y, top + x)) << x << ", " << y;
                    // The dark ring is the dot's colour too: only the middle is looked at.
                    if (x < size * 3 / 10 || x >= size * 7 / 10 || y < size * 3 / 10 || y >= size * 7 / 10)
                        continue;
                    const bool dot = surface.at(left + x, top + y) == mark;
                    ASSERT_EQ(dot, surface.at(left + mx, top + my) == mark) << x << ", " << y;
                    ASSERT_EQ(dot, surface.at(left + y, top + x) == mark) << x << ", " << y;
                }
            // Across the middle row: the outer ring then the inner, a line each.
            if (density.dots != 96 && !(state & DFCS_CHECKED))
                expect_rings(surface, left, top + size / 2 - 1, 1, 0, density.line,
                             {system(COLOR_3DSHADOW), system(COLOR_3DDKSHADOW)}, "middle row",
                             system(COLOR_WINDOW));
        }
    }
}

TEST(DevicePixels, CheckMarksKeepTheirShapeAtEveryScale) {
    for (const Density& density : kDensities) {
        SCOPED_TRACE(density.dots);
        const Scale scale{density.dots};
        // The tick is what checking adds: its colour is the dark ring's too.
        ScaledSurface checked(20, 20, scale), unchecked(20, 20, scale);
        for (ScaledSurface* surface : {&checked, &unchecked}) {
            RECT box{2, 2, 15, 15};
            ASSERT_TRUE(DrawFrameControl(surface->dc(), &box, DFC_BUTTON,
                                         DFCS_BUTTONCHECK | (surface == &checked ? DFCS_CHECKED : 0)));
        }
        const auto tick = [&](int x, int y) { return checked.at(x, y) != unchecked.at(x, y); };
        // Each column of the tick is one run, all of one thickness, on the
        // box's white inside and clear of its rings; the runs fall by one
        // pixel a column to the low point, then rise.
        std::vector<int> tops;
        int thickness = 0;
        for (int x = 0; x < checked.width; ++x) {
            int first = -1, count = 0;
            for (int y = 0; y < checked.height; ++y)
                if (tick(x, y)) {
                    if (first < 0)
                        first = y;
                    ASSERT_EQ(y, first + count) << "column " << x << " is one run";
                    ASSERT_EQ(unchecked.at(x, y), system(COLOR_WINDOW))
                        << "device (" << x << ", " << y << ")";
                    ++count;
                }
            if (count == 0)
                continue;
            if (thickness == 0)
                thickness = count;
            EXPECT_EQ(count, thickness) << "column " << x;
            tops.push_back(first);
        }
        EXPECT_GT(thickness, density.line);
        ASSERT_GE(tops.size(), 7u);
        size_t lowest = 0;
        for (size_t index = 1; index < tops.size(); ++index)
            if (tops[index] > tops[lowest])
                lowest = index;
        EXPECT_GT(lowest, 0u);
        EXPECT_LT(lowest, tops.size() / 2);
        for (size_t index = 1; index < tops.size(); ++index)
            EXPECT_EQ(tops[index] - tops[index - 1], index <= lowest ? 1 : -1) << "column " << index;
    }
}

TEST(DevicePixels, MenuArrowsAreSolidTrianglesOfTheirDeviceSize) {
    for (const Density& density : kDensities) {
        SCOPED_TRACE(density.dots);
        const Scale scale{density.dots};
        ScaledSurface surface(20, 20, scale);
        const RECT cell{3, 2, 19, 18};
        ASSERT_TRUE(pn::gdi::draw_menu_mark(surface.dc(), cell, pn::gdi::MenuMark::Arrow, RGB(0, 0, 0)));
        // Four pixels deep at 96 dots per inch; each column two pixels shorter
        // than the one before it, all centred on one row.
        const int depth = (4 * density.dots + 48) / 96;
        std::vector<int> heights;
        int middle = -1;
        for (int x = 0; x < surface.width; ++x) {
            int first = -1, count = 0;
            for (int y = 0; y < surface.height; ++y)
                if (surface.inked(x, y)) {
                    if (first < 0)
                        first = y;
                    ASSERT_EQ(y, first + count) << "column " << x << " is one run";
                    ++count;
                }
            if (count == 0)
                continue;
            if (middle < 0)
                middle = first + count / 2;
            EXPECT_EQ(first + count / 2, middle) << "column " << x;
            heights.push_back(count);
        }
        ASSERT_EQ(static_cast<int>(heights.size()), depth);
        for (size_t index = 0; index < heights.size(); ++index)
            EXPECT_EQ(heights[index], 2 * (depth - static_cast<int>(index)) - 1) << "column " << index;
    }
}

} // namespace
