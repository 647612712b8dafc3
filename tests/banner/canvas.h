// A small off-screen canvas for the drawing tests: a memory context with a 32-bit
// bitmap of its own, read back pixel by pixel, and the drawing calls made on it
// as the platform's recorder logged them.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include <PennoraWnd.h>
#include <platform/framework.h>

#include "recorder.h"

namespace banner_test {

using pn::gdi::DrawingCall;
using pn::gdi::RecordedCall;

class Canvas {
public:
    Canvas(int width, int height) : m_width(width), m_height(height) {
        m_dc.CreateCompatibleDC(nullptr);
        m_bitmap.Attach(::CreateBitmap(width, height, 1, 32, nullptr));
        m_old = m_dc.SelectObject(&m_bitmap);
    }
    ~Canvas() {
        m_dc.SelectObject(m_old);
        m_bitmap.DeleteObject();
        m_dc.DeleteDC();
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    CDC* dc() { return &m_dc; }
    CRect rect() const { return CRect(0, 0, m_width, m_height); }
    COLORREF pixel(int x, int y) { return m_dc.GetPixel(x, y); }
    void fill(COLORREF colour) { m_dc.FillSolidRect(0, 0, m_width, m_height, colour); }

private:
    int m_width;
    int m_height;
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_old = nullptr;
};

// Band i of a recorded gradient: its rectangle and colour.
struct Band {
    CRect rect;
    COLORREF colour;
    bool operator==(const Band& other) const { return rect == other.rect && colour == other.colour; }
};

inline std::vector<Band> BandsOf(const pn::gdi::Recorder& recorder) {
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

} // namespace banner_test
