// The SDL2 display on a real X server: surfaces appear where the window system
// puts them with the pixels it painted, real X input comes back as the seam's
// events, and the desktop's own moves and close requests reach the window system.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "display/sdl/sdl_display.h"
#include "display/sdl/sdl_x11.h"
#include "xvfb.h"

// X's headers last: they define macros (None, Status...) that would clash.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

using pn::display::Event;
using pn::display::EventType;
using pn::display::ModifierShift;
using pn::display::MouseButton;
using pn::display::now_ms;
using pn::display::SurfaceId;
using pn::display::Visibility;
using pn::display::sdl::SdlDisplay;

// Where a test stands, for the watchdog's message.
const char* volatile g_step = "starting";

// A test that waits on the X server must not wait forever: after a minute the
// process ends, saying where it stood.
void watchdog(int) {
    const char* step = g_step;
    const char prefix[] = "desktop test timed out while: ";
    (void)!write(2, prefix, sizeof prefix - 1);
    (void)!write(2, step, strlen(step));
    (void)!write(2, "\n", 1);
    _exit(1);
}

// X reports a failed request later, on whatever call reads from the connection
// next; Xlib's own handler would end the process there. The tests count them and
// check at the places where they send requests of their own.
int g_x_errors = 0;
int count_x_error(::Display*, XErrorEvent*) {
    ++g_x_errors;
    return 0;
}

class Desktop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        XSetErrorHandler(count_x_error);
        signal(SIGALRM, watchdog);
        alarm(60);
        g_step = "starting Xvfb";
        server = new test::Xvfb(320, 240);
        if (server->display().empty())
            return;
        if (test::window_manager_wanted()) {
            g_step = "starting openbox";
            window_manager = new test::WindowManager(*server);
        }
        setenv("DISPLAY", server->display().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        g_step = "connecting to Xvfb";
        x = XOpenDisplay(server->display().c_str());
        // A keyboard with a dead key, as many layouts have: composing works only
        // for a keyboard that has one when the display opens.
        if (x)
            map_spare_keys(x, {XK_dead_acute});
        std::string failure;
        g_step = "opening the SDL display";
        display = SdlDisplay::open(failure).release();
        g_step = "running";
    }
    static void TearDownTestSuite() {
        g_step = "closing down";
        if (x)
            XCloseDisplay(x);
        delete display;
        g_step = "stopping openbox";
        delete window_manager;
        g_step = "stopping Xvfb";
        delete server;
        x = nullptr, display = nullptr, server = nullptr, window_manager = nullptr;
        // The watchdog stays armed: the process must also end in time.
        g_step = "ending the process";
    }
    void SetUp() override {
        ASSERT_FALSE(server->display().empty()) << "Xvfb did not start";
        if (test::window_manager_wanted()) {
            ASSERT_TRUE(window_manager && window_manager->running()) << "openbox did not start";
        }
        ASSERT_NE(display, nullptr);
        ASSERT_NE(x, nullptr);
        std::vector<Event> stale;
        display->pump_events(0, stale);
    }
    void TearDown() override {
        g_step = "destroying surfaces";
        for (SurfaceId id : m_surfaces)
            display->destroy_surface(id);
    }

    SurfaceId show(pn::raster::IntRect bounds, uint32_t colour) {
        const SurfaceId id = display->create_surface(bounds, 0);
        EXPECT_NE(id, 0u);
        m_surfaces.push_back(id);
        pn::raster::Surface* surface = display->pixels(id);
        for (int row = 0; row < surface->height; ++row)
            std::fill(surface->row(row), surface->row(row) + surface->width, colour);
        display->set_visibility(id, Visibility::Shown);
        settle();
        return id;
    }
    // Lets SDL and the server finish what is in flight.
    void settle(int milliseconds = 100) {
        const uint32_t until = now_ms() + static_cast<uint32_t>(milliseconds);
        while (now_ms() < until) {
            display->pump_events(10, m_events);
        }
    }
    // Pumps until an event of that type (and that passes `also`) arrives; five
    // seconds at most, which a loaded machine may need.
    template <typename Also = bool (*)(const Event&)>
    const Event* wait_for(
        EventType type, Also also = [](const Event&) { return true; }) {
        g_step = "waiting for an event";
        const uint32_t until = now_ms() + 5000;
        while (now_ms() < until) {
            for (const Event& event : m_events)
                if (event.type == type && also(event))
                    return &event;
            display->pump_events(20, m_events);
        }
        return nullptr;
    }
    uint32_t screen_pixel(int px, int py) {
        g_step = "reading a pixel from the server";
        XImage* image = XGetImage(x, DefaultRootWindow(x), px, py, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return 0xFFFFFFFF;
        const uint32_t pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    }
    ::Window x_window(SurfaceId id) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(display->window_of(id), &info))
            return 0;
        return info.info.x11.window;
    }
    static void map_spare_keys(::Display* x, std::vector<KeySym> symbols) {
        test::map_spare_keys(x, std::move(symbols));
    }
    void map_spare_keys(std::vector<KeySym> symbols) { test::map_spare_keys(x, std::move(symbols)); }
    std::string xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        g_step = "running xdotool";
        std::string output;
        EXPECT_EQ(server->run(args, &output), 0) << args[1];
        return output;
    }

    static test::Xvfb* server;
    static test::WindowManager* window_manager;
    static SdlDisplay* display;
    static ::Display* x;
    std::vector<SurfaceId> m_surfaces;
    std::vector<Event> m_events;
};

test::Xvfb* Desktop::server = nullptr;
test::WindowManager* Desktop::window_manager = nullptr;
SdlDisplay* Desktop::display = nullptr;
::Display* Desktop::x = nullptr;

TEST_F(Desktop, SurfacesAppearWhereAndAsTheyWerePainted) {
    EXPECT_EQ(display->screen_width(), 320);
    EXPECT_EQ(display->screen_height(), 240);
    EXPECT_EQ(display->bits_per_pixel(), 32);
    const SurfaceId id = show({10, 20, 60, 60}, 0x3366CC);
    display->present(id, {{0, 0, 50, 40}});
    settle();
    EXPECT_EQ(screen_pixel(10, 20), 0x3366CCu);
    EXPECT_EQ(screen_pixel(59, 59), 0x3366CCu);
    EXPECT_NE(screen_pixel(60, 59), 0x3366CCu); // the right edge lies outside

    // Only the area presented changes on the screen.
    pn::raster::Surface* surface = display->pixels(id);
    surface->row(5)[5] = 0xFF0000;
    surface->row(30)[30] = 0x00FF00;
    display->present(id, {{5, 5, 6, 6}});
    settle();
    EXPECT_EQ(screen_pixel(15, 25), 0xFF0000u);
    EXPECT_EQ(screen_pixel(40, 50), 0x3366CCu);

    // Moves and resizes made by the window system reach the desktop, and are
    // not reported back as the desktop's own.
    ASSERT_TRUE(display->move_surface(id, 100, 110));
    ASSERT_TRUE(display->resize_surface(id, 30, 20));
    display->present(id, {{0, 0, 30, 20}});
    settle();
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(x, x_window(id), &attributes));
    int root_x = 0, root_y = 0;
    ::Window child;
    XTranslateCoordinates(x, x_window(id), DefaultRootWindow(x), 0, 0, &root_x, &root_y, &child);
    EXPECT_EQ(root_x, 100);
    EXPECT_EQ(root_y, 110);
    EXPECT_EQ(attributes.width, 30);
    EXPECT_EQ(attributes.height, 20);
    EXPECT_EQ(screen_pixel(105, 115), 0xFF0000u);
    for (const Event& event : m_events)
        EXPECT_NE(event.type, EventType::Moved);
}

TEST_F(Desktop, RealMouseInputArrivesInScreenCoordinates) {
    const SurfaceId id = show({40, 30, 140, 130}, 0x808080);
    xdotool({"mousemove", "90", "70"});
    xdotool({"click", "3"});
    const Event* down = wait_for(EventType::MouseDown);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->surface, id);
    EXPECT_EQ(down->x, 90);
    EXPECT_EQ(down->y, 70);
    EXPECT_EQ(down->button, MouseButton::Right);
    ASSERT_NE(wait_for(EventType::MouseUp), nullptr);
    const Event* move = wait_for(EventType::MouseMove);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->x, 90);
    EXPECT_EQ(move->y, 70);
}

TEST_F(Desktop, RealKeysBecomeVirtualKeysAndTextBecomesCodePageBytes) {
    const SurfaceId id = show({0, 0, 100, 100}, 0x808080);
    xdotool({"mousemove", "50", "50"});
    display->activate(id);
    ASSERT_NE(wait_for(EventType::FocusGained), nullptr);
    m_events.clear();
    xdotool({"key", "shift+a", "F4", "Return", "Escape", "Tab", "Left"});
    // The server's keyboard has no é nor euro sign; give them keys of their own
    // first, so that the typing does not depend on a mapping changed mid-flight.
    map_spare_keys({XK_eacute, XK_EuroSign});
    settle(100);
    xdotool({"type", "\xC3\xA9\xE2\x82\xAC"});
    settle(300);
    std::vector<uint32_t> keys;
    std::string text;
    uint8_t modifiers_with_a = 0;
    for (const Event& event : m_events) {
        if (event.type == EventType::KeyDown) {
            keys.push_back(event.virtual_key);
            if (event.virtual_key == 'A')
                modifiers_with_a = event.modifiers;
        }
        if (event.type == EventType::Text)
            text += event.text;
    }
    const std::vector<uint32_t> expected{0x10, 'A', 0x73, 0x0D, 0x1B, 0x09, 0x25};
    ASSERT_GE(keys.size(), expected.size());
    EXPECT_EQ(std::vector<uint32_t>(keys.begin(), keys.begin() + 7), expected);
    EXPECT_EQ(modifiers_with_a, ModifierShift);
    EXPECT_EQ(text.substr(text.size() >= 2 ? text.size() - 2 : 0), "\xE9\x80");
}

TEST_F(Desktop, ADeadKeyComposesWithTheNextKey) {
    const SurfaceId id = show({0, 0, 100, 100}, 0x808080);
    xdotool({"mousemove", "50", "50"});
    display->activate(id);
    ASSERT_NE(wait_for(EventType::FocusGained), nullptr);
    m_events.clear();
    xdotool({"key", "dead_acute", "e", "a"});
    settle(300);
    std::string text;
    for (const Event& event : m_events)
        if (event.type == EventType::Text)
            text += event.text;
    EXPECT_EQ(text, "\xE9"
                    "a"); // the sequence ends with the key it composes with
}

TEST_F(Desktop, APopupLeavesTheFocusAndTheHeldKeysAlone) {
    const SurfaceId dialog = show({0, 0, 100, 100}, 0x808080);
    xdotool({"mousemove", "50", "50"});
    display->activate(dialog);
    ASSERT_NE(wait_for(EventType::FocusGained), nullptr);
    xdotool({"keydown", "alt"}); // held while a menu opens, as with Alt+Space
    ASSERT_NE(wait_for(EventType::KeyDown), nullptr);
    m_events.clear();

    const SurfaceId menu = display->create_surface({10, 10, 60, 40}, 0, pn::display::SurfaceKind::Popup);
    ASSERT_NE(menu, 0u);
    m_surfaces.push_back(menu);
    display->set_visibility(menu, Visibility::Shown);
    settle(300);
    display->set_visibility(menu, Visibility::Hidden);
    settle(300);
    xdotool({"keyup", "alt"});
    settle(200);
    // One release of the key the user let go, and nothing else: no focus moving
    // to the pop-up and back, no keys released and pressed again on the way.
    std::vector<Event> keys_and_focus;
    for (const Event& event : m_events)
        if (event.type == EventType::KeyDown || event.type == EventType::KeyUp ||
            event.type == EventType::FocusGained || event.type == EventType::FocusLost)
            keys_and_focus.push_back(event);
    ASSERT_EQ(keys_and_focus.size(), 1u) << "first: " << static_cast<int>(keys_and_focus[0].type);
    EXPECT_EQ(keys_and_focus[0].type, EventType::KeyUp);
    EXPECT_EQ(keys_and_focus[0].virtual_key, 0x12u);
    EXPECT_EQ(screen_pixel(5, 5), 0x808080u);
}

// SDL reports every unmapping of a window as its minimising and every mapping as
// its restoring. The window system's own hiding and showing of a surface must
// not come back as the desktop's: a hidden drop-down list taken for minimised
// would be shown again as an icon.
TEST_F(Desktop, HidingAndShowingASurfaceIsNoMinimiseNorRestore) {
    for (const auto kind : {pn::display::SurfaceKind::Window, pn::display::SurfaceKind::Popup}) {
        const SurfaceId id = display->create_surface({20, 20, 80, 60}, 0, kind);
        ASSERT_NE(id, 0u);
        m_surfaces.push_back(id);
        m_events.clear();
        for (const Visibility visibility :
             {Visibility::Shown, Visibility::Hidden, Visibility::Shown, Visibility::Hidden}) {
            display->set_visibility(id, visibility);
            settle(150);
        }
        for (const Event& event : m_events)
            EXPECT_TRUE(event.type != EventType::Minimised && event.type != EventType::Restored)
                << (kind == pn::display::SurfaceKind::Popup ? "pop-up" : "window") << ": event "
                << static_cast<int>(event.type);
    }
}

// A window manager that does not map a window the desktop shows (a busy one, or
// one that dropped the request) must not freeze the program: showing gives up
// in bounded time, and a later showing maps the window once somebody can.
TEST_F(Desktop, AWindowManagerThatNeverMapsAWindowDoesNotFreezeShowingIt) {
    if (window_manager)
        GTEST_SKIP() << "needs the redirection that the running window manager holds";
    ::Display* deaf = XOpenDisplay(server->display().c_str());
    ASSERT_NE(deaf, nullptr);
    XSelectInput(deaf, DefaultRootWindow(deaf), SubstructureRedirectMask);
    XSync(deaf, False);
    const SurfaceId id = display->create_surface({10, 10, 40, 40}, 0);
    ASSERT_NE(id, 0u);
    m_surfaces.push_back(id);
    pn::raster::Surface* surface = display->pixels(id);
    for (int row = 0; row < surface->height; ++row)
        std::fill(surface->row(row), surface->row(row) + surface->width, 0x3366CC);
    for (const Visibility visibility : {Visibility::Shown, Visibility::Hidden, Visibility::Minimised}) {
        g_step = "showing a window that no window manager maps";
        const uint32_t start = now_ms();
        display->set_visibility(id, visibility);
        EXPECT_LT(now_ms() - start, 5000u) << static_cast<int>(visibility);
    }
    XCloseDisplay(deaf); // the window manager goes; nobody redirects any more
    display->set_visibility(id, Visibility::Hidden);
    display->set_visibility(id, Visibility::Shown);
    settle(300);
    EXPECT_EQ(screen_pixel(20, 20), 0x3366CCu);
}

// The window manager's iconify request (what a task bar sends) reaches the
// window system as the desktop's minimising, and its mapping the window again
// as the restoring. Without a window manager nobody minimises.
TEST_F(Desktop, TheDesktopsMinimiseAndRestoreReachTheWindowSystem) {
    if (!window_manager)
        GTEST_SKIP() << "only a window manager minimises windows";
    const SurfaceId id = show({10, 10, 60, 60}, 0x808080);
    const std::string window = std::to_string(x_window(id));
    xdotool({"windowminimize", window});
    const Event* minimised = wait_for(EventType::Minimised);
    ASSERT_NE(minimised, nullptr);
    EXPECT_EQ(minimised->surface, id);
    xdotool({"windowmap", window});
    const Event* restored = wait_for(EventType::Restored);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->surface, id);
}

// A surface the window system minimises is iconified by the window manager; on
// the bare server, with nobody to iconify it, it stays on the screen and shows
// what the window system paints for the minimised window. Neither way does the
// desktop report a minimise or restore of its own.
TEST_F(Desktop, AMinimisedSurfaceIsIconifiedOrKeepsShowingItsPicture) {
    const SurfaceId id = show({10, 10, 60, 60}, 0x808080);
    m_events.clear();
    display->set_visibility(id, Visibility::Minimised);
    pn::raster::Surface* surface = display->pixels(id);
    for (int row = 0; row < surface->height; ++row)
        std::fill(surface->row(row), surface->row(row) + surface->width, 0x3366CC);
    display->present(id, {{0, 0, 50, 50}});
    settle(300);
    if (window_manager) {
        Atom type;
        int format;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        long state = 0;
        g_step = "reading WM_STATE";
        if (XGetWindowProperty(x, x_window(id), XInternAtom(x, "WM_STATE", False), 0, 2, False,
                               AnyPropertyType, &type, &format, &items, &left, &data) == Success &&
            data && items >= 1)
            state = reinterpret_cast<long*>(data)[0];
        if (data)
            XFree(data);
        EXPECT_EQ(state, IconicState);
    } else {
        EXPECT_EQ(screen_pixel(30, 30), 0x3366CCu);
    }
    display->set_visibility(id, Visibility::Shown);
    settle(300);
    EXPECT_EQ(screen_pixel(30, 30), 0x3366CCu);
    for (const Event& event : m_events)
        EXPECT_TRUE(event.type != EventType::Minimised && event.type != EventType::Restored)
            << "event " << static_cast<int>(event.type);
}

TEST_F(Desktop, TheDesktopsMovesAndCloseRequestsReachTheWindowSystem) {
    const SurfaceId id = show({10, 10, 60, 60}, 0x808080);
    xdotool({"windowmove", std::to_string(x_window(id)), "70", "80"});
    const Event* moved = wait_for(EventType::Moved, [](const Event& e) { return e.x == 70; });
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->surface, id);
    EXPECT_EQ(moved->x, 70);
    EXPECT_EQ(moved->y, 80);
    EXPECT_EQ(display->bounds(id).left, 70);

    // What a window manager sends when the user closes a window.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = x_window(id);
    close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    g_step = "sending a close request";
    const int errors_before = g_x_errors;
    XSendEvent(x, x_window(id), False, NoEventMask, &close);
    XSync(x, False);
    EXPECT_EQ(g_x_errors, errors_before) << "the server refused the close request";
    const Event* request = wait_for(EventType::CloseRequest);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->surface, id);
    // Closing the last window is the window system's to decide: no request to
    // end the program comes with it.
    settle();
    for (const Event& event : m_events)
        EXPECT_NE(event.type, EventType::QuitRequest);
}

// A signal that arrives while the display waits for the desktop wakes the wait
// at once as a request to end the program, whichever thread it lands on.
TEST_F(Desktop, SigintAndSigtermWakeAWaitAsAQuitRequest) {
    show({10, 10, 40, 40}, 0x808080);
    for (const int signal_number : {SIGINT, SIGTERM}) {
        struct sigaction current {};
        sigaction(signal_number, nullptr, &current);
        if (current.sa_handler == SIG_IGN)
            continue; // ignored when the test started: the display leaves it so
        std::vector<Event> events;
        const uint32_t start = now_ms();
        std::thread sender([signal_number] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            kill(getpid(), signal_number);
        });
        g_step = "waiting for a signal";
        while (events.empty() && now_ms() - start < 2000)
            display->pump_events(2000, events);
        sender.join();
        EXPECT_LT(now_ms() - start, 1000u) << signal_number;
        ASSERT_EQ(events.size(), 1u) << signal_number;
        EXPECT_EQ(events[0].type, EventType::QuitRequest);
    }
}

// With a wait source (a screen reader's bus) the display waits in a poll of its
// own, which SDL does not wake; nor does the signal when another thread takes
// it, as it may in a program with threads of its libraries. The quit wakes it
// all the same.
TEST_F(Desktop, AQuitSignalTakenByAnotherThreadWakesAWaitBesideOtherDescriptors) {
    show({10, 10, 40, 40}, 0x808080);
    struct Quiet final : pn::display::WaitSource {
        int prepare(std::vector<pollfd>&) override { return pn::display::Forever; }
        void dispatch(const std::vector<pollfd>&) override {}
    } quiet;
    pn::display::set_wait_source(&quiet);
    sigset_t quits;
    sigemptyset(&quits);
    sigaddset(&quits, SIGINT);
    sigaddset(&quits, SIGTERM);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &quits, &before);
    for (const int signal_number : {SIGINT, SIGTERM}) {
        struct sigaction current {};
        sigaction(signal_number, nullptr, &current);
        if (current.sa_handler == SIG_IGN)
            continue;
        std::vector<Event> events;
        const uint32_t start = now_ms();
        std::thread sender([signal_number, quits] {
            pthread_sigmask(SIG_UNBLOCK, &quits, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            kill(getpid(), signal_number);
        });
        g_step = "waiting beside other descriptors for a signal";
        while (events.empty() && now_ms() - start < 3000)
            display->pump_events(3000, events);
        sender.join();
        EXPECT_LT(now_ms() - start, 1000u) << signal_number;
        ASSERT_EQ(events.size(), 1u) << signal_number;
        EXPECT_EQ(events[0].type, EventType::QuitRequest);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    pn::display::set_wait_source(nullptr);
}

TEST_F(Desktop, TitleIconAndClipboardSpeakTheDesktopsEncoding) {
    const SurfaceId id = show({0, 0, 40, 40}, 0x808080);
    display->set_title(id, "Caf\xE9 \x80");
    std::vector<uint32_t> icon(16 * 16, 0xFF0000FF);
    display->set_icon(id, icon, 16, 16);
    settle();
    Atom type;
    int format;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(x, x_window(id), XInternAtom(x, "_NET_WM_NAME", False), 0, 1024, False,
                                 AnyPropertyType, &type, &format, &items, &left, &data),
              Success);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), items), "Caf\xC3\xA9 \xE2\x82\xAC");
    XFree(data);
    data = nullptr;
    ASSERT_EQ(XGetWindowProperty(x, x_window(id), XInternAtom(x, "_NET_WM_ICON", False), 0, 4096, False,
                                 AnyPropertyType, &type, &format, &items, &left, &data),
              Success);
    EXPECT_EQ(items, 2u + 16u * 16u); // width, height, then the pixels
    if (data)
        XFree(data);

    display->set_clipboard_text("na\xEFve \x80");
    EXPECT_EQ(display->clipboard_text(), "na\xEFve \x80");
}

// What a desktop reads of a window to group, stack and size it: its class, all
// its icon's sizes, its owner and the sizes a window manager may give it.
TEST_F(Desktop, TheDesktopLearnsClassIconsOwnerAndSizeLimits) {
    pn::display::set_desktop_entry_id("org.example.Citizen");
    const SurfaceId owner = show({0, 0, 60, 40}, 0x808080);
    const SurfaceId dialog = display->create_surface({10, 10, 50, 40}, 0);
    ASSERT_NE(dialog, 0u);
    m_surfaces.push_back(dialog);
    pn::display::set_desktop_entry_id("");
    display->set_owner(dialog, owner);
    std::vector<pn::display::Display::IconImage> icons(2);
    icons[0] = {std::vector<uint32_t>(16 * 16, 0xFF00FF00), 16, 16};
    icons[1] = {std::vector<uint32_t>(32 * 32, 0xFFFF0000), 32, 32};
    display->set_icons(dialog, icons);
    display->set_size_limits(dialog, pn::display::SizeLimits{30, 20, 200, 150});
    display->set_visibility(dialog, Visibility::Shown);
    settle();

    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(x, x_window(dialog), &hint));
    EXPECT_STREQ(hint.res_name, "org.example.Citizen");
    EXPECT_STREQ(hint.res_class, "org.example.Citizen");
    XFree(hint.res_name);
    XFree(hint.res_class);

    Atom type;
    int format;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(x, x_window(dialog), XInternAtom(x, "_NET_WM_ICON", False), 0, 8192, False,
                                 AnyPropertyType, &type, &format, &items, &left, &data),
              Success);
    ASSERT_EQ(items, 2u + 16u * 16u + 2u + 32u * 32u) << "both sizes, each with its width and height";
    const auto* values = reinterpret_cast<const long*>(data);
    EXPECT_EQ(values[0], 16);
    EXPECT_EQ(values[2 + 16 * 16], 32);
    XFree(data);

    ::Window transient_for = 0;
    ASSERT_TRUE(XGetTransientForHint(x, x_window(dialog), &transient_for));
    EXPECT_EQ(transient_for, x_window(owner));
    data = nullptr;
    ASSERT_EQ(XGetWindowProperty(x, x_window(dialog), XInternAtom(x, "_NET_WM_WINDOW_TYPE", False), 0, 4,
                                 False, XA_ATOM, &type, &format, &items, &left, &data),
              Success);
    ASSERT_EQ(items, 1u);
    EXPECT_EQ(*reinterpret_cast<const Atom*>(data), XInternAtom(x, "_NET_WM_WINDOW_TYPE_DIALOG", False));
    XFree(data);

    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(x, x_window(dialog), &hints, &supplied));
    EXPECT_TRUE(hints.flags & PMinSize);
    EXPECT_EQ(hints.min_width, 30);
    EXPECT_EQ(hints.min_height, 20);
    EXPECT_EQ(hints.max_width, 200);
    EXPECT_EQ(hints.max_height, 150);
    // Fixed again: minimum and maximum are its size.
    display->set_size_limits(dialog, pn::display::SizeLimits{40, 30, 40, 30});
    settle();
    ASSERT_TRUE(XGetWMNormalHints(x, x_window(dialog), &hints, &supplied));
    EXPECT_EQ(hints.min_width, hints.max_width);
    EXPECT_EQ(hints.min_height, hints.max_height);
}

// Only a dead key or the compose key begins a compose sequence; a keyboard of
// neither has no use for the table.
TEST(ComposeTable, OnlyAKeyboardThatCanComposeNeedsIt) {
    struct Case {
        std::vector<unsigned long> keysyms;
        bool composes;
    };
    const Case cases[] = {
        {{}, false},
        {{XK_a, XK_A, XK_eacute, XK_Shift_L, XK_ISO_Level3_Shift, XK_EuroSign, NoSymbol}, false},
        {{XK_a, XK_dead_grave}, true},
        {{XK_dead_circumflex, XK_degree}, true},
        {{XK_Multi_key}, true},
        {{XK_a, XK_dead_greek}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pn::display::sdl::keys_compose(c.keysyms.data(), c.keysyms.size()), c.composes)
            << c.keysyms.size();
}

TEST(XftResources, TheDesktopsDotsPerInchAreReadFromTheServersResources) {
    struct Case {
        const char* resources;
        int dots;
        const char* complaint; // what the program says of the value, if anything
    } const cases[] = {
        {"Xft.dpi:\t192\n", 192, ""},
        {"Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144, ""},
        {"  Xft.dpi :  120.4", 120, ""},
        {"Xft.dpi:\t143.5 \r\n", 144, ""},
        {"Xft.dpix:\t192\n", 0, ""},    // another resource
        {"Xcursor.size:\t24\n", 0, ""}, // absent
        {"", 0, ""},
        {"Xft.dpi:\tlarge\n", 0, "Xft.dpi 'large' is not a number of dots per inch"},
        {"Xft.dpi:\t144abc\n", 0, "Xft.dpi '144abc' is not a number of dots per inch"},
        {"Xft.dpi:\t0x90\n", 0, "Xft.dpi '0x90' is not a number of dots per inch"},
        {"Xft.dpi:\tinf\n", 0, "Xft.dpi 'inf' is not a number"},
        {"Xft.dpi:\t-144\n", 0, "Xft.dpi '-144' is not a number"},
        {"Xft.dpi:\t\n", 0, "Xft.dpi '' is not a number"},
        {"Xft.dpi:\t4800\n", 0, "Xft.dpi 4800 is outside the 48 to 480"}, // beyond what the platform shows
        {"Xft.dpi:\t20\n", 0, "Xft.dpi 20 is outside"},
    };
    for (const Case& c : cases) {
        std::string complaint;
        EXPECT_EQ(pn::display::sdl::xft_dots_per_inch(c.resources, &complaint), c.dots) << c.resources;
        if (*c.complaint)
            EXPECT_NE(complaint.find(c.complaint), std::string::npos)
                << c.resources << " gave: " << complaint;
        else
            EXPECT_EQ(complaint, "") << c.resources;
    }
}

TEST(DesktopChoice, NoDisplayToOpenSaysWhatWasTried) {
    const char* saved_display = std::getenv("DISPLAY");
    const std::string restore = saved_display ? saved_display : "";
    struct Case {
        const char* display;
        const char* mentions;
    };
    const Case cases[] = {{nullptr, "DISPLAY is not set"}, {":987", "DISPLAY=\":987\""}};
    for (const Case& c : cases) {
        if (c.display)
            setenv("DISPLAY", c.display, 1);
        else
            unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        std::string failure;
        EXPECT_EQ(SdlDisplay::open(failure), nullptr);
        EXPECT_NE(failure.find(c.mentions), std::string::npos) << failure;
        EXPECT_NE(failure.find("WAYLAND_DISPLAY is not set"), std::string::npos) << failure;
    }
    if (saved_display)
        setenv("DISPLAY", restore.c_str(), 1);
}

} // namespace
