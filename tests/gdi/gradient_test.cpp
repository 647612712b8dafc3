// The gradient module, loaded as the banner loads it: by name, through the
// platform's module loader.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <platform/gdi.h>
#include <platform/modules.h>

#include "canvas.h"
#include "recorder.h"

namespace {

using test::Canvas;
using test::pixel;

// Every test loads the module afresh and gives it back afterwards. The fatal checks in SetUp keep
// a test body from running with a null entry pointer, so the tests call m_fill without looking at
// it again.
class GradientModule : public testing::Test {
protected:
    void SetUp() override {
        m_module = LoadLibraryA("MSIMG32.DLL");
        ASSERT_NE(m_module, nullptr);
        // GetProcAddress returns an untyped function pointer, so nothing but this cast ties the
        // call to a signature; PFN_GRADIENTFILL has to agree with the module's entry in arguments
        // and calling convention.
        m_fill = reinterpret_cast<PFN_GRADIENTFILL>(GetProcAddress(m_module, "GradientFill"));
        ASSERT_NE(m_fill, nullptr);
    }
    void TearDown() override { FreeLibrary(m_module); }

    HMODULE m_module = nullptr;
    PFN_GRADIENTFILL m_fill = nullptr;
};

// A vertex channel has 16 bits with the colour in the high byte, so each 8-bit channel moves up by
// eight: 255 becomes 0xFF00 and 128 becomes 0x8000.
TRIVERTEX vertex(LONG x, LONG y, COLORREF colour) {
    return {x,
            y,
            static_cast<COLOR16>(GetRValue(colour) << 8),
            static_cast<COLOR16>(GetGValue(colour) << 8),
            static_cast<COLOR16>(GetBValue(colour) << 8),
            0};
}

TEST(GradientModuleLookup, IsFoundByNameAndAModuleWithoutTheEntryGivesNone) {
    for (const char* name : {"MSIMG32.DLL", "msimg32.dll", "msimg32"}) {
        HMODULE module = LoadLibraryA(name);
        EXPECT_NE(module, nullptr) << name;
        EXPECT_NE(GetProcAddress(module, "GradientFill"), nullptr) << name;
        FreeLibrary(module);
    }
    // Loading has to succeed here, so that the null lookup below can only come from the absent
    // entry and not from an absent module.
    HMODULE other = LoadLibraryA("PNGRADIENTLESS.DLL");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(GetProcAddress(other, "GradientFill"), nullptr);
    EXPECT_TRUE(FreeLibrary(other));
}

TEST_F(GradientModule, RunsFromTheSmallerCoordinateWhicheverCornersTheVerticesName) {
    const COLORREF a = RGB(255, 0, 16);
    const COLORREF b = RGB(0, 128, 240);
    struct Case {
        const char* name;
        POINT first;
        POINT second;
    };
    // The rectangle (1, 1)-(9, 7) named by each pair of opposite corners, in
    // both orders.
    const Case cases[] = {
        {"top left, bottom right", {1, 1}, {9, 7}},
        {"bottom right, top left", {9, 7}, {1, 1}},
        {"top right, bottom left", {9, 1}, {1, 7}},
        {"bottom left, top right", {1, 7}, {9, 1}},
    };
    // ULONG{} gives both modes one type, which the braced list needs to deduce its element type.
    for (const ULONG mode : {ULONG{GRADIENT_FILL_RECT_H}, ULONG{GRADIENT_FILL_RECT_V}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (mode == GRADIENT_FILL_RECT_H ? ", across" : ", down"));
            Canvas canvas(10, 8, RGB(1, 1, 1));
            // The colours stay with the vertices, a on the first and b on the second, while the
            // corners change from case to case.
            TRIVERTEX vertices[2] = {vertex(c.first.x, c.first.y, a), vertex(c.second.x, c.second.y, b)};
            GRADIENT_RECT mesh{0, 1};
            ASSERT_TRUE(m_fill(canvas.dc(), vertices, 2, &mesh, 1, mode));
            // Only the coordinate along the ramp decides which colour comes first. For "top right,
            // bottom left", across compares 9 < 1, so b starts at the left; down compares 1 < 7,
            // so a starts at the top.
            const bool first_starts =
                mode == GRADIENT_FILL_RECT_H ? c.first.x < c.second.x : c.first.y < c.second.y;
            const COLORREF start = first_starts ? a : b;
            const COLORREF end = first_starts ? b : a;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 10; ++x) {
                    // The right and bottom edges are outside the fill: (1, 1)-(9, 7) covers
                    // columns 1 to 8 and rows 1 to 6, which is where the last positions 8 and 6
                    // come from.
                    const bool inside = x >= 1 && x < 9 && y >= 1 && y < 7;
                    const int position = mode == GRADIENT_FILL_RECT_H ? x : y;
                    const int last = mode == GRADIENT_FILL_RECT_H ? 8 : 6;
                    // Every inner position but the first gets the end colour here, which is true
                    // only of the last one; the condition below therefore leaves the bands between
                    // uncompared.
                    const COLORREF expected = !inside ? RGB(1, 1, 1) : position == 1 ? start : end;
                    if (!inside || position == 1 || position == last) {
                        EXPECT_EQ(pixel(canvas, x, y), expected) << x << "," << y;
                    }
                }
            // Between the ends each channel moves one way only, and the cross
            // direction is constant.
            for (int step = 2; step <= (mode == GRADIENT_FILL_RECT_H ? 8 : 6); ++step) {
                const COLORREF before =
                    mode == GRADIENT_FILL_RECT_H ? pixel(canvas, step - 1, 3) : pixel(canvas, 3, step - 1);
                const COLORREF now =
                    mode == GRADIENT_FILL_RECT_H ? pixel(canvas, step, 3) : pixel(canvas, 3, step);
                // A step and the whole ramp must not differ in sign. Red falling from 255 to 0
                // makes the second factor -255, so a step of 0 or less passes and a rise gives a
                // negative product.
                EXPECT_GE((GetRValue(now) - GetRValue(before)) * (GetRValue(end) - GetRValue(start)), 0);
                EXPECT_GE((GetBValue(now) - GetBValue(before)) * (GetBValue(end) - GetBValue(start)), 0);
                // The first and last pixels of the band inside the rectangle are compared: rows 1
                // and 6 across, columns 1 and 8 down.
                EXPECT_EQ(mode == GRADIENT_FILL_RECT_H ? pixel(canvas, step, 1) : pixel(canvas, 1, step),
                          mode == GRADIENT_FILL_RECT_H ? pixel(canvas, step, 6) : pixel(canvas, 8, step));
            }
        }
    }
}

TEST_F(GradientModule, RampsOfEveryLengthStepEachChannelInSixteenSixteenFixedPoint) {
    // The vector ramps against the plain recurrence: lengths around their steps
    // of four and eight bands and past what is kept on the stack, random 16-bit
    // vertex colours (only the high byte counts), across and down.
    std::mt19937 random(53);
    const auto any = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<int> lengths = {1, 2, 3, 4, 5, 7, 8, 9, 11, 12, 15, 16, 17, 4095, 4096, 4097, 5000};
    for (int round = 0; round < 40; ++round)
        lengths.push_back(any(1, 3000));
    for (const int length : lengths) {
        const TRIVERTEX start{0,
                              0,
                              static_cast<COLOR16>(any(0, 0xFFFF)),
                              static_cast<COLOR16>(any(0, 0xFFFF)),
                              static_cast<COLOR16>(any(0, 0xFFFF)),
                              0};
        // Not const, unlike the start: the far corner is set again for each mode below, while the
        // colours stay, so both directions are held to the same expected ramp.
        TRIVERTEX end{length,
                      1,
                      static_cast<COLOR16>(any(0, 0xFFFF)),
                      static_cast<COLOR16>(any(0, 0xFFFF)),
                      static_cast<COLOR16>(any(0, 0xFFFF)),
                      0};
        const int from[3] = {start.Red >> 8, start.Green >> 8, start.Blue >> 8};
        const int to[3] = {end.Red >> 8, end.Green >> 8, end.Blue >> 8};
        std::vector<COLORREF> expected(static_cast<size_t>(length));
        int32_t value[3];
        int32_t step[3];
        for (int channel = 0; channel < 3; ++channel) {
            // The added 0x8000 is one half, so the shift by 16 rounds to nearest. From 0 to 10 in
            // 4 bands the step is 655360 / 3 = 218453, and the bands come out as 0, 3, 7 and 10.
            value[channel] = (from[channel] << 16) + 0x8000;
            // There are length - 1 steps between length bands, so a single band has to avoid a
            // division by zero. The division drops the fraction towards zero, and an
            // implementation that rounds the step otherwise can differ in some bands.
            step[channel] =
                length > 1 ? static_cast<int32_t>((int64_t{to[channel] - from[channel]} << 16) / (length - 1))
                           : 0;
        }
        for (int band = 0; band < length; ++band) {
            expected[static_cast<size_t>(band)] = RGB(value[0] >> 16, value[1] >> 16, value[2] >> 16);
            for (int channel = 0; channel < 3; ++channel)
                value[channel] += step[channel];
        }
        // This decides the case of one band, which takes the end colour although the loop gave it
        // the start. In longer ramps here the lost fractions add up to less than 5000 / 65536, too
        // little to move the last band off the end colour.
        expected.back() = RGB(to[0], to[1], to[2]);
        for (const ULONG mode : {ULONG{GRADIENT_FILL_RECT_H}, ULONG{GRADIENT_FILL_RECT_V}}) {
            SCOPED_TRACE(testing::Message()
                         << length << (mode == GRADIENT_FILL_RECT_H ? " across" : " down"));
            const bool across = mode == GRADIENT_FILL_RECT_H;
            // The canvas is one pixel thick and exactly as long as the ramp, so band numbers are
            // pixel coordinates.
            Canvas canvas(across ? length : 1, across ? 1 : length, RGB(1, 1, 1));
            end.x = across ? length : 1;
            end.y = across ? 1 : length;
            TRIVERTEX vertices[2] = {start, end};
            GRADIENT_RECT mesh{0, 1};
            ASSERT_TRUE(m_fill(canvas.dc(), vertices, 2, &mesh, 1, mode));
            for (int band = 0; band < length; ++band)
                ASSERT_EQ(pixel(canvas, across ? band : 0, across ? 0 : band),
                          expected[static_cast<size_t>(band)])
                    << band;
        }
    }
}

TEST_F(GradientModule, ABadCallReturnsFalseAndDrawsNothing) {
    Canvas canvas(4, 4, RGB(1, 1, 1));
    TRIVERTEX vertices[2] = {vertex(0, 0, RGB(255, 255, 255)), vertex(4, 4, 0)};
    GRADIENT_RECT good{0, 1};
    // With two vertices the valid indices are 0 and 1, so 2 is the first one past them.
    GRADIENT_RECT bad_index{0, 2};
    struct Case {
        const char* name;
        HDC dc;
        TRIVERTEX* vertices;
        ULONG vertex_count;
        void* mesh;
        ULONG mesh_count;
        ULONG mode;
    };
    // Each case spoils one argument of a call that is otherwise good. "One vertex" keeps the array
    // of two but passes a count of 1, so index 1 of the good mesh must be judged by the count.
    const Case cases[] = {
        {"index past the vertices", canvas.dc(), vertices, 2, &bad_index, 1, GRADIENT_FILL_RECT_H},
        {"one vertex", canvas.dc(), vertices, 1, &good, 1, GRADIENT_FILL_RECT_V},
        {"no mesh", canvas.dc(), vertices, 2, nullptr, 1, GRADIENT_FILL_RECT_H},
        {"no mesh elements", canvas.dc(), vertices, 2, &good, 0, GRADIENT_FILL_RECT_H},
        {"no vertices", canvas.dc(), nullptr, 2, &good, 1, GRADIENT_FILL_RECT_H},
        {"unknown mode", canvas.dc(), vertices, 2, &good, 1, 7},
        {"no context", nullptr, vertices, 2, &good, 1, GRADIENT_FILL_RECT_H},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(m_fill(c.dc, c.vertices, c.vertex_count, c.mesh, c.mesh_count, c.mode));
        // The first vertex puts white at this corner, so a ramp drawn from it would show against
        // the background.
        EXPECT_EQ(pixel(canvas, 0, 0), RGB(1, 1, 1));
    }
}

TEST_F(GradientModule, StaysInsideTheClipAndIsRecorded) {
    Canvas canvas(6, 1, RGB(1, 1, 1));
    // Leaves columns 2 and 3 open out of the six that the gradient spans.
    IntersectClipRect(canvas.dc(), 2, 0, 4, 1);
    TRIVERTEX vertices[2] = {vertex(0, 0, RGB(0, 0, 0)), vertex(6, 1, RGB(250, 250, 250))};
    GRADIENT_RECT mesh{0, 1};
    // The recorder has to exist before the fill for the call to be among those it returns.
    test::Recorder recorder(canvas.dc());
    ASSERT_TRUE(m_fill(canvas.dc(), vertices, 2, &mesh, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(pixel(canvas, 1, 0), RGB(1, 1, 1));
    // The ramp runs over the whole rectangle and is then cut: 250 over 5 steps is 50 a column, so
    // column 2 holds 100 and column 3 holds 150. A ramp begun at the clip's edge would put 0 here.
    EXPECT_EQ(pixel(canvas, 2, 0), RGB(100, 100, 100));
    EXPECT_EQ(pixel(canvas, 3, 0), RGB(150, 150, 150));
    EXPECT_EQ(pixel(canvas, 4, 0), RGB(1, 1, 1));
    const auto calls = recorder.calls_of(pn::gdi::DrawingCall::GradientFill);
    // Fatal, because the next line reads the first call.
    ASSERT_EQ(calls.size(), 1u);
    // The record holds the mode and then the rectangle as it was asked for, 0 to 6, not the part
    // left by the clip.
    EXPECT_EQ(calls[0].values, (std::vector<long>{GRADIENT_FILL_RECT_H, 0, 0, 6, 1}));
}

} // namespace
