// The drawing calls made on device contexts, as entries for tests that check
// where something was drawn without reading pixels. Values are the logical
// arguments as the caller passed them.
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
    Text,          // TextOutA and ExtTextOutA. values: x, y; text; colour: the text colour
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

// Tests see where something was drawn without reading pixels by installing an
// observer (tests/support/recorder.h); the product installs none, so every
// watched call pays one load and one test. Several observers may be installed
// at once, each watching every context or one.
class DrawingObserver {
public:
    virtual bool watches(HDC dc) const = 0;
    virtual void append(const RecordedCall& call) = 0;

protected:
    ~DrawingObserver() = default;
};

void install_observer(DrawingObserver& observer);
void remove_observer(DrawingObserver& observer);

// How many observers are installed; outside tests none, and every drawing call asks.
inline size_t live_observers = 0;
bool some_observer_watches(HDC dc);

// True when some observer would keep a call on this context; lets callers skip
// building an entry.
inline bool recording(HDC dc) {
    return live_observers != 0 && some_observer_watches(dc);
}
void record(const RecordedCall& call);

} // namespace pn::gdi
