// The headless screen: a virtual screen in memory with the same surfaces, events
// and clipboard as a real display, so that tests and tools run the whole window
// system without a desktop. Input comes from injection (platform/headless.h) into
// the same event queue that a real display fills from the desktop.
#pragma once

#include <deque>
#include <functional>

#include "display/common/surface_table.h"
#include "display/display.h"

namespace pn::display {

struct HeadlessSettings {
    int width = 1920;
    int height = 1080;
    int bits_per_pixel = 32;
    int dots_per_inch = kClassicDotsPerInch;
};

class HeadlessDisplay final : public Display {
public:
    explicit HeadlessDisplay(const HeadlessSettings& settings = {});

    const char* name() const override { return "headless"; }
    int screen_width() const override { return m_settings.width; }
    int screen_height() const override { return m_settings.height; }
    int bits_per_pixel() const override { return m_settings.bits_per_pixel; }
    int dots_per_inch() const override { return m_settings.dots_per_inch; }
    raster::IntRect work_area() const override;

    SurfaceId create_surface(const raster::IntRect& bounds, uintptr_t owner,
                             SurfaceKind kind = SurfaceKind::Window) override;
    void destroy_surface(SurfaceId surface) override;
    raster::Surface* pixels(SurfaceId surface) override;
    raster::IntRect bounds(SurfaceId surface) const override;
    bool move_surface(SurfaceId surface, int x, int y) override;
    bool resize_surface(SurfaceId surface, int width, int height) override;
    void set_visibility(SurfaceId surface, Visibility visibility) override;
    void restack(const std::vector<SurfaceId>& top_to_bottom) override;
    void activate(SurfaceId surface) override;
    void set_title(SurfaceId surface, std::string_view code_page_text) override;
    void set_icon(SurfaceId surface, const std::vector<uint32_t>& argb, int width, int height) override;
    void set_mouse_capture(bool captured) override { m_captured = captured; }
    void set_size_limits(SurfaceId surface, const SizeLimits& limits) override;
    void set_maximised(SurfaceId surface, bool maximised) override;
    void set_cursor(CursorShape shape) override { m_cursor = shape; }
    void present(SurfaceId surface, const std::vector<raster::IntRect>& dirty_rects) override;
    PumpResult pump_events(int timeout_ms, std::vector<Event>& out) override;
    std::string clipboard_text() override { return m_clipboard; }
    void set_clipboard_text(std::string_view code_page_text) override { m_clipboard = code_page_text; }
    // The headless screen keeps a selection as X does, so that what programs
    // do with it can be seen without a desktop.
    bool has_primary_selection() const override { return true; }
    std::string primary_selection_text() override { return m_primary; }
    void set_primary_selection_text(std::string_view code_page_text) override { m_primary = code_page_text; }

    // What injection and tools use.
    void configure(const HeadlessSettings& settings);
    const HeadlessSettings& settings() const { return m_settings; }
    // Queues an event as the desktop would deliver it: the time stamp, the
    // modifier state and, for mouse events, the surface under the pointer are
    // filled in here.
    void inject(Event event);
    void set_idle_handler(std::function<void()> handler) { m_idle_handler = std::move(handler); }
    void discard_input() { m_queue.clear(); }
    // An empty area: the whole screen.
    void set_work_area(const raster::IntRect& area) { m_work_area = area; }
    bool window_system_places_windows() const override { return !m_desktop_places_windows; }
    void set_desktop_places_windows(bool desktop) { m_desktop_places_windows = desktop; }
    // What the window system told the desktop about a surface.
    SizeLimits size_limits(SurfaceId surface) const;
    bool maximised(SurfaceId surface) const;
    CursorShape cursor() const { return m_cursor; }

    // The visible surfaces composed by Z-order over the desktop colour.
    std::vector<uint32_t> compose_screen() const;
    // The surface whose owner tag is `owner`; 0 when none.
    SurfaceId find_by_owner(uintptr_t owner) const;
    SurfaceId surface_at(int x, int y) const;
    // Topmost first.
    const std::vector<SurfaceId>& z_order() const { return m_z_order; }
    Visibility visibility(SurfaceId surface) const;
    std::string title(SurfaceId surface) const;
    SurfaceId active_surface() const { return m_active; }
    bool mouse_captured() const { return m_captured; }
    // How often present was called, and the union of everything presented since
    // the count was last reset: what a test reads to see that changes reach the screen.
    uint64_t present_count() const { return m_present_count; }
    raster::IntRect presented_area(SurfaceId surface) const;
    void reset_presented();
    uint8_t modifiers() const { return m_modifiers; }

    static constexpr uint32_t kDesktopColour = 0x008080; // 0x00RRGGBB: the classic teal

private:
    struct Record {
        SurfaceBuffer buffer;
        uintptr_t owner = 0;
        Visibility visibility = Visibility::Hidden;
        std::string title;
        std::vector<uint32_t> icon;
        int icon_width = 0;
        int icon_height = 0;
        raster::IntRect presented;
        SizeLimits limits;
        bool maximised = false;
    };

    HeadlessSettings m_settings;
    SurfaceTable<Record> m_surfaces;
    std::vector<SurfaceId> m_z_order; // topmost first
    SurfaceId m_active = 0;
    bool m_captured = false;
    uint8_t m_modifiers = 0;
    std::deque<Event> m_queue;
    std::function<void()> m_idle_handler;
    int m_idle_depth = 0;
    std::string m_clipboard;
    std::string m_primary;
    uint64_t m_present_count = 0;
    raster::IntRect m_work_area{};
    bool m_desktop_places_windows = false;
    CursorShape m_cursor = CursorShape::Arrow;
};

// The headless screen when it is the current display, else nullptr.
HeadlessDisplay* headless();

} // namespace pn::display
