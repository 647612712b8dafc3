// The desktop display over SDL2: each top-level surface is an undecorated SDL
// window (the platform draws its own frame) whose place and size are kept equal
// to the surface's in both directions; changed areas go to the screen through
// the window's framebuffer; SDL's events become the seam's events.
#pragma once

#include <SDL.h>

#include <deque>
#include <string>

#include "display/common/surface_table.h"
#include "display/display.h"

namespace pn::display::sdl {

// Text from another program (the clipboard, the selection), as much of it as
// one paste takes: at most kLargestForeignText bytes, ending on a whole character.
std::string_view bounded_foreign_utf8(std::string_view utf8);

class SdlDisplay final : public Display {
public:
    // Opens SDL's video; on failure returns nullptr and says why, naming the
    // display variables it looked at.
    static std::unique_ptr<SdlDisplay> open(std::string& failure);
    ~SdlDisplay() override;

    const char* name() const override { return m_driver.c_str(); }
    int screen_width() const override { return m_screen_width; }
    int screen_height() const override { return m_screen_height; }
    int bits_per_pixel() const override { return m_bits_per_pixel; }
    int dots_per_inch() const override { return m_dots_per_inch; }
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
    void set_icons(SurfaceId surface, const std::vector<IconImage>& images) override;
    void set_owner(SurfaceId surface, SurfaceId owner) override;
    void set_mouse_capture(bool captured) override;
    void set_size_limits(SurfaceId surface, const SizeLimits& limits) override;
    void set_maximised(SurfaceId surface, bool maximised) override;
    void set_cursor(CursorShape shape) override;
    bool desktop_places_maximised() const override;
    void present(SurfaceId surface, const std::vector<raster::IntRect>& dirty_rects) override;
    PumpResult pump_events(int timeout_ms, std::vector<Event>& out) override;
    std::string clipboard_text() override;
    void set_clipboard_text(std::string_view code_page_text) override;
    bool has_primary_selection() const override;
    std::string primary_selection_text() override;
    void set_primary_selection_text(std::string_view code_page_text) override;

    // The SDL window of a surface, for tests; nullptr when none.
    SDL_Window* window_of(SurfaceId surface) const;

private:
    SdlDisplay() = default;

    // A place asked of the desktop, and when.
    struct Request {
        int a = 0;
        int b = 0;
        uint32_t ticks = 0;
    };
    struct Window {
        SurfaceBuffer buffer;
        SDL_Window* window = nullptr;
        SurfaceKind kind = SurfaceKind::Window;
        Visibility visibility = Visibility::Hidden;
        bool resizable = false;
        bool maximised = false; // as the window system last said
        // Places asked of the desktop whose echoes may still come: an echo is
        // no news, and a stale one must not undo a later request.
        std::deque<Request> requested_places;
    };
    static constexpr uint32_t kEchoWindowMs = 500;
    // How long a window manager gets to map a window the desktop shows: long
    // enough for a loaded machine, short enough that a frozen program is noticed.
    static constexpr int kMapWaitMs = 2000;
    static void note_request(std::deque<Request>& requests, int a, int b);
    static bool is_echo(std::deque<Request>& requests, int a, int b);
    Window* find_by_window_id(uint32_t window_id, SurfaceId& surface);
    void translate(const SDL_Event& event, std::vector<Event>& out);
    void present_whole(Window& window);
    void report_focus(std::vector<Event>& out);
    // pump_events's wait while a wait source is set: the desktop's input and the
    // source's descriptors at once. True when `sdl` holds an event.
    bool wait_with(WaitSource& source, int timeout_ms, SDL_Event& sdl);
    void present_rects_of(Window& window, const std::vector<raster::IntRect>& dirty_rects);

    std::string m_driver;
    int m_screen_width = 0;
    int m_screen_height = 0;
    int m_bits_per_pixel = 32;
    int m_dots_per_inch = 96;
    SurfaceTable<Window> m_windows;
    SurfaceId m_reported_focus = 0;
    bool m_captured = false;
    CursorShape m_cursor = CursorShape::Arrow;
    SDL_Cursor* m_cursors[11] = {};
};

} // namespace pn::display::sdl
