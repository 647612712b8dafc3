// The two colour swatches: each opens the colour dialog at the banner's colour;
// OK gives the banner and the swatch the chosen colour, Cancel changes nothing,
// and a swatch shows its colour again after another window has covered it.
#include "tester_run.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace test;

// The colour dialog's red, green and blue edits, found as the user finds them:
// by the label in front of each.
HWND labelled_edit(HWND dialog, const std::string& label) {
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        std::string text = text_of(child);
        std::erase(text, '&');
        if (text == label)
            return ::GetWindow(child, GW_HWNDNEXT);
    }
    ADD_FAILURE() << "the colour dialog has no edit labelled " << label;
    return nullptr;
}

HWND red_edit(HWND dialog) {
    return labelled_edit(dialog, "Red:");
}
HWND green_edit(HWND dialog) {
    return labelled_edit(dialog, "Green:");
}
HWND blue_edit(HWND dialog) {
    return labelled_edit(dialog, "Blue:");
}

// The swatch's fill, left of its centred label and inside its sunken edge.
COLORREF swatch_fill(const Picture& swatch) {
    return pixel(swatch, 4, swatch.height / 2);
}

std::string rgb_text(COLORREF colour) {
    return std::to_string(GetRValue(colour)) + "," + std::to_string(GetGValue(colour)) + "," +
           std::to_string(GetBValue(colour));
}

struct Swatch {
    const char* name;
    int id;
    COLORREF TQPennoraWnd::*colour;
    // Where that colour shows on the left banner's gradient: colour 2 at the
    // top, colour 1 at the bottom.
    bool at_top;
};

void PrintTo(const Swatch& swatch, std::ostream* out) {
    *out << swatch.name;
}

class TesterColour : public ::testing::TestWithParam<Swatch> {};

TEST_P(TesterColour, OkTakesTheChosenColourAndCancelChangesNothing) {
    const Swatch& s = GetParam();
    COLORREF initial = 0;
    const COLORREF chosen = RGB(200, 30, 60);
    HWND chooser = nullptr;
    const auto banner_end = [&s](const Picture& strip) {
        return pixel(strip, 0, s.at_top ? 0 : strip.height - 1);
    };
    const RunResult run = run_tester({
        {"start",
         {},
         [&] {
             initial = banner().*s.colour;
             EXPECT_EQ(swatch_fill(capture_control(control(s.id))), initial);
         }},
        {std::string("click ") + s.name, [&] { click(s.id); },
         [&] {
             chooser = active();
             ASSERT_NE(chooser, tester()) << "no colour dialog";
             EXPECT_EQ(::GetWindow(chooser, GW_OWNER), tester());
             // Fully open from the start, at the banner's colour.
             ASSERT_TRUE(::IsWindowVisible(red_edit(chooser)));
             const std::string shown = text_of(red_edit(chooser)) + "," + text_of(green_edit(chooser)) + "," +
                                       text_of(blue_edit(chooser));
             EXPECT_EQ(shown, rgb_text(initial));
         }},
        {"type 200, 30, 60 and click OK",
         [&] {
             select_all_in(red_edit(chooser));
             type("200");
             select_all_in(green_edit(chooser));
             type("30");
             select_all_in(blue_edit(chooser));
             type("60");
             click(::GetDlgItem(chooser, IDOK));
         },
         [&] {
             EXPECT_FALSE(::IsWindow(chooser));
             EXPECT_EQ(banner().*s.colour, chosen);
             EXPECT_EQ(banner_end(capture_banner()), chosen);
             EXPECT_EQ(swatch_fill(capture_control(control(s.id))), chosen);
             // What the user sees once the colour dialog has gone from over it.
             EXPECT_EQ(swatch_fill(capture_screen_rect(window_rect(control(s.id)))), chosen);
         }},
        {"open it again", [&] { click(s.id); },
         [&] {
             chooser = active();
             ASSERT_NE(chooser, tester());
             EXPECT_EQ(text_of(red_edit(chooser)), "200");
         }},
        {"type 10 and cancel",
         [&] {
             select_all_in(red_edit(chooser));
             type("10");
             click(::GetDlgItem(chooser, IDCANCEL));
         },
         [&] {
             EXPECT_FALSE(::IsWindow(chooser));
             EXPECT_EQ(banner().*s.colour, chosen);
             EXPECT_EQ(banner_end(capture_banner()), chosen);
             EXPECT_EQ(swatch_fill(capture_control(control(s.id))), chosen);
         }},
        {"open it and press Esc", [&] { click(s.id); }, {}},
        {"Esc", [] { press(VK_ESCAPE); },
         [&] {
             EXPECT_EQ(active(), tester());
             EXPECT_EQ(banner().*s.colour, chosen);
         }},
    });
    expect_clean(run);
}

INSTANTIATE_TEST_SUITE_P(BothSwatches, TesterColour,
                         ::testing::Values(Swatch{"Colour1", IDC_COLOUR1, &TQPennoraWnd::m_crColour1, false},
                                           Swatch{"Colour2", IDC_COLOUR2, &TQPennoraWnd::m_crColour2, true}),
                         [](const ::testing::TestParamInfo<Swatch>& info) {
                             return std::string(info.param.name);
                         });

TEST(TesterColour, SecondSwatchStartsAtTheTestersBlue) {
    const RunResult run = run_tester({
        {"click Colour 2", [] { click(IDC_COLOUR2); },
         [] {
             HWND chooser = active();
             ASSERT_NE(chooser, tester());
             EXPECT_EQ(text_of(red_edit(chooser)), "101");
             EXPECT_EQ(text_of(green_edit(chooser)), "141");
             EXPECT_EQ(text_of(blue_edit(chooser)), "190");
         }},
    });
    expect_clean(run);
}

// The About box moved over the swatches and closed again: the screen shows
// both swatches' colours where it stood.
TEST(TesterColour, SwatchesShowTheirColoursAfterBeingCovered) {
    HWND about = nullptr;
    const RunResult run = run_tester({
        {"open the About box",
         [] {
             press_with(VK_MENU, VK_SPACE);
             press(VK_UP);
             press(VK_RETURN);
         },
         [&] {
             about = active();
             ASSERT_NE(about, tester());
         }},
        {"move it over the swatches",
         [&] {
             const RECT swatch = window_rect(control(IDC_COLOUR1));
             PnHeadlessDesktopMove(about, swatch.left - 10, swatch.top - 20);
         },
         [&] {
             RECT covered{};
             const RECT box = window_rect(about);
             const RECT swatch = window_rect(control(IDC_COLOUR1));
             EXPECT_TRUE(::IntersectRect(&covered, &box, &swatch))
                 << "the About box does not cover the swatch";
         }},
        {"close it", [] { press(VK_ESCAPE); },
         [] {
             const COLORREF colours[] = {banner().m_crColour1, banner().m_crColour2};
             const int ids[] = {IDC_COLOUR1, IDC_COLOUR2};
             for (int i = 0; i < 2; ++i)
                 EXPECT_EQ(swatch_fill(capture_screen_rect(window_rect(control(ids[i])))), colours[i])
                     << "swatch " << ids[i];
         }},
    });
    expect_clean(run);
}

} // namespace
