// Which display the process uses. The display object is never destroyed: windows
// owned by static objects may still give their surfaces back while the process
// ends, after any static display object would already be gone.
#include <algorithm>
#include <chrono>

#include "core/check.h"
#include "display/display.h"
#include "display/headless/headless_display.h"
#include "gdi/objects.h"

namespace pn::display {

namespace {
Display* g_current = nullptr;
bool g_chosen = false;
WaitSource* g_wait_source = nullptr;

const std::chrono::steady_clock::time_point g_clock_start = std::chrono::steady_clock::now();
} // namespace

Display& current() {
    if (!g_current) {
        g_current = new HeadlessDisplay();
        publish_screen(*g_current);
    }
    return *g_current;
}

void set_current(std::unique_ptr<Display> display) {
    PN_CHECK(display, "set_current needs a display; the headless screen is the default");
    delete g_current;
    g_current = display.release();
    g_chosen = true;
    publish_screen(*g_current);
}

void publish_screen(const Display& display) {
    // A program that declared density awareness sees the screen as it is; any
    // other sees 96 dots per inch and a screen of its own pixels, and the
    // window system shows its windows scaled.
    const int device = display.dots_per_inch();
    const bool aware = gdi::density_aware();
    const gdi::Scale scale{aware ? gdi::Scale::kLogicalDots : std::max(device, gdi::Scale::kLogicalDots)};
    const int seen = aware ? device : gdi::Scale::kLogicalDots;
    gdi::set_screen_caps(display.bits_per_pixel(), seen, seen);
    gdi::set_window_scale(scale);
    gdi::set_screen_size(scale.covering(display.screen_width() - 1) + 1,
                         scale.covering(display.screen_height() - 1) + 1);
}

void set_wait_source(WaitSource* source) {
    g_wait_source = source;
}

WaitSource* wait_source() {
    return g_wait_source;
}

bool chosen() {
    return g_chosen;
}

void mark_chosen() {
    g_chosen = true;
}

bool is_headless() {
    return headless() != nullptr;
}

HeadlessDisplay* headless() {
    return dynamic_cast<HeadlessDisplay*>(&current());
}

uint32_t now_ms() {
    const auto elapsed = std::chrono::steady_clock::now() - g_clock_start;
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

namespace {
std::string& entry_id() {
    static auto* id = new std::string;
    return *id;
}
} // namespace

void set_desktop_entry_id(std::string id) {
    entry_id() = std::move(id);
}

const std::string& desktop_entry_id() {
    return entry_id();
}

} // namespace pn::display
