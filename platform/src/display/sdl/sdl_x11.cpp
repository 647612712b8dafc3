// Kept apart: the X headers define macros (None, Status, Bool) that the rest of
// the display's code must not see.
#include "display/sdl/sdl_x11.h"

#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#endif

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/XKBlib.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>

namespace pn::display::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// The windows destroyed last; a request still in flight names one of the few
// destroyed just before it.
std::array<unsigned long, 64> g_gone{};
// The slot the next destroyed window's id goes into. The array is a ring, so the 65th id
// overwrites the first.
size_t g_next_gone = 0;
// The handler that was in place before ours, null until the first x11_window_going; errors we
// don't swallow are passed on to it.
XErrorHandler g_next_handler = nullptr;
bool g_installed = false;

// Xlib reports a failed request some time after it was sent, so an error can name a window that
// has since been destroyed. Only errors whose resource is in g_gone are dropped. The test for 0
// matters because unused slots of g_gone hold 0 and would match.
int ignore_errors_about_gone_windows(Display* display, XErrorEvent* error) {
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) && error->resourceid != 0 &&
        std::find(g_gone.begin(), g_gone.end(), error->resourceid) != g_gone.end())
        return 0;
    return g_next_handler ? g_next_handler(display, error) : 0;
}

// False when SDL runs on another driver such as Wayland, which is how each caller learns to take
// its way out without X. SDL reads the version to know the layout of the struct, so it must be
// filled in first.
bool x11_info(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

// The keys SDL names by a code of its own, and their keysyms (the character keys
// are named by their Latin-1 character, which is their keysym too).
KeySym keysym_of_special(SDL_Keycode key) {
    struct Pair {
        SDL_Keycode sdl;
        KeySym x;
    };
    // Searched before the Latin-1 rule below, because some of these codes are under 0x100 as well:
    // SDLK_RETURN is 13, and that rule would give 13 in place of 0xff0d.
    static constexpr Pair kSpecial[] = {
        {SDLK_RETURN, 0xff0d},   {SDLK_ESCAPE, 0xff1b},       {SDLK_BACKSPACE, 0xff08},
        {SDLK_TAB, 0xff09},      {SDLK_DELETE, 0xffff},       {SDLK_INSERT, 0xff63},
        {SDLK_HOME, 0xff50},     {SDLK_END, 0xff57},          {SDLK_PAGEUP, 0xff55},
        {SDLK_PAGEDOWN, 0xff56}, {SDLK_LEFT, 0xff51},         {SDLK_UP, 0xff52},
        {SDLK_RIGHT, 0xff53},    {SDLK_DOWN, 0xff54},         {SDLK_LSHIFT, 0xffe1},
        {SDLK_RSHIFT, 0xffe2},   {SDLK_LCTRL, 0xffe3},        {SDLK_RCTRL, 0xffe4},
        {SDLK_CAPSLOCK, 0xffe5}, {SDLK_LALT, 0xffe9},         {SDLK_RALT, 0xffea},
        {SDLK_LGUI, 0xffeb},     {SDLK_RGUI, 0xffec},         {SDLK_APPLICATION, 0xff67},
        {SDLK_KP_ENTER, 0xff8d}, {SDLK_NUMLOCKCLEAR, 0xff7f}, {SDLK_SCROLLLOCK, 0xff14},
        {SDLK_PAUSE, 0xff13},    {SDLK_PRINTSCREEN, 0xff61},
    };
    for (const Pair& pair : kSpecial)
        if (pair.sdl == key)
            return pair.x;
    // F1 to F12 run in sequence in both numberings: F5 is 4 past F1, so 0xffbe + 4 = 0xffc2.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return 0xffbe + static_cast<KeySym>(key - SDLK_F1);
    if (key > 0 && key < 0x100 && key != SDLK_DELETE)
        return static_cast<KeySym>(key);
    return NoSymbol;
}

} // namespace
#endif

// Goes to the X server directly, past SDL. False means the window is not an X11 one and nothing
// was done.
bool x11_set_mapped(SDL_Window* window, Mapping mapping) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (!x11_info(window, info))
        return false;
    if (mapping == Mapping::Mapped)
        XMapRaised(info.info.x11.display, info.info.x11.window);
    else
        XUnmapWindow(info.info.x11.display, info.info.x11.window);
    // Waits until the server has handled the request. False keeps the events it brings in on the
    // queue, where SDL still finds them.
    XSync(info.info.x11.display, False);
    return true;
#else
    (void)window;
    (void)mapping;
    return false;
#endif
}

// True when the window is mapped, and also when it is not an X11 window, since there is nothing to
// wait for. False only when the time ran out.
bool x11_map_before_showing(SDL_Window* window, int timeout_ms) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (!x11_info(window, info))
        return true;
    ::Display* display = info.info.x11.display;
    const ::Window xwindow = info.info.x11.window;
    // Asks the server on each call. Anything but IsUnmapped will do: a window mapped inside an
    // unmapped parent is IsUnviewable and counts too.
    const auto mapped = [&] {
        XWindowAttributes attributes;
        return XGetWindowAttributes(display, xwindow, &attributes) && attributes.map_state != IsUnmapped;
    };
    if (mapped())
        return true;
    XMapRaised(display, xwindow);
    XFlush(display);
    // The state is asked for rather than the MapNotify taken from the queue:
    // SDL must still see that event to learn the window is shown.
    const Uint32 start = SDL_GetTicks();
    for (;;) {
        if (mapped())
            return true;
        // The unsigned difference stays right when the tick counter wraps. timeout_ms must not be
        // negative: cast to unsigned, -1 would be a wait of some 49 days. With 0 the state is
        // still asked for once more before giving up.
        if (SDL_GetTicks() - start >= static_cast<Uint32>(timeout_ms))
            return false;
        // Each look is a round trip to the server, so the loop pauses between them.
        SDL_Delay(5);
    }
#else
    (void)window;
    (void)timeout_ms;
    return true;
#endif
}

// Call while the window still exists, since its X id is read from it here.
void x11_window_going(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (!x11_info(window, info))
        return;
    // Installed once only: a second XSetErrorHandler would return our own handler as the next one,
    // and it would then call itself without end.
    if (!g_installed) {
        g_installed = true;
        g_next_handler = XSetErrorHandler(ignore_errors_about_gone_windows);
    }
    g_gone[g_next_gone] = info.info.x11.window;
    g_next_gone = (g_next_gone + 1) % g_gone.size();
#else
    (void)window;
#endif
}

// The descriptor to poll for the desktop's input, or -1 without X11. When queued comes back true,
// events already sit in Xlib's own queue; poll knows nothing of those, so a wait on the descriptor
// could sleep past them.
int x11_connection_for_wait(SDL_Window* window, bool& queued) {
    queued = false;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (!window || !x11_info(window, info))
        return -1;
    // XPending flushes the requests and counts what was read already.
    queued = XPending(info.info.x11.display) > 0;
    return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
    return -1;
#endif
}

// The outputs are written only when the result is true. The code is 0 when no key of the present
// keyboard gives the symbol.
bool x11_key_names(SDL_Window* window, const SDL_Keysym& key, bool shifted, uint32_t& symbol, uint32_t& code,
                   std::string& name) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    const KeySym unshifted = keysym_of_special(key.sym);
    if (!window || unshifted == NoSymbol || !x11_info(window, info))
        return false;
    ::Display* display = info.info.x11.display;
    // Looked up by the unshifted symbol; the shifted one is then read from the same key, at group
    // 0, level 1. On a US layout 'a' (0x61) becomes 'A' (0x41). A key with nothing on that level
    // keeps its unshifted symbol.
    const KeyCode keycode = XKeysymToKeycode(display, unshifted);
    KeySym shown = unshifted;
    if (keycode != 0 && shifted)
        if (const KeySym upper = XkbKeycodeToKeysym(display, keycode, 0, 1); upper != NoSymbol)
            shown = upper;
    // The string belongs to Xlib and must not be freed. It is null for a keysym without a name,
    // which gives an empty name.
    const char* text = XKeysymToString(shown);
    symbol = static_cast<uint32_t>(shown);
    code = keycode;
    name = text ? text : "";
    return true;
#else
    (void)window;
    (void)key;
    (void)shifted;
    (void)symbol;
    (void)code;
    (void)name;
    return false;
#endif
}

namespace {

// Digits with at most one decimal point, as the desktop's settings write the
// value; strtod alone would also take "0x90", "inf" or the 144 of "144abc".
bool plain_decimal(std::string_view text) {
    // At least one digit is required, so "" and "." fail, while "96", "96.5" and ".5" pass. Signs
    // and exponents are refused.
    bool digit = false, point = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

} // namespace

// The first Xft.dpi line decides, even when its value is refused. The result is 0 both for no such
// line and for a bad value; only the bad value fills in the complaint, which may be null.
int xft_dots_per_inch(std::string_view resources, std::string* complaint) {
    constexpr std::string_view kName = "Xft.dpi";
    constexpr std::string_view kBlanks = " \t\r";
    while (!resources.empty()) {
        // On a last line without a newline, end is npos: the line takes all that is left and
        // resources becomes empty, which ends the loop.
        const size_t end = resources.find('\n');
        std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.substr(0, kName.size()) != kName)
            continue;
        line.remove_prefix(kName.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        // The name was matched as a prefix only; asking for the colon here passes over longer
        // names, such as "Xft.dpiX: 2".
        if (line.empty() || line.front() != ':')
            continue;
        std::string_view value = line.substr(1);
        // For a value of blanks alone, find_first_not_of gives npos, which min cuts to the size,
        // as remove_prefix must not go past the end.
        value.remove_prefix(std::min(value.find_first_not_of(kBlanks), value.size()));
        // With nothing left, npos + 1 wraps to 0 and the value is empty, which plain_decimal
        // refuses.
        value = value.substr(0, value.find_last_not_of(kBlanks) + 1);
        // Quoted back bounded: the value is whatever another program put there.
        const std::string shown(value.substr(0, 40));
        if (!plain_decimal(value)) {
            if (complaint)
                *complaint = "Xft.dpi '" + shown + "' is not a number of dots per inch";
            return 0;
        }
        // Copied to a string because strtod needs a terminating zero, which a view does not
        // promise. Rounding comes before the range check, so "47.5" becomes 48 and is accepted,
        // while "47.4" becomes 47 and is not.
        const long rounded = std::lround(std::strtod(std::string(value).c_str(), nullptr));
        if (rounded < 48 || rounded > 480) {
            if (complaint)
                *complaint = "Xft.dpi " + shown + " is outside the 48 to 480 dots per inch shown";
            return 0;
        }
        return static_cast<int>(rounded);
    }
    return 0;
}

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// The window that a window's property names, or 0 (absent, not one window).
::Window window_property(::Display* display, ::Window window, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    ::Window found = 0;
    // Asks for one item at most. Xlib hands out 32-bit items as unsigned longs, 8 bytes each on a
    // 64-bit system, hence the cast below through unsigned long.
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &remaining, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        found = static_cast<::Window>(*reinterpret_cast<unsigned long*>(data));
    // Xlib may allocate data even when the type or count was not the one wanted, so it is freed
    // apart from the test above.
    if (data)
        XFree(data);
    return found;
}

} // namespace
#endif

// A running window manager names a window of its own in this property of the root, and that window
// carries the same property naming itself. Both halves are checked.
bool x11_window_manager_runs(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (!window || !x11_info(window, info))
        return false;
    ::Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const ::Window announced = window_property(display, DefaultRootWindow(display), check);
    if (announced == 0)
        return false;
    // A window manager that ended leaves the root's property naming a window
    // that is gone (the server answers BadWindow, which must not end the
    // program) or no longer names itself.
    XSync(display, False);
    // The handler is one for the whole process. The XSync before it lets errors of earlier
    // requests reach the old handler, so that this one swallows only those of the query.
    const XErrorHandler before = XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    const bool runs = window_property(display, announced, check) == announced;
    // Brings in any error still on its way before the old handler returns.
    XSync(display, False);
    XSetErrorHandler(before);
    return runs;
#else
    (void)window;
    return false;
#endif
}

void x11_set_class(SDL_Window* window, const std::string& id) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (id.empty() || !x11_info(window, info))
        return;
    XClassHint hint{};
    // XClassHint wants writable strings, so it gets copies. They need to last only until
    // XSetClassHint returns, as that writes them to the window's property.
    std::string name = id;
    std::string klass = id;
    hint.res_name = name.data();
    hint.res_class = klass.data();
    XSetClassHint(info.info.x11.display, info.info.x11.window, &hint);
#else
    (void)window;
    (void)id;
#endif
}

bool x11_set_icons(SDL_Window* window, const std::vector<X11Icon>& icons) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (!x11_info(window, info))
        return false;
    ::Display* display = info.info.x11.display;
    const Atom property = XInternAtom(display, "_NET_WM_ICON", False);
    // Each image is its width, its height and its pixels, in 32-bit items that
    // Xlib takes as longs. Sized once: grown item by item, the copies of a
    // large icon's items would stay in the heap as the program's largest
    // allocation, long after the property went to the server.
    const auto usable = [](const X11Icon& icon) {
        // argb must hold width times height pixels. An image that fails the test is left out and
        // the others are still set; the same test serves the sizing and the filling, which keeps
        // the two in step.
        return icon.argb && icon.width > 0 && icon.height > 0 && icon.width <= 1024 && icon.height <= 1024;
    };
    // Two images of 16x16 and 32x32 take (2 + 256) + (2 + 1024) = 1284 items.
    size_t total = 0;
    for (const X11Icon& icon : icons)
        if (usable(icon))
            total += 2 + static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height);
    std::vector<long> items;
    items.reserve(total);
    for (const X11Icon& icon : icons) {
        if (!usable(icon))
            continue;
        items.push_back(icon.width);
        items.push_back(icon.height);
        const size_t count = static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height);
        for (size_t i = 0; i < count; ++i)
            items.push_back(static_cast<long>(icon.argb[i]));
    }
    // With no usable image the property is removed, so an earlier icon does not stay on the
    // window.
    if (items.empty())
        XDeleteProperty(display, info.info.x11.window, property);
    else
        XChangeProperty(display, info.info.x11.window, property, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(items.data()), static_cast<int>(items.size()));
    XFlush(display);
    return true;
#else
    (void)window;
    (void)icons;
    return false;
#endif
}

// Without an owner nothing is changed: a hint set earlier stays.
void x11_set_owner(SDL_Window* window, SDL_Window* owner) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info, owner_info;
    if (!x11_info(window, info) || !owner || !x11_info(owner, owner_info))
        return;
    ::Display* display = info.info.x11.display;
    XSetTransientForHint(display, info.info.x11.window, owner_info.info.x11.window);
    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, info.info.x11.window, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dialog), 1);
    XFlush(display);
#else
    (void)window;
    (void)owner;
#endif
}

// Opens a connection of its own and closes it again, so it needs neither a window nor SDL's video.
// keyboard_composes is left as it was when the key map can't be read.
bool x11_read_desktop(X11Desktop& desktop) {
#if defined(SDL_VIDEO_DRIVER_X11)
    ::Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    // The string belongs to the connection: it is parsed before XCloseDisplay and not freed. It is
    // null when the desktop has set no resources.
    const char* resources = XResourceManagerString(display);
    std::string complaint;
    desktop.dots_per_inch = resources ? xft_dots_per_inch(resources, &complaint) : 0;
    int first = 0, last = 0, per_code = 0;
    XDisplayKeycodes(display, &first, &last);
    if (KeySym* map =
            XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &per_code)) {
        // The map is one flat array, per_code keysyms for each keycode: keycodes 8 to 255 with 7
        // each make 248 * 7 = 1736.
        desktop.keyboard_composes = keys_compose(map, static_cast<size_t>(last - first + 1) *
                                                          static_cast<size_t>(std::max(per_code, 0)));
        XFree(map);
    }
    XCloseDisplay(display);
    // Read once per program, so said at most once.
    if (!complaint.empty())
        std::fprintf(stderr, "pennora: the desktop's %s; shown at 96\n", complaint.c_str());
    return true;
#else
    (void)desktop;
    return false;
#endif
}

bool keys_compose(const unsigned long* keysyms, size_t count) {
    // The compose key, and the dead keys' block of keysyms (dead_grave 0xfe50 on).
    constexpr unsigned long multi_key = 0xff20, first_dead = 0xfe50, last_dead = 0xfe9f;
    return std::any_of(keysyms, keysyms + count, [](unsigned long keysym) {
        return keysym == multi_key || (keysym >= first_dead && keysym <= last_dead);
    });
}

namespace {

// True for whatever exists at the path, a folder included.
bool is_file(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

} // namespace

// One sign is enough: a composing keyboard, a compose file the user named or keeps in a usual
// place, or an input method.
bool compose_table_wanted(bool keyboard_composes) {
    if (keyboard_composes)
        return true;
    if (const char* own = std::getenv("XCOMPOSEFILE"); own && *own)
        return true;
    const char* home = std::getenv("HOME");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if ((config && *config && is_file(std::string(config) + "/XCompose")) ||
        (home && *home &&
         (is_file(std::string(home) + "/.XCompose") || is_file(std::string(home) + "/.config/XCompose"))))
        return true;
    const char* modifiers = std::getenv("XMODIFIERS");
    const char* method = modifiers ? std::strstr(modifiers, "@im=") : nullptr;
    // "@im=ibus" counts as a method; "@im=" and "@im=none" do not. Only four characters are
    // compared, so text after "none" makes no difference.
    return method && method[4] && std::strncmp(method + 4, "none", 4) != 0;
}

// wanted should come from compose_table_wanted: the destructor unsets the variable rather than
// restoring a value, which is right only if none was set before. The object has to live until the
// compose table has been loaded.
NoComposeTable::NoComposeTable(bool wanted) {
    // Nothing is in XCOMPOSEFILE here: one the user set makes the table wanted.
    if (!wanted)
        m_replaced = ::setenv("XCOMPOSEFILE", "/dev/null", 1) == 0;
}

NoComposeTable::~NoComposeTable() {
    if (m_replaced)
        ::unsetenv("XCOMPOSEFILE");
}

} // namespace pn::display::sdl
