// A small Wayland compositor for tests, on libwayland-server: enough of the
// core protocol, xdg-shell, wp_viewporter and wp_fractional_scale_v1 for a
// client to show its windows, and a record of what each toplevel committed
// last (the buffer's size and scale, the viewport's destination, the pixels),
// which the test reads where a compositor's own pictures would be rescaled.
// It announces the preferred scale it is given, or with none offers no
// fractional scale manager at all; its one output carries the integer scale,
// and its size in the compositor's units the preferred one. As some
// compositors do, it may tell a surface scale 1 until the surface shows.
// A keyboard with the keymap it is given types what the test writes on its
// standard input, one "key CODE down|up" a line, into the surface that has the
// keyboard (the newest toplevel); a pointer goes there too, "pointer X Y" (in
// the surface's units, fractions allowed) and "button CODE down|up". Once a
// toplevel has shown, it is configured again with the size of its window
// geometry, as compositors that echo a floating window's size do.
//
//   pn-test-compositor --socket NAME --record FOLDER [--preferred-scale 120THS]
//       [--output-scale N] [--size WxH] [--layout L --variant V]
//       [--unplaced-scale-one 1]
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-server.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fractional-scale-v1-server-protocol.h"
#include "viewporter-server-protocol.h"
#include "xdg-output-unstable-v1-server-protocol.h"
#include "xdg-shell-server-protocol.h"

namespace {

// Runs a Wayland server on one thread, where a single event loop takes the clients' requests, the
// test's command lines and the ending signals in turn. main reads the options, compiles the
// keymap, announces the globals and starts the loop. Requests then reach the tables of handlers,
// many of which store what they are given in the Surface that a resource's user data points to.
// commit puts that state into effect: it sends configures, moves the keyboard, records pixels and
// answers frame callbacks. Commands go the other way, from on_input through key, point and button
// to the client.
struct Options {
    std::string socket;
    std::string record;
    uint32_t preferred_scale = 0; // 120ths; 0 offers no manager
    int output_scale = 1;
    int width = 1024;
    int height = 768;
    std::string layout = "us";
    std::string variant;
    bool unplaced_scale_one = false;
};

Options g_options;
wl_display* g_display = nullptr;
// Taken and raised by every event here that carries a serial. The serials that clients hand back,
// as in ack_configure, are not checked.
uint32_t g_serial = 1;

// A pop-up goes where its anchor is, at the size asked: nothing here is ever
// cut off by an edge.
struct Placement {
    // The size starts at 1 by 1, so a pop-up whose positioner was given no size is still
    // configured with a positive one.
    int32_t x = 0, y = 0, width = 1, height = 1;
};

struct Surface;

// One keyboard state serves all clients: key changes it, and each wl_keyboard resource is told of
// the result.
struct Keyboard {
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
    std::string text; // the keymap as sent
    // One entry for each get_keyboard request still alive; the resource's destructor takes it out,
    // so no event goes to a dead one.
    std::vector<wl_resource*> resources;
    // Not owned. destroy_surface clears it before the Surface is deleted.
    Surface* focus = nullptr;
};
Keyboard g_keyboard;

struct Pointer {
    std::vector<wl_resource*> resources;
    // Not owned, and cleared by destroy_surface. It differs from the keyboard's focus until the
    // next pointer command, which is how point knows that an enter is due.
    Surface* over = nullptr; // the surface it entered
};
Pointer g_pointer;

// The server's side of one wl_surface. The wl_surface resource owns it: create_surface makes it
// and destroy_surface deletes it. The viewport, scale and xdg resources point back to it through
// their user data, and either side may go first, so each clears the other's pointer on its way
// out.
struct Surface {
    wl_resource* resource = nullptr;
    // The client's buffer, held only from attach to the next commit.
    wl_resource* pending_buffer = nullptr;
    // Set by any attach, even one with a null buffer. Such a commit has nothing to copy and leaves
    // the last record as it was.
    bool attached = false;
    // Pending values are copied at commit and not reset, so a scale set once holds for all later
    // commits.
    int32_t pending_scale = 1;
    int32_t scale = 1;
    wl_resource* viewport = nullptr;
    wl_resource* fractional = nullptr;
    bool told_scale = false; // the preferred one, once it shows
    // -1 by -1 means that no destination is set, and the record shows it that way.
    int32_t pending_destination_width = -1;
    int32_t pending_destination_height = -1;
    int32_t destination_width = -1;
    int32_t destination_height = -1;
    wl_resource* xdg = nullptr;
    wl_resource* toplevel = nullptr;
    wl_resource* popup = nullptr;
    // Whether the first configure has gone out. It turns false again when the toplevel or the
    // xdg_surface is destroyed, so that a new one gets its own first configure.
    bool configured = false;
    // Set once and not reset, so a surface has its size echoed at most one time.
    bool echoed_size = false;
    // Taken as soon as the request arrives, not at the next commit. Zero means that the client has
    // not given a geometry.
    int32_t geometry_width = 0;
    int32_t geometry_height = 0;
    Placement placement; // a pop-up's
    // Names the record file, toplevel-1 for the first. A pop-up keeps 0 and is not recorded.
    int index = 0;       // the toplevels in the order made, from 1
    // Callbacks asked for since the last commit, which the next commit answers.
    std::vector<wl_resource*> frames;
};

// In the order the surfaces were made; destroy_surface searches from the back to find the newest
// toplevel.
std::vector<Surface*> g_surfaces;
// Only ever goes up, so the record of a closed toplevel is not overwritten by a later one in the
// same run.
int g_toplevels = 0;

// Gives null for a role, viewport or scale resource whose wl_surface has gone, so handlers on
// those must test the result. For the wl_surface itself it is set for as long as the resource
// lives.
Surface* surface_of(wl_resource* resource) {
    return static_cast<Surface*>(wl_resource_get_user_data(resource));
}

void destroy_resource(wl_client*, wl_resource* resource) {
    // Destroying the resource runs the destructor given with its implementation, and that is where
    // the clean-up is done. A client that disconnects therefore gets the same clean-up as one that
    // asks.
    wl_resource_destroy(resource);
}

// Fills the table slots of requests that need no action. The argument types are spelled out at
// each use because the function must match the slot's signature. A slot left null would bring the
// server down when a client sends that request.
template <typename... Args> void ignore(wl_client*, wl_resource*, Args...) {}

// What a toplevel showed last: written whole beside, then renamed over the
// old record, so that the test never reads half of one.
void record_commit(const Surface& surface, int width, int height, const std::vector<uint32_t>& pixels) {
    // The name depends only on the index, so each commit with pixels replaces the toplevel's
    // previous record.
    const std::string name = g_options.record + "/toplevel-" + std::to_string(surface.index);
    const std::string temporary = name + ".part";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    // One line of text, then the raw pixels. A 300 by 200 buffer at scale 2 with no viewport gives
    // "buffer 300 200 scale 2 destination -1 -1", followed by 300 * 200 * 4 = 240000 bytes, row by
    // row without padding.
    out << "buffer " << width << " " << height << " scale " << surface.scale << " destination "
        << surface.destination_width << " " << surface.destination_height << "\n";
    out.write(reinterpret_cast<const char*>(pixels.data()),
              static_cast<std::streamsize>(pixels.size() * sizeof(uint32_t)));
    // Closing writes out what the stream still holds; it must come before the rename, or the test
    // could open a record that is cut short.
    out.close();
    // Both names are in the same folder, so the rename swaps the file in one step.
    std::rename(temporary.c_str(), name.c_str());
}

void send_modifiers(wl_resource* keyboard) {
    // Without a keymap there are no modifiers to tell of.
    if (!g_keyboard.state)
        return;
    wl_keyboard_send_modifiers(keyboard, g_serial++,
                               xkb_state_serialize_mods(g_keyboard.state, XKB_STATE_MODS_DEPRESSED),
                               xkb_state_serialize_mods(g_keyboard.state, XKB_STATE_MODS_LATCHED),
                               xkb_state_serialize_mods(g_keyboard.state, XKB_STATE_MODS_LOCKED),
                               xkb_state_serialize_layout(g_keyboard.state, XKB_STATE_LAYOUT_EFFECTIVE));
}

// Picks the keyboards that belong to the surface's own client, since an event may name only
// objects of the client it is sent to. A null surface gives an empty list, which lets focus skip
// the leave or the enter.
std::vector<wl_resource*> keyboards_of(const Surface* surface) {
    std::vector<wl_resource*> result;
    if (!surface)
        return result;
    for (wl_resource* keyboard : g_keyboard.resources)
        if (wl_resource_get_client(keyboard) == wl_resource_get_client(surface->resource))
            result.push_back(keyboard);
    return result;
}

void focus(Surface* surface) {
    // Without this, the surface that already has the keyboard would be sent a leave and a second
    // enter.
    if (g_keyboard.focus == surface)
        return;
    // The old surface's resource is used here, so it must still be alive; destroy_surface sets the
    // focus to null first for that reason.
    for (wl_resource* keyboard : keyboards_of(g_keyboard.focus))
        wl_keyboard_send_leave(keyboard, g_serial++, g_keyboard.focus->resource);
    g_keyboard.focus = surface;
    // Stays empty: the newly entered surface is told that no keys are held down.
    wl_array keys;
    wl_array_init(&keys);
    for (wl_resource* keyboard : keyboards_of(surface)) {
        wl_keyboard_send_enter(keyboard, g_serial++, surface->resource, &keys);
        // An enter carries no modifiers, so the client learns of a held Shift or a locked Caps
        // Lock from this event.
        send_modifiers(keyboard);
    }
    wl_array_release(&keys);
}

// A size of 0 by 0 leaves the choice to the client, as the first configure does. The size matters
// only to a toplevel; a pop-up is sent its placement.
void send_configure(Surface& surface, int32_t width = 0, int32_t height = 0) {
    wl_array states;
    wl_array_init(&states);
    if (surface.toplevel) {
        *static_cast<uint32_t*>(wl_array_add(&states, sizeof(uint32_t))) = XDG_TOPLEVEL_STATE_ACTIVATED;
        xdg_toplevel_send_configure(surface.toplevel, width, height, &states);
    }
    wl_array_release(&states);
    if (surface.popup)
        xdg_popup_send_configure(surface.popup, surface.placement.x, surface.placement.y,
                                 surface.placement.width, surface.placement.height);
    // Must come last: in xdg-shell this event closes the group, and the client applies the role's
    // values only when it arrives.
    xdg_surface_send_configure(surface.xdg, g_serial++);
}

void commit(wl_client*, wl_resource* resource) {
    Surface& surface = *surface_of(resource);
    // The pending state is applied before anything is recorded, so the record's first line
    // describes this very commit.
    surface.scale = surface.pending_scale;
    surface.destination_width = surface.pending_destination_width;
    surface.destination_height = surface.pending_destination_height;
    if (surface.xdg && !surface.configured) {
        // The first commit, without a buffer, asks for the first configure.
        surface.configured = true;
        // Marked as configured above, so later commits do not ask again.
        send_configure(surface);
        // Each toplevel takes the keyboard at its first commit, so the newest one has it. Pop-ups
        // do not take it.
        if (surface.toplevel)
            focus(&surface);
    }
    if (surface.attached && surface.pending_buffer) {
        // Gives null for a buffer that is not shared memory. Such a buffer is released below
        // without being recorded.
        if (wl_shm_buffer* shm = wl_shm_buffer_get(surface.pending_buffer)) {
            const int width = wl_shm_buffer_get_width(shm);
            const int height = wl_shm_buffer_get_height(shm);
            const int stride = wl_shm_buffer_get_stride(shm);
            // Rows are packed here, while the client's may be padded. With a width of 3 and a
            // stride of 16, 12 bytes are copied from each row and the next row starts 16 bytes on.
            std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
            // Between this call and its end, libwayland catches the fault that comes when a client
            // has shrunk the memory behind its pool. All reading of the data has to stay inside
            // the pair.
            wl_shm_buffer_begin_access(shm);
            const auto* data = static_cast<const uint8_t*>(wl_shm_buffer_get_data(shm));
            for (int row = 0; row < height; ++row)
                std::memcpy(&pixels[static_cast<size_t>(row) * static_cast<size_t>(width)],
                            data + static_cast<size_t>(row) * static_cast<size_t>(stride),
                            static_cast<size_t>(width) * 4);
            wl_shm_buffer_end_access(shm);
            if (surface.toplevel)
                record_commit(surface, width, height, pixels);
        }
        // Read at once: the client may have it back.
        wl_buffer_send_release(surface.pending_buffer);
        // With no geometry yet, the echo waits for a later commit that has a buffer.
        if (surface.toplevel && !surface.echoed_size && surface.geometry_width > 0) {
            // The client usually answers a configure with another commit; without this flag, the
            // two would go on answering each other.
            surface.echoed_size = true;
            send_configure(surface, surface.geometry_width, surface.geometry_height);
        }
        // True only when get_fractional_scale first said 120. The first commit with a buffer
        // counts as showing, and the real scale follows it.
        if (surface.fractional && !surface.told_scale) {
            surface.told_scale = true;
            wp_fractional_scale_v1_send_preferred_scale(surface.fractional, g_options.preferred_scale);
        }
    }
    // The buffer is the client's again. A commit that brings no new attach must not read it a
    // second time.
    surface.attached = false;
    surface.pending_buffer = nullptr;
    // Frames are answered within the commit itself, with no wait for a refresh, so a client that
    // draws on each callback runs as fast as it can. The time given is 0 throughout.
    for (wl_resource* frame : surface.frames) {
        wl_callback_send_done(frame, 0);
        wl_resource_destroy(frame);
    }
    // The callbacks are destroyed by now; left in the list, they would be destroyed again by the
    // next commit or by destroy_surface.
    surface.frames.clear();
}

// Damage is ignored because each commit copies the whole buffer. Attach, frame and scale only
// store their values, and commit uses them.
const struct wl_surface_interface surface_implementation = {
    .destroy = destroy_resource,
    .attach =
        [](wl_client*, wl_resource* resource, wl_resource* buffer, int32_t, int32_t) {
            surface_of(resource)->pending_buffer = buffer;
            surface_of(resource)->attached = true;
        },
    .damage = ignore<int32_t, int32_t, int32_t, int32_t>,
    .frame =
        [](wl_client* client, wl_resource* resource, uint32_t id) {
            // The callback has no handlers or user data; the surface's list is what keeps track of
            // it.
            wl_resource* callback = wl_resource_create(client, &wl_callback_interface, 1, id);
            surface_of(resource)->frames.push_back(callback);
        },
    .set_opaque_region = ignore<wl_resource*>,
    .set_input_region = ignore<wl_resource*>,
    .commit = commit,
    .set_buffer_transform = ignore<int32_t>,
    .set_buffer_scale = [](wl_client*, wl_resource* resource,
                           int32_t scale) { surface_of(resource)->pending_scale = scale; },
    .damage_buffer = ignore<int32_t, int32_t, int32_t, int32_t>,
    .offset = ignore<int32_t, int32_t>,
};

// The destructor of the wl_surface resource, run on the client's request and also when the client
// goes away.
void destroy_surface(wl_resource* resource) {
    Surface* surface = surface_of(resource);
    // Out of the list first, so that the search for the next toplevel cannot find the dying
    // surface.
    std::erase(g_surfaces, surface);
    if (g_pointer.over == surface)
        g_pointer.over = nullptr;
    if (g_keyboard.focus == surface) {
        // With the focus already null, focus sends no leave that names a resource now being
        // destroyed.
        g_keyboard.focus = nullptr;
        // The keyboard goes to the newest toplevel left.
        for (auto it = g_surfaces.rbegin(); it != g_surfaces.rend(); ++it)
            if ((*it)->toplevel) {
                focus(*it);
                break;
            }
    }
    // These resources may outlive the surface. With null user data, their later requests and their
    // destructors find no Surface and do nothing, instead of reaching freed memory.
    if (surface->viewport)
        wl_resource_set_user_data(surface->viewport, nullptr);
    if (surface->fractional)
        wl_resource_set_user_data(surface->fractional, nullptr);
    if (surface->xdg)
        wl_resource_set_user_data(surface->xdg, nullptr);
    if (surface->toplevel)
        wl_resource_set_user_data(surface->toplevel, nullptr);
    if (surface->popup)
        wl_resource_set_user_data(surface->popup, nullptr);
    // Callbacks still waiting go without a done event, since the commit they waited for will not
    // come.
    for (wl_resource* frame : surface->frames)
        wl_resource_destroy(frame);
    delete surface;
}

const struct wl_region_interface region_implementation = {
    .destroy = destroy_resource,
    .add = ignore<int32_t, int32_t, int32_t, int32_t>,
    .subtract = ignore<int32_t, int32_t, int32_t, int32_t>,
};

const struct wl_compositor_interface compositor_implementation = {
    .create_surface =
        [](wl_client* client, wl_resource* resource, uint32_t id) {
            // Freed in destroy_surface, which is registered just below as the resource's
            // destructor.
            auto* surface = new Surface();
            // A new object takes the version of the object that made it, as Wayland requires. The
            // resources made by the other handlers follow the same rule.
            surface->resource =
                wl_resource_create(client, &wl_surface_interface, wl_resource_get_version(resource), id);
            wl_resource_set_implementation(surface->resource, &surface_implementation, surface,
                                           destroy_surface);
            g_surfaces.push_back(surface);
        },
    .create_region =
        [](wl_client* client, wl_resource* resource, uint32_t id) {
            wl_resource* region =
                wl_resource_create(client, &wl_region_interface, wl_resource_get_version(resource), id);
            // Regions are ignored wherever a surface is given one, so they carry no state.
            wl_resource_set_implementation(region, &region_implementation, nullptr, nullptr);
        },
};

// xdg-shell.

Placement& placement_of(wl_resource* positioner) {
    // The positioner resource owns the Placement. The reference lasts no longer than that
    // resource, so whoever keeps the values must copy them.
    return *static_cast<Placement*>(wl_resource_get_user_data(positioner));
}

// Only the size and the anchor rectangle's top left corner count. An anchor rectangle at 10,20 of
// 80 by 24, with a size of 120 by 90, puts the pop-up at 10,20 and covers the anchor; gravity,
// offset and constraints change nothing.
const struct xdg_positioner_interface positioner_implementation = {
    .destroy = destroy_resource,
    .set_size =
        [](wl_client*, wl_resource* resource, int32_t width, int32_t height) {
            placement_of(resource).width = width, placement_of(resource).height = height;
        },
    .set_anchor_rect = [](wl_client*, wl_resource* resource, int32_t x, int32_t y, int32_t,
                          int32_t) { placement_of(resource).x = x, placement_of(resource).y = y; },
    .set_anchor = ignore<uint32_t>,
    .set_gravity = ignore<uint32_t>,
    .set_constraint_adjustment = ignore<uint32_t>,
    .set_offset = ignore<int32_t, int32_t>,
    .set_reactive = ignore<>,
    .set_parent_size = ignore<int32_t, int32_t>,
    .set_parent_configure = ignore<uint32_t>,
};

// Requests to maximize, resize or go full screen get no configure in answer, and activated is the
// one state ever sent.
const struct xdg_toplevel_interface toplevel_implementation = {
    .destroy = destroy_resource,
    .set_parent = ignore<wl_resource*>,
    .set_title = ignore<const char*>,
    .set_app_id = ignore<const char*>,
    .show_window_menu = ignore<wl_resource*, uint32_t, int32_t, int32_t>,
    .move = ignore<wl_resource*, uint32_t>,
    .resize = ignore<wl_resource*, uint32_t, uint32_t>,
    .set_max_size = ignore<int32_t, int32_t>,
    .set_min_size = ignore<int32_t, int32_t>,
    .set_maximized = ignore<>,
    .unset_maximized = ignore<>,
    .set_fullscreen = ignore<wl_resource*>,
    .unset_fullscreen = ignore<>,
    .set_minimized = ignore<>,
};

const struct xdg_popup_interface popup_implementation = {
    .destroy = destroy_resource,
    .grab = ignore<wl_resource*, uint32_t>,
    .reposition = ignore<wl_resource*, uint32_t>,
};

// The destructor of both toplevels and pop-ups. It compares the dying resource with the stored
// ones to tell which role is ending, and does nothing when the surface went first.
void forget_role(wl_resource* resource) {
    if (Surface* surface = surface_of(resource)) {
        if (surface->toplevel == resource) {
            surface->toplevel = nullptr;
            surface->configured = false;
        }
        if (surface->popup == resource)
            surface->popup = nullptr;
    }
}

const struct xdg_surface_interface xdg_surface_implementation = {
    .destroy = destroy_resource,
    .get_toplevel =
        [](wl_client* client, wl_resource* resource, uint32_t id) {
            Surface* surface = surface_of(resource);
            wl_resource* toplevel =
                wl_resource_create(client, &xdg_toplevel_interface, wl_resource_get_version(resource), id);
            // The resource is made even when the surface has gone, because the client has already
            // given out the id and may send requests on it.
            wl_resource_set_implementation(toplevel, &toplevel_implementation, surface, forget_role);
            if (!surface)
                return;
            surface->toplevel = toplevel;
            // Counted from 1, at the moment the role is taken and not when the window first shows.
            surface->index = ++g_toplevels;
        },
    .get_popup =
        [](wl_client* client, wl_resource* resource, uint32_t id, wl_resource*, wl_resource* positioner) {
            Surface* surface = surface_of(resource);
            wl_resource* popup =
                wl_resource_create(client, &xdg_popup_interface, wl_resource_get_version(resource), id);
            wl_resource_set_implementation(popup, &popup_implementation, surface, forget_role);
            if (!surface)
                return;
            surface->popup = popup;
            // A copy, so the client may destroy the positioner straight after this request.
            surface->placement = placement_of(positioner);
        },
    .set_window_geometry =
        [](wl_client*, wl_resource* resource, int32_t, int32_t, int32_t width, int32_t height) {
            if (Surface* surface = surface_of(resource)) {
                surface->geometry_width = width;
                surface->geometry_height = height;
            }
        },
    .ack_configure = ignore<uint32_t>,
};

const struct xdg_wm_base_interface wm_base_implementation = {
    .destroy = destroy_resource,
    .create_positioner =
        [](wl_client* client, wl_resource* resource, uint32_t id) {
            wl_resource* positioner =
                wl_resource_create(client, &xdg_positioner_interface, wl_resource_get_version(resource), id);
            // The Placement lives as long as the positioner resource, whose destructor deletes it.
            wl_resource_set_implementation(positioner, &positioner_implementation, new Placement(),
                                           [](wl_resource* gone) { delete &placement_of(gone); });
        },
    .get_xdg_surface =
        [](wl_client* client, wl_resource* resource, uint32_t id, wl_resource* surface_resource) {
            Surface* surface = surface_of(surface_resource);
            wl_resource* xdg =
                wl_resource_create(client, &xdg_surface_interface, wl_resource_get_version(resource), id);
            wl_resource_set_implementation(xdg, &xdg_surface_implementation, surface, [](wl_resource* gone) {
                // Null when the wl_surface was destroyed first, and then there is nothing left to
                // update.
                if (Surface* owner = surface_of(gone)) {
                    owner->xdg = nullptr;
                    owner->configured = false;
                }
            });
            surface->xdg = xdg;
            // The next commit sends the first configure for this new xdg_surface.
            surface->configured = false;
        },
    .pong = ignore<uint32_t>,
};

// The viewport's destination is the surface's state from its next commit.
const struct wp_viewport_interface viewport_implementation = {
    .destroy = destroy_resource,
    .set_source = ignore<wl_fixed_t, wl_fixed_t, wl_fixed_t, wl_fixed_t>,
    .set_destination =
        [](wl_client*, wl_resource* resource, int32_t width, int32_t height) {
            if (Surface* surface = surface_of(resource)) {
                surface->pending_destination_width = width;
                surface->pending_destination_height = height;
            }
        },
};

const struct wp_viewporter_interface viewporter_implementation = {
    .destroy = destroy_resource,
    .get_viewport =
        [](wl_client* client, wl_resource* resource, uint32_t id, wl_resource* surface_resource) {
            Surface* surface = surface_of(surface_resource);
            wl_resource* viewport =
                wl_resource_create(client, &wp_viewport_interface, wl_resource_get_version(resource), id);
            wl_resource_set_implementation(
                viewport, &viewport_implementation, surface, [](wl_resource* gone) {
                    if (Surface* owner = surface_of(gone)) {
                        owner->viewport = nullptr;
                        // Destroying the viewport also removes the destination, but, like setting
                        // one, only from the surface's next commit.
                        owner->pending_destination_width = owner->pending_destination_height = -1;
                    }
                });
            surface->viewport = viewport;
        },
};

const struct wp_fractional_scale_v1_interface fractional_scale_implementation = {
    .destroy = destroy_resource,
};

const struct wp_fractional_scale_manager_v1_interface fractional_manager_implementation = {
    .destroy = destroy_resource,
    .get_fractional_scale =
        [](wl_client* client, wl_resource* resource, uint32_t id, wl_resource* surface_resource) {
            Surface* surface = surface_of(surface_resource);
            wl_resource* scale = wl_resource_create(client, &wp_fractional_scale_v1_interface,
                                                    wl_resource_get_version(resource), id);
            wl_resource_set_implementation(scale, &fractional_scale_implementation, surface,
                                           [](wl_resource* gone) {
                                               if (Surface* owner = surface_of(gone))
                                                   owner->fractional = nullptr;
                                           });
            surface->fractional = scale;
            // Every surface is on the one output: its scale is known at once,
            // unless the compositor tells only a surface that shows.
            surface->told_scale = !g_options.unplaced_scale_one;
            // With a preferred scale of 180, which is 1.5, a client is told 180 here at once. With
            // --unplaced-scale-one 1 it is told 120, which is 1, and commit sends the 180 when the
            // first buffer comes.
            wp_fractional_scale_v1_send_preferred_scale(
                scale, g_options.unplaced_scale_one ? 120 : g_options.preferred_scale);
        },
};

const struct wl_output_interface output_implementation = {
    .release = destroy_resource,
};

const struct wl_keyboard_interface keyboard_implementation = {
    .release = destroy_resource,
};

void send_keymap(wl_resource* keyboard) {
    // One more than the text, for the closing zero byte, because clients map the file and read it
    // as a C string.
    const size_t size = g_keyboard.text.size() + 1;
    const int fd = memfd_create("pn-test-keymap", MFD_CLOEXEC);
    // All three steps must succeed, and a short write counts as failure. Then the client gets no
    // keymap event, and the descriptor is closed if there was one.
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0 ||
        write(fd, g_keyboard.text.c_str(), size) != static_cast<ssize_t>(size)) {
        if (fd >= 0)
            close(fd);
        return;
    }
    wl_keyboard_send_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<uint32_t>(size));
    // libwayland keeps its own duplicate of the descriptor for sending, so this one can be closed
    // at once.
    close(fd);
    if (wl_resource_get_version(keyboard) >= WL_KEYBOARD_REPEAT_INFO_SINCE_VERSION)
        wl_keyboard_send_repeat_info(keyboard, 0, 0); // no repeats: the test's keys are exact
}

const struct wl_pointer_interface pointer_implementation = {
    .set_cursor = ignore<uint32_t, wl_resource*, int32_t, int32_t>,
    .release = destroy_resource,
};

const struct wl_seat_interface seat_implementation = {
    .get_pointer =
        [](wl_client* client, wl_resource* resource, uint32_t id) {
            wl_resource* pointer =
                wl_resource_create(client, &wl_pointer_interface, wl_resource_get_version(resource), id);
            wl_resource_set_implementation(pointer, &pointer_implementation, nullptr,
                                           [](wl_resource* gone) { std::erase(g_pointer.resources, gone); });
            g_pointer.resources.push_back(pointer);
        },
    .get_keyboard =
        [](wl_client* client, wl_resource* resource, uint32_t id) {
            wl_resource* keyboard =
                wl_resource_create(client, &wl_keyboard_interface, wl_resource_get_version(resource), id);
            wl_resource_set_implementation(keyboard, &keyboard_implementation, nullptr,
                                           [](wl_resource* gone) { std::erase(g_keyboard.resources, gone); });
            g_keyboard.resources.push_back(keyboard);
            // Sent as soon as the keyboard exists, so that the client can make sense of the key
            // codes that come later.
            send_keymap(keyboard);
        },
    .get_touch = ignore<uint32_t>,
    .release = destroy_resource,
};

// Runs once for each client that binds the output, and sends the whole description straight away.
void bind_output(wl_client* client, void*, uint32_t version, uint32_t id) {
    wl_resource* output = wl_resource_create(client, &wl_output_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(output, &output_implementation, nullptr, nullptr);
    wl_output_send_geometry(output, 0, 0, 0, 0, WL_OUTPUT_SUBPIXEL_NONE, "pennora", "test",
                            WL_OUTPUT_TRANSFORM_NORMAL);
    // The size in pixels, not divided by any scale. The refresh rate is in thousandths of a hertz,
    // so 60000 is 60 Hz.
    wl_output_send_mode(output, WL_OUTPUT_MODE_CURRENT | WL_OUTPUT_MODE_PREFERRED, g_options.width,
                        g_options.height, 60000);
    // An event newer than the version a client bound would be unknown to it, so each is checked
    // against the version that brought it in.
    if (version >= WL_OUTPUT_SCALE_SINCE_VERSION)
        wl_output_send_scale(output, g_options.output_scale);
    // Must be the last event: it tells the client that the description is complete.
    if (version >= WL_OUTPUT_DONE_SINCE_VERSION)
        wl_output_send_done(output);
}

const struct zxdg_output_v1_interface xdg_output_implementation = {
    .destroy = destroy_resource,
};

const struct zxdg_output_manager_v1_interface output_manager_implementation = {
    .destroy = destroy_resource,
    .get_xdg_output =
        [](wl_client* client, wl_resource* resource, uint32_t id, wl_resource*) {
            wl_resource* output =
                wl_resource_create(client, &zxdg_output_v1_interface, wl_resource_get_version(resource), id);
            wl_resource_set_implementation(output, &xdg_output_implementation, nullptr, nullptr);
            // Both kinds of scale are brought to 120ths, and the preferred one wins. At 180, 1024
            // by 768 becomes 682 by 512, rounded down; with none preferred and an output scale of
            // 2, the divisor is 240 and the size 512 by 384.
            const uint32_t scale = g_options.preferred_scale
                                       ? g_options.preferred_scale
                                       : 120u * static_cast<uint32_t>(g_options.output_scale);
            zxdg_output_v1_send_logical_position(output, 0, 0);
            zxdg_output_v1_send_logical_size(output, static_cast<int32_t>(g_options.width * 120u / scale),
                                             static_cast<int32_t>(g_options.height * 120u / scale));
            // main offers this global at version 2, so its clients are sent the done event below.
            if (wl_resource_get_version(resource) >= 3)
                return; // the output's done closes the description
            zxdg_output_v1_send_done(output);
        },
};

template <typename Implementation>
void bind_with(wl_client* client, const wl_interface* interface, const Implementation* implementation,
               uint32_t version, uint32_t id) {
    // The version is the one the client chose to bind, and objects made from this resource inherit
    // it.
    wl_resource* resource = wl_resource_create(client, interface, static_cast<int>(version), id);
    wl_resource_set_implementation(resource, implementation, nullptr, nullptr);
}

void key(uint32_t code, bool down) {
    if (!g_keyboard.state)
        return;
    // XKB keycodes are the Linux key codes plus 8: the A key is 30 on the wire and 38 here. The
    // state changes before the events go out, so the modifiers sent after a Shift press already
    // include Shift.
    xkb_state_update_key(g_keyboard.state, code + 8, down ? XKB_KEY_DOWN : XKB_KEY_UP);
    for (wl_resource* keyboard : keyboards_of(g_keyboard.focus)) {
        wl_keyboard_send_key(keyboard, g_serial++, 0, code,
                             down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        send_modifiers(keyboard);
    }
    // Sends the events now, without waiting for the loop's next flush.
    wl_display_flush_clients(g_display);
}

// The same rule as for keyboards: only the pointers of the surface's own client.
std::vector<wl_resource*> pointers_of(const Surface* surface) {
    std::vector<wl_resource*> result;
    if (!surface)
        return result;
    for (wl_resource* pointer : g_pointer.resources)
        if (wl_resource_get_client(pointer) == wl_resource_get_client(surface->resource))
            result.push_back(pointer);
    return result;
}

void point(double x, double y) {
    // The pointer follows the keyboard's focus and does not look at where windows lie. Before the
    // first toplevel has the keyboard, pointer commands do nothing.
    Surface* target = g_keyboard.focus;
    if (!target)
        return;
    // Wayland's fixed-point numbers count in 256ths, so 10.5 is sent as 2688 and finer fractions
    // are rounded.
    const wl_fixed_t fx = wl_fixed_from_double(x);
    const wl_fixed_t fy = wl_fixed_from_double(y);
    for (wl_resource* pointer : pointers_of(target)) {
        // An enter already carries the position, so no motion follows it. A later command for the
        // same surface sends a motion.
        if (g_pointer.over != target)
            wl_pointer_send_enter(pointer, g_serial++, target->resource, fx, fy);
        else
            wl_pointer_send_motion(pointer, 0, fx, fy);
        // From version 5 on, clients hold pointer events back until a frame closes the group.
        if (wl_resource_get_version(pointer) >= WL_POINTER_FRAME_SINCE_VERSION)
            wl_pointer_send_frame(pointer);
    }
    // Set after the loop, so that when a client has several pointers, each one gets the enter.
    g_pointer.over = target;
    wl_display_flush_clients(g_display);
}

void button(uint32_t code, bool down) {
    // The button goes to the surface last entered, so without an earlier pointer command nobody
    // hears of it. The code is sent as given, in Linux numbering: 272 is the left button.
    for (wl_resource* pointer : pointers_of(g_pointer.over)) {
        wl_pointer_send_button(pointer, g_serial++, 0, code,
                               down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
        if (wl_resource_get_version(pointer) >= WL_POINTER_FRAME_SINCE_VERSION)
            wl_pointer_send_frame(pointer);
    }
    wl_display_flush_clients(g_display);
}

// The test's commands, a line each; a test that sends none may close them.
std::string g_input;
// Null once the input has ended, which tells main that there is nothing left to remove.
wl_event_source* g_input_source = nullptr;
int on_input(int fd, uint32_t, void*) {
    char bytes[256];
    const ssize_t got = read(fd, bytes, sizeof bytes);
    // At the end of the input or on an error, the source is removed, because a closed pipe stays
    // readable and would wake the loop without end. The compositor itself runs on.
    if (got <= 0) {
        wl_event_source_remove(g_input_source);
        g_input_source = nullptr;
        return 0;
    }
    // A read may stop in the middle of a line. After "key 30 do" nothing is run; the text waits
    // here until "wn" and a line end arrive. One read may also bring several lines, and the loop
    // handles them in order.
    g_input.append(bytes, static_cast<size_t>(got));
    for (size_t end; (end = g_input.find('\n')) != std::string::npos;) {
        std::istringstream line(g_input.substr(0, end));
        g_input.erase(0, end + 1);
        std::string word;
        line >> word;
        if (word == "pointer") {
            double x = 0, y = 0;
            // A line without two readable numbers is passed over.
            if (line >> x >> y)
                point(x, y);
            continue;
        }
        std::string state;
        uint32_t code = 0;
        if (!(line >> code >> state))
            continue;
        // Anything but "down" counts as a release.
        if (word == "key")
            key(code, state == "down");
        else if (word == "button")
            button(code, state == "down");
    }
    return 0;
}

int on_terminate(int, void*) {
    // The loop delivers the signal as an ordinary event, so this is not bound by the limits of a
    // signal handler. It makes wl_display_run return, and main then cleans up.
    wl_display_terminate(g_display);
    return 0;
}

// Reads the arguments as pairs of a name and its value. An unknown name fails, and so does the
// lack of a socket or a record folder; main then prints the usage.
bool parse(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--socket")
            g_options.socket = value;
        else if (name == "--record")
            g_options.record = value;
        else if (name == "--preferred-scale")
            g_options.preferred_scale = static_cast<uint32_t>(std::stoul(value));
        else if (name == "--output-scale")
            g_options.output_scale = std::stoi(value);
        else if (name == "--size")
            std::sscanf(value.c_str(), "%dx%d", &g_options.width, &g_options.height);
        else if (name == "--layout")
            g_options.layout = value;
        else if (name == "--variant")
            g_options.variant = value;
        else if (name == "--unplaced-scale-one")
            g_options.unplaced_scale_one = value == "1";
        else
            return false;
    }
    return !g_options.socket.empty() && !g_options.record.empty();
}

// Compiles the keymap once and keeps its text, so that every keyboard is sent the same one. It
// fails for a layout or variant that xkbcommon cannot find.
bool make_keymap() {
    g_keyboard.context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!g_keyboard.context)
        return false;
    const xkb_rule_names names{"evdev", "pc105", g_options.layout.c_str(), g_options.variant.c_str(), ""};
    g_keyboard.keymap = xkb_keymap_new_from_names(g_keyboard.context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!g_keyboard.keymap)
        return false;
    g_keyboard.state = xkb_state_new(g_keyboard.keymap);
    // The caller owns this string, so it is copied and then freed; free accepts the null that a
    // failure gives.
    char* text = xkb_keymap_get_as_string(g_keyboard.keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    g_keyboard.text = text ? text : "";
    std::free(text);
    return g_keyboard.state && !g_keyboard.text.empty();
}

} // namespace

int main(int argc, char** argv) {
    if (!parse(argc, argv)) {
        std::fprintf(stderr,
                     "usage: %s --socket NAME --record FOLDER [--preferred-scale 120THS] "
                     "[--output-scale N] [--size WxH] [--layout L] [--variant V]\n",
                     argv[0]);
        return 2;
    }
    // Done before the socket exists, so a wrong layout ends the program before any client can
    // connect. Exit status 1 means that the set-up failed, 2 that the arguments were wrong.
    if (!make_keymap()) {
        std::fprintf(stderr, "no keymap for layout %s(%s)\n", g_options.layout.c_str(),
                     g_options.variant.c_str());
        return 1;
    }
    g_display = wl_display_create();
    if (!g_display || wl_display_add_socket(g_display, g_options.socket.c_str()) != 0) {
        std::fprintf(stderr, "cannot listen on %s\n", g_options.socket.c_str());
        return 1;
    }
    wl_display_init_shm(g_display);
    // The number is the highest version a client may bind. Raising it lets clients send newer
    // requests, so the handler tables must have their slots filled first.
    wl_global_create(g_display, &wl_compositor_interface, 5, nullptr,
                     [](wl_client* client, void*, uint32_t version, uint32_t id) {
                         bind_with(client, &wl_compositor_interface, &compositor_implementation, version, id);
                     });
    wl_global_create(g_display, &xdg_wm_base_interface, 3, nullptr,
                     [](wl_client* client, void*, uint32_t version, uint32_t id) {
                         bind_with(client, &xdg_wm_base_interface, &wm_base_implementation, version, id);
                     });
    wl_global_create(g_display, &wp_viewporter_interface, 1, nullptr,
                     [](wl_client* client, void*, uint32_t version, uint32_t id) {
                         bind_with(client, &wp_viewporter_interface, &viewporter_implementation, version, id);
                     });
    // Leaving the global out makes a client fall back on the output's whole-number scale.
    if (g_options.preferred_scale > 0)
        wl_global_create(g_display, &wp_fractional_scale_manager_v1_interface, 1, nullptr,
                         [](wl_client* client, void*, uint32_t version, uint32_t id) {
                             bind_with(client, &wp_fractional_scale_manager_v1_interface,
                                       &fractional_manager_implementation, version, id);
                         });
    wl_global_create(g_display, &wl_output_interface, 3, nullptr, bind_output);
    wl_global_create(g_display, &zxdg_output_manager_v1_interface, 2, nullptr,
                     [](wl_client* client, void*, uint32_t version, uint32_t id) {
                         bind_with(client, &zxdg_output_manager_v1_interface, &output_manager_implementation,
                                   version, id);
                     });
    wl_global_create(
        g_display, &wl_seat_interface, 5, nullptr,
        [](wl_client* client, void*, uint32_t version, uint32_t id) {
            wl_resource* seat = wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
            wl_resource_set_implementation(seat, &seat_implementation, nullptr, nullptr);
            // Clients ask for a keyboard or a pointer once the seat says that it has one. Touch is
            // not announced.
            wl_seat_send_capabilities(seat, WL_SEAT_CAPABILITY_KEYBOARD | WL_SEAT_CAPABILITY_POINTER);
            if (version >= WL_SEAT_NAME_SINCE_VERSION)
                wl_seat_send_name(seat, "seat0");
        });
    wl_event_loop* loop = wl_display_get_event_loop(g_display);
    wl_event_source* terminate = wl_event_loop_add_signal(loop, SIGTERM, on_terminate, nullptr);
    wl_event_source* interrupt = wl_event_loop_add_signal(loop, SIGINT, on_terminate, nullptr);
    // Null when standard input is of a kind that cannot be watched, such as a regular file; the
    // compositor then runs without commands.
    g_input_source = wl_event_loop_add_fd(loop, STDIN_FILENO, WL_EVENT_READABLE, on_input, nullptr);
    wl_display_run(g_display);
    wl_event_source_remove(terminate);
    wl_event_source_remove(interrupt);
    if (g_input_source)
        wl_event_source_remove(g_input_source);
    // Runs the destructors of the resources still left, which delete the surfaces. It must come
    // before the keyboard state is released, because destroy_surface can move the focus and send
    // modifiers from that state.
    wl_display_destroy_clients(g_display);
    wl_display_destroy(g_display);
    // Released in the reverse of the order they were made in.
    xkb_state_unref(g_keyboard.state);
    xkb_keymap_unref(g_keyboard.keymap);
    xkb_context_unref(g_keyboard.context);
    return 0;
}
