// The tester as it comes up: what its controls show, its size and layout, its
// lists, its system menu and About box, the banner's first paint, and the ways
// the user ends it.
#include "pennora_version.h"
#include "tester_run.h"

#include "screen_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

using namespace test;

void expect_start_up_values() {
    struct Shown {
        int id;
        const char* text;
    };
    const Shown edits[] = {
        {IDC_TITLE, "This is the sample title"},
        {IDC_CAPTION, "This is the sample caption..."},
        {IDC_EDGE_X, "5"},
        {IDC_EDGE_Y, "3"},
        {IDC_CAPTION_X, "4"},
        {IDC_CAPTION_Y, "10"},
        {IDC_SIZE, "50"},
    };
    for (const Shown& edit : edits)
        EXPECT_EQ(text_of(edit.id), edit.text) << "control " << edit.id;

    EXPECT_FALSE(is_checked(IDC_FILL_FLAT));
    EXPECT_TRUE(is_checked(IDC_FILL_GRADIENT));
    EXPECT_FALSE(is_checked(IDC_FILL_TEXTURE));
    EXPECT_EQ(list_selection(IDC_HORZ_ALIGN), "Left");
    EXPECT_EQ(list_selection(IDC_VERT_ALIGN), "Center");
    EXPECT_EQ(text_of(tester()), "TQPennoraWnd Tester");
    // The focus starts in the first control in tab order.
    EXPECT_EQ(::GetFocus(), control(IDC_TITLE));
}

TEST(TesterStartUp, ControlsShowTheBannersSettingsAndTheTestersChoices) {
    const RunResult run = run_tester({{"start", {}, expect_start_up_values}});
    expect_clean(run);
}

TEST(TesterStartUp, ASecondStartShowsTheSameValues) {
    expect_clean(run_tester({{"first start", {}, expect_start_up_values},
                             {"edit the title", [] { type("changed"); }, {}},
                             {"move the banner up", [] { click(IDC_POS_TOP); }, {}}}));
    expect_clean(run_tester({{"second start", {}, expect_start_up_values}}));
}

// The template is 254 by 223 dialog units; the banner adds its 50 pixels on the
// left and pushes every control 50 pixels to the right.
TEST(TesterStartUp, DialogIsItsTemplateWidenedByTheBanner) {
    const RunResult run =
        run_tester({{"start", {}, [] {
                         HWND dialog = tester();
                         RECT units{0, 0, 254, 223};
                         ASSERT_TRUE(::MapDialogRect(dialog, &units));
                         RECT client{};
                         ::GetClientRect(dialog, &client);
                         EXPECT_EQ(client.right, units.right + 50);
                         EXPECT_EQ(client.bottom, units.bottom);

                         HWND banner_window = control(IDC_BANNER);
                         ASSERT_NE(banner_window, nullptr);
                         EXPECT_EQ(::GetDlgCtrlID(banner_window), 0xFFF0);
                         const RECT strip = rect_in_parent(banner_window);
                         EXPECT_EQ(strip.left, 0);
                         EXPECT_EQ(strip.top, 0);
                         EXPECT_EQ(strip.right, 50);
                         EXPECT_EQ(strip.bottom, client.bottom);
                         EXPECT_TRUE(::IsWindowVisible(banner_window));

                         // The dialog manager turns x, y, width and height into pixels each on its own.
                         struct Placed {
                             int id;
                             RECT units; // x, y, width, height in dialog units
                         };
                         const Placed placed[] = {
                             {IDC_TITLE, {72, 7, 175, 12}},      {IDC_FILL_FLAT, {37, 79, 44, 10}},
                             {IDC_COLOUR2, {129, 146, 108, 10}}, {IDC_POS_RIGHT, {210, 83, 15, 12}},
                             {IDCANCEL, {197, 202, 50, 14}},
                         };
                         for (const Placed& item : placed) {
                             RECT pixels = item.units;
                             ::MapDialogRect(dialog, &pixels);
                             const RECT actual = rect_in_parent(control(item.id));
                             EXPECT_EQ(actual.left, 50 + pixels.left) << "control " << item.id;
                             EXPECT_EQ(actual.top, pixels.top) << "control " << item.id;
                             EXPECT_EQ(actual.right - actual.left, pixels.right) << "control " << item.id;
                             EXPECT_EQ(actual.bottom - actual.top, pixels.bottom) << "control " << item.id;
                         }
                     }}});
    expect_clean(run);
}

// The banner widens the dialog after it was centred. Where that carries it past
// the screen, it comes back; on a screen smaller than the dialog (1920 by 1200
// at 480 dots per inch is 384 by 240 of the tester's pixels) its caption and
// close box stay on it, so the user can still move and close it.
TEST(TesterStartUp, StaysOnTheScreenWithItsCaptionAndCloseBox) {
    struct Case {
        int width, height, dots;
        bool fits;
    } const cases[] = {{560, 430, 96, true}, {1920, 1200, 480, false}, {1920, 1200, 288, false}};
    const ScreenSettings restore;
    for (const Case& c : cases) {
        ASSERT_TRUE(PnHeadlessConfigure(c.width, c.height, 32, c.dots));
        const RunResult run = run_tester({{"start", {}, [&] {
                                               const int screen_width = ::GetSystemMetrics(SM_CXSCREEN);
                                               const int screen_height = ::GetSystemMetrics(SM_CYSCREEN);
                                               const RECT outer = window_rect(tester());
                                               EXPECT_GE(outer.top, 0) << c.dots;
                                               EXPECT_LE(outer.right, screen_width) << c.dots;
                                               if (c.fits) {
                                                   EXPECT_GE(outer.left, 0) << c.dots;
                                                   EXPECT_LE(outer.bottom, screen_height) << c.dots;
                                               }
                                           }}});
        expect_clean(run);
    }
}

TEST(TesterStartUp, ListsOfferTheirEntriesSorted) {
    const RunResult run = run_tester(
        {{"start", {}, [] {
              EXPECT_EQ(list_entries(IDC_HORZ_ALIGN), (std::vector<std::string>{"Left", "Right"}));
              EXPECT_EQ(list_entries(IDC_VERT_ALIGN), (std::vector<std::string>{"Bottom", "Center", "Top"}));
          }}});
    expect_clean(run);
}

TEST(TesterSystemMenu, EndsWithTheAboutEntryThatOpensTheAboutBox) {
    HWND about = nullptr;
    const RunResult run = run_tester({
        {"start",
         {},
         [] {
             HMENU menu = ::GetSystemMenu(tester(), FALSE);
             ASSERT_NE(menu, nullptr);
             const int count = ::GetMenuItemCount(menu);
             ASSERT_GE(count, 2);
             EXPECT_NE(::GetMenuState(menu, count - 2, MF_BYPOSITION) & MF_SEPARATOR, 0u);
             EXPECT_EQ(::GetMenuItemID(menu, count - 1), 16u);
             char text[64] = {};
             ::GetMenuStringA(menu, count - 1, text, sizeof text, MF_BYPOSITION);
             EXPECT_STREQ(text, "&About Pennora...");
         }},
        // The user opens the system menu, goes up to its last entry and takes it.
        {"Alt+Space, Up, Enter",
         [] {
             press_with(VK_MENU, VK_SPACE);
             press(VK_UP);
             press(VK_RETURN);
         },
         [&about] {
             about = active();
             ASSERT_NE(about, tester());
             EXPECT_EQ(text_of(about), "About Pennora");
             EXPECT_EQ(::GetWindow(about, GW_OWNER), tester());
             EXPECT_FALSE(::IsWindowEnabled(tester()));
             HWND ok = ::GetDlgItem(about, IDOK);
             EXPECT_EQ(text_of(ok), "OK");
             // Its static texts, in creation order after the icon.
             std::vector<std::string> texts;
             for (HWND child = ::GetWindow(about, GW_CHILD); child != nullptr;
                  child = ::GetWindow(child, GW_HWNDNEXT))
                 texts.push_back(text_of(child));
             ASSERT_EQ(texts.size(), 4u);
             EXPECT_EQ(texts[1], "Pennora Version " PENNORA_VERSION);
             EXPECT_FALSE(texts[2].empty());
         }},
        {"click the About box's OK", [&about] { click(::GetDlgItem(about, IDOK)); },
         [&about] {
             EXPECT_FALSE(::IsWindow(about));
             EXPECT_TRUE(::IsWindowEnabled(tester()));
             EXPECT_EQ(active(), tester());
         }},
        // Esc and the close box end it as well.
        {"open it again and press Esc",
         [] {
             press_with(VK_MENU, VK_SPACE);
             press(VK_UP);
             press(VK_RETURN);
         },
         {}},
        {"Esc", [] { press(VK_ESCAPE); }, [] { EXPECT_EQ(active(), tester()); }},
    });
    expect_clean(run);
}

uint32_t read_u32(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

uint16_t read_u16(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// A compiled resource file with string `id` made empty: its string block, the
// sixteen counted UTF-16 strings of ids 16n to 16n + 15, is written again.
std::vector<uint8_t> without_string(const std::vector<uint8_t>& file, unsigned id) {
    std::vector<uint8_t> out;
    size_t at = 0;
    while (at + 16 <= file.size()) {
        const uint32_t data_size = read_u32(file, at);
        const uint32_t header_size = read_u32(file, at + 4);
        std::vector<uint8_t> header(file.begin() + at, file.begin() + at + header_size);
        std::vector<uint8_t> data(file.begin() + at + header_size,
                                  file.begin() + at + header_size + data_size);
        const bool string_block = read_u16(header, 8) == 0xFFFF && read_u16(header, 10) == 6 &&
                                  read_u16(header, 12) == 0xFFFF && read_u16(header, 14) == id / 16 + 1;
        if (string_block) {
            std::vector<uint8_t> block;
            size_t unit = 0;
            for (unsigned index = 0; index < 16; ++index) {
                const uint16_t length = read_u16(data, unit);
                if (index != id % 16)
                    block.insert(block.end(), data.begin() + unit, data.begin() + unit + 2 + 2 * length);
                else
                    block.insert(block.end(), {0, 0});
                unit += 2 + 2 * length;
            }
            data = block;
            const auto size = static_cast<uint32_t>(data.size());
            for (int byte = 0; byte < 4; ++byte)
                header[byte] = static_cast<uint8_t>(size >> (8 * byte));
        }
        out.insert(out.end(), header.begin(), header.end());
        out.insert(out.end(), data.begin(), data.end());
        while (out.size() % 4 != 0)
            out.push_back(0);
        at += (header_size + data_size + 3) / 4 * 4;
    }
    return out;
}

// Without the text for the About entry the tester adds neither it nor its
// separator: the system menu stays as the window system makes it.
TEST(TesterSystemMenu, AnEmptyAboutStringLeavesTheSystemMenuAsItIs) {
    std::ifstream file(PENNORA_TESTER_RESOURCES, std::ios::binary);
    const std::vector<uint8_t> original{std::istreambuf_iterator<char>(file), {}};
    ASSERT_FALSE(original.empty()) << "cannot read " << PENNORA_TESTER_RESOURCES;
    const std::vector<uint8_t> altered = without_string(original, IDS_ABOUT_MENU);
    ASSERT_TRUE(PnRegisterModuleResources(nullptr, altered.data(), altered.size()));
    // The tests after this one run the tester with its own resources again.
    struct Restore {
        const std::vector<uint8_t>& bytes;
        ~Restore() { PnRegisterModuleResources(nullptr, bytes.data(), bytes.size()); }
    } restore{original};

    CString about;
    EXPECT_FALSE(about.LoadString(IDS_ABOUT_MENU));
    const RunResult run = run_tester({{"start", {}, [] {
                                           HMENU menu = ::GetSystemMenu(tester(), FALSE);
                                           ASSERT_NE(menu, nullptr);
                                           const int count = ::GetMenuItemCount(menu);
                                           ASSERT_GE(count, 1);
                                           for (int i = 0; i < count; ++i)
                                               EXPECT_NE(::GetMenuItemID(menu, i), UINT(ID_SYS_ABOUT));
                                           EXPECT_EQ(::GetMenuItemID(menu, count - 1), UINT(SC_CLOSE));
                                       }}});
    expect_clean(run);
}

// The banner's first paint: the gradient from RGB(101, 141, 190) at the top to
// the button-face colour at the bottom, the black edge line on its inner side,
// the sample icon at the bottom, centred across the strip, and the text above it.
TEST(TesterBanner, FirstPaintUsesTheTestersColoursIconAndText) {
    const RunResult run =
        run_tester({{"start", {}, [] {
                         const Picture strip = capture_banner();
                         ASSERT_EQ(strip.width, 50);
                         const int height = strip.height;
                         const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
                         const COLORREF blue = RGB(101, 141, 190);
                         EXPECT_EQ(pixel(strip, 0, 0), blue);
                         EXPECT_EQ(pixel(strip, 0, height - 1), face);
                         EXPECT_EQ(pixel(strip, 48, height - 1), face);
                         for (int y = 0; y < height; ++y)
                             ASSERT_EQ(pixel(strip, 49, y), RGB(0, 0, 0)) << "edge line at row " << y;

                         // The icon is the only strongly coloured thing on the strip: it stands
                         // in the 32 by 32 square at x = 25 - 16, y = height - 3 - 32.
                         RECT icon{50, height, 0, 0};
                         int dark_above_icon = 0;
                         for (int y = 0; y < height; ++y) {
                             for (int x = 0; x < 49; ++x) {
                                 const COLORREF p = pixel(strip, x, y);
                                 const int r = GetRValue(p), g = GetGValue(p), b = GetBValue(p);
                                 const int spread = std::max({r, g, b}) - std::min({r, g, b});
                                 if (spread > 120) {
                                     icon.left = std::min<LONG>(icon.left, x);
                                     icon.top = std::min<LONG>(icon.top, y);
                                     icon.right = std::max<LONG>(icon.right, x + 1);
                                     icon.bottom = std::max<LONG>(icon.bottom, y + 1);
                                 } else if (r < 64 && g < 64 && b < 64 && y < height - 35) {
                                     ++dark_above_icon;
                                 }
                             }
                         }
                         EXPECT_GE(icon.left, 9);
                         EXPECT_LE(icon.right, 9 + 32);
                         EXPECT_GE(icon.top, height - 35);
                         EXPECT_LE(icon.bottom, height - 3);
                         EXPECT_GE(icon.right - icon.left, 24) << "the icon is drawn whole";
                         EXPECT_GE(icon.bottom - icon.top, 24) << "the icon is drawn whole";
                         // Title and caption: a good many black pixels on the strip above the icon.
                         EXPECT_GT(dark_above_icon, 300);
                     }}});
    expect_clean(run);
}

struct Ending {
    const char* name;
    std::function<void()> act;
};

void PrintTo(const Ending& ending, std::ostream* out) {
    *out << ending.name;
}

class TesterEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(TesterEnding, EndsTheRunAndLeavesNothingBehind) {
    const RunResult run = run_tester({
        {"edit something first", [] { type("x"); }, {}},
        {GetParam().name, GetParam().act, {}},
    });
    EXPECT_TRUE(run.ended_by_steps);
    expect_clean(run);
}

INSTANTIATE_TEST_SUITE_P(UserActions, TesterEnding,
                         ::testing::Values(Ending{"OkButton", [] { click(IDOK); }},
                                           Ending{"CancelButton", [] { click(IDCANCEL); }},
                                           Ending{"Enter", [] { press(VK_RETURN); }},
                                           Ending{"Esc", [] { press(VK_ESCAPE); }},
                                           Ending{"AltF4", [] { press_with(VK_MENU, VK_F4); }},
                                           Ending{"DesktopClose", [] { PnHeadlessDesktopClose(tester()); }},
                                           Ending{"DesktopQuit", [] { PnHeadlessDesktopQuit(); }}),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                             return std::string(info.param.name);
                         });

// The desktop's quit (a signal on the desktop) over the About box closes the box
// and the tester behind it, which its box had disabled.
TEST(TesterEndingByQuit, ClosesTheAboutBoxAndTheTesterBehindIt) {
    const RunResult run = run_tester({
        {"open the About box",
         [] {
             press_with(VK_MENU, VK_SPACE);
             press(VK_UP);
             press(VK_RETURN);
         },
         [] {
             EXPECT_EQ(text_of(active()), "About Pennora");
             EXPECT_FALSE(::IsWindowEnabled(tester()));
         }},
        {"the desktop quits", [] { PnHeadlessDesktopQuit(); }, {}},
    });
    EXPECT_TRUE(run.ended_by_steps);
    expect_clean(run);
}

// What the minimised tester's client area must show: its application icon,
// centred as the dialog draws it, on the desktop colour, and nothing else (none
// of the banner's gradient nor its sample icon, which lie under it).
Picture expected_minimised_client(int width, int height) {
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    const RECT all{0, 0, width, height};
    ::FillRect(memory, &all, ::GetSysColorBrush(COLOR_DESKTOP));
    HICON icon =
        ::LoadIconA(AfxFindResourceHandle(MAKEINTRESOURCE(IDI_APP), RT_GROUP_ICON), MAKEINTRESOURCE(IDI_APP));
    const int size = ::GetSystemMetrics(SM_CXICON);
    ::DrawIcon(memory, (width - size + 1) / 2, (height - size + 1) / 2, icon);
    Picture picture{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.pixels.push_back(pn::raster::pixel_from_colorref(::GetPixel(memory, x, y)));
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return picture;
}

// Minimised by the desktop (the tester has no minimise box of its own), the
// tester shows its application icon alone and hands it out to be dragged;
// restored, it looks exactly as it did.
TEST(TesterMinimise, ShowsItsIconAloneAndComesBackAsItWas) {
    Picture before;
    const RunResult run = run_tester({
        {"start", {}, [&before] { before = test::capture_window(tester()); }},
        {"minimise", [] { PnHeadlessDesktopMinimise(tester()); },
         [] {
             EXPECT_TRUE(::IsIconic(tester()));
             EXPECT_EQ(reinterpret_cast<HICON>(::SendMessageA(tester(), WM_QUERYDRAGICON, 0, 0)),
                       reinterpret_cast<HICON>(::SendMessageA(tester(), WM_GETICON, ICON_BIG, 0)));
             const Picture shown = test::capture_client(tester());
             const Picture expected = expected_minimised_client(shown.width, shown.height);
             ASSERT_GT(shown.width, 0);
             for (size_t i = 0; i < shown.pixels.size(); ++i)
                 if (shown.pixels[i] != expected.pixels[i]) {
                     ADD_FAILURE() << "first wrong pixel at (" << i % shown.width << ", " << i / shown.width
                                   << "): " << std::hex << shown.pixels[i] << " instead of "
                                   << expected.pixels[i];
                     break;
                 }
         }},
        {"restore", [] { PnHeadlessDesktopRestore(tester()); },
         [&before] {
             EXPECT_FALSE(::IsIconic(tester()));
             EXPECT_TRUE(test::capture_window(tester()) == before);
         }},
    });
    expect_clean(run);
}

// The icon is the minimised tester's whole face: a double click on it restores
// the tester, and never reaches the banner or the controls hidden under it.
TEST(TesterMinimise, ADoubleClickOnTheIconRestoresIt) {
    Picture before;
    const RunResult run = run_tester({
        {"start", {}, [&before] { before = test::capture_window(tester()); }},
        {"minimise", [] { PnHeadlessDesktopMinimise(tester()); }, [] { EXPECT_TRUE(::IsIconic(tester())); }},
        {"double click",
         [] {
             const RECT icon = window_rect(tester());
             const int x = (icon.left + icon.right) / 2;
             const int y = (icon.top + icon.bottom) / 2;
             PnHeadlessMouseClick(x, y);
             PnHeadlessMouseClick(x, y);
         },
         [&before] {
             EXPECT_FALSE(::IsIconic(tester()));
             EXPECT_TRUE(test::capture_window(tester()) == before);
         }},
    });
    expect_clean(run);
}

} // namespace
