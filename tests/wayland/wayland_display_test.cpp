// The Wayland display at the seam, in this process, against a private weston:
// what the window system asks of it reaches the compositor, and what the
// compositor decides comes back as the seam's events.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <memory>
#include <optional>
#include <vector>

#include "display/wayland/wayland_display.h"
#include "weston.h"

namespace {

using namespace pn::display;
using pn::display::wayland::WaylandDisplay;

class WaylandSeam : public ::testing::Test {
protected:
    // weston on its X11 back end (for input) or headless, and the display on it.
    void start(bool with_input) {
        alarm(60);
        if (with_input) {
            m_x = std::make_unique<test::Xvfb>(1100, 800);
            ASSERT_FALSE(m_x->display().empty());
            xdotool({"mousemove", "1090", "790"}); // weston follows the pointer from its entry
        }
        m_weston = std::make_unique<test::Weston>(1024, 768, 1, m_x.get());
        ASSERT_TRUE(m_weston->running()) << "weston did not start";
        setenv("XDG_RUNTIME_DIR", m_weston->runtime().c_str(), 1);
        setenv("WAYLAND_DISPLAY", m_weston->socket().c_str(), 1);
        std::string failure;
        m_display = WaylandDisplay::open(failure);
        ASSERT_NE(m_display, nullptr) << failure;
    }
    void TearDown() override {
        if (m_display)
            for (SurfaceId id : m_surfaces)
                m_display->destroy_surface(id);
        m_display.reset();
    }

    void xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        EXPECT_EQ(m_x->run(args), 0) << args[1];
    }

    SurfaceId show(pn::raster::IntRect bounds, uint32_t colour) {
        const SurfaceId id = m_display->create_surface(bounds, 0);
        EXPECT_NE(id, 0u);
        m_surfaces.push_back(id);
        fill(id, {0, 0, bounds.width(), bounds.height()}, colour);
        m_display->set_visibility(id, Visibility::Shown);
        m_display->present(id, {{0, 0, bounds.width(), bounds.height()}});
        return id;
    }
    void fill(SurfaceId id, pn::raster::IntRect area, uint32_t colour) {
        pn::raster::Surface* surface = m_display->pixels(id);
        for (int row = area.top; row < area.bottom; ++row)
            std::fill(surface->row(row) + area.left, surface->row(row) + area.right, colour);
    }
    test::Picture picture_of(SurfaceId id) {
        const pn::raster::Surface* surface = m_display->pixels(id);
        test::Picture picture;
        picture.width = surface->width;
        picture.height = surface->height;
        for (int row = 0; row < surface->height; ++row)
            picture.pixels.insert(picture.pixels.end(), surface->row(row),
                                  surface->row(row) + surface->width);
        return picture;
    }
    // Pumps for a while, keeping what arrives.
    void pump(int milliseconds) {
        const uint32_t until = now_ms() + static_cast<uint32_t>(milliseconds);
        while (now_ms() < until)
            m_display->pump_events(10, m_events);
    }
    // Pumps (five seconds at most) until the output shows the surface's pixels
    // somewhere; where.
    std::optional<std::pair<int, int>> on_screen(SurfaceId id) {
        const test::Picture expected = picture_of(id);
        for (int tries = 0; tries < 50; ++tries) {
            pump(50);
            if (auto found = m_weston->screenshot().find(expected))
                return found;
        }
        return std::nullopt;
    }
    const Event* find_event(EventType type) {
        for (const Event& event : m_events)
            if (event.type == type)
                return &event;
        return nullptr;
    }
    // Puts the pointer on (x, y) of the output and pumps until the surface
    // under it heard of its arrival. A motion that comes just after a window
    // first shows can reach no surface (weston 14) and neither would a press
    // after it: the pointer moves again until one reaches the surface.
    bool point_at(SurfaceId id, int x, int y) {
        for (int tries = 0; tries < 20; ++tries) {
            xdotool({"mousemove", std::to_string(x - tries % 2), std::to_string(y - tries % 2)});
            pump(100);
            for (const Event& event : m_events)
                if (event.type == EventType::MouseMove && event.surface == id) {
                    xdotool({"mousemove", std::to_string(x), std::to_string(y)});
                    return true;
                }
        }
        return false;
    }
    // Pumps (five seconds at most) until an event of that type arrives.
    const Event* wait_for(EventType type) {
        for (int tries = 0; tries < 100 && !find_event(type); ++tries)
            pump(50);
        return find_event(type);
    }

    std::unique_ptr<test::Xvfb> m_x;
    std::unique_ptr<test::Weston> m_weston;
    std::unique_ptr<WaylandDisplay> m_display;
    std::vector<SurfaceId> m_surfaces;
    std::vector<Event> m_events;
};

// Each present copies only what changed, into whichever of the surface's two
// buffers the compositor gave back: what a buffer missed while the other was
// shown must reach it too, or an older picture comes back.
TEST_F(WaylandSeam, PresentsOfChangedAreasAlternatingBuffersShowThePixelsAsTheyAre) {
    start(false);
    const SurfaceId id = show({0, 0, 120, 90}, 0x00C00000);
    ASSERT_TRUE(on_screen(id));
    const uint32_t colours[] = {0x000000C0, 0x0000C000, 0x00C0C000, 0x00C000C0, 0x0000C0C0};
    for (int step = 0; step < 5; ++step) {
        const pn::raster::IntRect area{10 + step * 20, 10 + step * 10, 30 + step * 20, 40 + step * 10};
        fill(id, area, colours[step]);
        m_display->present(id, {area});
        pump(30);
    }
    // The compositor repaints only what changed; a window over it and gone
    // again has it repaint the whole surface from the buffer shown last.
    const SurfaceId cover = show({0, 0, 1024, 736}, 0);
    pump(200);
    m_display->destroy_surface(cover);
    std::erase(m_surfaces, cover);
    EXPECT_TRUE(on_screen(id)) << "the output does not show the surface's pixels after the changes";
}

// The window system's maximise reaches the compositor, which answers with the
// size it gives a maximised window: the whole output but its panel.
TEST_F(WaylandSeam, MaximisingAsksTheCompositorWhichGivesItsSize) {
    start(false);
    const SurfaceId id = show({0, 0, 200, 150}, 0x00808080);
    ASSERT_TRUE(on_screen(id));
    m_display->set_size_limits(id, SizeLimits{100, 80, 4000, 4000});
    m_display->set_maximised(id, true);
    const Event* resized = wait_for(EventType::Resized);
    ASSERT_NE(resized, nullptr) << "the compositor's size for the maximised window did not come";
    EXPECT_EQ(resized->surface, id);
    EXPECT_EQ(resized->width, 1024);
    EXPECT_GT(resized->height, 600);
    EXPECT_LT(resized->height, 768);
    EXPECT_EQ(find_event(EventType::Maximised), nullptr)
        << "the window system's own maximise came back as news";
}

// A press on a sizing border hands the drag to the compositor, whose sizes come
// back as the desktop's resizes.
TEST_F(WaylandSeam, ADragOnASizingBorderIsTheCompositorsResize) {
    start(true);
    const SurfaceId id = show({0, 0, 200, 150}, 0x00406080);
    m_display->set_size_limits(id, SizeLimits{100, 80, 4000, 4000});
    const auto at = on_screen(id);
    ASSERT_TRUE(at);
    const int x = at->first + 198, y = at->second + 148;
    ASSERT_TRUE(point_at(id, x, y)) << "the pointer never reached the window";
    xdotool({"mousedown", "1"});
    ASSERT_NE(wait_for(EventType::MouseDown), nullptr);
    ASSERT_TRUE(m_display->start_resize(id, pn::display::Display::ResizeEdge::BottomRight));
    pump(100);
    for (int step = 1; step <= 5; ++step) {
        xdotool({"mousemove", std::to_string(x + step * 20), std::to_string(y + step * 10)});
        pump(50);
    }
    xdotool({"mouseup", "1"});
    pump(200);
    const Event* last = nullptr;
    for (const Event& event : m_events)
        if (event.type == EventType::Resized)
            last = &event;
    ASSERT_NE(last, nullptr) << "no resize came back";
    EXPECT_EQ(last->width, 300) << "the drag's 100 pixels";
    EXPECT_EQ(last->height, 200) << "the drag's 50 pixels";
}

// An owned window (a dialog) is its owner's child to the compositor, which
// keeps it above the owner when the user clicks the owner. The same windows
// without an owner show that the click does raise what it lands on.
TEST_F(WaylandSeam, AnOwnedWindowStaysAboveItsOwnerWhenTheOwnerIsClicked) {
    start(true);
    for (const bool owned : {true, false}) {
        SCOPED_TRACE(owned ? "owned" : "not owned");
        // Nearly the whole output, so that the dialog lies on it wherever the
        // compositor puts either.
        xdotool({"mousemove", "1000", "10"}); // weston draws its pointer into its pictures
        const SurfaceId owner = show({0, 0, 1000, 700}, 0x00808080);
        const auto owner_at = on_screen(owner);
        ASSERT_TRUE(owner_at);
        const SurfaceId dialog = m_display->create_surface({0, 0, 160, 100}, 0);
        ASSERT_NE(dialog, 0u);
        m_surfaces.push_back(dialog);
        fill(dialog, {0, 0, 160, 100}, 0x00C02020);
        if (owned)
            m_display->set_owner(dialog, owner);
        m_display->set_visibility(dialog, Visibility::Shown);
        m_display->present(dialog, {{0, 0, 160, 100}});
        const auto at = on_screen(dialog);
        ASSERT_TRUE(at) << "the dialog did not show";
        // A corner of the owner away from the dialog.
        const int x = owner_at->first + (at->first - owner_at->first > 420 ? 20 : 980);
        const int y = owner_at->second + (at->second - owner_at->second > 300 ? 20 : 680);
        xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
        ASSERT_NE(wait_for(EventType::MouseUp), nullptr) << "the click did not reach the owner";
        pump(300);
        const bool above = m_weston->screenshot().find(picture_of(dialog)).has_value();
        EXPECT_EQ(above, owned);
        for (const SurfaceId id : {dialog, owner}) {
            m_display->destroy_surface(id);
            std::erase(m_surfaces, id);
        }
        m_events.clear();
        pump(100);
    }
}

// The limits reach the compositor in its units, as the toplevel's next state:
// a window of fixed size says so with equal limits, and a largest size below
// the smallest is taken as the smallest.
struct LimitsCase {
    const char* what;
    SizeLimits limits;
    const char* min;
    const char* max;
};

const LimitsCase limits_cases[] = {
    {"resizable", {100, 80, 4000, 3000}, "set_min_size(100, 80)", "set_max_size(4000, 3000)"},
    {"fixed", {200, 150, 200, 150}, "set_min_size(200, 150)", "set_max_size(200, 150)"},
    {"largest below smallest", {300, 250, 120, 90}, "set_min_size(300, 250)", "set_max_size(300, 250)"},
};

TEST_F(WaylandSeam, SizeLimitsReachTheCompositorWithTheToplevelsNextState) {
    start(false);
    const SurfaceId id = show({0, 0, 200, 150}, 0x00306090);
    ASSERT_TRUE(on_screen(id));
    for (const LimitsCase& c : limits_cases) {
        SCOPED_TRACE(c.what);
        const std::string file = m_weston->runtime() + "/proto" + std::to_string(&c - limits_cases) + ".log";
        const pid_t watcher = m_weston->watch_protocol(file);
        ASSERT_GT(watcher, 0);
        m_display->set_size_limits(id, c.limits);
        pump(200);
        test::stop_process(watcher, std::chrono::seconds(2));
        std::ifstream in(file);
        const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const size_t min = log.find(c.min), max = log.find(c.max);
        ASSERT_NE(min, std::string::npos) << log;
        ASSERT_NE(max, std::string::npos) << log;
        // Double-buffered: nothing of it holds before the surface's commit.
        EXPECT_NE(log.find(".commit()", std::max(min, max)), std::string::npos)
            << "the limits wait for the next picture";
    }
}

} // namespace
