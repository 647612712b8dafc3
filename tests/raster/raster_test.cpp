// The rasterizer on its own: the vector loops against plain ones over every
// length and alignment that matters, each vector path against the scalar one on
// random input, and the pixel memory it reuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "raster/coverage.h"
#include "raster/held_surface.h"
#include "raster/operations.h"
#include "raster/pixel_memory.h"
#include "raster/simd.h"
#include "raster/span.h"

namespace {

using pn::raster::IntRect;
using pn::raster::Surface;

// Fills `count` pixels from `offset` of a buffer of 0xDEAD and says whether
// exactly those changed.
::testing::AssertionResult fill_writes_exactly(std::vector<uint32_t>& buffer, size_t offset, size_t count) {
    // Resetting the whole buffer on each call lets the tests pass one buffer through hundreds of
    // combinations. The caller must keep offset + count within the buffer, since fill_span gets a
    // bare pointer and a length.
    std::fill(buffer.begin(), buffer.end(), 0xDEADu);
    pn::raster::fill_span(buffer.data() + offset, count, 0x123456);
    for (size_t index = 0; index < buffer.size(); ++index) {
        const bool inside = index >= offset && index < offset + count;
        // Comparing all pixels, not just the run, catches both a pixel missed at either end and a
        // store that spills past it.
        if (buffer[index] != (inside ? 0x123456u : 0xDEADu))
            return ::testing::AssertionFailure()
                   << "offset " << offset << " count " << count << " index " << index;
    }
    return ::testing::AssertionSuccess();
}

// Eight pixels make 32 bytes, so offsets 0 to 7 put the start at every pixel position of a 32-byte
// vector, wherever the allocation lies. Count 0 must write nothing. The furthest run, offset 8
// with 79 pixels, ends at index 86 of 200, so an overrun lands inside the buffer and is seen.
TEST(Span, FillWritesExactlyTheRunAtEveryAlignmentAndLength) {
    std::vector<uint32_t> buffer(200);
    for (size_t offset = 0; offset < 9; ++offset)
        for (size_t count = 0; count < 80; ++count)
            ASSERT_TRUE(fill_writes_exactly(buffer, offset, count));
}

TEST(Span, CopyBetweenRunsWritesExactlyTheRunAtEveryAlignmentAndLength) {
    std::vector<uint32_t> source(200);
    // The multiples of 7919 differ from one another, so a copy taken from the wrong place shows.
    // None of them equals the background, as 0xDEAD is 57005 and no multiple of 7919.
    for (size_t index = 0; index < source.size(); ++index)
        source[index] = static_cast<uint32_t>(index * 7919u);
    std::vector<uint32_t> buffer(200);
    for (size_t offset = 0; offset < 9; ++offset)
        for (size_t count = 0; count < 80; ++count) {
            std::fill(buffer.begin(), buffer.end(), 0xDEADu);
            // The source start stays three pixels in while the destination moves, so the alignment
            // of the two relative to each other changes through the loop.
            pn::raster::copy_disjoint(buffer.data() + offset, source.data() + 3, count);
            for (size_t index = 0; index < buffer.size(); ++index) {
                const bool inside = index >= offset && index < offset + count;
                // A pixel of the run maps back to the source by its distance from the offset. With
                // offset 2, index 5 is the fourth pixel of the run and must hold source[6].
                ASSERT_EQ(buffer[index], inside ? source[index - offset + 3] : 0xDEADu)
                    << "offset " << offset << " count " << count << " index " << index;
            }
        }
}

TEST(Span, RowsCopiedTogetherWriteExactlyTheirRunsAtEveryWidth) {
    // Three rows between strides of their own, across the widths where the
    // copy changes its moves.
    constexpr ptrdiff_t kOutStride = 150, kInStride = 140;
    // The last read is at 2 * 140 + 2 + 134 = 416, inside the 420 pixels. The strides differ on
    // purpose: a copy that used one stride for both sides would go wrong from the second row on.
    std::vector<uint32_t> source(3 * kInStride);
    for (size_t index = 0; index < source.size(); ++index)
        source[index] = static_cast<uint32_t>(index * 7919u);
    // The eight extra pixels lie behind the third row, so a write past the last stride is still
    // caught by the comparison below.
    std::vector<uint32_t> buffer(3 * kOutStride + 8);
    for (const size_t offset : {size_t{0}, size_t{1}, size_t{5}})
        for (size_t count = 0; count <= 135; ++count) {
            std::fill(buffer.begin(), buffer.end(), 0xDEADu);
            pn::raster::copy_rows_disjoint(buffer.data() + offset, kOutStride, source.data() + 2, kInStride,
                                           count, 3);
            for (size_t index = 0; index < buffer.size(); ++index) {
                // Indices 450 to 457 give row 3, which is why the test for row < 3 is needed: they
                // belong to no row and must keep the background.
                const size_t row = index / kOutStride, column = index % kOutStride;
                const bool inside = row < 3 && column >= offset && column < offset + count;
                // With offset 5, index 157 is row 1, column 7, and must hold source[140 + 7 - 5 +
                // 2], which is source[144].
                ASSERT_EQ(buffer[index], inside ? source[row * kInStride + column - offset + 2] : 0xDEADu)
                    << "offset " << offset << " count " << count << " index " << index;
            }
        }
}

TEST(Span, RowsFilledEachInTheirPixelWriteExactlyTheirRunsAtEveryWidth) {
    constexpr ptrdiff_t kStride = 150;
    // One pixel per row, all different, so a row filled with its neighbour's colour is told apart
    // from a right one.
    const uint32_t pixels[3] = {0x111111, 0x222222, 0x333333};
    std::vector<uint32_t> buffer(3 * kStride + 8);
    for (const size_t offset : {size_t{0}, size_t{3}})
        for (size_t count = 0; count <= 135; ++count) {
            std::fill(buffer.begin(), buffer.end(), 0xDEADu);
            pn::raster::fill_rows(buffer.data() + offset, kStride, count, pixels, 3);
            for (size_t index = 0; index < buffer.size(); ++index) {
                const size_t row = index / kStride, column = index % kStride;
                const bool inside = row < 3 && column >= offset && column < offset + count;
                ASSERT_EQ(buffer[index], inside ? pixels[row] : 0xDEADu)
                    << "offset " << offset << " count " << count << " index " << index;
            }
        }
}

TEST(Span, LongFillsEndExactlyAroundTheChangeOfStores) {
    // Runs of a megabyte and more are written with string stores.
    const size_t megabyte_of_pixels = (size_t{1} << 20) / sizeof(uint32_t);
    // The counts used are 262143, 262144 and 262151 pixels: four bytes short of the megabyte,
    // exactly on it and 28 bytes past it. The longest run ends at index 262154 of 262208, which
    // leaves pixels behind it to show an overrun.
    std::vector<uint32_t> buffer(megabyte_of_pixels + 64);
    for (size_t offset = 0; offset < 5; ++offset)
        for (const size_t count : {megabyte_of_pixels - 1, megabyte_of_pixels, megabyte_of_pixels + 7})
            ASSERT_TRUE(fill_writes_exactly(buffer, offset, count));
}

TEST(LargeFills, SurfacesBeyondTheCachesGetTheSamePixels) {
    // Large enough for the streaming stores on this processor, with a stride
    // that is not a multiple of four so rows start at every alignment.
    const int width = 1201;
    // The division rounds down, so one added row reaches the threshold and the second passes it.
    // For a threshold of 1000000 bytes, rows of 4804 bytes give 208 + 2 = 210 rows, or 1008840
    // bytes.
    const int height = static_cast<int>(pn::raster::streaming_bytes() / (sizeof(uint32_t) * width)) + 2;
    // The one pixel ahead of the surface serves two ends: it shows a write before the start, and
    // it shifts the first row by four bytes from the start of the allocation.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) + 1, 0xABCDEFu);
    Surface surface{pixels.data() + 1, width, height, width};
    pn::raster::fill_rect(surface, {0, 0, width, height}, 0x123456);
    EXPECT_EQ(pixels[0], 0xABCDEFu) << "nothing before the surface";
    for (size_t index = 1; index < pixels.size(); ++index)
        ASSERT_EQ(pixels[index], 0x123456u) << index;

    const uint32_t tile[6] = {1, 2, 3, 4, 5, 6};
    pn::raster::Pattern pattern{tile, 3, 2, 3, 3, 1, 0};
    pn::raster::fill_pattern(surface, {0, 0, width, height}, pattern);
    // The tile's origin is at x = 1, so column 0 shows tile column 2: (0 - 1) % 3 is -1 in C++,
    // and adding 3 before the second remainder brings it back into range.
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
        // 41 rows are thirteen periods of three tile rows and two rows more, so the last period is
        // cut short and must not run on below the surface.
        const int height = 41;
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        Surface surface{pixels.data(), width, height, width};
        pn::raster::Pattern pattern{tile, 2, 3, 2, 2, 0, 1};
        pn::raster::fill_pattern(surface, {0, 0, width, height}, pattern);
        // A step of 13 saves time on the wide rows yet still meets both tile columns, because an
        // odd step alternates between even and odd x. The origin is at y = 1, so row 0 shows tile
        // row 2.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; x += 13)
                ASSERT_EQ(surface.row(y)[x], tile[((y + 2) % 3) * 2 + x % 2]) << x << "," << y;
    }
}

TEST(PatternFill, TallTilesMakeTheSameRowsWhetherThePeriodIsCopiedDownOrNot) {
    // A period of rows small enough is copied down; one wider than that is
    // tiled again row by row. Both land every row on its tile row's phase.
    std::vector<uint32_t> tile(3 * 40);
    // The multiplier is odd, so the 120 products stay distinct after the cut to 32 bits, and a
    // pixel from the wrong tile row or column cannot pass.
    for (size_t index = 0; index < tile.size(); ++index)
        tile[index] = static_cast<uint32_t>(index * 2654435761u);
    for (const int width : {100, 2100}) {
        SCOPED_TRACE(width);
        // 90 rows hold two whole periods of 40 and ten rows of a third, so the repetition and its
        // cut end are both checked.
        const int height = 90;
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        Surface surface{pixels.data(), width, height, width};
        pn::raster::Pattern pattern{tile.data(), 3, 40, 3, 3, 1, 7};
        pn::raster::fill_pattern(surface, {0, 0, width, height}, pattern);
        // The origin is (1, 7), so the pixel at (0, 0) comes from tile row 33 and column 2. Adding
        // 40 before the remainder keeps the first seven rows from giving a negative index.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(surface.row(y)[x], tile[((y - 7 + 40) % 40) * 3 + (x + 2) % 3]) << x << "," << y;
    }
}

TEST(RepeatRows, BothWaysMakeThePlainRowsOnRandomGeometry) {
    // Whole rows below the first period become copies of the row of their phase,
    // whichever way is taken; rows above and below the rectangle stay. Block
    // sizes below one row, of a few rows and of a few periods are all reached.
    std::mt19937 random(37);
    const auto any = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 300; ++round) {
        const int width = any(1, 700);
        const int height = any(1, 60);
        const int top = any(0, height - 1);
        const int bottom = any(top + 1, height);
        // The period is at most the height of the rectangle, so one whole period is there to copy
        // from. When the two are equal nothing lies below it and the surface must stay as it was.
        const int period = any(1, bottom - top);
        // The upper end is 96 times the width, which is the size in bytes of 24 rows of four-byte
        // pixels: 67200 at the greatest width of 700.
        const size_t block = static_cast<size_t>(any(1, 3 * width * 4 * 8));
        std::vector<uint32_t> before(static_cast<size_t>(width) * height);
        for (uint32_t& value : before)
            value = static_cast<uint32_t>(random());
        std::vector<uint32_t> expected = before;
        // Each row is taken from the first period, which this loop never changes. With top 2 and
        // period 3, row 9 copies row 2 + 7 % 3 = 3.
        for (int y = top + period; y < bottom; ++y)
            std::copy_n(expected.begin() + static_cast<ptrdiff_t>(top + (y - top) % period) * width, width,
                        expected.begin() + static_cast<ptrdiff_t>(y) * width);
        const IntRect rect{0, top, width, bottom};
        // Ways 0 and 1 call one method outright and way 2 goes through repeat_rows. Each starts
        // from a new copy of the random pixels, so no way can pass on rows that another has
        // already made.
        for (int way = 0; way < 3; ++way) {
            SCOPED_TRACE(::testing::Message()
                         << width << "x" << height << " rows " << top << "-" << bottom << " period " << period
                         << " block " << block << " way " << way);
            std::vector<uint32_t> pixels = before;
            const Surface surface{pixels.data(), width, height, width};
            if (way == 0)
                pn::raster::repeat_rows_in_blocks(surface, rect, period, block);
            else if (way == 1)
                pn::raster::repeat_rows_each(surface, rect, period);
            else
                pn::raster::repeat_rows(surface, rect, period);
            // The whole surface is compared, so this also proves that the rows above the
            // rectangle, the first period and the rows below the rectangle are unchanged.
            ASSERT_EQ(pixels, expected);
        }
    }
}

TEST(Combine, BinaryCodesMatchTheGeneralEvaluationOnOddWidths) {
    // Widths around the four-pixel vector step, and every code the fast paths
    // take, compared against the general bitwise evaluation (code 0x88 is AND:
    // the result bit is set only where source and destination bits are).
    for (int width : {1, 3, 4, 5, 7, 9}) {
        // Read by their low four bits, 0xCC takes the source, 0xEE is OR, 0x66 is XOR, 0x33 and
        // 0x55 invert the source and the destination, and 0x44 keeps source bits where the
        // destination has none.
        for (const uint8_t code : {uint8_t{0xCC}, uint8_t{0x88}, uint8_t{0xEE}, uint8_t{0x66}, uint8_t{0x33},
                                   uint8_t{0x55}, uint8_t{0x44}}) {
            std::vector<uint32_t> source(static_cast<size_t>(width)), destination(static_cast<size_t>(width));
            for (int x = 0; x < width; ++x) {
                source[x] = (0x00A5C3F0u + 0x010203u * x) & 0xFFFFFF;
                destination[x] = (0x003C5A69u + 0x030201u * x) & 0xFFFFFF;
            }
            // combine writes over the destination, so the expected value has to be worked out from
            // a copy taken before the call.
            const std::vector<uint32_t> original = destination;
            Surface from{source.data(), width, 1, width};
            Surface to{destination.data(), width, 1, width};
            pn::raster::combine(to, {0, 0, width, 1}, &from, 0, 0, nullptr, code);
            for (int x = 0; x < width; ++x) {
                uint32_t expected = 0;
                // Bits 24 to 31 of the expected value stay 0. The inverting codes must therefore
                // leave the top byte clear too, although a plain bitwise NOT would set it.
                for (int bit = 0; bit < 24; ++bit) {
                    const int s = (source[x] >> bit) & 1, d = (original[x] >> bit) & 1;
                    // The source and destination bits form an index from 0 to 3 into the code. For
                    // 0x44, source 1 and destination 0 give index 2, whose bit is set, while two
                    // ones give index 3, whose bit is clear.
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
    // Surface takes a pointer to writable pixels, hence the casts. Both arrays are const, so
    // draw_masked may only read them: a write through these surfaces would be undefined behaviour.
    const Surface and_image{const_cast<uint32_t*>(mask), 4, 1, 4};
    const Surface xor_image{const_cast<uint32_t*>(image), 4, 1, 4};
    pn::raster::draw_masked(to, {0, 0, 4, 1}, and_image, xor_image, 0, 0);
    EXPECT_EQ(screen[0], 0x111111u) << "transparent";
    EXPECT_EQ(screen[1], 0x00AA00u) << "opaque";
    // The screen is ANDed with the mask and then XORed with the image: 0x333333 & 0xFFFFFF stays
    // 0x333333, and XOR with 0x0000FF gives 0x3333CC.
    EXPECT_EQ(screen[2], 0x3333CCu) << "white mask and a colour: the screen inverted under it";
    EXPECT_EQ(screen[3], 0x123456u);
}

using pn::raster::SimdPath;

// Puts back the path the process started on, whatever a test chose.
class SimdPathGuard {
public:
    // The path is state shared by the raster calls, so the guard has to be made before the test's
    // first set_simd_path, or it would save the test's own choice.
    SimdPathGuard() : m_path(pn::raster::simd_path()) {}
    // This also runs when a failed ASSERT returns early from the test, so the tests that follow do
    // not inherit its path.
    ~SimdPathGuard() { pn::raster::set_simd_path(m_path); }
    // A copy would set the path again at the end of its own life, perhaps in the middle of a test.
    SimdPathGuard(const SimdPathGuard&) = delete;
    SimdPathGuard& operator=(const SimdPathGuard&) = delete;

private:
    SimdPath m_path;
};

// The paths this processor can run, the scalar one first.
std::vector<SimdPath> available_paths() {
    std::vector<SimdPath> paths;
    // The comparison below relies on the enumerators rising from the narrowest path to the widest.
    // Where Sse2 is the widest, the result is Scalar and Sse2.
    for (const SimdPath path : {SimdPath::Scalar, SimdPath::Sse2, SimdPath::Avx2})
        if (path <= pn::raster::widest_simd_path())
            paths.push_back(path);
    return paths;
}

TEST(SimdPath, AnyPathUpToTheWidestIsTakenAndNoneWider) {
    SimdPathGuard guard;
    for (const SimdPath path : available_paths()) {
        EXPECT_TRUE(pn::raster::set_simd_path(path)) << pn::raster::simd_path_name(path);
        EXPECT_EQ(pn::raster::simd_path(), path);
    }
    // A refusal can be tried only where the processor lacks the widest path. The loop above has by
    // then left the widest available one in force, and that must remain.
    if (pn::raster::widest_simd_path() != SimdPath::Avx2) {
        EXPECT_FALSE(pn::raster::set_simd_path(SimdPath::Avx2));
        EXPECT_NE(pn::raster::simd_path(), SimdPath::Avx2) << "a refused path changes nothing";
    }
}

TEST(SimdPath, EveryPathBlendsFillsAndCopiesAsTheScalarOneDoes) {
    // Random blocks: coverage mostly at its ends (as glyphs' is), spans and
    // strides of every width a glyph or a strip has, rows at odd places.
    SimdPathGuard guard;
    std::mt19937 random(29);
    const auto any = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 400; ++round) {
        const int span = any(0, 70), count = any(1, 9), target_stride = span + any(0, 5);
        const int coverage_stride = span + any(0, 3), offset = any(0, 7);
        const uint32_t pixel = static_cast<uint32_t>(random()) & 0x00FFFFFF;
        // Eight pixels are left over behind the last row at any offset, and the gaps between rows
        // are compared as well, so a vector store that runs over the end of a row is noticed.
        std::vector<uint32_t> below(static_cast<size_t>(target_stride * count + offset + 8));
        for (uint32_t& value : below)
            value = static_cast<uint32_t>(random()) & 0x00FFFFFF;
        std::vector<uint8_t> coverage(static_cast<size_t>(coverage_stride * count + 8));
        for (uint8_t& value : coverage) {
            // About a quarter of the bytes become 0, a quarter 255 and the rest anything, so runs
            // that are wholly clear or solid come up beside mixed ones.
            const int kind = any(0, 3);
            value = static_cast<uint8_t>(kind == 0 ? 0 : kind == 1 ? 255 : any(0, 255));
        }
        // The array serves twice: as one row to copy, which needs span pixels, and as the colours
        // of the rows, which needs up to nine. The 16 extra entries cover the second use even when
        // the span is 0.
        std::vector<uint32_t> pixels(static_cast<size_t>(span) + 16);
        for (uint32_t& value : pixels)
            value = static_cast<uint32_t>(random()) & 0x00FFFFFF;
        const size_t rows = static_cast<size_t>(count);
        const size_t width = static_cast<size_t>(span);
        // What each path makes of the same block, one after the other.
        const auto draw = [&](SimdPath path) {
            // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
            // lambda returns a vector.
            EXPECT_TRUE(pn::raster::set_simd_path(path));
            std::vector<uint32_t> blended = below;
            pn::raster::blend_coverage_rows(
                {blended.data() + offset, target_stride, coverage.data(), coverage_stride, span, count},
                pixel);
            std::vector<uint32_t> filled = below;
            // This fill runs across the gaps between the rows too. fill_rows then recolours just
            // the rows, so the gaps must still show the single pixel afterwards.
            pn::raster::fill_span(filled.data() + offset, static_cast<size_t>(target_stride) * rows, pixel);
            pn::raster::fill_rows(filled.data() + offset, target_stride, width, pixels.data(), rows);
            std::vector<uint32_t> copied = below;
            // A source stride of 0 makes each row a copy of the same source row.
            pn::raster::copy_rows_disjoint(copied.data() + offset, target_stride, pixels.data(), 0, width,
                                           rows);
            // The three results are joined into one vector, so a single comparison with the scalar
            // result covers blending, filling and copying.
            blended.insert(blended.end(), filled.begin(), filled.end());
            blended.insert(blended.end(), copied.begin(), copied.end());
            return blended;
        };
        // The scalar result is the reference. The scalar path comes up again in the loop, which
        // checks that drawing the same block twice gives the same pixels.
        const std::vector<uint32_t> scalar = draw(SimdPath::Scalar);
        for (const SimdPath path : available_paths()) {
            SCOPED_TRACE(std::string(pn::raster::simd_path_name(path)) + ", round " + std::to_string(round) +
                         ", span " + std::to_string(span));
            ASSERT_EQ(draw(path), scalar);
        }
    }
}

TEST(SimdPath, TilesLandEveryPixelOnItsTilePixelOnRandomGeometryOnEveryPath) {
    // Tiles stored once or widened side by side, origins anywhere, rectangles
    // of whole rows (whose first period is copied down) and of parts of rows.
    SimdPathGuard guard;
    std::mt19937 random(43);
    const auto any = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 200; ++round) {
        const int tile_width = any(1, 140), tile_height = any(1, 70), repeats = any(1, 4);
        const int tile_stride = tile_width * repeats;
        std::vector<uint32_t> tile(static_cast<size_t>(tile_stride) * static_cast<size_t>(tile_height));
        for (int y = 0; y < tile_height; ++y) {
            for (int x = 0; x < tile_width; ++x)
                tile[static_cast<size_t>(y * tile_stride + x)] = static_cast<uint32_t>(random());
            // The further columns repeat the first tile_width ones, so the tile has the same
            // picture whether it is stored once or up to four times side by side.
            for (int x = tile_width; x < tile_stride; ++x)
                tile[static_cast<size_t>(y * tile_stride + x)] =
                    tile[static_cast<size_t>(y * tile_stride + x % tile_width)];
        }
        const pn::raster::Pattern pattern{tile.data(), tile_width,     tile_height,   tile_stride,
                                          tile_stride, any(-300, 300), any(-300, 300)};
        const int width = any(1, 700), height = any(1, 90);
        // Half of the rounds force whole rows, because random edges would seldom span the full
        // width and the way that copies a period down would hardly be met.
        const bool whole_rows = any(0, 1) == 0;
        const int left = whole_rows ? 0 : any(0, width - 1);
        const int right = whole_rows ? width : any(left + 1, width);
        const int top = any(0, height - 1), bottom = any(top + 1, height);
        std::vector<uint32_t> before(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (uint32_t& value : before)
            value = static_cast<uint32_t>(random());
        std::vector<uint32_t> expected = before;
        // The second remainder matters for both signs: wrap(-5, 3) goes from -2 to 1, and wrap(-6,
        // 3) goes from 0 to 3 and back to 0. Origins from -300 to 300 make both cases common.
        const auto wrap = [](int value, int size) { return ((value % size) + size) % size; };
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                expected[static_cast<size_t>(y * width + x)] =
                    tile[static_cast<size_t>(wrap(y - pattern.origin_y, tile_height) * tile_stride +
                                             wrap(x - pattern.origin_x, tile_width))];
        for (const SimdPath path : available_paths()) {
            SCOPED_TRACE(::testing::Message()
                         << pn::raster::simd_path_name(path) << ", round " << round << ", tile " << tile_width
                         << "x" << tile_height << " x" << repeats << ", " << width << "x" << height
                         << " rect " << left << "," << top << "-" << right << "," << bottom);
            ASSERT_TRUE(pn::raster::set_simd_path(path));
            // Starting from the random background, not from a blank surface, shows any pixel
            // written outside the rectangle.
            std::vector<uint32_t> pixels = before;
            const Surface surface{pixels.data(), width, height, width};
            pn::raster::fill_pattern(surface, {left, top, right, bottom}, pattern);
            ASSERT_EQ(pixels, expected);
        }
    }
}

TEST(SimdPath, RowsCopiedDownLongRowsFilledAndColoursConvertedMatchPlainLoopsOnEveryPath) {
    // Random geometry around the vector copy's choices: rows from a few pixels
    // to thousands, strides whose rows share an alignment (some 4 KiB apart,
    // which take the row-by-row way) or do not, and starts at every alignment.
    SimdPathGuard guard;
    std::mt19937 random(41);
    const auto any = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 300; ++round) {
        const int count = any(0, 3) == 0 ? any(0, 40) : any(41, 2100);
        const int stride_kind = any(0, 2);
        // The second kind rounds up to a multiple of 8 pixels, or 32 bytes, so all rows share an
        // alignment: 41 gives 48, and 48 gives 56. The third does so with 1024 pixels, or 4096
        // bytes: 41 gives 1024, and 1024 gives 2048. No stride is shorter than its row.
        const int stride = stride_kind == 0   ? count + any(0, 9)
                           : stride_kind == 1 ? (count + 8) / 8 * 8
                                              : (count + 1024) / 1024 * 1024;
        const int rows = any(0, 20);
        const int offset = any(0, 7);
        // count and rows can both be 0. An empty vector's data() may be null, so the calls below
        // must not touch it for a length of zero.
        std::vector<uint32_t> source(static_cast<size_t>(count));
        for (uint32_t& value : source)
            value = static_cast<uint32_t>(random());
        std::vector<uint32_t> bands(static_cast<size_t>(rows));
        for (uint32_t& value : bands)
            value = static_cast<uint32_t>(random());
        const size_t size =
            static_cast<size_t>(stride) * static_cast<size_t>(rows) + static_cast<size_t>(offset) + 16;
        std::vector<uint32_t> copied_plain(size, 0xDEADu), filled_plain(size, 0xDEADu);
        for (int row = 0; row < rows; ++row)
            for (int x = 0; x < count; ++x) {
                // These plain loops write just the count pixels of each row, so the gaps up to the
                // stride and the pixels before the offset keep 0xDEAD in the expected buffers.
                copied_plain[static_cast<size_t>(offset + row * stride + x)] = source[static_cast<size_t>(x)];
                filled_plain[static_cast<size_t>(offset + row * stride + x)] =
                    bands[static_cast<size_t>(row)];
            }
        for (const SimdPath path : available_paths()) {
            SCOPED_TRACE(::testing::Message()
                         << pn::raster::simd_path_name(path) << ", round " << round << ", " << count
                         << " pixels, stride " << stride << ", " << rows << " rows, offset " << offset);
            ASSERT_TRUE(pn::raster::set_simd_path(path));
            std::vector<uint32_t> copied(size, 0xDEADu), filled(size, 0xDEADu);
            pn::raster::copy_row_down(copied.data() + offset, stride, source.data(),
                                      static_cast<size_t>(count), static_cast<size_t>(rows));
            pn::raster::fill_rows(filled.data() + offset, stride, static_cast<size_t>(count), bands.data(),
                                  static_cast<size_t>(rows));
            ASSERT_EQ(copied, copied_plain);
            ASSERT_EQ(filled, filled_plain);
            // The source as colour values (0x00BBGGRR, any top byte) to pixels.
            std::vector<uint32_t> converted(source.size() + 1, 0xDEADu);
            pn::raster::pixels_from_colorrefs(converted.data(), source.data(), source.size());
            for (size_t x = 0; x < source.size(); ++x) {
                // Red and blue change places, green stays and the top byte is dropped: 0xFF112233
                // becomes 0x00332211.
                const uint32_t c = source[x];
                ASSERT_EQ(converted[x], ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF)) << x;
            }
            // The one element behind the converted run must be untouched, also when the run is
            // empty.
            ASSERT_EQ(converted.back(), 0xDEADu);
        }
    }
}

TEST(HeldSurface, EachFillThatHoldsSaysSoAndEveryWholeReadLetsGo) {
    using State = pn::raster::HeldSurface::State;
    const auto made = [](int width, int height) {
        return Surface{pn::raster::acquire_pixels(static_cast<size_t>(width) * static_cast<size_t>(height)),
                       width, height, width};
    };
    pn::raster::HeldSurface held(made(40, 30));
    EXPECT_EQ(held.state(), State::Plain);

    // Bands across: one row held; a part asked for leaves the rest held, the
    // whole lets it all go and the pixels are there.
    uint32_t* row = held.hold_rows({0, 0, 40, 30});
    ASSERT_NE(row, nullptr);
    // The 40 values written here stand for all 30 rows, which is why pixel 39 of the last row is
    // expected to read 39 further down.
    for (int x = 0; x < 40; ++x)
        row[x] = static_cast<uint32_t>(x);
    EXPECT_EQ(held.state(), State::RowsAcross);
    // The returned surface is not used: the call is made for its effect on the state, as a 2 by 2
    // part must not end the holding.
    held.writable({3, 3, 5, 5});
    EXPECT_EQ(held.state(), State::RowsAcross);
    const Surface& pixels = held.writable({0, 0, 40, 30});
    EXPECT_EQ(held.state(), State::Plain);
    EXPECT_EQ(pixels.row(29)[39], 39u);

    // Rows down, narrow, with a glyph's coverage over them: kept, and laid on
    // in a copy that leaves the surface as it was.
    uint32_t* colours = held.hold_bands_down({0, 0, 40, 30});
    ASSERT_NE(colours, nullptr);
    // Here there is one colour for each of the 30 rows, not one for each column. Row 5 becomes
    // 0x000050.
    for (int y = 0; y < 30; ++y)
        colours[y] = 0x000010u * static_cast<uint32_t>(y);
    EXPECT_EQ(held.state(), State::RowsDown);
    const uint8_t coverage[4] = {255, 255, 255, 255};
    // The right and bottom edges are exclusive, so full coverage falls on columns 2 and 3 of rows
    // 4 and 5. That is why (3, 5) shows the text's colour below and (4, 5) still shows its row's.
    held.blend(2, 4, 4, 6, coverage, 2, 0x00FF0000);
    EXPECT_EQ(held.state(), State::TextOverRowsDown);
    std::vector<uint32_t> window(40 * 30, 0);
    held.copy_to({window.data(), 40, 30, 40}, {0, 0, 40, 30}, 0, 0);
    EXPECT_EQ(held.state(), State::TextOverRowsDown);
    EXPECT_EQ(window[5 * 40 + 3], 0x00FF0000u);
    EXPECT_EQ(window[5 * 40 + 4], 0x000050u);
    // Asking for the surface without a rectangle means all of it, so the rows and the text over
    // them become real pixels and the state goes back to Plain.
    EXPECT_EQ(held.writable().row(5)[3], 0x00FF0000u);
    EXPECT_EQ(held.state(), State::Plain);

    // Wide rows down (a turned caption's) narrowed by an edge line: text over
    // them is kept too, and the edge keeps what was drawn there.
    pn::raster::HeldSurface wide(made(300, 20));
    uint32_t* bands = wide.hold_bands_down({0, 0, 300, 20});
    ASSERT_NE(bands, nullptr);
    for (int y = 0; y < 20; ++y)
        bands[y] = 0x000100u * static_cast<uint32_t>(y);
    // The rectangle takes the left 60 columns over the full height, and the loop below writes
    // every pixel of it, so nothing depends on what stood there before.
    const Surface& edge = wide.writable({0, 0, 60, 20}, pn::raster::HeldSurface::Use::Overwrite);
    for (int y = 0; y < 20; ++y)
        std::fill_n(edge.row(y), 60, 0x00ABCDEFu);
    EXPECT_EQ(wide.state(), State::RowsDown);
    // The text lies at columns 100 and 101, clear of the edge, so it falls on rows that are still
    // held.
    wide.blend(100, 2, 102, 4, coverage, 2, 0x00FF0000);
    EXPECT_EQ(wide.state(), State::TextOverRowsDown);
    const Surface& all = wide.writable();
    // Three kinds of pixel have to come together here: the text's last one, the edge's last
    // column, and the far end of a held row, where 7 * 0x000100 gives 0x000700.
    EXPECT_EQ(all.row(3)[101], 0x00FF0000u);
    EXPECT_EQ(all.row(3)[59], 0x00ABCDEFu);
    EXPECT_EQ(all.row(7)[299], 0x000700u);
}

TEST(PixelMemory, AFreedBlockIsHandedOutAgainZeroed) {
    uint32_t* first = pn::raster::acquire_pixels(5000);
    ASSERT_NE(first, nullptr);
    // The block is made dirty before it goes back. Without this, the zero read later could be left
    // from the first acquire and would prove nothing.
    first[10] = 7;
    pn::raster::release_pixels(first, 5000);
    // The size is the same as the one released, and nothing is acquired in between that could take
    // the block first.
    uint32_t* second = pn::raster::acquire_pixels(5000);
    EXPECT_EQ(second, first) << "same size, same block";
    EXPECT_EQ(second[10], 0u);
    pn::raster::release_pixels(second, 5000);
}

TEST(PixelMemory, RefusesSizesItCannotHold) {
    EXPECT_EQ(pn::raster::acquire_pixels(0), nullptr);
    // One above the limit is the smallest count refused for being too large. SIZE_MAX checks that
    // the refusal comes before any size in bytes is worked out, as four times that count would
    // overflow.
    EXPECT_EQ(pn::raster::acquire_pixels(pn::raster::kMaxPixelCount + 1), nullptr);
    EXPECT_EQ(pn::raster::acquire_pixels(SIZE_MAX), nullptr);
}

} // namespace
