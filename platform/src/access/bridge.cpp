// Joining the desktop's accessibility bus. ATK is the toolkit side of it and its
// bridge speaks the bus; a toolkit that is not GTK plugs in by filling ATK's
// utility class: the root object (our application), its name and version, and
// the global event listeners through which the bridge hears every signal of
// every accessible object (GLib emission hooks on the signal of the named type).
// The bridge's bus traffic runs on GLib's default main context, which the
// desktop display waits on and runs beside its own input (display::WaitSource).
#include "access/access.h"

#include <atk-bridge.h>
#include <atk/atk.h>

#include <map>
#include <string>
#include <vector>

#include "access/events.h"
#include "access/later.h"
#include "access/objects.h"
#include "display/display.h"
#include "user/input.h"
#include "user/window.h"

namespace pn::access {

namespace {

bool g_started = false;

// --- ATK's utility class ------------------------------------------------------

struct Listener {
    guint signal = 0;
    gulong hook = 0;
};
std::map<guint, Listener> g_listeners;
guint g_next_listener = 1;

// `event_type` is "toolkit:Type:signal" ("Gtk:AtkObject:state-change"); the
// older "window:create" form names no type and is refused, which makes the
// bridge listen to the AtkWindow signals instead.
guint add_global_event_listener(GSignalEmissionHook listener, const gchar* event_type) {
    gchar** parts = g_strsplit(event_type, ":", 3);
    guint id = 0;
    if (parts[0] && parts[1] && parts[2]) {
        if (const GType type = g_type_from_name(parts[1])) {
            // A signal of a type is known once its class (or interface) exists;
            // the reference is kept for as long as the process runs.
            if (G_TYPE_IS_INTERFACE(type))
                g_type_default_interface_ref(type);
            else
                g_type_class_ref(type);
            if (const guint signal = g_signal_lookup(parts[2], type)) {
                id = g_next_listener++;
                g_listeners[id] =
                    Listener{signal, g_signal_add_emission_hook(signal, 0, listener, nullptr, nullptr)};
            }
        }
    }
    g_strfreev(parts);
    return id;
}

void remove_global_event_listener(guint id) {
    auto found = g_listeners.find(id);
    if (found == g_listeners.end())
        return;
    g_signal_remove_emission_hook(found->second.signal, found->second.hook);
    g_listeners.erase(found);
}

// The key listeners: the bridge adds one, which asks the registry whether a
// reader (its key echo, its own commands) takes the key.
struct KeySnooper {
    AtkKeySnoopFunc listener = nullptr;
    gpointer data = nullptr;
};
std::map<guint, KeySnooper> g_key_snoopers;
guint g_next_key_snooper = 1;

guint add_key_event_listener(AtkKeySnoopFunc listener, gpointer data) {
    if (!listener)
        return 0;
    const guint id = g_next_key_snooper++;
    g_key_snoopers[id] = KeySnooper{listener, data};
    return id;
}

void remove_key_event_listener(guint id) {
    g_key_snoopers.erase(id);
}

// The modifiers as the desktop's toolkits report them (X's masks).
guint key_state_of(const display::Event& event) {
    guint state = 0;
    if (event.modifiers & display::ModifierShift)
        state |= 1u << 0;
    if (event.modifiers & display::ModifierControl)
        state |= 1u << 2;
    if (event.modifiers & display::ModifierAlt)
        state |= 1u << 3;
    return state;
}

// A key's text as readers expect it: the character it types when it types one
// that shows, else the key's name ("Tab", "Shift_L").
std::string key_string_of(const display::Event& event) {
    const gunichar character = event.key_symbol > 0x20 && event.key_symbol < 0x100 && event.key_symbol != 0x7f
                                   ? static_cast<gunichar>(event.key_symbol)
                                   : 0;
    const bool control = (event.modifiers & display::ModifierControl) != 0;
    if (character && (control || g_unichar_isgraph(character))) {
        gchar utf8[8] = {};
        g_unichar_to_utf8(character, utf8);
        return utf8;
    }
    return event.key_name;
}

bool deliver_key(const display::Event& event) {
    if (g_key_snoopers.empty() || event.key_symbol == 0)
        return false;
    const std::string string = key_string_of(event);
    AtkKeyEventStruct key{};
    key.type = event.type == display::EventType::KeyDown ? ATK_KEY_EVENT_PRESS : ATK_KEY_EVENT_RELEASE;
    key.state = key_state_of(event);
    key.keyval = event.key_symbol;
    key.length = static_cast<gint>(string.size());
    key.string = const_cast<gchar*>(string.c_str());
    key.keycode = static_cast<guint16>(event.key_code);
    key.timestamp = event.time_ms;
    // Every listener hears the key, however many take it; a listener may go
    // while it is heard, so they are copied first.
    const std::vector<KeySnooper> snoopers = [] {
        std::vector<KeySnooper> copy;
        for (const auto& [id, snooper] : g_key_snoopers)
            copy.push_back(snooper);
        return copy;
    }();
    bool taken = false;
    for (const KeySnooper& snooper : snoopers)
        taken = snooper.listener(&key, snooper.data) != 0 || taken;
    return taken;
}

AtkObject* get_root() {
    return ATK_OBJECT(application_object());
}

const gchar* get_toolkit_name() {
    return "Pennora";
}

const gchar* get_toolkit_version() {
    return "1.0";
}

void fill_utility_class() {
    // ATK asks the class of ATK_TYPE_UTIL itself (atk_get_root and friends), so
    // its functions are the ones to set; it stays referenced for good.
    auto* utility = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
    utility->add_global_event_listener = add_global_event_listener;
    utility->remove_global_event_listener = remove_global_event_listener;
    utility->add_key_event_listener = add_key_event_listener;
    utility->remove_key_event_listener = remove_key_event_listener;
    utility->get_root = get_root;
    utility->get_toolkit_name = get_toolkit_name;
    utility->get_toolkit_version = get_toolkit_version;
}

// --- GLib's main context, run from the display's wait --------------------------

class MainContextWait final : public display::WaitSource {
public:
    int prepare(std::vector<pollfd>& descriptors) override {
        GMainContext* context = g_main_context_default();
        const bool ready = g_main_context_prepare(context, &m_priority) != FALSE;
        gint timeout = -1;
        m_polled.resize(std::max<size_t>(m_polled.size(), 4));
        gint count;
        while ((count = g_main_context_query(context, m_priority, &timeout, m_polled.data(),
                                             static_cast<gint>(m_polled.size()))) >
               static_cast<gint>(m_polled.size()))
            m_polled.resize(static_cast<size_t>(count));
        m_polled.resize(static_cast<size_t>(count));
        for (const GPollFD& polled : m_polled)
            descriptors.push_back(pollfd{polled.fd, static_cast<short>(polled.events), 0});
        return ready ? 0 : (timeout < 0 ? display::Forever : timeout);
    }

    void dispatch(const std::vector<pollfd>& descriptors) override {
        GMainContext* context = g_main_context_default();
        for (size_t i = 0; i < m_polled.size() && i < descriptors.size(); ++i)
            m_polled[i].revents = static_cast<gushort>(descriptors[i].revents);
        if (g_main_context_check(context, m_priority, m_polled.data(), static_cast<gint>(m_polled.size())))
            g_main_context_dispatch(context);
    }

private:
    gint m_priority = 0;
    std::vector<GPollFD> m_polled;
};

MainContextWait g_wait;

BOOL CALLBACK add_existing(HWND hwnd, LPARAM) {
    add_top_level(hwnd);
    return TRUE;
}

} // namespace

void start(const char* application_name) {
    if (g_started || display::is_headless())
        return;
    set_application_name(application_name);
    fill_utility_class();
    if (!g_main_context_acquire(g_main_context_default()))
        return;
    if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
        g_main_context_release(g_main_context_default());
        return;
    }
    EnumWindows(add_existing, 0);
    user::set_win_event_listener(on_win_event);
    user::set_key_listener(deliver_key);
    display::set_wait_source(&g_wait);
    g_started = true;
}

void stop() {
    if (!g_started)
        return;
    g_started = false;
    user::set_win_event_listener(nullptr);
    user::set_key_listener(nullptr);
    display::set_wait_source(nullptr);
    forget_later();
    // The bridge is left up, as the desktop's own toolkits leave it: tearing it
    // down frees its object cache while objects the bridge itself still holds
    // keep weak references into that cache (newer bridges also fail to drop the
    // cache's entries), so the objects let go afterwards write into freed
    // memory. Readers lose nothing: each window said goodbye as it closed, and
    // the registry forgets the application when its bus connection ends with
    // the process. Our objects go while the bridge is whole, so its weak
    // references see them go.
    forget_events();
    forget_everything();
    g_main_context_release(g_main_context_default());
}

bool started() {
    return g_started;
}

} // namespace pn::access
