// The desktop display on a Wayland compositor. Each top-level surface is a
// wl_surface: an ordinary window an xdg_toplevel whose decoration is the frame
// the window system draws itself, a pop-up an xdg_popup of the surface it serves,
// holding the pointer and keyboard while it is open. The compositor places
// toplevels itself and never says where; the window system's screen
// coordinates stay its own, and each surface's pointer input is reported at its
// own bounds in them, so the two always agree about what was pressed. Pixels go
// to the compositor through two shared-memory buffers a surface, each brought up
// to date with what changed since it was last shown. Where the compositor asks
// for a scale that is not a whole number, the buffers hold the window system's
// pixels one for one and a viewport gives the surface its size in the
// compositor's units, which the compositor shows at that scale unresampled.
#pragma once

#include <wayland-client.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/common/surface_table.h"
#include "display/display.h"

struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;
struct xdg_popup;
struct zxdg_decoration_manager_v1;
struct zxdg_toplevel_decoration_v1;
struct zwp_text_input_manager_v3;
struct zwp_text_input_v3;
struct wp_viewporter;
struct wp_viewport;
struct wp_fractional_scale_manager_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

namespace pn::display::wayland {

class WaylandDisplay final : public Display {
public:
    // Connects to the compositor of WAYLAND_DISPLAY; nullptr and the reason when
    // there is none or it lacks what the display needs.
    static std::unique_ptr<WaylandDisplay> open(std::string& failure);
    ~WaylandDisplay() override;

    const char* name() const override { return "wayland"; }
    int screen_width() const override { return m_screen_width; }
    int screen_height() const override { return m_screen_height; }
    int bits_per_pixel() const override { return 32; }
    int dots_per_inch() const override;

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
    void present(SurfaceId surface, const std::vector<raster::IntRect>& dirty_rects) override;
    PumpResult pump_events(int timeout_ms, std::vector<Event>& out) override;
    std::string clipboard_text() override;
    void set_clipboard_text(std::string_view code_page_text) override;
    bool start_move(SurfaceId surface) override;
    bool start_resize(SurfaceId surface, ResizeEdge edge) override;
    void set_size_limits(SurfaceId surface, const SizeLimits& limits) override;
    void set_maximised(SurfaceId surface, bool maximised) override;
    void set_cursor(CursorShape shape) override;
    // The compositor sizes a maximised toplevel to the output less its panels,
    // which a client cannot learn beforehand.
    bool desktop_places_maximised() const override { return true; }
    // A toplevel moves only by xdg_toplevel.move, from a button's press.
    bool window_system_places_windows() const override { return false; }

    // Wayland's callbacks reach the display through these; they are public only
    // for the listener tables.
    struct Shm {
        wl_buffer* buffer = nullptr;
        uint32_t* data = nullptr;
        size_t bytes = 0;
        int width = 0;
        int height = 0;
        bool busy = false;
        // What changed on the surface since this buffer last showed it.
        std::vector<raster::IntRect> stale;
    };
    struct Native {
        WaylandDisplay* display = nullptr;
        SurfaceId id = 0;
        SurfaceKind kind = SurfaceKind::Window;
        Visibility visibility = Visibility::Hidden;
        wl_surface* surface = nullptr;
        xdg_surface* xdg = nullptr;
        xdg_toplevel* toplevel = nullptr;
        xdg_popup* popup = nullptr;
        zxdg_toplevel_decoration_v1* decoration = nullptr;
        wp_viewport* viewport = nullptr; // at a scale that is not a whole number
        int destination_width = 0;       // the viewport's, as last set
        int destination_height = 0;
        bool configured = false;
        bool limited = false; // limits set by the window system; else fixed at its size
        SizeLimits limits;
        bool maximised = false; // as the window system last said or heard
        // What the toplevel's configure proposes, applied at the surface's configure.
        int proposed_width = 0;
        int proposed_height = 0;
        bool proposed_maximised = false;
        std::array<Shm, 2> shm;
        // Changed since the last commit, waiting for a configure or a free buffer.
        std::vector<raster::IntRect> pending;
        std::string title;      // UTF-8
        SurfaceId parent = 0;   // a pop-up's
        SurfaceId owner = 0;    // an owned window's, whose toplevel is its parent
        raster::IntRect placed; // a pop-up's bounds as last asked of the compositor
    };
    struct Output {
        WaylandDisplay* display = nullptr;
        wl_output* output = nullptr;
        zxdg_output_v1* xdg = nullptr;
        int mode_width = 0; // pixels
        int mode_height = 0;
        int logical_width = 0; // the compositor's units
        int logical_height = 0;
    };
    struct Offer {
        wl_data_offer* offer = nullptr;
        std::vector<std::string> types;
    };

    void on_global(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    void on_configure(Native& native, uint32_t serial);
    void on_popup_configure(Native& native, int32_t x, int32_t y);
    void on_popup_done(Native& native);
    void on_close(Native& native);
    void on_toplevel_configure(Native& native, int32_t width, int32_t height, wl_array* states);
    void on_buffer_release(wl_buffer* buffer);
    void on_seat_capabilities(uint32_t capabilities);
    void on_pointer_enter(uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
    void on_pointer_leave(wl_surface* surface);
    void on_pointer_motion(wl_fixed_t x, wl_fixed_t y);
    void on_pointer_button(uint32_t serial, uint32_t button, uint32_t state);
    void on_pointer_axis(uint32_t axis, wl_fixed_t value);
    void on_pointer_discrete(uint32_t axis, int32_t notches);
    void on_pointer_frame();
    void on_keymap(uint32_t format, int32_t fd, uint32_t size);
    void on_keyboard_enter(uint32_t serial, wl_surface* surface);
    void on_keyboard_leave(wl_surface* surface);
    void on_key(uint32_t serial, uint32_t key, uint32_t state);
    void on_modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
    void on_repeat_info(int32_t rate, int32_t delay);
    void on_data_offer(wl_data_offer* offer);
    void on_offer_type(wl_data_offer* offer, const char* type);
    void on_selection(wl_data_offer* offer);
    void on_drag_offer(wl_data_offer* offer);
    void on_source_send(wl_data_source* source, const char* type, int32_t fd);
    void on_source_cancelled(wl_data_source* source);
    void on_output_scale(int32_t factor);
    void on_preferred_scale(uint32_t scale);
    void on_text_input_enter();
    void on_text_input_leave();
    void on_text_input_commit(const char* text);
    void on_text_input_done();
    void on_output_mode(Output& output, uint32_t flags, int32_t width, int32_t height);
    void on_output_logical_size(Output& output, int32_t width, int32_t height);

private:
    WaylandDisplay() = default;

    struct Record {
        SurfaceBuffer buffer;
        std::unique_ptr<Native> native;
    };

    Record* record_of(wl_surface* surface, SurfaceId& id);
    void show(Record& record);
    void hide(Record& record);
    void hide_popups_above(SurfaceId popup);
    SurfaceId popup_parent() const;
    // A pop-up already shown moves by reposition, which older compositors lack.
    enum class Placing : uint8_t { First, Again };
    void place_popup(Record& record, Placing placing);
    void flush(Record& record);
    bool make_buffer(Shm& shm, int width, int height);
    void drop_buffers(Native& native);
    void emit(Event event);
    enum class KeyAction : uint8_t { Press, Release, Repeat };
    void emit_key(uint32_t key, KeyAction action);
    void emit_text(std::string_view utf8);
    void load_compose_table();
    void reset_compose();
    void report_focus();
    void release_keys();
    int repeat_wait_ms() const;
    void run_repeats();
    bool read_and_dispatch(int wait_ms);
    void apply_cursor();
    void apply_limits(Record& record);
    void apply_owner(Native& native);
    uint8_t modifiers() const;
    // The window system's pixels in the compositor's units and back, at the
    // scale the display was opened with: every size and place goes through
    // these. A whole scale divides exactly where the window system's sizes are
    // multiples of it, and rounds down elsewhere as the buffers round up.
    enum class Round : uint8_t { Down, Up, Nearest };
    int to_units(int pixels, Round round) const;
    int to_pixels(int units) const;
    int units_of_size(int pixels) const;
    int pointer_pixels(double units) const;
    int cursor_scale() const;
    void choose_scale();
    void describe_output(Output& output);
    void forget_offers();

    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_compositor* m_compositor = nullptr;
    uint32_t m_compositor_version = 0;
    wl_shm* m_shm = nullptr;
    xdg_wm_base* m_wm_base = nullptr;
    uint32_t m_wm_base_version = 0;
    zxdg_decoration_manager_v1* m_decorations = nullptr;
    wl_seat* m_seat = nullptr;
    wl_pointer* m_pointer = nullptr;
    wl_keyboard* m_keyboard = nullptr;
    wl_data_device_manager* m_data_manager = nullptr;
    wl_data_device* m_data_device = nullptr;
    wp_viewporter* m_viewporter = nullptr;
    wp_fractional_scale_manager_v1* m_fractional_manager = nullptr;
    zwp_text_input_manager_v3* m_text_input_manager = nullptr;
    zwp_text_input_v3* m_text_input = nullptr;
    std::string m_text_commit; // UTF-8 that an input method committed, applied at its done
    zxdg_output_manager_v1* m_output_manager = nullptr;
    std::vector<std::unique_ptr<Output>> m_outputs;

    wl_cursor_theme* m_cursor_theme = nullptr;
    wl_surface* m_cursor_surface = nullptr;
    CursorShape m_cursor_shape = CursorShape::Arrow;
    uint32_t m_enter_serial = 0; // the pointer's newest enter, which a cursor is set with

    xkb_context* m_xkb = nullptr;
    xkb_keymap* m_keymap = nullptr;
    xkb_state* m_xkb_state = nullptr;
    // Dead keys and compose sequences, by the locale's table (or the user's,
    // as libxkbcommon finds it); none where the locale has none.
    xkb_compose_table* m_compose_table = nullptr;
    xkb_compose_state* m_compose = nullptr;
    bool m_compose_tried = false;

    int m_screen_width = 0;
    int m_screen_height = 0;
    // The scale in 120ths, as the compositor names a fractional one: the
    // densest output's whole scale, or the one the compositor prefers for
    // the surfaces where it says so.
    uint32_t m_scale = kWholeScale;
    static constexpr uint32_t kWholeScale = 120;
    int m_output_scale = 1;
    uint32_t m_preferred_scale = 0; // 0 until the compositor says
    int m_buffer_scale = 1;         // the surfaces' buffer scale: 1 with viewports
    bool m_viewports = false;       // the scale is not a whole number

    SurfaceTable<Record> m_surfaces;
    std::vector<SurfaceId> m_popups; // shown pop-ups, the newest last
    std::vector<Event> m_queue;

    // Input.
    SurfaceId m_pointer_surface = 0;
    double m_pointer_x = 0; // surface-local, compositor units
    double m_pointer_y = 0;
    double m_wheel = 0; // compositor units of the vertical axis not yet reported
    int m_wheel_notches = 0;
    bool m_wheel_discrete = false;
    uint32_t m_serial = 0;       // the newest input event's, for the selection and grabs
    uint32_t m_press_serial = 0; // the newest button press's, for moves
    SurfaceId m_press_surface = 0;
    SurfaceId m_keyboard_surface = 0;
    SurfaceId m_reported_focus = 0;
    std::vector<uint32_t> m_keys_down; // evdev codes
    int32_t m_repeat_rate = 25;
    int32_t m_repeat_delay = 600;
    uint32_t m_repeat_key = 0;
    uint32_t m_repeat_next_ms = 0;

    // The clipboard.
    std::map<wl_data_offer*, Offer> m_offers;
    wl_data_offer* m_selection = nullptr;
    wl_data_source* m_source = nullptr;
    std::string m_clipboard; // UTF-8, while m_source is ours

    int m_signal_pipe[2] = {-1, -1};
    bool m_lost = false; // the connection to the compositor broke
};

} // namespace pn::display::wayland
