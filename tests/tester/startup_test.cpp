// The tester as it comes up: what its controls show, its size and layout, its
// lists, its system menu and About box, the banner's first paint, and the ways
// the user ends it.
#include "tester_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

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
             EXPECT_EQ(texts[1], "Pennora Version 1.0");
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
                                           Ending{"DesktopClose", [] { PnHeadlessDesktopClose(tester()); }}),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                             return std::string(info.param.name);
                         });

// Minimised by the desktop, the tester hands out its own icon to be dragged;
// restored, it looks exactly as it did.
TEST(TesterMinimise, HandsOutItsIconAndComesBackAsItWas) {
    Picture before;
    const RunResult run = run_tester({
        {"start", {}, [&before] { before = test::capture_window(tester()); }},
        {"minimise", [] { PnHeadlessDesktopMinimise(tester()); },
         [] {
             EXPECT_TRUE(::IsIconic(tester()));
             EXPECT_EQ(reinterpret_cast<HICON>(::SendMessageA(tester(), WM_QUERYDRAGICON, 0, 0)),
                       reinterpret_cast<HICON>(::SendMessageA(tester(), WM_GETICON, ICON_BIG, 0)));
         }},
        {"restore", [] { PnHeadlessDesktopRestore(tester()); },
         [&before] {
             EXPECT_FALSE(::IsIconic(tester()));
             EXPECT_TRUE(test::capture_window(tester()) == before);
         }},
    });
    expect_clean(run);
}

} // namespace
