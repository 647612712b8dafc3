// A log of the drawing calls made on device contexts, for tests that check
// where something was drawn without reading pixels. While a Recorder exists,
// the calls it watches append an entry; values are the logical arguments as the
// caller passed them.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <platform/wintypes.h>

namespace pn::gdi {

enum class DrawingCall {
    FillSolidRect, // values: left, top, right, bottom; colour
    FillRect,      // values: left, top, right, bottom; handle: the brush
    Rectangle,     // values: left, top, right, bottom
    MoveTo,        // values: x, y
    LineTo,        // values: x, y; colour: the pen's
    TextOut,       // values: x, y; text; colour: the text colour
    DrawIcon,      // values: x, y, width, height; handle: the icon
    BitBlt,        // values: x, y, width, height, source x, source y, raster code; handle: the source DC
    GradientFill,  // values: mode, then x, y of every vertex; vertices: the records
    PatBlt,        // values: x, y, width, height, raster code
};

struct RecordedCall {
    DrawingCall call = DrawingCall::FillSolidRect;
    HDC dc = nullptr;
    std::vector<long> values;
    COLORREF colour = 0;
    std::string text;
    void* handle = nullptr;
    std::vector<TRIVERTEX> vertices;
};

inline RecordedCall recorded(DrawingCall call, HDC dc, std::vector<long> values, COLORREF colour = 0,
                             void* handle = nullptr) {
    RecordedCall entry;
    entry.call = call;
    entry.dc = dc;
    entry.values = std::move(values);
    entry.colour = colour;
    entry.handle = handle;
    return entry;
}

class Recorder {
public:
    // Records the calls on every context, including those made and deleted
    // while it records (a paint's memory context).
    Recorder();
    // Records the calls on one context only.
    explicit Recorder(HDC dc);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    const std::vector<RecordedCall>& calls() const { return m_calls; }
    std::vector<RecordedCall> calls_of(DrawingCall call) const;
    void clear() { m_calls.clear(); }

    void append(const RecordedCall& call);
    bool watches(HDC dc) const { return !m_dc || m_dc == dc; }

private:
    HDC m_dc = nullptr;
    std::vector<RecordedCall> m_calls;
};

// How many recorders exist; outside tests none, and every drawing call asks.
inline size_t live_recorders = 0;
bool some_recorder_watches(HDC dc);

// True when some recorder would keep a call on this context; lets callers skip
// building an entry.
inline bool recording(HDC dc) {
    return live_recorders != 0 && some_recorder_watches(dc);
}
void record(const RecordedCall& call);

} // namespace pn::gdi
