// The rasterizer on its own: the vector loops against plain ones over every
// length and alignment that matters, and the pixel memory it reuses.
#include <gtest/gtest.h>

#include <vector>

#include "raster/operations.h"
#include "raster/pixel_memory.h"
#include "raster/span.h"

namespace {

using pn::raster::IntRect;
using pn::raster::Surface;

// Fills `count` pixels from `offset` of a buffer of 0xDEAD and says whether
// exactly those changed.
::testing::AssertionResult fill_writes_exactly(std::vector<uint32_t>& buffer, size_t offset, size_t count) {
    // The marker differs from the fill colour, so both a missed pixel and one written outside the
    // run show up.
    std::fill(buffer.begin(), buffer.end(), 0xDEADu);
    pn::raster::fill_span(buffer.data() + offset, count, 0x123456);
    for (size_t index = 0; index < buffer.size(); ++index) {
        // The run is half open. With a count of 0 no index is inside, and the whole buffer must
        // keep its marker.
        const bool inside = index >= offset && index < offset + count;
        if (buffer[index] != (inside ? 0x123456u : 0xDEADu))
            return ::testing::AssertionFailure()
                   << "offset " << offset << " count " << count << " index " << index;
    }
    return ::testing::AssertionSuccess();
}

TEST(Span, FillWritesExactlyTheRunAtEveryAlignmentAndLength) {
    // The longest run ends at 8 + 79 = 87, which leaves plenty of marked pixels behind it to catch
    // a store that runs over.
    std::vector<uint32_t> buffer(200);
    // Pixels have 4 bytes, so offsets 0 to 8 step through every pixel position within 32 bytes.
    for (size_t offset = 0; offset < 9; ++offset)
        for (size_t count = 0; count < 80; ++count)
            ASSERT_TRUE(fill_writes_exactly(buffer, offset, count));
}

TEST(Span, CopyBetweenRunsWritesExactlyTheRunAtEveryAlignmentAndLength) {
    std::vector<uint32_t> source(200);
    // Multiples of 7919 are distinct here and none equals 0xDEAD, so a pixel taken from the wrong
    // place cannot pass for the right one.
    for (size_t index = 0; index < source.size(); ++index)
        source[index] = static_cast<uint32_t>(index * 7919u);
    std::vector<uint32_t> buffer(200);
    for (size_t offset = 0; offset < 9; ++offset)
        for (size_t count = 0; count < 80; ++count) {
            std::fill(buffer.begin(), buffer.end(), 0xDEADu);
            // The source starts at its own offset of 3, so the two runs are mostly aligned
            // differently.
            pn::raster::copy_disjoint(buffer.data() + offset, source.data() + 3, count);
            for (size_t index = 0; index < buffer.size(); ++index) {
                // With offset 2, index 4 is the third pixel of the run and must hold source[4 - 2
                // + 3], which is source[5].
                const bool inside = index >= offset && index < offset + count;
                ASSERT_EQ(buffer[index], inside ? source[index - offset + 3] : 0xDEADu)
                    << "offset " << offset << " count " << count << " index " << index;
            }
        }
}

TEST(Span, RowsCopiedTogetherWriteExactlyTheirRunsAtEveryWidth) {
    // Three rows between strides of their own, across the widths where the
    // copy changes its moves.
    constexpr ptrdiff_t kOutStride = 150, kInStride = 140;
    // The last pixel read is 2 * 140 + 2 + 134 = 416, inside the 420 available.
    std::vector<uint32_t> source(3 * kInStride);
    for (size_t index = 0; index < source.size(); ++index)
        source[index] = static_cast<uint32_t>(index * 7919u);
    // The 8 extra pixels act as the start of a fourth row, which must stay untouched.
    std::vector<uint32_t> buffer(3 * kOutStride + 8);
    for (const size_t offset : {size_t{0}, size_t{1}, size_t{5}})
        for (size_t count = 0; count <= 135; ++count) {
            std::fill(buffer.begin(), buffer.end(), 0xDEADu);
            pn::raster::copy_rows_disjoint(buffer.data() + offset, kOutStride, source.data() + 2, kInStride,
                                           count, 3);
            for (size_t index = 0; index < buffer.size(); ++index) {
                // Offset and count add up to 140 at most, less than the stride of 150, so a run
                // never wraps into the next row. Index 157 is row 1, column 7; with offset 5 it
                // must hold source[140 + 7 - 5 + 2], which is source[144].
                const size_t row = index / kOutStride, column = index % kOutStride;
                const bool inside = row < 3 && column >= offset && column < offset + count;
                ASSERT_EQ(buffer[index], inside ? source[row * kInStride + column - offset + 2] : 0xDEADu)
                    << "offset " << offset << " count " << count << " index " << index;
            }
        }
}

TEST(Span, RowsFilledEachInTheirPixelWriteExactlyTheirRunsAtEveryWidth) {
    constexpr ptrdiff_t kStride = 150;
    // A colour for each row, so a row filled from its neighbour's entry is noticed.
    const uint32_t pixels[3] = {0x111111, 0x222222, 0x333333};
    std::vector<uint32_t> buffer(3 * kStride + 8);
    for (const size_t offset : {size_t{0}, size_t{3}})
        for (size_t count = 0; count <= 135; ++count) {
            std::fill(buffer.begin(), buffer.end(), 0xDEADu);
            pn::raster::fill_rows(buffer.data() + offset, kStride, count, pixels, 3);
            for (size_t index = 0; index < buffer.size(); ++index) {
                const size_t row = index / kStride, column = index % kStride;
                // The columns between the end of a run and the next row belong to the stride and
                // must keep the marker, as must the tail where row is 3.
                const bool inside = row < 3 && column >= offset && column < offset + count;
                ASSERT_EQ(buffer[index], inside ? pixels[row] : 0xDEADu)
                    << "offset " << offset << " count " << count << " index " << index;
            }
        }
}

TEST(Span, LongFillsEndExactlyAroundTheChangeOfStores) {
    // Runs of a megabyte and more are written with string stores.
    const size_t megabyte_of_pixels = (size_t{1} << 20) / sizeof(uint32_t);
    // A megabyte is 262144 pixels. The longest run ends 11 pixels beyond that, so over 50 marked
    // pixels remain behind it.
    std::vector<uint32_t> buffer(megabyte_of_pixels + 64);
    for (size_t offset = 0; offset < 5; ++offset)
        for (const size_t count : {megabyte_of_pixels - 1, megabyte_of_pixels, megabyte_of_pixels + 7})
            ASSERT_TRUE(fill_writes_exactly(buffer, offset, count));
}

TEST(LargeFills, SurfacesBeyondTheCachesGetTheSamePixels) {
    // Large enough for the streaming stores on this processor, with a stride
    // that is not a multiple of four so rows start at every alignment.
    const int width = 1201;
    // The division rounds down; the two added rows put the surface safely above the threshold
    // whatever its value is.
    const int height = static_cast<int>(pn::raster::streaming_bytes() / (sizeof(uint32_t) * width)) + 2;
    // The one extra pixel in front is a guard, and it also shifts the surface 4 bytes from the
    // start of the allocation.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) + 1, 0xABCDEFu);
    Surface surface{pixels.data() + 1, width, height, width};
    pn::raster::fill_rect(surface, {0, 0, width, height}, 0x123456);
    EXPECT_EQ(pixels[0], 0xABCDEFu) << "nothing before the surface";
    for (size_t index = 1; index < pixels.size(); ++index)
        ASSERT_EQ(pixels[index], 0x123456u) << index;

    const uint32_t tile[6] = {1, 2, 3, 4, 5, 6};
    // The tile is 3 wide and 2 high, and the last two values shift its origin by 1 across and 0
    // down.
    pn::raster::Pattern pattern{tile, 3, 2, 3, 3, 1, 0};
    pn::raster::fill_pattern(surface, {0, 0, width, height}, pattern);
    // The remainder of a negative number is negative in C++, so 3 is added before the second
    // remainder. At x = 0, (0 - 1) % 3 is -1, which becomes 2: the surface starts with the tile's
    // last column.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(surface.row(y)[x], tile[(y % 2) * 3 + ((x - 1) % 3 + 3) % 3]) << x << "," << y;
}

TEST(PatternFill, WideRowsRepeatInEveryPhase) {
    // Rows repeat by copies of a block of whole tile periods; a block of a few
    // rows (1201 wide) and one of a single period (rows wider than the block).
    const uint32_t tile[6] = {1, 2, 3, 4, 5, 6};
    for (const int width : {1201, 9000}) {
        SCOPED_TRACE(width);
        const int height = 41;
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        Surface surface{pixels.data(), width, height, width};
        // Here the tile is 2 wide and 3 high with its origin moved down by 1. Row 0 therefore
        // shows tile row (0 + 2) % 3 = 2, the values 5 and 6.
        pn::raster::Pattern pattern{tile, 2, 3, 2, 2, 0, 1};
        pn::raster::fill_pattern(surface, {0, 0, width, height}, pattern);
        // The step of 13 is odd, so the samples alternate between both tile columns while the test
        // stays short.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; x += 13)
                ASSERT_EQ(surface.row(y)[x], tile[((y + 2) % 3) * 2 + x % 2]) << x << "," << y;
    }
}

TEST(Combine, BinaryCodesMatchTheGeneralEvaluationOnOddWidths) {
    // Widths around the four-pixel vector step, and every code the fast paths
    // take, compared against the general bitwise evaluation (code 0x88 is AND:
    // the result bit is set only where source and destination bits are).
    for (int width : {1, 3, 4, 5, 7, 9}) {
        // The two hex digits of each code are equal, so the low four bits already hold its whole
        // truth table.
        for (const uint8_t code : {uint8_t{0xCC}, uint8_t{0x88}, uint8_t{0xEE}, uint8_t{0x66}, uint8_t{0x33},
                                   uint8_t{0x55}, uint8_t{0x44}}) {
            std::vector<uint32_t> source(static_cast<size_t>(width)), destination(static_cast<size_t>(width));
            for (int x = 0; x < width; ++x) {
                // Each colour channel changes by its own step, which gives varied bit pairs. The
                // mask keeps the unused top byte clear.
                source[x] = (0x00A5C3F0u + 0x010203u * x) & 0xFFFFFF;
                destination[x] = (0x003C5A69u + 0x030201u * x) & 0xFFFFFF;
            }
            // combine writes over the destination, so the expected value needs a copy made
            // beforehand.
            const std::vector<uint32_t> original = destination;
            Surface from{source.data(), width, 1, width};
            Surface to{destination.data(), width, 1, width};
            pn::raster::combine(to, {0, 0, width, 1}, &from, 0, 0, nullptr, code);
            for (int x = 0; x < width; ++x) {
                uint32_t expected = 0;
                for (int bit = 0; bit < 24; ++bit) {
                    // The source bit and the destination bit form an index from 0 to 3 into the
                    // code. For 0x88, s = 1 and d = 1 select bit 3, which is set; s = 1 and d = 0
                    // select bit 2, which is clear.
                    const int s = (source[x] >> bit) & 1, d = (original[x] >> bit) & 1;
                    if ((code >> (s << 1 | d)) & 1)
                        expected |= 1u << bit;
                }
                ASSERT_EQ(destination[x], expected)
                    << "code " << int(code) << " width " << width << " x " << x;
            }
        }
    }
}

TEST(Masked, KeepsTheScreenUnderWhiteMaskAndShowsTheImageUnderBlack) {
    uint32_t screen[4] = {0x111111, 0x222222, 0x333333, 0x444444};
    const uint32_t mask[4] = {0xFFFFFF, 0, 0xFFFFFF, 0};
    const uint32_t image[4] = {0, 0x00AA00, 0x0000FF, 0x123456};
    Surface to{screen, 4, 1, 4};
    // Surface takes a pointer to writable pixels, hence the cast; both images are only meant to be
    // read.
    const Surface and_image{const_cast<uint32_t*>(mask), 4, 1, 4};
    const Surface xor_image{const_cast<uint32_t*>(image), 4, 1, 4};
    // Each result is (screen AND mask) XOR image. For the third pixel that is 0x333333 XOR
    // 0x0000FF = 0x3333CC.
    pn::raster::draw_masked(to, {0, 0, 4, 1}, and_image, xor_image, 0, 0);
    EXPECT_EQ(screen[0], 0x111111u) << "transparent";
    EXPECT_EQ(screen[1], 0x00AA00u) << "opaque";
    EXPECT_EQ(screen[2], 0x3333CCu) << "white mask and a colour: the screen inverted under it";
    EXPECT_EQ(screen[3], 0x123456u);
}

TEST(PixelMemory, AFreedBlockIsHandedOutAgainZeroed) {
    uint32_t* first = pn::raster::acquire_pixels(5000);
    ASSERT_NE(first, nullptr);
    // Leaves a trace in the block, so the zero found after the second acquire proves that it was
    // cleared.
    first[10] = 7;
    // The count goes back together with the pointer and matches the one it was acquired with.
    pn::raster::release_pixels(first, 5000);
    uint32_t* second = pn::raster::acquire_pixels(5000);
    EXPECT_EQ(second, first) << "same size, same block";
    EXPECT_EQ(second[10], 0u);
    pn::raster::release_pixels(second, 5000);
}

TEST(PixelMemory, RefusesSizesItCannotHold) {
    EXPECT_EQ(pn::raster::acquire_pixels(0), nullptr);
    EXPECT_EQ(pn::raster::acquire_pixels(pn::raster::kMaxPixelCount + 1), nullptr);
    // Times 4 bytes this count would wrap around to a different size, so it has to be refused
    // before the multiplication.
    EXPECT_EQ(pn::raster::acquire_pixels(SIZE_MAX), nullptr);
}

} // namespace
