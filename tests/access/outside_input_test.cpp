// What the accessibility layer does with what comes from outside, without the
// bus: a client's text bounded and made typeable, keys handed to a reader's
// listener before any window, and positions given in the desktop's device
// pixels at every density.
#include <platform/headless.h>
#include <platform/windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/objects.h"
#include "display/display.h"
#include "gdi/objects.h"
#include "screen_settings.h"
#include "user/input.h"

namespace {

using pn::access::Accessible;
using pn::access::Kind;

HWND make_edit(DWORD style, int limit = 0) {
    HWND edit = CreateWindowExA(0, "Edit", "", WS_POPUP | WS_VISIBLE | style, 10, 10, 200, 24, nullptr,
                                nullptr, nullptr, nullptr);
    if (limit)
        SendMessageA(edit, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
    return edit;
}

TEST(ClientText, IsBoundedByWhatWasGivenInWholeCharacters) {
    // A length past the text stops at its end; one inside a character stops
    // before it; bytes that are no UTF-8 end it.
    struct Case {
        const char* utf8;
        long long length;
        std::string kept;
    } const cases[] = {
        {"abc", 100000000, "abc"},
        {"abc", 1000, "abc"},
        {"abc", 2, "ab"},
        {"abc", -1, "abc"},
        {"abc", 0, ""},
        {nullptr, 5, ""},
        {"\xC3\xA9!", 1, ""},
        {"\xC3\xA9!", 2, "\xC3\xA9"},
        {"\xE2\x82\xAC", 2, ""},
        {"ok\xFF\xFEmore", -1, "ok"},
        {"", 100, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pn::access::whole_characters(c.utf8, c.length), c.kept)
            << (c.utf8 ? c.utf8 : "null") << " " << c.length;
}

TEST(ClientText, IsWhatTheEditCouldHaveBeenTyped) {
    HWND single = make_edit(0);
    HWND limited = make_edit(0, 5);
    HWND multi = make_edit(ES_MULTILINE);
    struct Case {
        HWND edit;
        std::string utf8;
        std::string typed;
    } const cases[] = {
        {single, "one\ntwo\r\tthree\x01\x7f", "onetwothree"},
        {single, "caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80"}, // in the code page
        {limited, "123456789", "12345"},
        {multi, "one\r\ntwo", "one\r\ntwo"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pn::access::typed_text(c.edit, c.utf8), c.typed) << c.utf8;
    for (HWND edit : {single, limited, multi})
        DestroyWindow(edit);
}

// A reader's key listener sees every key first; a key it takes reaches no
// window, nor does the text that key types.
std::vector<UINT> g_seen;
bool take_the_letter_a(const pn::display::Event& event) {
    g_seen.push_back(event.virtual_key);
    return event.virtual_key == 'A';
}

TEST(ReaderKeys, ComeBeforeTheWindowAndATakenKeyStopsThere) {
    HWND edit = make_edit(0);
    SetFocus(edit);
    PnRunUntilIdle();
    g_seen.clear();
    pn::user::set_key_listener(take_the_letter_a);
    for (const auto& [key, text] : {std::pair<UINT, const char*>{'A', "a"}, {'B', "b"}}) {
        PnHeadlessKey(key, TRUE);
        PnHeadlessText(text);
        PnHeadlessKey(key, FALSE);
        PnRunUntilIdle();
    }
    pn::user::set_key_listener(nullptr);
    char text[16] = {};
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "b");
    EXPECT_EQ(g_seen, (std::vector<UINT>{'A', 'A', 'B', 'B'}));
    DestroyWindow(edit);
}

// Positions on the bus are device pixels where the screen shows the window:
// scaled for a program that works at 96, as they are for one that declared
// awareness, and following the surface wherever the desktop moved it.
TEST(ReaderExtents, AreDevicePixelsWhereTheSurfaceIs) {
    test::ScreenSettings keep;
    struct Case {
        int dpi;
        bool aware;
        RECT child; // the child's device rectangle on the screen
    } const cases[] = {
        {96, false, {110, 70, 150, 90}},
        {144, false, {165, 105, 225, 135}},
        {192, false, {220, 140, 300, 180}},
        {192, true, {110, 70, 150, 90}},
    };
    for (const Case& c : cases) {
        // The screen is published to the program as its awareness has it.
        pn::gdi::set_density_aware(c.aware);
        ASSERT_TRUE(PnHeadlessConfigure(1920, 1080, 32, c.dpi));
        HWND top = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 100, 60, 200, 100, nullptr,
                                   nullptr, nullptr, nullptr);
        HWND child = CreateWindowExA(0, "Static", "x", WS_CHILD | WS_VISIBLE, 10, 10, 40, 20, top, nullptr,
                                     nullptr, nullptr);
        PnRunUntilIdle();
        Accessible object{};
        object.kind = Kind::Window;
        object.hwnd = child;
        const RECT device = pn::access::device_extents(&object);
        EXPECT_TRUE(EqualRect(&device, &c.child))
            << c.dpi << (c.aware ? " aware" : "") << ": " << device.left << "," << device.top << ","
            << device.right << "," << device.bottom;
        // The desktop moves the surface; the extents go with it.
        const int scale = c.aware ? 96 : c.dpi;
        const POINT corner{100 * scale / 96, 60 * scale / 96};
        PnHeadlessDesktopMove(top, 300, 204);
        PnRunUntilIdle();
        const RECT moved = pn::access::device_extents(&object);
        EXPECT_EQ(moved.left, 300 + c.child.left - corner.x) << c.dpi;
        EXPECT_EQ(moved.top, 204 + c.child.top - corner.y) << c.dpi;
        EXPECT_EQ(moved.right - moved.left, c.child.right - c.child.left) << c.dpi;
        DestroyWindow(top);
    }
}

} // namespace
