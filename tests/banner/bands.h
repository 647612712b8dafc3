// The bands of a gradient as the platform's recorder logged them: one solid fill
// per band, read back as rectangles and colours a test can compare whole.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include <platform/framework.h>

#include "recorder.h"

namespace test {

using pn::gdi::DrawingCall;
using pn::gdi::RecordedCall;

// Band i of a recorded gradient: its rectangle and colour.
struct Band {
    CRect rect;
    COLORREF colour;
    bool operator==(const Band& other) const { return rect == other.rect && colour == other.colour; }
};

inline std::vector<Band> BandsOf(const Recorder& recorder) {
    std::vector<Band> bands;
    for (const RecordedCall& call : recorder.calls_of(DrawingCall::FillSolidRect)) {
        bands.push_back({CRect(call.values[0], call.values[1], call.values[2], call.values[3]), call.colour});
    }
    return bands;
}

inline void PrintTo(const Band& band, std::ostream* out) {
    *out << "(" << band.rect.left << ", " << band.rect.top << ", " << band.rect.right << ", "
         << band.rect.bottom << ") #" << std::hex << band.colour << std::dec;
}

} // namespace test
