// The tester's windows as a user brings them up, each compared whole with its
// golden picture: the dialog at start and with the banner on each other edge
// (between them every fill style and an icon alignment that is not the
// default), the About box, the integer message, the colour dialog and the
// minimised tester.
#include "golden.h"
#include "tester_run.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace test;

// Every picture here has text: the dialog's labels and edits, the caption's
// title. Up to this many pixels may be shaded a little apart (see Allowance);
// a control or a title moved by one pixel changes whole glyph stems and edges,
// far more than this, by far more than this.
constexpr golden::Allowance kDialogText{48, 40};
// The minimised tester shows its icon and no text: exact.
constexpr golden::Allowance kNoText{0, 0};

enum class Shown { Tester, Active };

struct Scene {
    const char* name; // the golden picture's name
    std::vector<std::function<void()>> actions;
    Shown shown;
    golden::Allowance allowance;
};

void PrintTo(const Scene& scene, std::ostream* out) {
    *out << scene.name;
}

class TesterGolden : public ::testing::TestWithParam<Scene> {};

TEST_P(TesterGolden, LooksAsItsGoldenPicture) {
    const Scene& scene = GetParam();
    std::vector<Step> steps;
    for (size_t i = 0; i < scene.actions.size(); ++i)
        steps.push_back({"action " + std::to_string(i + 1), scene.actions[i], {}});
    steps.push_back({"look", {}, [&scene] {
                         HWND window = scene.shown == Shown::Tester ? tester() : active();
                         if (scene.shown == Shown::Active) {
                             ASSERT_NE(window, tester()) << "the window to picture did not open";
                         }
                         golden::expect_matches_golden(scene.name, test::capture_window(window),
                                                       scene.allowance);
                     }});
    expect_clean(run_tester(steps));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, TesterGolden,
    ::testing::Values(
        Scene{"tester-left-gradient", {}, Shown::Tester, kDialogText},
        Scene{"tester-top-texture",
              {[] { click(IDC_POS_TOP); }, [] { click(IDC_FILL_TEXTURE); }},
              Shown::Tester,
              kDialogText},
        Scene{"tester-right-flat",
              {[] { click(IDC_POS_RIGHT); }, [] { click(IDC_FILL_FLAT); }},
              Shown::Tester,
              kDialogText},
        Scene{"tester-bottom-icon-right-top",
              {[] { click(IDC_POS_BOTTOM); }, [] { choose(IDC_HORZ_ALIGN, "Right"); },
               [] { choose(IDC_VERT_ALIGN, "Top"); }},
              Shown::Tester,
              kDialogText},
        Scene{"about-box",
              {[] {
                  press_with(VK_MENU, VK_SPACE);
                  press(VK_UP);
                  press(VK_RETURN);
              }},
              Shown::Active,
              kDialogText},
        // Cleared, the size edit brings up the integer message.
        Scene{"message-box",
              {[] {
                  select_all_in(IDC_SIZE);
                  press(VK_DELETE);
              }},
              Shown::Active,
              kDialogText},
        // The colour swatch opens the dialog fully, at the banner's colour.
        Scene{"colour-dialog", {[] { click(IDC_COLOUR1); }}, Shown::Active, kDialogText},
        Scene{"tester-minimised", {[] { PnHeadlessDesktopMinimise(tester()); }}, Shown::Tester, kNoText}),
    [](const ::testing::TestParamInfo<Scene>& info) {
        // tester-left-gradient runs as TesterLeftGradient.
        std::string name;
        bool word_start = true;
        for (const char* c = info.param.name; *c != '\0'; ++c) {
            if (*c == '-') {
                word_start = true;
                continue;
            }
            name += word_start ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
            word_start = false;
        }
        return name;
    });

} // namespace
