#include "display/wayland/wayland_display.h"

#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "display/common/quit_signals.h"
#include "display/wayland/wayland_keys.h"
#include "display/wayland/wayland_open.h"
#include "fractional-scale-v1-client-protocol.h"
#include "text-input-unstable-v3-client-protocol.h"
#include "text/utf8.h"
#include "viewporter-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace pn::display::wayland {

namespace {

// What the compositor sends is outside input: a keymap or a clipboard larger
// than this is refused rather than mapped or read.
constexpr uint32_t kMaxKeymapBytes = 1u << 20;
// How long a clipboard transfer with another program may take before it is
// given up, either way.
constexpr int kTransferMs = 1000;
// Where a press that the compositor took to close the pop-ups is reported:
// beyond every surface, as a click elsewhere on the desktop is.
constexpr int kElsewhere = -1000000;

template <typename... Args> void ignore(void*, Args...) {}

// SIGINT and SIGTERM end up as a byte on this pipe, which the event wait
// watches beside the compositor's connection.
int g_signal_write = -1;
QuitSignals g_quit_signals;

void on_signal(int) {
    const int saved = errno;
    const char byte = 'q';
    (void)!write(g_signal_write, &byte, 1);
    errno = saved;
}

void install_signals(int write_end) {
    g_signal_write = write_end;
    g_quit_signals.take(on_signal);
}

void remove_signals() {
    g_quit_signals.give_back();
    g_signal_write = -1;
}

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(name) + "=\"" + value + "\"" : std::string(name) + " is not set";
}

WaylandDisplay* display_of(void* data) {
    return static_cast<WaylandDisplay*>(data);
}

WaylandDisplay::Output& output_of(void* data) {
    return *static_cast<WaylandDisplay::Output*>(data);
}

WaylandDisplay::Native& native_of(void* data) {
    return *static_cast<WaylandDisplay::Native*>(data);
}

// The listener tables. Everything the display does not use is ignored; the
// protocol library calls every entry whose event arrives.
const wl_registry_listener registry_listener{
    .global = [](void* data, wl_registry* registry, uint32_t name, const char* interface,
                 uint32_t version) { display_of(data)->on_global(registry, name, interface, version); },
    .global_remove = ignore<wl_registry*, uint32_t>,
};

const xdg_wm_base_listener wm_base_listener{
    .ping = [](void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

const xdg_surface_listener xdg_surface_listener_table{
    .configure =
        [](void* data, xdg_surface*, uint32_t serial) {
            WaylandDisplay::Native& native = native_of(data);
            native.display->on_configure(native, serial);
        },
};

const xdg_toplevel_listener toplevel_listener{
    // The size is the window system's to choose: a suggested one is not taken.
    .configure =
        [](void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array* states) {
            native_of(data).display->on_toplevel_configure(native_of(data), width, height, states);
        },
    .close = [](void* data, xdg_toplevel*) { native_of(data).display->on_close(native_of(data)); },
    .configure_bounds = ignore<xdg_toplevel*, int32_t, int32_t>,
    .wm_capabilities = ignore<xdg_toplevel*, wl_array*>,
};

const xdg_popup_listener popup_listener{
    .configure = [](void* data, xdg_popup*, int32_t x, int32_t y, int32_t,
                    int32_t) { native_of(data).display->on_popup_configure(native_of(data), x, y); },
    .popup_done = [](void* data, xdg_popup*) { native_of(data).display->on_popup_done(native_of(data)); },
    .repositioned = ignore<xdg_popup*, uint32_t>,
};

const wl_buffer_listener buffer_listener{
    .release = [](void* data, wl_buffer* buffer) { display_of(data)->on_buffer_release(buffer); },
};

const wl_output_listener output_listener{
    .geometry =
        ignore<wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t>,
    .mode = [](void* data, wl_output*, uint32_t flags, int32_t width, int32_t height,
               int32_t) { output_of(data).display->on_output_mode(output_of(data), flags, width, height); },
    .done = ignore<wl_output*>,
    .scale = [](void* data, wl_output*, int32_t factor) { output_of(data).display->on_output_scale(factor); },
    .name = ignore<wl_output*, const char*>,
    .description = ignore<wl_output*, const char*>,
};

const wp_fractional_scale_v1_listener fractional_scale_listener{
    .preferred_scale = [](void* data, wp_fractional_scale_v1*,
                          uint32_t scale) { display_of(data)->on_preferred_scale(scale); },
};

const zxdg_output_v1_listener xdg_output_listener{
    .logical_position = ignore<zxdg_output_v1*, int32_t, int32_t>,
    .logical_size =
        [](void* data, zxdg_output_v1*, int32_t width, int32_t height) {
            output_of(data).display->on_output_logical_size(output_of(data), width, height);
        },
    .done = ignore<zxdg_output_v1*>,
    .name = ignore<zxdg_output_v1*, const char*>,
    .description = ignore<zxdg_output_v1*, const char*>,
};

const wl_seat_listener seat_listener{
    .capabilities = [](void* data, wl_seat*,
                       uint32_t capabilities) { display_of(data)->on_seat_capabilities(capabilities); },
    .name = ignore<wl_seat*, const char*>,
};

const wl_pointer_listener pointer_listener{
    .enter = [](void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x,
                wl_fixed_t y) { display_of(data)->on_pointer_enter(serial, surface, x, y); },
    .leave = [](void* data, wl_pointer*, uint32_t,
                wl_surface* surface) { display_of(data)->on_pointer_leave(surface); },
    .motion = [](void* data, wl_pointer*, uint32_t, wl_fixed_t x,
                 wl_fixed_t y) { display_of(data)->on_pointer_motion(x, y); },
    .button = [](void* data, wl_pointer*, uint32_t serial, uint32_t, uint32_t button,
                 uint32_t state) { display_of(data)->on_pointer_button(serial, button, state); },
    .axis = [](void* data, wl_pointer*, uint32_t, uint32_t axis,
               wl_fixed_t value) { display_of(data)->on_pointer_axis(axis, value); },
    .frame = [](void* data, wl_pointer*) { display_of(data)->on_pointer_frame(); },
    .axis_source = ignore<wl_pointer*, uint32_t>,
    .axis_stop = ignore<wl_pointer*, uint32_t, uint32_t>,
    .axis_discrete = [](void* data, wl_pointer*, uint32_t axis,
                        int32_t notches) { display_of(data)->on_pointer_discrete(axis, notches); },
    .axis_value120 = ignore<wl_pointer*, uint32_t, int32_t>,
#ifdef WL_POINTER_AXIS_RELATIVE_DIRECTION_SINCE_VERSION
    // Newer headers list one more event; the seat's version never sends it.
    .axis_relative_direction = ignore<wl_pointer*, uint32_t, uint32_t>,
#endif
};

const wl_keyboard_listener keyboard_listener{
    .keymap = [](void* data, wl_keyboard*, uint32_t format, int32_t fd,
                 uint32_t size) { display_of(data)->on_keymap(format, fd, size); },
    .enter = [](void* data, wl_keyboard*, uint32_t serial, wl_surface* surface,
                wl_array*) { display_of(data)->on_keyboard_enter(serial, surface); },
    .leave = [](void* data, wl_keyboard*, uint32_t,
                wl_surface* surface) { display_of(data)->on_keyboard_leave(surface); },
    .key = [](void* data, wl_keyboard*, uint32_t serial, uint32_t, uint32_t key,
              uint32_t state) { display_of(data)->on_key(serial, key, state); },
    .modifiers = [](void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                    uint32_t group) { display_of(data)->on_modifiers(depressed, latched, locked, group); },
    .repeat_info = [](void* data, wl_keyboard*, int32_t rate,
                      int32_t delay) { display_of(data)->on_repeat_info(rate, delay); },
};

const wl_data_offer_listener offer_listener{
    .offer = [](void* data, wl_data_offer* offer,
                const char* type) { display_of(data)->on_offer_type(offer, type); },
    .source_actions = ignore<wl_data_offer*, uint32_t>,
    .action = ignore<wl_data_offer*, uint32_t>,
};

const wl_data_device_listener data_device_listener{
    .data_offer = [](void* data, wl_data_device*,
                     wl_data_offer* offer) { display_of(data)->on_data_offer(offer); },
    .enter = [](void* data, wl_data_device*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t,
                wl_data_offer* offer) { display_of(data)->on_drag_offer(offer); },
    .leave = [](void* data, wl_data_device*) { display_of(data)->on_drag_offer(nullptr); },
    .motion = ignore<wl_data_device*, uint32_t, wl_fixed_t, wl_fixed_t>,
    .drop = [](void* data, wl_data_device*) { display_of(data)->on_drag_offer(nullptr); },
    .selection = [](void* data, wl_data_device*,
                    wl_data_offer* offer) { display_of(data)->on_selection(offer); },
};

const wl_data_source_listener source_listener{
    .target = ignore<wl_data_source*, const char*>,
    .send = [](void* data, wl_data_source* source, const char* type,
               int32_t fd) { display_of(data)->on_source_send(source, type, fd); },
    .cancelled = [](void* data, wl_data_source* source) { display_of(data)->on_source_cancelled(source); },
    .dnd_drop_performed = ignore<wl_data_source*>,
    .dnd_finished = ignore<wl_data_source*>,
    .action = ignore<wl_data_source*, uint32_t>,
};

const zwp_text_input_v3_listener text_input_listener{
    .enter = [](void* data, zwp_text_input_v3*, wl_surface*) { display_of(data)->on_text_input_enter(); },
    .leave = [](void* data, zwp_text_input_v3*, wl_surface*) { display_of(data)->on_text_input_leave(); },
    // Text being composed is the input method's to show; the window system
    // hears the text once it is committed.
    .preedit_string = ignore<zwp_text_input_v3*, const char*, int32_t, int32_t>,
    .commit_string = [](void* data, zwp_text_input_v3*,
                        const char* text) { display_of(data)->on_text_input_commit(text); },
    .delete_surrounding_text = ignore<zwp_text_input_v3*, uint32_t, uint32_t>,
    .done = [](void* data, zwp_text_input_v3*, uint32_t) { display_of(data)->on_text_input_done(); },
};

// What one commit of an input method may carry; more is cut off.
constexpr size_t kMaxCommitBytes = 4096;

// The text types offered and taken, the most exact first.
constexpr const char* kTextTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "TEXT",
                                      "STRING"};

int remaining_ms(uint32_t deadline) {
    const uint32_t now = now_ms();
    return static_cast<int32_t>(deadline - now) > 0 ? static_cast<int>(deadline - now) : 0;
}

// Every pixel of a surface is opaque: the compositor need not blend what lies
// below it.
void set_opaque(wl_compositor* compositor, wl_surface* surface, int width, int height) {
    wl_region* region = wl_compositor_create_region(compositor);
    wl_region_add(region, 0, 0, width, height);
    wl_surface_set_opaque_region(surface, region);
    wl_region_destroy(region);
}

} // namespace

std::unique_ptr<Display> open_wayland(std::string& failure) {
    return WaylandDisplay::open(failure);
}

std::unique_ptr<WaylandDisplay> WaylandDisplay::open(std::string& failure) {
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    if (!socket || !*socket) {
        failure = "no Wayland compositor to open: " + variable("WAYLAND_DISPLAY");
        return nullptr;
    }
    std::unique_ptr<WaylandDisplay> display(new WaylandDisplay());
    display->m_display = wl_display_connect(nullptr);
    if (!display->m_display) {
        failure = "cannot connect to the Wayland compositor (" + variable("WAYLAND_DISPLAY") + ", " +
                  variable("XDG_RUNTIME_DIR") + "): " + std::strerror(errno);
        return nullptr;
    }
    display->m_registry = wl_display_get_registry(display->m_display);
    wl_registry_add_listener(display->m_registry, &registry_listener, display.get());
    // The globals, then what binding them sent (the outputs' modes and scales,
    // the seat's capabilities).
    if (wl_display_roundtrip(display->m_display) < 0 || wl_display_roundtrip(display->m_display) < 0) {
        failure = "the Wayland compositor (" + variable("WAYLAND_DISPLAY") + ") does not answer";
        return nullptr;
    }
    std::string missing;
    if (!display->m_compositor)
        missing += " wl_compositor";
    if (!display->m_shm)
        missing += " wl_shm";
    if (!display->m_wm_base)
        missing += " xdg_wm_base";
    if (!missing.empty()) {
        failure = "the Wayland compositor (" + variable("WAYLAND_DISPLAY") + ") lacks" + missing;
        return nullptr;
    }
    display->choose_scale();
    if (display->m_screen_width <= 0 || display->m_screen_height <= 0) {
        display->m_screen_width = 1920;
        display->m_screen_height = 1080;
    }
    if (display->m_text_input_manager && display->m_seat) {
        display->m_text_input =
            zwp_text_input_manager_v3_get_text_input(display->m_text_input_manager, display->m_seat);
        zwp_text_input_v3_add_listener(display->m_text_input, &text_input_listener, display.get());
    }
    display->m_xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const char* cursor_size = std::getenv("XCURSOR_SIZE");
    int size = cursor_size ? std::atoi(cursor_size) : 0;
    if (size <= 0 || size > 256)
        size = 24;
    display->m_cursor_theme =
        wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), size * display->cursor_scale(), display->m_shm);
    display->m_cursor_surface = wl_compositor_create_surface(display->m_compositor);
    if (pipe2(display->m_signal_pipe, O_CLOEXEC | O_NONBLOCK) == 0)
        install_signals(display->m_signal_pipe[1]);
    return display;
}

WaylandDisplay::~WaylandDisplay() {
    if (m_signal_pipe[1] >= 0) {
        remove_signals();
        close(m_signal_pipe[0]);
        close(m_signal_pipe[1]);
    }
    if (!m_display)
        return;
    for (auto& [id, record] : m_surfaces) {
        hide(record);
        drop_buffers(*record.native);
        if (record.native->viewport)
            wp_viewport_destroy(record.native->viewport);
        wl_surface_destroy(record.native->surface);
    }
    forget_offers();
    if (m_text_input)
        zwp_text_input_v3_destroy(m_text_input);
    if (m_text_input_manager)
        zwp_text_input_manager_v3_destroy(m_text_input_manager);
    if (m_source)
        wl_data_source_destroy(m_source);
    if (m_data_device)
        wl_data_device_release(m_data_device);
    if (m_compose)
        xkb_compose_state_unref(m_compose);
    if (m_compose_table)
        xkb_compose_table_unref(m_compose_table);
    if (m_xkb_state)
        xkb_state_unref(m_xkb_state);
    if (m_keymap)
        xkb_keymap_unref(m_keymap);
    if (m_xkb)
        xkb_context_unref(m_xkb);
    if (m_cursor_surface)
        wl_surface_destroy(m_cursor_surface);
    if (m_cursor_theme)
        wl_cursor_theme_destroy(m_cursor_theme);
    if (m_pointer)
        wl_pointer_release(m_pointer);
    if (m_keyboard)
        wl_keyboard_release(m_keyboard);
    for (const std::unique_ptr<Output>& output : m_outputs) {
        if (output->xdg)
            zxdg_output_v1_destroy(output->xdg);
        wl_output_destroy(output->output);
    }
    if (m_output_manager)
        zxdg_output_manager_v1_destroy(m_output_manager);
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_data_manager)
        wl_data_device_manager_destroy(m_data_manager);
    if (m_decorations)
        zxdg_decoration_manager_v1_destroy(m_decorations);
    if (m_fractional_manager)
        wp_fractional_scale_manager_v1_destroy(m_fractional_manager);
    if (m_viewporter)
        wp_viewporter_destroy(m_viewporter);
    if (m_wm_base)
        xdg_wm_base_destroy(m_wm_base);
    if (m_shm)
        wl_shm_destroy(m_shm);
    if (m_compositor)
        wl_compositor_destroy(m_compositor);
    if (m_registry)
        wl_registry_destroy(m_registry);
    wl_display_flush(m_display);
    wl_display_disconnect(m_display);
}

void WaylandDisplay::on_global(wl_registry* registry, uint32_t name, const char* interface,
                               uint32_t version) {
    const std::string_view which(interface);
    auto bind = [&](const wl_interface* type, uint32_t highest) {
        return wl_registry_bind(registry, name, type, std::min(version, highest));
    };
    if (which == wl_compositor_interface.name && !m_compositor) {
        m_compositor_version = std::min(version, 4u);
        m_compositor = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
    } else if (which == wl_shm_interface.name && !m_shm) {
        m_shm = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (which == xdg_wm_base_interface.name && !m_wm_base) {
        m_wm_base_version = std::min(version, 3u);
        m_wm_base = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, 3));
        xdg_wm_base_add_listener(m_wm_base, &wm_base_listener, this);
    } else if (which == zxdg_decoration_manager_v1_interface.name && !m_decorations) {
        m_decorations =
            static_cast<zxdg_decoration_manager_v1*>(bind(&zxdg_decoration_manager_v1_interface, 1));
    } else if (which == wl_seat_interface.name && !m_seat) {
        m_seat = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
        wl_seat_add_listener(m_seat, &seat_listener, this);
        if (m_data_manager && !m_data_device) {
            m_data_device = wl_data_device_manager_get_data_device(m_data_manager, m_seat);
            wl_data_device_add_listener(m_data_device, &data_device_listener, this);
        }
    } else if (which == wl_data_device_manager_interface.name && !m_data_manager) {
        m_data_manager = static_cast<wl_data_device_manager*>(bind(&wl_data_device_manager_interface, 3));
        if (m_seat && !m_data_device) {
            m_data_device = wl_data_device_manager_get_data_device(m_data_manager, m_seat);
            wl_data_device_add_listener(m_data_device, &data_device_listener, this);
        }
    } else if (which == wp_viewporter_interface.name && !m_viewporter) {
        m_viewporter = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface, 1));
    } else if (which == wp_fractional_scale_manager_v1_interface.name && !m_fractional_manager) {
        m_fractional_manager =
            static_cast<wp_fractional_scale_manager_v1*>(bind(&wp_fractional_scale_manager_v1_interface, 1));
    } else if (which == zwp_text_input_manager_v3_interface.name && !m_text_input_manager) {
        m_text_input_manager =
            static_cast<zwp_text_input_manager_v3*>(bind(&zwp_text_input_manager_v3_interface, 1));
    } else if (which == zxdg_output_manager_v1_interface.name && !m_output_manager) {
        m_output_manager = static_cast<zxdg_output_manager_v1*>(bind(&zxdg_output_manager_v1_interface, 2));
        for (const std::unique_ptr<Output>& output : m_outputs)
            describe_output(*output);
    } else if (which == wl_output_interface.name) {
        auto output = std::make_unique<Output>();
        output->display = this;
        output->output = static_cast<wl_output*>(bind(&wl_output_interface, 2));
        wl_output_add_listener(output->output, &output_listener, output.get());
        describe_output(*output);
        m_outputs.push_back(std::move(output));
    }
}

void WaylandDisplay::on_output_scale(int32_t factor) {
    // Read once at start-up, as the X desktop's density is: the densest output
    // sets it, and a window on a less dense one is shown reduced rather than
    // blurred on the denser.
    if (factor >= 1 && factor <= 5)
        m_output_scale = std::max(m_output_scale, static_cast<int>(factor));
}

void WaylandDisplay::on_preferred_scale(uint32_t scale) {
    // Bounded as the outputs' scales are.
    if (scale >= kWholeScale && scale <= 5 * kWholeScale)
        m_preferred_scale = scale;
}

void WaylandDisplay::choose_scale() {
    // Without a buffer scale (compositors before its version 3) a surface is
    // shown at one pixel a unit, whatever the outputs say.
    if (m_compositor_version < 3)
        m_output_scale = 1;
    m_scale = static_cast<uint32_t>(m_output_scale) * kWholeScale;
    m_buffer_scale = m_output_scale;
    if (!m_fractional_manager || !m_viewporter)
        return;
    // The compositor prefers a scale for each surface rather than for an
    // output; a surface made only to ask hears it, once, at start-up. Some
    // compositors tell a surface on no output scale 1 whatever the outputs
    // are, so an output's own size in its units and in pixels counts too:
    // the densest sets the scale, as the outputs' whole scales do.
    wl_surface* probe = wl_compositor_create_surface(m_compositor);
    wp_fractional_scale_v1* fractional =
        wp_fractional_scale_manager_v1_get_fractional_scale(m_fractional_manager, probe);
    wp_fractional_scale_v1_add_listener(fractional, &fractional_scale_listener, this);
    wl_display_roundtrip(m_display);
    wp_fractional_scale_v1_destroy(fractional);
    wl_surface_destroy(probe);
    uint32_t densest = m_preferred_scale;
    for (const std::unique_ptr<Output>& output : m_outputs) {
        // Turned a quarter, an output's mode is the other way round: the
        // longer sides correspond either way.
        const int64_t pixels = std::max(output->mode_width, output->mode_height);
        const int64_t units = std::max(output->logical_width, output->logical_height);
        if (pixels <= 0 || units <= 0)
            continue;
        const int64_t scale = (pixels * kWholeScale * 2 + units) / (units * 2);
        if (scale >= kWholeScale && scale <= 5 * kWholeScale)
            densest = std::max(densest, static_cast<uint32_t>(scale));
    }
    if (densest == 0)
        return;
    m_scale = densest;
    if (m_scale % kWholeScale == 0 && (m_compositor_version >= 3 || m_scale == kWholeScale)) {
        m_buffer_scale = static_cast<int>(m_scale / kWholeScale);
        return;
    }
    m_viewports = true;
    m_buffer_scale = 1;
}

int WaylandDisplay::dots_per_inch() const {
    return static_cast<int>((static_cast<uint64_t>(kClassicDotsPerInch) * m_scale + kWholeScale / 2) /
                            kWholeScale);
}

int WaylandDisplay::cursor_scale() const {
    // A cursor has no viewport: it is drawn at the next whole scale and
    // reduced by the compositor.
    return m_compositor_version >= 3 ? static_cast<int>((m_scale + kWholeScale - 1) / kWholeScale) : 1;
}

namespace {

int64_t floor_divide(int64_t value, int64_t divisor) {
    const int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

int clamp_to_int(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

} // namespace

int WaylandDisplay::to_units(int pixels, Round round) const {
    const int64_t scaled = static_cast<int64_t>(pixels) * kWholeScale;
    const int64_t scale = m_scale;
    switch (round) {
    case Round::Down:
        return clamp_to_int(floor_divide(scaled, scale));
    case Round::Up:
        return clamp_to_int(-floor_divide(-scaled, scale));
    case Round::Nearest:
        break;
    }
    // Halfway away from zero, as the compositor rounds a toplevel's size.
    const int64_t magnitude = (std::abs(scaled) * 2 + scale) / (2 * scale);
    return clamp_to_int(scaled < 0 ? -magnitude : magnitude);
}

int WaylandDisplay::to_pixels(int units) const {
    const int64_t scaled = static_cast<int64_t>(units) * m_scale;
    const int64_t magnitude = (std::abs(scaled) * 2 + kWholeScale) / (2 * kWholeScale);
    return clamp_to_int(scaled < 0 ? -magnitude : magnitude);
}

int WaylandDisplay::units_of_size(int pixels) const {
    return std::max(1, to_units(pixels, m_viewports ? Round::Nearest : Round::Down));
}

int WaylandDisplay::pointer_pixels(double units) const {
    return static_cast<int>(std::floor(units * m_scale / kWholeScale));
}

void WaylandDisplay::describe_output(Output& output) {
    // Its size in the compositor's units beside its mode's in pixels tells
    // its scale, a fractional one too.
    if (!m_output_manager || output.xdg)
        return;
    output.xdg = zxdg_output_manager_v1_get_xdg_output(m_output_manager, output.output);
    zxdg_output_v1_add_listener(output.xdg, &xdg_output_listener, &output);
}

void WaylandDisplay::on_output_logical_size(Output& output, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || width > 65536 || height > 65536)
        return;
    output.logical_width = width;
    output.logical_height = height;
}

void WaylandDisplay::on_output_mode(Output& output, uint32_t flags, int32_t width, int32_t height) {
    if (!(flags & WL_OUTPUT_MODE_CURRENT) || width <= 0 || height <= 0 || width > 65536 || height > 65536)
        return;
    output.mode_width = width;
    output.mode_height = height;
    if (m_screen_width == 0) {
        m_screen_width = width;
        m_screen_height = height;
    }
}

WaylandDisplay::Record* WaylandDisplay::record_of(wl_surface* surface, SurfaceId& id) {
    id = 0;
    if (!surface)
        return nullptr;
    for (auto& [candidate, record] : m_surfaces) {
        if (record.native->surface == surface) {
            id = candidate;
            return &record;
        }
    }
    return nullptr;
}

SurfaceId WaylandDisplay::create_surface(const raster::IntRect& bounds, uintptr_t, SurfaceKind kind) {
    Record record;
    if (!record.buffer.allocate(bounds))
        return 0;
    record.native = std::make_unique<Native>();
    Native& native = *record.native;
    native.display = this;
    native.kind = kind;
    native.surface = wl_compositor_create_surface(m_compositor);
    if (!native.surface)
        return 0;
    if (m_viewports)
        native.viewport = wp_viewporter_get_viewport(m_viewporter, native.surface);
    else if (m_buffer_scale > 1)
        wl_surface_set_buffer_scale(native.surface, m_buffer_scale);
    const SurfaceId id = m_surfaces.add(std::move(record));
    m_surfaces.find(id)->native->id = id;
    return id;
}

void WaylandDisplay::destroy_surface(SurfaceId surface) {
    Record* record = m_surfaces.find(surface);
    if (!record)
        return;
    hide(*record);
    drop_buffers(*record->native);
    if (record->native->viewport)
        wp_viewport_destroy(record->native->viewport);
    wl_surface_destroy(record->native->surface);
    m_surfaces.remove(surface);
    // Its id may name another surface later, which must not become their parent.
    for (auto& [id, other] : m_surfaces)
        if (other.native->owner == surface)
            other.native->owner = 0;
    for (SurfaceId* held : {&m_pointer_surface, &m_keyboard_surface, &m_press_surface})
        if (*held == surface)
            *held = 0;
    if (m_reported_focus == surface)
        m_reported_focus = 0;
    wl_display_flush(m_display);
}

raster::Surface* WaylandDisplay::pixels(SurfaceId surface) {
    return m_surfaces.pixels(surface);
}

raster::IntRect WaylandDisplay::bounds(SurfaceId surface) const {
    return m_surfaces.bounds(surface);
}

bool WaylandDisplay::move_surface(SurfaceId surface, int x, int y) {
    Record* record = m_surfaces.find(surface);
    if (!record)
        return false;
    record->buffer.move_to(x, y);
    // A toplevel's place is the compositor's; only a pop-up's is asked for.
    if (record->native->popup)
        place_popup(*record, Placing::Again);
    return true;
}

bool WaylandDisplay::resize_surface(SurfaceId surface, int width, int height) {
    Record* record = m_surfaces.find(surface);
    if (!record)
        return false;
    switch (record->buffer.resize(width, height)) {
    case ResizeResult::Unchanged:
        return true;
    case ResizeResult::Refused:
        return false;
    case ResizeResult::Resized:
        break;
    }
    Native& native = *record->native;
    // The buffers of the old size go; the next present fills new ones whole.
    drop_buffers(native);
    native.pending.assign(1, raster::IntRect{0, 0, record->buffer.width(), record->buffer.height()});
    const int w = units_of_size(record->buffer.width());
    const int h = units_of_size(record->buffer.height());
    if (native.toplevel) {
        xdg_surface_set_window_geometry(native.xdg, 0, 0, w, h);
        set_opaque(m_compositor, native.surface, w, h);
        apply_limits(*record);
    }
    if (native.popup) {
        xdg_surface_set_window_geometry(native.xdg, 0, 0, w, h);
        set_opaque(m_compositor, native.surface, w, h);
        place_popup(*record, Placing::Again);
    }
    return true;
}

SurfaceId WaylandDisplay::popup_parent() const {
    // Nested menus hang from the newest pop-up; the first from the window that
    // holds the keyboard, or else the one last pressed or pointed at.
    for (auto it = m_popups.rbegin(); it != m_popups.rend(); ++it)
        if (const Record* record = m_surfaces.find(*it); record && record->native->xdg)
            return *it;
    for (SurfaceId candidate : {m_reported_focus, m_press_surface, m_pointer_surface}) {
        const Record* record = m_surfaces.find(candidate);
        if (record && record->native->toplevel)
            return candidate;
    }
    for (const auto& [id, record] : m_surfaces)
        if (record.native->toplevel)
            return id;
    return 0;
}

void WaylandDisplay::place_popup(Record& record, Placing placing) {
    const bool reposition = placing == Placing::Again;
    Native& native = *record.native;
    const Record* parent = m_surfaces.find(native.parent);
    if (!parent)
        return;
    const raster::IntRect& mine = record.buffer.bounds();
    const raster::IntRect& theirs = parent->buffer.bounds();
    if (reposition && native.placed.left == mine.left && native.placed.top == mine.top &&
        native.placed.width() == mine.width() && native.placed.height() == mine.height())
        return;
    if (reposition && m_wm_base_version < 3)
        return; // the compositor cannot move an open pop-up; it stays where it is
    native.placed = mine;
    xdg_positioner* positioner = xdg_wm_base_create_positioner(m_wm_base);
    // In the compositor's units: the window system's pixels divided by the scale.
    const int dx = to_units(mine.left - theirs.left, Round::Down);
    const int dy = to_units(mine.top - theirs.top, Round::Down);
    xdg_positioner_set_size(positioner, units_of_size(mine.width()), units_of_size(mine.height()));
    xdg_positioner_set_anchor_rect(positioner, dx, dy, 1, 1);
    xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_TOP_LEFT);
    xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
    // Where the screen's edge cuts it off, the compositor flips or slides it.
    xdg_positioner_set_constraint_adjustment(positioner, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_X |
                                                             XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y |
                                                             XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X |
                                                             XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y);
    if (reposition)
        xdg_popup_reposition(native.popup, positioner, 0);
    else
        native.popup = xdg_surface_get_popup(native.xdg, parent->native->xdg, positioner);
    xdg_positioner_destroy(positioner);
}

void WaylandDisplay::show(Record& record) {
    Native& native = *record.native;
    if (native.xdg)
        return;
    if (native.kind == SurfaceKind::Popup) {
        native.parent = popup_parent();
        if (!native.parent)
            return; // nothing to hang it from: it stays hidden
    }
    native.configured = false;
    native.xdg = xdg_wm_base_get_xdg_surface(m_wm_base, native.surface);
    xdg_surface_add_listener(native.xdg, &xdg_surface_listener_table, &native);
    const int w = units_of_size(record.buffer.width());
    const int h = units_of_size(record.buffer.height());
    if (native.kind == SurfaceKind::Popup) {
        place_popup(record, Placing::First);
        xdg_popup_add_listener(native.popup, &popup_listener, &native);
        // The grab sends every press elsewhere to the compositor, which closes
        // the pop-ups; it needs the input event that opened them.
        if (m_seat && m_serial)
            xdg_popup_grab(native.popup, m_seat, m_serial);
        m_popups.push_back(native.id);
    } else {
        native.toplevel = xdg_surface_get_toplevel(native.xdg);
        xdg_toplevel_add_listener(native.toplevel, &toplevel_listener, &native);
        // The desktop finds the program's entry, and with it the icon and the
        // task bar's group, by this id.
        const std::string& entry = desktop_entry_id();
        xdg_toplevel_set_app_id(native.toplevel,
                                entry.empty() ? program_invocation_short_name : entry.c_str());
        xdg_toplevel_set_title(native.toplevel, native.title.c_str());
        apply_owner(native);
        // Owned windows shown while this one was hidden lost it as their parent.
        for (auto& [id, other] : m_surfaces)
            if (other.native->owner == native.id)
                apply_owner(*other.native);
        apply_limits(record);
        if (native.maximised)
            xdg_toplevel_set_maximized(native.toplevel);
        if (m_decorations) {
            // The window draws its own frame: that is its decoration.
            native.decoration =
                zxdg_decoration_manager_v1_get_toplevel_decoration(m_decorations, native.toplevel);
            zxdg_toplevel_decoration_v1_set_mode(native.decoration,
                                                 ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
        }
    }
    xdg_surface_set_window_geometry(native.xdg, 0, 0, w, h);
    set_opaque(m_compositor, native.surface, w, h);
    // The first commit carries no buffer; the compositor answers with a
    // configure, after which the pixels go.
    native.pending.assign(1, raster::IntRect{0, 0, record.buffer.width(), record.buffer.height()});
    wl_surface_commit(native.surface);
    wl_display_flush(m_display);
}

void WaylandDisplay::hide_popups_above(SurfaceId popup) {
    // The compositor takes pop-ups down newest first only.
    while (!m_popups.empty() && m_popups.back() != popup) {
        const SurfaceId above = m_popups.back();
        if (Record* record = m_surfaces.find(above))
            hide(*record);
        else
            m_popups.pop_back();
    }
}

void WaylandDisplay::hide(Record& record) {
    Native& native = *record.native;
    if (!native.xdg)
        return;
    // Pop-ups go before the surface they hang from.
    for (SurfaceId popup : m_popups) {
        Record* child = m_surfaces.find(popup);
        if (child && child->native->parent == native.id) {
            hide(*child);
            break; // it took every pop-up above it along
        }
    }
    if (native.popup) {
        hide_popups_above(native.id);
        std::erase(m_popups, native.id);
        xdg_popup_destroy(native.popup);
        native.popup = nullptr;
        // Taken down with its parent or by the compositor, it is hidden to the
        // window system too: showing it again opens it again.
        native.visibility = Visibility::Hidden;
    }
    if (native.decoration) {
        zxdg_toplevel_decoration_v1_destroy(native.decoration);
        native.decoration = nullptr;
    }
    if (native.toplevel) {
        xdg_toplevel_destroy(native.toplevel);
        native.toplevel = nullptr;
    }
    xdg_surface_destroy(native.xdg);
    native.xdg = nullptr;
    native.configured = false;
    wl_surface_attach(native.surface, nullptr, 0, 0);
    wl_surface_commit(native.surface);
    // Shown again, the surface starts from a fresh configure with whole buffers.
    for (Shm& shm : native.shm)
        shm.stale.assign(1, raster::IntRect{0, 0, shm.width, shm.height});
    native.pending.clear();
    wl_display_flush(m_display);
}

void WaylandDisplay::set_visibility(SurfaceId surface, Visibility visibility) {
    Record* record = m_surfaces.find(surface);
    if (!record || record->native->visibility == visibility)
        return;
    Native& native = *record->native;
    native.visibility = visibility;
    switch (visibility) {
    case Visibility::Hidden:
        hide(*record);
        break;
    case Visibility::Shown:
        show(*record);
        break;
    case Visibility::Minimised:
        // The compositor minimises what it shows; it never says when the window
        // comes back, which the keyboard's return to it tells instead.
        show(*record);
        if (native.toplevel) {
            xdg_toplevel_set_minimized(native.toplevel);
            wl_display_flush(m_display);
        }
        break;
    }
}

void WaylandDisplay::restack(const std::vector<SurfaceId>&) {
    // The compositor stacks the windows: pop-ups above their parents, the
    // active window on top.
}

void WaylandDisplay::activate(SurfaceId) {
    // A client cannot take the focus on Wayland; the compositor gives a new
    // window the keyboard itself, and the user's click any other.
}

void WaylandDisplay::set_title(SurfaceId surface, std::string_view code_page_text) {
    Record* record = m_surfaces.find(surface);
    if (!record)
        return;
    Native& native = *record->native;
    native.title = pn::text::utf8_from_code_page(code_page_text);
    // A title is a C string on the wire.
    native.title.erase(std::find(native.title.begin(), native.title.end(), '\0'), native.title.end());
    if (native.toplevel) {
        xdg_toplevel_set_title(native.toplevel, native.title.c_str());
        wl_display_flush(m_display);
    }
}

void WaylandDisplay::set_icon(SurfaceId, const std::vector<uint32_t>&, int, int) {
    // No core protocol carries a window's icon: Wayland's desktops take a
    // program's icon from its desktop entry, by the application id the
    // toplevels carry.
}

void WaylandDisplay::set_icons(SurfaceId, const std::vector<IconImage>&) {
    // As set_icon: the desktop entry's icon, in every size its theme holds.
}

void WaylandDisplay::set_owner(SurfaceId surface, SurfaceId owner) {
    Record* record = m_surfaces.find(surface);
    if (!record || record->native->kind != SurfaceKind::Window || owner == surface)
        return;
    const Record* owning = m_surfaces.find(owner);
    if (!owning || owning->native->kind != SurfaceKind::Window)
        return;
    // The compositor refuses a parent that descends from the child, and ends
    // the connection for it.
    // No loop is ever made here, so the walk ends.
    SurfaceId above = owner;
    while (above) {
        if (above == surface)
            return;
        const Record* next = m_surfaces.find(above);
        above = next ? next->native->owner : 0;
    }
    record->native->owner = owner;
    apply_owner(*record->native);
    wl_display_flush(m_display);
}

void WaylandDisplay::apply_owner(Native& native) {
    // The compositor keeps the window above its parent and places it by it.
    const Record* owning = m_surfaces.find(native.owner);
    if (native.toplevel && owning && owning->native->toplevel)
        xdg_toplevel_set_parent(native.toplevel, owning->native->toplevel);
}

void WaylandDisplay::set_mouse_capture(bool) {
    // While a button is held the compositor keeps sending the pointer to the
    // surface it was pressed on, which is all a capture means on a desktop.
}

bool WaylandDisplay::start_move(SurfaceId surface) {
    Record* record = m_surfaces.find(surface);
    if (!record || !record->native->toplevel || !m_seat || !m_press_serial)
        return false;
    xdg_toplevel_move(record->native->toplevel, m_seat, m_press_serial);
    wl_display_flush(m_display);
    return true;
}

bool WaylandDisplay::start_resize(SurfaceId surface, ResizeEdge edge) {
    Record* record = m_surfaces.find(surface);
    if (!record || !record->native->toplevel || !m_seat || !m_press_serial)
        return false;
    uint32_t edges = XDG_TOPLEVEL_RESIZE_EDGE_NONE;
    switch (edge) {
    case ResizeEdge::Left:
        edges = XDG_TOPLEVEL_RESIZE_EDGE_LEFT;
        break;
    case ResizeEdge::Right:
        edges = XDG_TOPLEVEL_RESIZE_EDGE_RIGHT;
        break;
    case ResizeEdge::Top:
        edges = XDG_TOPLEVEL_RESIZE_EDGE_TOP;
        break;
    case ResizeEdge::TopLeft:
        edges = XDG_TOPLEVEL_RESIZE_EDGE_TOP_LEFT;
        break;
    case ResizeEdge::TopRight:
        edges = XDG_TOPLEVEL_RESIZE_EDGE_TOP_RIGHT;
        break;
    case ResizeEdge::Bottom:
        edges = XDG_TOPLEVEL_RESIZE_EDGE_BOTTOM;
        break;
    case ResizeEdge::BottomLeft:
        edges = XDG_TOPLEVEL_RESIZE_EDGE_BOTTOM_LEFT;
        break;
    case ResizeEdge::BottomRight:
        edges = XDG_TOPLEVEL_RESIZE_EDGE_BOTTOM_RIGHT;
        break;
    }
    xdg_toplevel_resize(record->native->toplevel, m_seat, m_press_serial, edges);
    wl_display_flush(m_display);
    return true;
}

bool WaylandDisplay::make_buffer(Shm& shm, int width, int height) {
    const size_t stride = static_cast<size_t>(width) * 4;
    const size_t bytes = stride * static_cast<size_t>(height);
    if (bytes == 0 || bytes > INT32_MAX)
        return false;
    const int fd = memfd_create("pennora-surface", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return false;
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        close(fd);
        return false;
    }
    void* data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        close(fd);
        return false;
    }
    // Nobody can shrink the file under the compositor's mapping.
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);
    wl_shm_pool* pool = wl_shm_create_pool(m_shm, fd, static_cast<int32_t>(bytes));
    shm.buffer = wl_shm_pool_create_buffer(pool, 0, width, height, static_cast<int32_t>(stride),
                                           WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(shm.buffer, &buffer_listener, this);
    shm.data = static_cast<uint32_t*>(data);
    shm.bytes = bytes;
    shm.width = width;
    shm.height = height;
    shm.busy = false;
    shm.stale.assign(1, raster::IntRect{0, 0, width, height});
    return true;
}

void WaylandDisplay::drop_buffers(Native& native) {
    // The compositor keeps what it was shown; a buffer it still reads is its
    // own to let go of.
    for (Shm& shm : native.shm) {
        if (shm.buffer)
            wl_buffer_destroy(shm.buffer);
        if (shm.data)
            munmap(shm.data, shm.bytes);
        shm = Shm{};
    }
}

void WaylandDisplay::on_buffer_release(wl_buffer* buffer) {
    for (auto& [id, record] : m_surfaces) {
        for (Shm& shm : record.native->shm) {
            if (shm.buffer != buffer)
                continue;
            shm.busy = false;
            if (!record.native->pending.empty())
                flush(record);
            return;
        }
    }
}

void WaylandDisplay::present(SurfaceId surface, const std::vector<raster::IntRect>& dirty_rects) {
    Record* record = m_surfaces.find(surface);
    if (!record)
        return;
    const raster::IntRect whole{0, 0, record->buffer.width(), record->buffer.height()};
    Native& native = *record->native;
    for (const raster::IntRect& dirty : dirty_rects) {
        const raster::IntRect area = raster::intersection(dirty, whole);
        if (!area.empty())
            native.pending.push_back(area);
    }
    flush(*record);
}

namespace {

// Keeps a list of changed areas short: past a handful they become their union.
void add_area(std::vector<raster::IntRect>& areas, const raster::IntRect& area) {
    for (const raster::IntRect& existing : areas)
        if (existing.left <= area.left && existing.top <= area.top && existing.right >= area.right &&
            existing.bottom >= area.bottom)
            return;
    areas.push_back(area);
    if (areas.size() > 16) {
        raster::IntRect all = areas.front();
        for (const raster::IntRect& other : areas)
            all = {std::min(all.left, other.left), std::min(all.top, other.top),
                   std::max(all.right, other.right), std::max(all.bottom, other.bottom)};
        areas.assign(1, all);
    }
}

} // namespace

void WaylandDisplay::flush(Record& record) {
    Native& native = *record.native;
    if (native.pending.empty() || !native.xdg || !native.configured)
        return;
    const int width = record.buffer.width();
    const int height = record.buffer.height();
    // A buffer's size is a whole number of the compositor's units at its
    // buffer scale; with a viewport that scale is 1.
    const int buffer_width = (width + m_buffer_scale - 1) / m_buffer_scale * m_buffer_scale;
    const int buffer_height = (height + m_buffer_scale - 1) / m_buffer_scale * m_buffer_scale;
    Shm* target = nullptr;
    for (Shm& shm : native.shm) {
        if (shm.buffer && !shm.busy && shm.width == buffer_width && shm.height == buffer_height) {
            target = &shm;
            break;
        }
    }
    if (!target) {
        for (Shm& shm : native.shm) {
            if (!shm.buffer) {
                if (!make_buffer(shm, buffer_width, buffer_height))
                    return;
                target = &shm;
                break;
            }
        }
    }
    if (!target)
        return; // both are on the screen: the first to come back takes the changes
    for (const raster::IntRect& area : native.pending)
        for (Shm& shm : native.shm)
            if (shm.buffer)
                add_area(shm.stale, area);
    const raster::Surface& source = record.buffer.surface();
    const raster::IntRect within{0, 0, width, height};
    for (const raster::IntRect& stale : target->stale) {
        const raster::IntRect area = raster::intersection(stale, within);
        if (area.empty())
            continue;
        // The pixels' top byte is 0 here; some compositors read it as alpha
        // even in a format without one, and show nothing. It goes as opaque.
        for (int row = area.top; row < area.bottom; ++row) {
            const uint32_t* from = source.row(row) + area.left;
            uint32_t* to = target->data + static_cast<size_t>(row) * static_cast<size_t>(target->width) +
                           static_cast<size_t>(area.left);
            for (int column = 0; column < area.right - area.left; ++column)
                to[column] = from[column] | 0xFF000000u;
        }
    }
    target->stale.clear();
    if (native.viewport) {
        // The surface's size in the compositor's units, which it shows the
        // buffer's pixels in one for one at its scale.
        const int destination_width = units_of_size(width);
        const int destination_height = units_of_size(height);
        if (destination_width != native.destination_width ||
            destination_height != native.destination_height) {
            wp_viewport_set_destination(native.viewport, destination_width, destination_height);
            native.destination_width = destination_width;
            native.destination_height = destination_height;
        }
    }
    wl_surface_attach(native.surface, target->buffer, 0, 0);
    for (const raster::IntRect& area : native.pending)
        wl_surface_damage_buffer(native.surface, area.left, area.top, area.width(), area.height());
    native.pending.clear();
    target->busy = true;
    wl_surface_commit(native.surface);
    wl_display_flush(m_display);
}

void WaylandDisplay::on_configure(Native& native, uint32_t serial) {
    xdg_surface_ack_configure(native.xdg, serial);
    Record* record = m_surfaces.find(native.id);
    if (!record)
        return;
    if (native.toplevel) {
        // The desktop's maximise or restore, and the sizes it gives: the
        // window system hears of them and answers by resizing the surface,
        // which its next present shows. The place stays the window system's.
        if (native.proposed_maximised != native.maximised) {
            native.maximised = native.proposed_maximised;
            Event event;
            event.type = native.maximised ? EventType::Maximised : EventType::Restored;
            event.surface = native.id;
            emit(std::move(event));
        }
        const bool resizable = native.maximised || (native.limited && !native.limits.fixed());
        // A size in the compositor's units stands for several in pixels at
        // most scales: the one the window has stays when that is what it
        // stands for, so that a compositor's echo of the window's own size
        // does not nudge it.
        const auto pixels_of = [&](int proposed, int current) {
            return proposed == units_of_size(current) ? current : to_pixels(proposed);
        };
        const int width = pixels_of(native.proposed_width, record->buffer.width());
        const int height = pixels_of(native.proposed_height, record->buffer.height());
        if (resizable && width > 0 && height > 0 &&
            (width != record->buffer.width() || height != record->buffer.height())) {
            Event event;
            event.type = EventType::Resized;
            event.surface = native.id;
            event.x = record->buffer.bounds().left;
            event.y = record->buffer.bounds().top;
            event.width = width;
            event.height = height;
            emit(std::move(event));
        }
        native.proposed_width = native.proposed_height = 0;
    }
    if (!native.configured) {
        native.configured = true;
        native.pending.assign(1, raster::IntRect{0, 0, record->buffer.width(), record->buffer.height()});
    }
    if (native.pending.empty()) {
        // A configure needs a commit to be acknowledged.
        wl_surface_commit(native.surface);
        return;
    }
    flush(*record);
}

void WaylandDisplay::on_toplevel_configure(Native& native, int32_t width, int32_t height, wl_array* states) {
    native.proposed_width = width;
    native.proposed_height = height;
    native.proposed_maximised = false;
    const size_t count = states ? states->size / sizeof(uint32_t) : 0;
    for (size_t i = 0; i < count; ++i)
        if (static_cast<const uint32_t*>(states->data)[i] == XDG_TOPLEVEL_STATE_MAXIMIZED)
            native.proposed_maximised = true;
}

void WaylandDisplay::apply_limits(Record& record) {
    Native& native = *record.native;
    if (!native.toplevel)
        return;
    // In the compositor's units; a window of fixed size says so by equal limits.
    const auto units = [&](int pixels, Round round) { return std::max(1, to_units(pixels, round)); };
    if (!native.limited || native.limits.fixed()) {
        const int w = units(record.buffer.width(), Round::Down);
        const int h = units(record.buffer.height(), Round::Down);
        xdg_toplevel_set_min_size(native.toplevel, w, h);
        xdg_toplevel_set_max_size(native.toplevel, w, h);
        return;
    }
    const SizeLimits& limits = native.limits;
    xdg_toplevel_set_min_size(native.toplevel, units(limits.min_width, Round::Up),
                              units(limits.min_height, Round::Up));
    xdg_toplevel_set_max_size(native.toplevel,
                              units(std::max(limits.min_width, limits.max_width), Round::Down),
                              units(std::max(limits.min_height, limits.max_height), Round::Down));
}

void WaylandDisplay::set_size_limits(SurfaceId surface, const SizeLimits& limits) {
    Record* record = m_surfaces.find(surface);
    if (!record || record->native->kind == SurfaceKind::Popup)
        return;
    Native& native = *record->native;
    native.limited = true;
    native.limits = limits;
    apply_limits(*record);
    // The limits are the toplevel's next state, which holds from the surface's
    // next commit: a window whose style changed without a new picture must
    // not keep the old ones. Before the first configure the commit that
    // carries the first picture takes them.
    if (native.toplevel && native.configured)
        wl_surface_commit(native.surface);
    wl_display_flush(m_display);
}

void WaylandDisplay::set_maximised(SurfaceId surface, bool maximised) {
    Record* record = m_surfaces.find(surface);
    if (!record || record->native->kind == SurfaceKind::Popup || record->native->maximised == maximised)
        return;
    Native& native = *record->native;
    native.maximised = maximised;
    // The compositor hears of the state and answers with the size it gives a
    // maximised window, which reaches the window system as the desktop's resize.
    if (native.toplevel) {
        if (maximised)
            xdg_toplevel_set_maximized(native.toplevel);
        else
            xdg_toplevel_unset_maximized(native.toplevel);
        wl_display_flush(m_display);
    }
}

void WaylandDisplay::on_popup_configure(Native& native, int32_t x, int32_t y) {
    Record* record = m_surfaces.find(native.id);
    const Record* parent = m_surfaces.find(native.parent);
    if (!record || !parent)
        return;
    // Where the compositor put it, flipped or slid: the window system hears of
    // it as of a move, so that its presses land on what is shown.
    const raster::IntRect& from = parent->buffer.bounds();
    const int left = from.left + to_pixels(x);
    const int top = from.top + to_pixels(y);
    const raster::IntRect& bounds = record->buffer.bounds();
    const int asked_left = from.left + to_pixels(to_units(bounds.left - from.left, Round::Down));
    const int asked_top = from.top + to_pixels(to_units(bounds.top - from.top, Round::Down));
    if (left == asked_left && top == asked_top)
        return;
    record->buffer.move_to(left, top);
    native.placed = record->buffer.bounds();
    Event event;
    event.type = EventType::Moved;
    event.surface = native.id;
    event.x = left;
    event.y = top;
    emit(std::move(event));
}

void WaylandDisplay::on_popup_done(Native& native) {
    // The compositor closed the pop-ups for a press elsewhere. The window system
    // closes them for such a press: it hears one, where no window is.
    Record* record = m_surfaces.find(native.id);
    if (!record)
        return;
    hide(*record);
    for (const EventType type : {EventType::MouseDown, EventType::MouseUp}) {
        Event event;
        event.type = type;
        event.x = kElsewhere;
        event.y = kElsewhere;
        event.button = MouseButton::Left;
        event.modifiers = modifiers();
        emit(std::move(event));
    }
}

void WaylandDisplay::on_close(Native& native) {
    Event event;
    event.type = EventType::CloseRequest;
    event.surface = native.id;
    emit(std::move(event));
}

void WaylandDisplay::emit(Event event) {
    event.time_ms = now_ms();
    m_queue.push_back(std::move(event));
}

void WaylandDisplay::on_seat_capabilities(uint32_t capabilities) {
    const bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
    const bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    if (pointer && !m_pointer) {
        m_pointer = wl_seat_get_pointer(m_seat);
        wl_pointer_add_listener(m_pointer, &pointer_listener, this);
    } else if (!pointer && m_pointer) {
        wl_pointer_release(m_pointer);
        m_pointer = nullptr;
        m_pointer_surface = 0;
    }
    if (keyboard && !m_keyboard) {
        m_keyboard = wl_seat_get_keyboard(m_seat);
        wl_keyboard_add_listener(m_keyboard, &keyboard_listener, this);
    } else if (!keyboard && m_keyboard) {
        release_keys();
        wl_keyboard_release(m_keyboard);
        m_keyboard = nullptr;
        m_keyboard_surface = 0;
    }
}

void WaylandDisplay::set_cursor(CursorShape shape) {
    if (shape == m_cursor_shape)
        return;
    m_cursor_shape = shape;
    if (m_pointer_surface)
        apply_cursor();
}

void WaylandDisplay::apply_cursor() {
    if (!m_pointer || !m_cursor_theme || !m_cursor_surface)
        return;
    // The names themes give the standard shapes, the newer first.
    static const std::vector<std::vector<const char*>> kNames = {
        {"default", "left_ptr"},
        {"text", "xterm"},
        {"wait", "watch"},
        {"crosshair", "cross"},
        {"nwse-resize", "size_fdiag", "bottom_right_corner"},
        {"nesw-resize", "size_bdiag", "bottom_left_corner"},
        {"ew-resize", "sb_h_double_arrow", "size_hor"},
        {"ns-resize", "sb_v_double_arrow", "size_ver"},
        {"move", "fleur", "all-scroll"},
        {"not-allowed", "crossed_circle"},
        {"pointer", "hand2", "hand1"},
    };
    const size_t which = static_cast<size_t>(m_cursor_shape);
    wl_cursor* cursor = nullptr;
    for (const char* name : kNames[which < kNames.size() ? which : 0])
        if ((cursor = wl_cursor_theme_get_cursor(m_cursor_theme, name)))
            break;
    if (!cursor)
        cursor = wl_cursor_theme_get_cursor(m_cursor_theme, "left_ptr");
    if (!cursor || cursor->image_count == 0) {
        wl_pointer_set_cursor(m_pointer, m_enter_serial, nullptr, 0, 0);
        return;
    }
    wl_cursor_image* image = cursor->images[0];
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (!buffer)
        return;
    const int scale = cursor_scale();
    if (m_compositor_version >= 3)
        wl_surface_set_buffer_scale(m_cursor_surface, scale);
    wl_pointer_set_cursor(m_pointer, m_enter_serial, m_cursor_surface,
                          static_cast<int32_t>(image->hotspot_x) / scale,
                          static_cast<int32_t>(image->hotspot_y) / scale);
    wl_surface_attach(m_cursor_surface, buffer, 0, 0);
    wl_surface_damage(m_cursor_surface, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_commit(m_cursor_surface);
    wl_display_flush(m_display);
}

void WaylandDisplay::on_pointer_enter(uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    SurfaceId id = 0;
    record_of(surface, id);
    m_pointer_surface = id;
    m_enter_serial = serial;
    apply_cursor();
    on_pointer_motion(x, y);
}

void WaylandDisplay::on_pointer_leave(wl_surface* surface) {
    SurfaceId id = 0;
    record_of(surface, id);
    if (id == m_pointer_surface)
        m_pointer_surface = 0;
}

void WaylandDisplay::on_pointer_motion(wl_fixed_t x, wl_fixed_t y) {
    m_pointer_x = wl_fixed_to_double(x);
    m_pointer_y = wl_fixed_to_double(y);
    const Record* record = m_surfaces.find(m_pointer_surface);
    if (!record)
        return;
    Event event;
    event.type = EventType::MouseMove;
    event.surface = m_pointer_surface;
    event.x = record->buffer.bounds().left + pointer_pixels(m_pointer_x);
    event.y = record->buffer.bounds().top + pointer_pixels(m_pointer_y);
    event.modifiers = modifiers();
    // Motion between two reads is one move to where the pointer is now.
    if (!m_queue.empty() && m_queue.back().type == EventType::MouseMove &&
        m_queue.back().surface == event.surface)
        m_queue.pop_back();
    emit(std::move(event));
}

void WaylandDisplay::on_pointer_button(uint32_t serial, uint32_t button, uint32_t state) {
    const Record* record = m_surfaces.find(m_pointer_surface);
    if (!record)
        return;
    Event event;
    switch (button) {
    case BTN_LEFT:
        event.button = MouseButton::Left;
        break;
    case BTN_RIGHT:
        event.button = MouseButton::Right;
        break;
    case BTN_MIDDLE:
        event.button = MouseButton::Middle;
        break;
    default:
        return;
    }
    const bool down = state == WL_POINTER_BUTTON_STATE_PRESSED;
    if (down) {
        m_serial = serial;
        m_press_serial = serial;
        m_press_surface = m_pointer_surface;
    }
    event.type = down ? EventType::MouseDown : EventType::MouseUp;
    event.surface = m_pointer_surface;
    event.x = record->buffer.bounds().left + pointer_pixels(m_pointer_x);
    event.y = record->buffer.bounds().top + pointer_pixels(m_pointer_y);
    event.modifiers = modifiers();
    emit(std::move(event));
}

void WaylandDisplay::on_pointer_axis(uint32_t axis, wl_fixed_t value) {
    if (axis == WL_POINTER_AXIS_VERTICAL_SCROLL)
        m_wheel += wl_fixed_to_double(value);
}

void WaylandDisplay::on_pointer_discrete(uint32_t axis, int32_t notches) {
    if (axis == WL_POINTER_AXIS_VERTICAL_SCROLL) {
        m_wheel_discrete = true;
        m_wheel_notches += notches;
    }
}

void WaylandDisplay::on_pointer_frame() {
    // A wheel's notches come counted; a touchpad's scrolling in units, ten of
    // them (what compositors send for one notch) making one.
    int notches = 0;
    if (m_wheel_discrete) {
        notches = m_wheel_notches;
        m_wheel = 0;
    } else if (std::abs(m_wheel) >= 10) {
        notches = static_cast<int>(m_wheel / 10);
        m_wheel -= notches * 10;
    }
    m_wheel_discrete = false;
    m_wheel_notches = 0;
    const Record* record = m_surfaces.find(m_pointer_surface);
    if (notches == 0 || !record)
        return;
    Event event;
    event.type = EventType::MouseWheel;
    event.surface = m_pointer_surface;
    event.x = record->buffer.bounds().left + pointer_pixels(m_pointer_x);
    event.y = record->buffer.bounds().top + pointer_pixels(m_pointer_y);
    // Positive axis values scroll down, towards the user.
    event.wheel_delta = -std::clamp(notches, -1000, 1000) * 120;
    event.modifiers = modifiers();
    emit(std::move(event));
}

void WaylandDisplay::on_keymap(uint32_t format, int32_t fd, uint32_t size) {
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0 || size > kMaxKeymapBytes || !m_xkb) {
        close(fd);
        return;
    }
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (map == MAP_FAILED)
        return;
    // The text need not end within the size it is said to have.
    const std::string text(static_cast<const char*>(map), strnlen(static_cast<const char*>(map), size));
    munmap(map, size);
    xkb_keymap* keymap = xkb_keymap_new_from_string(m_xkb, text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                    XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap)
        return;
    xkb_state* state = xkb_state_new(keymap);
    if (!state) {
        xkb_keymap_unref(keymap);
        return;
    }
    release_keys();
    reset_compose();
    if (m_xkb_state)
        xkb_state_unref(m_xkb_state);
    if (m_keymap)
        xkb_keymap_unref(m_keymap);
    m_keymap = keymap;
    m_xkb_state = state;
}

void WaylandDisplay::on_keyboard_enter(uint32_t serial, wl_surface* surface) {
    SurfaceId id = 0;
    record_of(surface, id);
    m_keyboard_surface = id;
    m_serial = serial;
    // Restored from minimised: the compositor gave it back the keyboard.
    if (Record* record = m_surfaces.find(id); record && record->native->visibility == Visibility::Minimised) {
        record->native->visibility = Visibility::Shown;
        Event event;
        event.type = EventType::Restored;
        event.surface = id;
        emit(std::move(event));
    }
}

void WaylandDisplay::on_keyboard_leave(wl_surface* surface) {
    SurfaceId id = 0;
    record_of(surface, id);
    if (id == m_keyboard_surface || id == 0)
        m_keyboard_surface = 0;
    // Keys held while the keyboard went elsewhere come up here, and a
    // sequence begun there does not go on in another window.
    release_keys();
    reset_compose();
}

void WaylandDisplay::release_keys() {
    const std::vector<uint32_t> held = m_keys_down;
    for (uint32_t key : held)
        emit_key(key, KeyAction::Release);
    m_keys_down.clear();
    m_repeat_key = 0;
}

uint8_t WaylandDisplay::modifiers() const {
    if (!m_xkb_state)
        return 0;
    uint8_t result = 0;
    if (xkb_state_mod_name_is_active(m_xkb_state, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0)
        result |= ModifierShift;
    if (xkb_state_mod_name_is_active(m_xkb_state, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0)
        result |= ModifierControl;
    if (xkb_state_mod_name_is_active(m_xkb_state, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0)
        result |= ModifierAlt;
    return result;
}

void WaylandDisplay::emit_key(uint32_t key, KeyAction action) {
    const bool down = action != KeyAction::Release;
    if (!m_keymap || !m_xkb_state)
        return;
    const xkb_keycode_t code = key + 8; // evdev codes sit 8 below X's
    const uint32_t virtual_key = virtual_key_of(m_keymap, m_xkb_state, code, key);
    if (virtual_key != 0) {
        Event event;
        event.type = down ? EventType::KeyDown : EventType::KeyUp;
        event.surface = m_reported_focus;
        event.virtual_key = virtual_key;
        event.repeat = action == KeyAction::Repeat;
        event.modifiers = modifiers();
        emit(std::move(event));
    }
    if (!down)
        return;
    // With Ctrl or Alt held a key is a command, which the window system makes
    // its characters for itself; AltGr (the third level) types. A command
    // abandons a sequence being composed.
    const uint8_t held = modifiers();
    if (held & (ModifierControl | ModifierAlt)) {
        reset_compose();
        return;
    }
    char utf8[64] = {};
    load_compose_table();
    if (m_compose) {
        // A held key repeats what it types, but a dead key being held adds
        // nothing more to its sequence.
        if (action == KeyAction::Repeat && xkb_compose_state_get_status(m_compose) == XKB_COMPOSE_COMPOSING)
            return;
        const xkb_keysym_t symbol = xkb_state_key_get_one_sym(m_xkb_state, code);
        if (symbol != XKB_KEY_NoSymbol &&
            xkb_compose_state_feed(m_compose, symbol) == XKB_COMPOSE_FEED_ACCEPTED) {
            switch (xkb_compose_state_get_status(m_compose)) {
            case XKB_COMPOSE_NOTHING:
                break; // no sequence: the key types as it is
            case XKB_COMPOSE_COMPOSING:
                return; // the sequence goes on: nothing typed yet
            case XKB_COMPOSE_COMPOSED: {
                const int length = xkb_compose_state_get_utf8(m_compose, utf8, sizeof utf8);
                reset_compose();
                if (length > 0 && static_cast<size_t>(length) < sizeof utf8)
                    emit_text(std::string_view(utf8, static_cast<size_t>(length)));
                return;
            }
            case XKB_COMPOSE_CANCELLED:
                // A key that no sequence goes on with ends it and types
                // nothing, as the key that broke it does not either.
                reset_compose();
                return;
            }
        }
    }
    const int length = xkb_state_key_get_utf8(m_xkb_state, code, utf8, sizeof utf8);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof utf8)
        return;
    emit_text(std::string_view(utf8, static_cast<size_t>(length)));
}

void WaylandDisplay::emit_text(std::string_view utf8) {
    std::string text = pn::text::code_page_from_utf8(utf8);
    std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    if (text.empty())
        return;
    Event event;
    event.type = EventType::Text;
    event.surface = m_reported_focus;
    event.text = std::move(text);
    emit(std::move(event));
}

void WaylandDisplay::load_compose_table() {
    // Read at the first key typed rather than at start-up: a locale's table
    // takes a few milliseconds to read, and many runs type nothing.
    if (!m_xkb || m_compose_tried)
        return;
    m_compose_tried = true;
    // The locale that decides the characters, as the C library chooses it;
    // libxkbcommon itself looks for the user's own table first.
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = std::getenv(name); value && *value) {
            locale = value;
            break;
        }
    m_compose_table =
        xkb_compose_table_new_from_locale(m_xkb, locale ? locale : "C", XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (m_compose_table)
        m_compose = xkb_compose_state_new(m_compose_table, XKB_COMPOSE_STATE_NO_FLAGS);
}

void WaylandDisplay::reset_compose() {
    if (m_compose)
        xkb_compose_state_reset(m_compose);
}

void WaylandDisplay::on_key(uint32_t serial, uint32_t key, uint32_t state) {
    if (!m_xkb_state)
        return;
    const bool down = state == WL_KEYBOARD_KEY_STATE_PRESSED;
    // The focus as the batch leaves it: keys typed into a window that has only
    // just gained the keyboard go to it.
    report_focus();
    if (down) {
        m_serial = serial;
        if (std::find(m_keys_down.begin(), m_keys_down.end(), key) == m_keys_down.end())
            m_keys_down.push_back(key);
        emit_key(key, KeyAction::Press);
        if (m_repeat_rate > 0 && xkb_keymap_key_repeats(m_keymap, key + 8)) {
            m_repeat_key = key;
            m_repeat_next_ms = now_ms() + static_cast<uint32_t>(m_repeat_delay);
        }
    } else {
        std::erase(m_keys_down, key);
        emit_key(key, KeyAction::Release);
        if (m_repeat_key == key)
            m_repeat_key = 0;
    }
}

void WaylandDisplay::on_modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
    if (m_xkb_state)
        xkb_state_update_mask(m_xkb_state, depressed, latched, locked, 0, 0, group);
}

void WaylandDisplay::on_repeat_info(int32_t rate, int32_t delay) {
    // Bounded to what a keyboard's settings offer.
    m_repeat_rate = std::clamp(rate, 0, 1000);
    m_repeat_delay = std::clamp(delay, 0, 10000);
    if (m_repeat_rate == 0)
        m_repeat_key = 0;
}

int WaylandDisplay::repeat_wait_ms() const {
    if (!m_repeat_key)
        return Forever;
    return remaining_ms(m_repeat_next_ms);
}

void WaylandDisplay::run_repeats() {
    if (!m_repeat_key || m_repeat_rate <= 0)
        return;
    const uint32_t interval = std::max<uint32_t>(1, 1000u / static_cast<uint32_t>(m_repeat_rate));
    // A loop that came back late repeats once, not for every interval it missed.
    if (remaining_ms(m_repeat_next_ms) > 0)
        return;
    emit_key(m_repeat_key, KeyAction::Repeat);
    m_repeat_next_ms = now_ms() + interval;
}

void WaylandDisplay::report_focus() {
    // The window system hears which of its ordinary windows holds the keyboard,
    // and only when that changes: the keyboard passing through a pop-up (which
    // its grab hands it to) is no news.
    SurfaceId focused = m_keyboard_surface;
    if (const Record* record = m_surfaces.find(focused); record && record->native->kind == SurfaceKind::Popup)
        return;
    if (focused == m_reported_focus)
        return;
    if (m_reported_focus) {
        Event event;
        event.type = EventType::FocusLost;
        event.surface = m_reported_focus;
        emit(std::move(event));
    }
    if (focused) {
        Event event;
        event.type = EventType::FocusGained;
        event.surface = focused;
        emit(std::move(event));
    }
    m_reported_focus = focused;
}

bool WaylandDisplay::read_and_dispatch(int wait_ms) {
    while (wl_display_prepare_read(m_display) != 0)
        if (wl_display_dispatch_pending(m_display) < 0)
            return false;
    if (wl_display_flush(m_display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(m_display);
        return false;
    }
    std::vector<pollfd> descriptors{{wl_display_get_fd(m_display), POLLIN, 0}};
    if (m_signal_pipe[0] >= 0)
        descriptors.push_back({m_signal_pipe[0], POLLIN, 0});
    const size_t own = descriptors.size();
    WaitSource* source = wait_source();
    if (source) {
        const int limit = source->prepare(descriptors);
        if (limit >= 0 && (wait_ms < 0 || limit < wait_ms))
            wait_ms = limit;
    }
    const int ready = ::poll(descriptors.data(), descriptors.size(), wait_ms);
    bool alive = true;
    if (ready > 0 && (descriptors[0].revents & (POLLIN | POLLHUP | POLLERR))) {
        if (wl_display_read_events(m_display) < 0)
            alive = false;
    } else {
        wl_display_cancel_read(m_display);
    }
    if (alive && wl_display_dispatch_pending(m_display) < 0)
        alive = false;
    if (own > 1 && (descriptors[1].revents & POLLIN)) {
        char bytes[16];
        while (read(m_signal_pipe[0], bytes, sizeof bytes) > 0) {
        }
        Event event;
        event.type = EventType::QuitRequest;
        emit(std::move(event));
    }
    if (source) {
        std::vector<pollfd> theirs(descriptors.begin() + static_cast<ptrdiff_t>(own), descriptors.end());
        source->dispatch(theirs);
    }
    return alive;
}

PumpResult WaylandDisplay::pump_events(int timeout_ms, std::vector<Event>& out) {
    const size_t before = out.size();
    if (m_lost)
        return PumpResult::Starved; // the compositor is gone: nothing will ever come
    const uint32_t deadline = now_ms() + static_cast<uint32_t>(std::max(timeout_ms, 0));
    bool lost = false;
    for (;;) {
        if (wl_display_dispatch_pending(m_display) < 0)
            lost = true;
        run_repeats();
        report_focus();
        if (!m_queue.empty() || lost)
            break;
        int wait = timeout_ms < 0 ? Forever : remaining_ms(deadline);
        const int repeat = repeat_wait_ms();
        if (repeat >= 0 && (wait < 0 || repeat < wait))
            wait = repeat;
        if (!read_and_dispatch(wait))
            lost = true;
        run_repeats();
        report_focus();
        // The wait source may have posted the program messages, which only the
        // caller's loop sees: it looks at its queue again before waiting more.
        if (!m_queue.empty() || lost || wait_source() || (timeout_ms >= 0 && remaining_ms(deadline) == 0))
            break;
    }
    if (lost) {
        // The compositor went away: the program is asked to end once, as the
        // desktop ending would ask it, and waits for nothing after.
        m_lost = true;
        Event event;
        event.type = EventType::QuitRequest;
        emit(std::move(event));
    }
    for (Event& event : m_queue)
        out.push_back(std::move(event));
    m_queue.clear();
    return out.size() > before ? PumpResult::Events : PumpResult::TimedOut;
}

// Input methods.

void WaylandDisplay::on_text_input_enter() {
    // Every window of the platform takes typed text.
    zwp_text_input_v3_enable(m_text_input);
    zwp_text_input_v3_set_content_type(m_text_input, ZWP_TEXT_INPUT_V3_CONTENT_HINT_NONE,
                                       ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL);
    zwp_text_input_v3_commit(m_text_input);
}

void WaylandDisplay::on_text_input_leave() {
    zwp_text_input_v3_disable(m_text_input);
    zwp_text_input_v3_commit(m_text_input);
    m_text_commit.clear();
}

void WaylandDisplay::on_text_input_commit(const char* text) {
    m_text_commit = text ? std::string(text, strnlen(text, kMaxCommitBytes)) : std::string();
}

void WaylandDisplay::on_text_input_done() {
    if (m_text_commit.empty())
        return;
    std::string text = pn::text::code_page_from_utf8(m_text_commit);
    m_text_commit.clear();
    std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    if (text.empty())
        return;
    Event event;
    event.type = EventType::Text;
    event.surface = m_reported_focus;
    event.text = std::move(text);
    emit(std::move(event));
}

// The clipboard.

void WaylandDisplay::on_data_offer(wl_data_offer* offer) {
    m_offers[offer].offer = offer;
    wl_data_offer_add_listener(offer, &offer_listener, this);
}

void WaylandDisplay::on_offer_type(wl_data_offer* offer, const char* type) {
    auto found = m_offers.find(offer);
    // A few types are all anybody offers; a flood is cut off.
    if (found == m_offers.end() || found->second.types.size() >= 64 || !type)
        return;
    found->second.types.emplace_back(type, strnlen(type, 256));
}

void WaylandDisplay::on_selection(wl_data_offer* offer) {
    if (m_selection && m_selection != offer) {
        m_offers.erase(m_selection);
        wl_data_offer_destroy(m_selection);
    }
    m_selection = offer;
}

void WaylandDisplay::on_drag_offer(wl_data_offer* offer) {
    // Nothing is dropped on the window system's surfaces; a drag's offer goes
    // as it comes.
    if (offer && offer != m_selection) {
        m_offers.erase(offer);
        wl_data_offer_destroy(offer);
    }
}

void WaylandDisplay::forget_offers() {
    for (auto& [offer, record] : m_offers)
        wl_data_offer_destroy(offer);
    m_offers.clear();
    m_selection = nullptr;
}

std::string WaylandDisplay::clipboard_text() {
    if (m_source)
        return pn::text::code_page_from_utf8(m_clipboard);
    wl_display_roundtrip(m_display); // the newest selection, should it have just changed
    if (!m_selection)
        return {};
    const auto found = m_offers.find(m_selection);
    if (found == m_offers.end())
        return {};
    const char* type = nullptr;
    for (const char* wanted : kTextTypes)
        if (std::find(found->second.types.begin(), found->second.types.end(), wanted) !=
            found->second.types.end()) {
            type = wanted;
            break;
        }
    if (!type)
        return {};
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return {};
    wl_data_offer_receive(m_selection, type, fds[1]);
    close(fds[1]);
    wl_display_flush(m_display);
    // Another program writes it: read for a bounded time and size, and take
    // what came when either runs out.
    std::string text;
    const uint32_t deadline = now_ms() + kTransferMs;
    for (;;) {
        pollfd reader{fds[0], POLLIN, 0};
        const int wait = remaining_ms(deadline);
        if (wait == 0 || ::poll(&reader, 1, wait) <= 0)
            break;
        char buffer[4096];
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
        if (text.size() >= kLargestForeignText) {
            text.resize(kLargestForeignText);
            break;
        }
    }
    close(fds[0]);
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    return pn::text::code_page_from_utf8(text);
}

void WaylandDisplay::set_clipboard_text(std::string_view code_page_text) {
    if (!m_data_manager || !m_data_device)
        return;
    if (m_source) {
        wl_data_source_destroy(m_source);
        m_source = nullptr;
    }
    m_clipboard = pn::text::utf8_from_code_page(code_page_text);
    m_source = wl_data_device_manager_create_data_source(m_data_manager);
    wl_data_source_add_listener(m_source, &source_listener, this);
    for (const char* type : kTextTypes)
        wl_data_source_offer(m_source, type);
    wl_data_device_set_selection(m_data_device, m_source, m_serial);
    wl_display_flush(m_display);
}

void WaylandDisplay::on_source_send(wl_data_source* source, const char*, int32_t fd) {
    if (source != m_source) {
        close(fd);
        return;
    }
    // The reader is another program: the text goes within a bounded time, and a
    // reader that takes none of it cannot hold the window system up. One that
    // closes its end early must not end this process with SIGPIPE either: the
    // signal is held back while writing and any it raised is taken here.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    sigset_t pipe_signal, previous;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigset_t pending_before;
    sigpending(&pending_before);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
    size_t sent = 0;
    const uint32_t deadline = now_ms() + kTransferMs;
    while (sent < m_clipboard.size()) {
        const ssize_t wrote = write(fd, m_clipboard.data() + sent, m_clipboard.size() - sent);
        if (wrote > 0) {
            sent += static_cast<size_t>(wrote);
            continue;
        }
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0 && errno != EAGAIN)
            break;
        pollfd writer{fd, POLLOUT, 0};
        const int wait = remaining_ms(deadline);
        if (wait == 0 || ::poll(&writer, 1, wait) <= 0)
            break;
    }
    close(fd);
    if (!sigismember(&pending_before, SIGPIPE)) {
        const timespec none{0, 0};
        sigtimedwait(&pipe_signal, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void WaylandDisplay::on_source_cancelled(wl_data_source* source) {
    wl_data_source_destroy(source);
    if (source == m_source) {
        m_source = nullptr;
        m_clipboard.clear();
    }
}

} // namespace pn::display::wayland
