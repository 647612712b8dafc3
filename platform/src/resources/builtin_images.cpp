/*
 * Builds each cursor or icon afresh as a Picture with two planes of equal size, and keeps no state
 * between calls. Both planes start black and fully transparent, and drawing a pixel means setting
 * its colour and clearing its mask entry together. Cursors are read from rows of text at a fixed
 * 32 by 32, while icons are computed pixel by pixel from a shape, an outline and an optional
 * glyph, so they fit the size asked.
 */
#include "resources/builtin_images.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace pn::res {

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
// Same value as kWhite; only the plane it is written to tells the two apart.
constexpr uint32_t kTransparent = 0xFFFFFF; // in the mask

// 'X' black, '.' white, anything else transparent; rows top-down.
Picture from_rows(std::initializer_list<std::string_view> rows, POINT hotspot) {
    // Rows and columns beyond 32 are dropped, and shorter ones leave the rest transparent. The
    // arrow's third row, "X.X", writes entries 64 to 66 as black, white, black and clears their
    // masks.
    constexpr int kSize = 32;
    Picture picture{kSize, kSize, hotspot, std::vector<uint32_t>(kSize * kSize, kBlack),
                    std::vector<uint32_t>(kSize * kSize, kTransparent)};
    int y = 0;
    for (std::string_view row : rows) {
        for (int x = 0; x < static_cast<int>(row.size()) && x < kSize; ++x) {
            if (row[x] == 'X' || row[x] == '.') {
                picture.colour[y * kSize + x] = row[x] == 'X' ? kBlack : kWhite;
                picture.mask[y * kSize + x] = 0;
            }
        }
        // Stopping here keeps y * kSize + x inside the planes. An empty row still counts, which
        // the gaps in the cross rely on.
        if (++y == kSize)
            break;
    }
    return picture;
}

// clang-format off
Picture arrow() {
    return from_rows({
        "X",
        "XX",
        "X.X",
        "X..X",
        "X...X",
        "X....X",
        "X.....X",
        "X......X",
        "X.......X",
        "X........X",
        "X.....XXXXX",
        "X..X..X",
        "X.X X..X",
        "XX  X..X",
        "X    X..X",
        "     X..X",
        "      X..X",
        "      X..X",
        "       XX",
    }, {0, 0});
}

// The hotspot lies on the stem, column 3, in the ninth of the 16 rows.
Picture i_beam() {
    return from_rows({
        "XXX XXX",
        "   X",
        "   X",
        "   X",
        "   X",
        "   X",
        "   X",
        "   X",
        "   X",
        "   X",
        "   X",
        "   X",
        "   X",
        "   X",
        "   X",
        "XXX XXX",
    }, {3, 8});
}

// The hotspot (7, 7) falls in the open middle, a transparent pixel, so the point aimed at stays
// visible. Moving an arm means keeping the 15 by 15 picture centred on it.
Picture cross() {
    return from_rows({
        "       X",
        "       X",
        "       X",
        "       X",
        "       X",
        "       X",
        "",
        "XXXXXX   XXXXXX",
        "",
        "       X",
        "       X",
        "       X",
        "       X",
        "       X",
        "       X",
    }, {7, 7});
}
// clang-format on

// Five by seven glyphs for the marks on the message icons.
constexpr std::string_view kQuestionMark[7] = {" XXX ", "X   X", "    X", "   X ", "  X  ", "     ", "  X  "};
constexpr std::string_view kExclamationMark[7] = {"  X  ", "  X  ", "  X  ", "  X  ",
                                                  "  X  ", "     ", "  X  "};
constexpr std::string_view kInformationMark[7] = {"  X  ", "     ", " XX  ", "  X  ",
                                                  "  X  ", "  X  ", " XXX "};
constexpr std::string_view kCrossMark[7] = {"X   X", " X X ", "  X  ", "  X  ", " X X ", "X   X", "     "};

enum class Shape { Circle, Triangle, Window };

// draw_icon indexes the mark without checking lengths, so it must point to seven strings of at
// least five characters each.
struct IconDesign {
    Shape shape;
    uint32_t fill;
    uint32_t mark_colour;
    const std::string_view* mark; // seven rows, or nullptr
};

// Inside the shape at the pixel centre (x + 0.5, y + 0.5), in a width by height box.
bool inside(Shape shape, double x, double y, int width, int height) {
    // Working in fractions of the box stretches the shape with it: a circle in a box that is not
    // square becomes an ellipse.
    const double u = x / width, v = y / height; // 0..1 across the box
    switch (shape) {
    case Shape::Circle:
        // A radius of 0.47 leaves a thin transparent margin. In a 32-pixel row through the middle,
        // column 0 is outside (0.484 from the centre) and column 1 is inside (0.453).
        return (u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5) <= 0.47 * 0.47;
    case Shape::Triangle: {
        const double top = 0.06, bottom = 0.94;
        if (v < top || v > bottom)
            return false;
        // The half-width grows from 0 at the apex to 0.47 at the base; halfway down, at v = 0.5,
        // it is 0.235.
        const double half = 0.47 * (v - top) / (bottom - top);
        return std::abs(u - 0.5) <= half;
    }
    case Shape::Window:
        return u >= 0.06 && u <= 0.94 && v >= 0.12 && v <= 0.88;
    }
    return false;
}

Picture draw_icon(const IconDesign& design, int width, int height) {
    Picture picture{width,
                    height,
                    {width / 2, height / 2},
                    std::vector<uint32_t>(static_cast<size_t>(width) * height, kBlack),
                    std::vector<uint32_t>(static_cast<size_t>(width) * height, kTransparent)};
    // A one-pixel dark outline: a pixel inside whose neighbour is outside.
    auto in = [&](int x, int y) {
        // Everything beyond the box counts as outside, so a shape that touched the border would
        // still get its outline there.
        return x >= 0 && y >= 0 && x < width && y < height &&
               inside(design.shape, x + 0.5, y + 0.5, width, height);
    };
    // The mark takes the middle of the box, in whole multiples of its 5 by 7 cells.
    const int cell = std::max(1, std::min(width / 10, height / 12));
    // At 32 by 32 the cell is min(3, 2) = 2, so the mark is 10 by 14 pixels with its left at 11
    // and its top at 9. At 8 by 8 both quotients are 0 and the lower limit of 1 keeps the
    // divisions by cell below valid.
    const int mark_left = (width - 5 * cell) / 2;
    // A triangle is wider towards its base, so its mark is lowered by a tenth of the height, 3
    // pixels at 32.
    const int mark_top = (height - 7 * cell) / 2 + (design.shape == Shape::Triangle ? height / 10 : 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!in(x, y))
                continue;
            const size_t at = static_cast<size_t>(y) * width + x;
            picture.mask[at] = 0;
            // Only the four direct neighbours count; a pixel touching the outside just at a corner
            // is not edge.
            const bool edge = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
            uint32_t colour = edge ? kBlack : design.fill;
            // At height 32 this reaches row 9; the window's first row, 4, is outline, so the bar
            // fills rows 5 to 9.
            if (design.shape == Shape::Window && !edge && y < height * 0.3)
                colour = 0x000080; // the title bar
            // Edge pixels are left out so that the mark cannot break the outline.
            if (design.mark && !edge) {
                // Division rounds towards zero: with mark_left 11 and cell 2, x = 10 also gives
                // column 0. The tests of x and y against the mark's corner reject such pixels, and
                // must come before the glyph is indexed.
                const int column = (x - mark_left) / cell, row = (y - mark_top) / cell;
                if (x >= mark_left && y >= mark_top && column < 5 && row < 7 &&
                    design.mark[row][column] == 'X')
                    colour = design.mark_colour;
            }
            picture.colour[at] = colour;
        }
    }
    return picture;
}

} // namespace

std::optional<Picture> builtin_cursor(uint16_t id) {
    switch (id) {
    case 32512: // IDC_ARROW
        return arrow();
    case 32513: // IDC_IBEAM
        return i_beam();
    case 32515: // IDC_CROSS
        return cross();
    case 32514: // IDC_WAIT
    case 32516: // IDC_UPARROW
    case 32642: // IDC_SIZENWSE
    case 32643: // IDC_SIZENESW
    case 32644: // IDC_SIZEWE
    case 32645: // IDC_SIZENS
    case 32646: // IDC_SIZEALL
    case 32648: // IDC_NO
    case 32649: // IDC_HAND
        return arrow();
    default:
        return std::nullopt;
    }
}

std::optional<Picture> builtin_icon(uint16_t id, int width, int height) {
    // Checked before the id, so nullopt can also mean a bad size. Negative sizes stop here, before
    // draw_icon converts them to size_t.
    if (width < 8 || height < 8 || width > 256 || height > 256)
        return std::nullopt;
    // The ids overlap with the cursors' but mean other things: 32513 is the I-beam there and the
    // error icon here, so the two switches cannot share a table.
    switch (id) {
    case 32512: // IDI_APPLICATION
        return draw_icon({Shape::Window, kWhite, kBlack, nullptr}, width, height);
    case 32513: // IDI_HAND, IDI_ERROR
        return draw_icon({Shape::Circle, 0xE00000, kWhite, kCrossMark}, width, height);
    case 32514: // IDI_QUESTION
        return draw_icon({Shape::Circle, 0x0050C8, kWhite, kQuestionMark}, width, height);
    case 32515: // IDI_EXCLAMATION, IDI_WARNING
        return draw_icon({Shape::Triangle, 0xFFD800, kBlack, kExclamationMark}, width, height);
    case 32516: // IDI_ASTERISK, IDI_INFORMATION
        return draw_icon({Shape::Circle, 0x0050C8, kWhite, kInformationMark}, width, height);
    default:
        return std::nullopt;
    }
}

} // namespace pn::res
