// The headless screen through its seam and its public face: surfaces composed
// into the screen, captures and PNG files, and injected input arriving as the
// display's events.
#include <gtest/gtest.h>

#include <platform/gdi.h>
#include <platform/headless.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "display/display.h"
#include "display/headless/headless_display.h"
#include "screen_settings.h"

namespace {

using namespace pn::display;
namespace fs = std::filesystem;

// picture() prints pixels of this colour as '.', so a test sees at once where no surface was
// composed.
constexpr uint32_t kDesktop = HeadlessDisplay::kDesktopColour;

// Writes straight into the surface's rows, with no present() call; captures read these pixels. The
// id must name a live surface, because pixels() answers null for an unknown one.
void fill(SurfaceId id, uint32_t colour) {
    pn::raster::Surface* surface = current().pixels(id);
    for (int y = 0; y < surface->height; ++y)
        std::fill(surface->row(y), surface->row(y) + surface->width, colour);
}

// A small screen with no surfaces, no queued input and no idle handler left
// over, whatever the test before did.
class Headless : public ::testing::Test {
protected:
    // The tests' coordinates rely on this 40 by 30 screen: a surface reaching to x = 100 is
    // clipped at column 40, for example. A failed assertion here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(PnHeadlessActive());
        ASSERT_TRUE(PnHeadlessConfigure(40, 30, 32, 96));
        PnHeadlessDiscardInput();
        PnHeadlessSetIdleHandler({});
    }
    // Destroys what make() recorded and drops events the test left unpumped, which would otherwise
    // turn up in the next test's first pump().
    void TearDown() override {
        for (SurfaceId id : m_surfaces)
            current().destroy_surface(id);
        PnHeadlessDiscardInput();
        // A handler may hold references to locals of the test body, which are gone by now, so it
        // must not stay installed.
        PnHeadlessSetIdleHandler({});
    }
    // Bounds are left, top, right, bottom, with right and bottom exclusive: {1, 1, 4, 3} is 3 wide
    // and 2 high. The surface is filled before it is shown, and its id is recorded for TearDown. A
    // failed creation is reported with EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    SurfaceId make(pn::raster::IntRect bounds, uint32_t colour, uintptr_t owner = 0) {
        const SurfaceId id = current().create_surface(bounds, owner);
        EXPECT_NE(id, 0u);
        m_surfaces.push_back(id);
        fill(id, colour);
        current().set_visibility(id, Visibility::Shown);
        return id;
    }
    // With a timeout of 0 this polls, and with Forever it waits. The events land in a fresh
    // vector, so a result never mixes with that of an earlier pump.
    std::vector<Event> pump(int timeout = 0, PumpResult* result = nullptr) {
        std::vector<Event> events;
        const PumpResult got = current().pump_events(timeout, events);
        if (result)
            *result = got;
        return events;
    }
    test::ScreenSettings m_settings; // the screen goes back to its size when the test ends
    std::vector<SurfaceId> m_surfaces;
};

// Screen pixels as rows of letters: '.' desktop, 'a' and 'b' the two surfaces.
std::string picture(const std::vector<uint32_t>& pixels, int width, int x0, int y0, int x1, int y1) {
    // Reads the half-open area from (x0, y0) to (x1, y1). The pixels lie row after row, so width
    // is the distance between rows: on the 40 wide screen, (3, 2) is index 2 * 40 + 3 = 83. A
    // colour that is none of the three becomes '?', which makes a wrong blend or a stray pixel
    // visible in the failure text.
    std::string rows;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            rows += p == kDesktop ? '.' : p == 0xAA0000 ? 'a' : p == 0x00BB00 ? 'b' : '?';
        }
        rows += '\n';
    }
    return rows;
}

TEST_F(Headless, ScreenComposesShownSurfacesByZOrder) {
    // Surface a covers columns 1 to 3 of rows 1 and 2, b columns 3 to 5 of rows 2 and 3. They
    // share the one pixel (3, 2), which must show b.
    const SurfaceId a = make({1, 1, 4, 3}, 0xAA0000);
    const SurfaceId b = make({3, 2, 6, 4}, 0x00BB00); // newer, so on top
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(PnHeadlessCaptureScreen(pixels, width, height));
    ASSERT_EQ(width, 40);
    ASSERT_EQ(height, 30);
    EXPECT_EQ(picture(pixels, width, 0, 0, 7, 5), ".......\n"
                                                  ".aaa...\n"
                                                  ".aabbb.\n"
                                                  "...bbb.\n"
                                                  ".......\n");
    current().restack({a});
    // A move keeps the 3 by 2 size: b now covers columns 2 to 4 of rows 3 and 4, directly below
    // a's rows.
    current().move_surface(b, 2, 3);
    PnHeadlessCaptureScreen(pixels, width, height);
    EXPECT_EQ(picture(pixels, width, 0, 0, 7, 5), ".......\n"
                                                  ".aaa...\n"
                                                  ".aaa...\n"
                                                  "..bbb..\n"
                                                  "..bbb..\n");
    // Both states take a surface out of the composition, though neither destroys it, so the
    // capture is plain desktop.
    current().set_visibility(a, Visibility::Minimised);
    current().set_visibility(b, Visibility::Hidden);
    PnHeadlessCaptureScreen(pixels, width, height);
    EXPECT_EQ(picture(pixels, width, 0, 0, 7, 5), ".......\n.......\n.......\n.......\n.......\n");
}

TEST_F(Headless, SurfacesReachingPastTheScreenAreClipped) {
    // Of this surface, columns 0 to 2 and rows 27 to 29 fall on the screen.
    make({-2, 27, 3, 35}, 0xAA0000);
    // Here columns 38 and 39 of rows 0 and 1 remain. The pictures below start or end one column
    // beyond the visible part to show that nothing spills over.
    make({38, -5, 100, 2}, 0x00BB00);
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(PnHeadlessCaptureScreen(pixels, width, height));
    EXPECT_EQ(picture(pixels, width, 0, 27, 4, 30), "aaa.\naaa.\naaa.\n");
    EXPECT_EQ(picture(pixels, width, 37, 0, 40, 3), ".bb\n.bb\n...\n");
}

TEST_F(Headless, WindowCaptureReadsOneSurfaceEvenWhenCovered) {
    const auto owner = uintptr_t{0x5150};
    const SurfaceId covered = make({0, 0, 3, 2}, 0xAA0000, owner);
    make({0, 0, 10, 10}, 0x00BB00);
    // Marks the last pixel of the 3 by 2 surface, index 1 * 3 + 2 = 5 in the capture. It lies
    // under the larger surface, so finding it proves that the surface itself was read and not the
    // screen.
    current().pixels(covered)->row(1)[2] = 0x123456;
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    // The window handle is matched against the owner value given when the surface was created.
    ASSERT_TRUE(PnHeadlessCaptureWindow(reinterpret_cast<HWND>(owner), pixels, width, height));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0xAA0000, 0xAA0000, 0xAA0000, 0xAA0000, 0xAA0000, 0x123456}));
    EXPECT_FALSE(PnHeadlessCaptureWindow(reinterpret_cast<HWND>(uintptr_t{0x5151}), pixels, width, height));
    // The covering surface has owner 0, the same value as a null handle, and still must not be
    // found through it.
    EXPECT_FALSE(PnHeadlessCaptureWindow(nullptr, pixels, width, height));
}

TEST_F(Headless, ResizeKeepsTheSharedPartAndRefusesImpossibleSizes) {
    const SurfaceId id = make({5, 5, 8, 7}, 0xAA0000);
    // From 3 by 2 to 4 by 1: the first three pixels of row 0 are kept, the new fourth one is 0,
    // and row 1 is dropped.
    ASSERT_TRUE(current().resize_surface(id, 4, 1));
    // Fetched after the resize, so the checks do not depend on a pointer from before it.
    const pn::raster::Surface* surface = current().pixels(id);
    EXPECT_EQ(std::vector<uint32_t>(surface->row(0), surface->row(0) + 4),
              (std::vector<uint32_t>{0xAA0000, 0xAA0000, 0xAA0000, 0}));
    const pn::raster::IntRect bounds = current().bounds(id);
    EXPECT_EQ(bounds.right - bounds.left, 4);
    EXPECT_EQ(bounds.bottom - bounds.top, 1);

    EXPECT_FALSE(current().resize_surface(id, 100000, 10));
    // 16384 by 16384 is 268435456 pixels, or 1 GiB at four bytes each; this is refused as well as
    // the single overlong side above.
    EXPECT_FALSE(current().resize_surface(id, 16384, 16384));
    EXPECT_EQ(current().pixels(id)->width, 4); // unchanged
    // Id 0 means that creation failed. The call bypasses make(), which would count a 0 as a test
    // failure.
    EXPECT_EQ(current().create_surface({0, 0, 20000, 20000}, 0), 0u);
    // Degenerate sizes become one pixel; coordinates at the end of the range do not wrap.
    const SurfaceId tiny = make({INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}, 0xAA0000);
    EXPECT_EQ(current().pixels(tiny)->width, 1);
    // One pixel starting at INT32_MAX would end at INT32_MAX + 1, which an int32_t cannot hold, so
    // the right edge stays at the maximum.
    EXPECT_EQ(current().bounds(tiny).right, INT32_MAX);
    // This id was not handed out here: looking it up gives null, and moving it reports failure.
    EXPECT_EQ(current().pixels(12345), nullptr);
    EXPECT_FALSE(current().move_surface(12345, 0, 0));
}

TEST_F(Headless, PngRoundTripKeepsEveryPixel) {
    make({0, 0, 20, 10}, 0xAA0000);
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(PnHeadlessCaptureScreen(pixels, width, height));
    // Three different channel values, so that swapped channels would show. The next line marks the
    // very last pixel, index 40 * 30 - 1 = 1199, to catch a lost end of the picture.
    pixels[5] = 0x010203;
    pixels[pixels.size() - 1] = 0xFFFFFF;
    // The process id keeps test runs going on at the same time from sharing a file.
    const fs::path path = fs::temp_directory_path() / ("pn-headless-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(PnWritePng(path.c_str(), pixels, width, height));
    std::vector<uint32_t> read;
    int read_width = 0, read_height = 0;
    ASSERT_TRUE(PnReadPng(path.c_str(), read, read_width, read_height));
    EXPECT_EQ(read_width, width);
    EXPECT_EQ(read_height, height);
    EXPECT_EQ(read, pixels);

    // A file cut short and one that is no PNG at all are refused.
    const auto size = fs::file_size(path);
    fs::resize_file(path, size / 2);
    EXPECT_FALSE(PnReadPng(path.c_str(), read, read_width, read_height));
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before it is read.
    std::ofstream(path) << "not a picture";
    EXPECT_FALSE(PnReadPng(path.c_str(), read, read_width, read_height));
    fs::remove(path);
    EXPECT_FALSE(PnReadPng("/nonexistent/x.png", read, read_width, read_height));
    // Sizes that do not match the pixels are refused before anything is written.
    EXPECT_FALSE(PnWritePng(path.c_str(), pixels, width + 1, height));
    // The call above asks for 41 * 30 = 1230 pixels where 1200 are given; this one asks for an
    // empty picture.
    EXPECT_FALSE(PnWritePng(path.c_str(), pixels, 0, 0));
    // The file was removed further up, so finding it again would mean that a refused write had
    // created it.
    EXPECT_FALSE(fs::exists(path));
}

// A picture that cannot be written whole (here: a file-size limit, as a full disk
// would do) leaves the picture that was there before, and no part of the new one.
TEST_F(Headless, APngThatCannotBeWrittenWholeLeavesTheOldFile) {
    const fs::path folder = fs::path(::testing::TempDir()) / ("pn-png-" + std::to_string(getpid()));
    // A folder of its own lets the test count the files left behind.
    fs::create_directories(folder);
    const fs::path path = folder / "picture.png";
    const std::vector<uint32_t> old_picture(4 * 4, 0x123456);
    ASSERT_TRUE(PnWritePng(path.c_str(), old_picture, 4, 4));
    const auto old_size = fs::file_size(path);
    std::vector<uint32_t> noise(512 * 512);
    // A fixed start makes the noise the same in each run. The arithmetic wraps at 32 bits, and the
    // shift by 8 leaves a 24-bit colour with a zero top byte; the first pixel is (1664525 +
    // 1013904223) >> 8 = 3967065.
    uint32_t state = 1;
    for (uint32_t& pixel : noise)
        pixel = (state = state * 1664525u + 1013904223u) >> 8; // does not compress below the limit
    // The limit belongs to a process, and without privileges a lowered hard limit cannot be raised
    // again. A child takes it on, so the rest of the test run can still write files.
    const pid_t child = fork();
    if (child == 0) {
        // By default this signal ends the process. Ignored, it lets the write beyond the limit
        // fail with an error, which PnWritePng has to notice and report.
        signal(SIGXFSZ, SIG_IGN);
        // The limit leaves 4096 bytes more than the old file needs, far too little for 262144
        // pixels of noise.
        const rlimit limit{static_cast<rlim_t>(old_size + 4096), static_cast<rlim_t>(old_size + 4096)};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Exit code 0 stands for the expected outcome, a write reported as failed. _exit skips the
        // exit handlers and buffered output that the child inherited from the test program.
        _exit(PnWritePng(path.c_str(), noise, 512, 512) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Checking WIFEXITED too keeps a child killed by a signal from passing as a refused write.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write was reported as done";
    std::vector<uint32_t> read;
    int width = 0, height = 0;
    ASSERT_TRUE(PnReadPng(path.c_str(), read, width, height));
    EXPECT_EQ(read, old_picture);
    // One entry means picture.png alone; a temporary file left behind would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << "a partly written picture was left beside the old one";
    // The same picture goes through once nothing limits it, over the old one.
    ASSERT_TRUE(PnWritePng(path.c_str(), noise, 512, 512));
    ASSERT_TRUE(PnReadPng(path.c_str(), read, width, height));
    EXPECT_EQ(read, noise);
    fs::remove_all(folder);
}

TEST_F(Headless, ConfigurationIsCheckedAndReported) {
    struct Case {
        int width, height, bits, dpi;
        BOOL accepted;
    };
    // Each refused row has a single value out of range, so a failure points at the check that let
    // it through. A width of 0, a height of -1, a width of 16385, 12 bits, and densities of 0 and
    // 10000 are tried in turn.
    const Case cases[] = {
        {800, 600, 8, 120, TRUE}, {1, 1, 1, 48, TRUE},          {0, 600, 32, 96, FALSE},
        {800, -1, 32, 96, FALSE}, {16385, 10, 32, 96, FALSE},   {800, 600, 12, 96, FALSE},
        {800, 600, 32, 0, FALSE}, {800, 600, 32, 10000, FALSE},
    };
    for (const Case& c : cases) {
        // Starts from a known screen, so that the else branch below can tell a refused
        // configuration from one that was half applied.
        ASSERT_TRUE(PnHeadlessConfigure(40, 30, 32, 96));
        EXPECT_EQ(PnHeadlessConfigure(c.width, c.height, c.bits, c.dpi), c.accepted);
        const Display& screen = current();
        HDC dc = CreateCompatibleDC(nullptr);
        // The drawing system reports the screen the display describes, at the
        // 96 dots per inch of a program that declared nothing.
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), screen.bits_per_pixel());
        // In the first case the display itself says 120 dots per inch, while the device context
        // still says 96.
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
        DeleteDC(dc);
        if (c.accepted) {
            EXPECT_EQ(screen.screen_width(), c.width);
            EXPECT_EQ(screen.screen_height(), c.height);
            EXPECT_EQ(screen.bits_per_pixel(), c.bits);
            EXPECT_EQ(screen.dots_per_inch(), c.dpi);
        } else {
            EXPECT_EQ(screen.screen_width(), 40);
            EXPECT_EQ(screen.bits_per_pixel(), 32);
        }
    }
}

TEST_F(Headless, InjectedMouseInputArrivesAsEventsNamingTheSurfaceUnderThePointer) {
    // The two surfaces overlap from 10 to 19 both ways. (15, 12) lies in both and goes to the
    // newer one, (5, 5) lies in this one alone, and (35, 25) lies in neither, which gives surface
    // 0.
    const SurfaceId below = make({0, 0, 20, 20}, 0xAA0000);
    const SurfaceId above = make({10, 10, 30, 30}, 0x00BB00);
    // A click injects a move to the point, then the press and the release, so the three accepted
    // calls give five events.
    ASSERT_TRUE(PnHeadlessMouseClick(15, 12, PnButtonRight));
    ASSERT_TRUE(PnHeadlessMouseMove(5, 5));
    ASSERT_TRUE(PnHeadlessMouseWheel(35, 25, -120));
    EXPECT_FALSE(PnHeadlessMouseDown(1, 1, 7)); // no such button
    PumpResult result{};
    const std::vector<Event> events = pump(0, &result);
    EXPECT_EQ(result, PumpResult::Events);
    struct Expected {
        EventType type;
        SurfaceId surface;
        int x, y;
        MouseButton button;
    };
    const Expected expected[] = {
        {EventType::MouseMove, above, 15, 12, MouseButton::None},
        {EventType::MouseDown, above, 15, 12, MouseButton::Right},
        {EventType::MouseUp, above, 15, 12, MouseButton::Right},
        {EventType::MouseMove, below, 5, 5, MouseButton::None},
        {EventType::MouseWheel, 0, 35, 25, MouseButton::None},
    };
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type, expected[i].type) << i;
        EXPECT_EQ(events[i].surface, expected[i].surface) << i;
        EXPECT_EQ(events[i].x, expected[i].x) << i;
        EXPECT_EQ(events[i].y, expected[i].y) << i;
        EXPECT_EQ(events[i].button, expected[i].button) << i;
    }
    EXPECT_EQ(events[4].wheel_delta, -120);
    // Equal times are allowed; what must not happen is a later event carrying an earlier time.
    EXPECT_TRUE(std::is_sorted(events.begin(), events.end(),
                               [](const Event& a, const Event& b) { return a.time_ms < b.time_ms; }));
}

TEST_F(Headless, KeysCarryTheModifiersHeldAndTextDropsControlCharacters) {
    const SurfaceId focused = make({0, 0, 5, 5}, 0xAA0000);
    // Keys and text have no position, so they name the active surface.
    current().activate(focused);
    // A modifier key's own event shows the state after the change: Shift going down already
    // carries Shift, and Shift released while Alt is held carries Alt alone.
    PnHeadlessKey(VK_SHIFT, TRUE);
    PnHeadlessKeyPress('A');
    PnHeadlessKey(VK_MENU, TRUE);
    PnHeadlessKey(VK_SHIFT, FALSE);
    PnHeadlessKeyPress(VK_F4);
    PnHeadlessKey(VK_MENU, FALSE);
    // Tab and 0x7F are dropped, while 0xE9 is kept as a byte above the control range.
    EXPECT_TRUE(PnHeadlessText("a\tb\x7F\xE9"));
    EXPECT_TRUE(PnHeadlessText("\r\n")); // nothing left to send
    EXPECT_FALSE(PnHeadlessText(nullptr));
    EXPECT_FALSE(PnHeadlessKey(0, TRUE));
    const std::vector<Event> events = pump();
    struct Expected {
        EventType type;
        uint32_t key;
        uint8_t modifiers;
    };
    const Expected expected[] = {
        {EventType::KeyDown, VK_SHIFT, ModifierShift},
        {EventType::KeyDown, 'A', ModifierShift},
        {EventType::KeyUp, 'A', ModifierShift},
        {EventType::KeyDown, VK_MENU, ModifierShift | ModifierAlt},
        {EventType::KeyUp, VK_SHIFT, ModifierAlt},
        {EventType::KeyDown, VK_F4, ModifierAlt},
        {EventType::KeyUp, VK_F4, ModifierAlt},
        {EventType::KeyUp, VK_MENU, 0},
        {EventType::Text, 0, 0},
    };
    // Also proves that the text with nothing to send and the two refused calls queued no events.
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type, expected[i].type) << i;
        EXPECT_EQ(events[i].virtual_key, expected[i].key) << i;
        EXPECT_EQ(events[i].modifiers, expected[i].modifiers) << i;
        EXPECT_EQ(events[i].surface, focused) << i;
    }
    EXPECT_EQ(events.back().text, "ab\xE9");
}

TEST_F(Headless, WaitingCallsTheIdleHandlerOrReportsStarvation) {
    PumpResult result{};
    EXPECT_TRUE(pump(Forever, &result).empty());
    EXPECT_EQ(result, PumpResult::Starved); // nothing could ever arrive: no hang
    EXPECT_TRUE(pump(0, &result).empty());
    EXPECT_EQ(result, PumpResult::TimedOut);

    int calls = 0;
    PnHeadlessSetIdleHandler([&] {
        if (++calls == 2)
            PnHeadlessKeyPress(VK_RETURN);
    });
    pump(0, &result); // a poll is no wait: the handler stays out of it
    EXPECT_EQ(calls, 0);
    // The handler runs once during this wait and queues nothing, so the wait ends by its timeout.
    EXPECT_TRUE(pump(50, &result).empty());
    EXPECT_EQ(result, PumpResult::TimedOut);
    EXPECT_EQ(calls, 1);
    // The second call of the handler queues Enter; the same pump then delivers its press and
    // release.
    EXPECT_EQ(pump(Forever, &result).size(), 2u);
    EXPECT_EQ(result, PumpResult::Events);
    EXPECT_EQ(calls, 2);

    // Input already queued is delivered without consulting the handler.
    PnHeadlessKeyPress(VK_ESCAPE);
    EXPECT_EQ(pump(Forever).size(), 2u);
    EXPECT_EQ(calls, 2);

    // A handler that waits again inside itself (a nested modal loop) is bounded.
    int depth = 0;
    // Each nested wait finds an empty queue and calls the handler again. Without a bound this
    // would recurse until the stack ran out; the display stops after 16 levels, and the pumps
    // return.
    PnHeadlessSetIdleHandler([&] {
        ++depth;
        std::vector<Event> nested;
        current().pump_events(Forever, nested);
    });
    pump(Forever, &result);
    EXPECT_EQ(depth, 16);
}

TEST_F(Headless, DesktopActionsNameTheirWindow) {
    const auto owner = uintptr_t{0x7070};
    const SurfaceId id = make({0, 0, 5, 5}, 0xAA0000, owner);
    const HWND window = reinterpret_cast<HWND>(owner);
    EXPECT_TRUE(PnHeadlessDesktopMove(window, 7, 8));
    EXPECT_TRUE(PnHeadlessDesktopMinimise(window));
    EXPECT_TRUE(PnHeadlessDesktopRestore(window));
    EXPECT_TRUE(PnHeadlessDesktopClose(window));
    // No surface has this owner, so the call fails and queues nothing, as the count of four
    // confirms.
    EXPECT_FALSE(PnHeadlessDesktopClose(reinterpret_cast<HWND>(uintptr_t{0x7071})));
    const std::vector<Event> events = pump();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, EventType::Moved);
    EXPECT_EQ(events[0].x, 7);
    EXPECT_EQ(events[0].y, 8);
    EXPECT_EQ(current().bounds(id).left, 7);
    EXPECT_EQ(events[1].type, EventType::Minimised);
    EXPECT_EQ(events[2].type, EventType::Restored);
    EXPECT_EQ(events[3].type, EventType::CloseRequest);
    for (const Event& event : events)
        EXPECT_EQ(event.surface, id);
}

TEST_F(Headless, ClipboardAndPresentedAreas) {
    // The explicit length carries the zero byte along; built from the bare literal, the text would
    // end after 'a'.
    current().set_clipboard_text(std::string_view("a\0b", 3));
    EXPECT_EQ(current().clipboard_text(), std::string("a\0b", 3));

    // The present counters belong to the headless class and not to the general display interface.
    HeadlessDisplay* screen = headless();
    ASSERT_NE(screen, nullptr);
    const SurfaceId id = make({0, 0, 10, 10}, 0xAA0000);
    // Counting starts here, so what make() did does not matter.
    screen->reset_presented();
    current().present(id, {});
    current().present(id, {{20, 20, 30, 30}}); // wholly outside: nothing to show
    EXPECT_EQ(screen->present_count(), 0u);
    // The second area is clipped to the 10 by 10 surface and becomes {0, 8, 3, 10}. Together with
    // {2, 2, 4, 4} its bounding box is {0, 2, 4, 10}, and the two areas count as one present.
    current().present(id, {{2, 2, 4, 4}, {-5, 8, 3, 50}});
    EXPECT_EQ(screen->present_count(), 1u);
    const pn::raster::IntRect area = screen->presented_area(id);
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.top, 2);
    EXPECT_EQ(area.right, 4);
    EXPECT_EQ(area.bottom, 10);
}

} // namespace
