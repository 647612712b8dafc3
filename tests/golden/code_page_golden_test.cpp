// The tester in other languages: the title and caption typed in the user's
// code page, as the banner and the edits show them. Japanese runs on the left
// banner with a caption long enough to wrap between its double-byte
// characters; UTF-8 mixes scripts and the linked CJK face in one caption. A
// message box in Arabic shows its joined, right-to-left text.
#include "golden.h"
#include "tester_run.h"

#include <platform/code_pages.h>
#include <platform/headless.h>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

using namespace test;

constexpr golden::Allowance kDialogText{48, 40};

struct Language {
    const char* name; // the golden picture's name
    UINT code_page;
    const char* title;   // UTF-8
    const char* caption; // UTF-8
    int position;        // the banner's edge button
};

void PrintTo(const Language& language, std::ostream* out) {
    *out << language.name;
}

// In the page the tester works in; a test of a character the page lacks would
// type nothing of it, so a lack fails here rather than in the picture.
std::string in_code_page(const char* utf8) {
    std::string bytes;
    PnUtf8Stop stop;
    EXPECT_TRUE(PnCodePageFromUtf8(utf8, bytes, &stop)) << "U+" << std::hex << uint32_t(stop.character);
    return bytes;
}

class CodePageGolden : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override { ASSERT_TRUE(PnSetCodePage(GetParam().code_page)); }
    void TearDown() override { ASSERT_TRUE(PnSetCodePage(1252)); }
};

TEST_P(CodePageGolden, LooksAsItsGoldenPicture) {
    const Language& language = GetParam();
    const std::string title = in_code_page(language.title);
    const std::string caption = in_code_page(language.caption);
    std::vector<Step> steps = {
        {"edge", [&] { click(language.position); }, {}},
        {"title", [&] { select_all_in(IDC_TITLE); }, {}},
        {"type the title", [&] { type(title.c_str()); }, [&] { EXPECT_EQ(text_of(IDC_TITLE), title); }},
        {"caption", [&] { select_all_in(IDC_CAPTION); }, {}},
        {"type the caption", [&] { type(caption.c_str()); },
         [&] { EXPECT_EQ(text_of(IDC_CAPTION), caption); }},
        {"look",
         {},
         [&] { golden::expect_matches_golden(language.name, test::capture_window(tester()), kDialogText); }},
    };
    expect_clean(run_tester(steps));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, CodePageGolden,
    ::testing::Values(Language{"tester-polish-1250", 1250, "Zażółć gęślą jaźń",
                               "Łódź, Gdańsk i Kraków — źródło", IDC_POS_TOP},
                      Language{"tester-russian-1251", 1251, "Съешь же ещё",
                               "Широкая электрификация южных губерний", IDC_POS_TOP},
                      Language{"tester-greek-1253", 1253, "Καλημέρα κόσμε",
                               "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία", IDC_POS_TOP},
                      Language{"tester-japanese-932-left", 932, "日本語の題名",
                               "いろはにほへとちりぬるを、わかよたれそつねならむ。うゐのおくやまけふこえて。",
                               IDC_POS_LEFT},
                      Language{"tester-utf8-65001", 65001, "Ωmega 漢字 ok",
                               "Łódź · Ωμέγα · Москва · 東京 · ok", IDC_POS_TOP}),
    [](const ::testing::TestParamInfo<Language>& info) {
        std::string name;
        for (const char* c = info.param.name; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    });

// A message box in Arabic: the text and the caption shaped and joined, read
// from the right.
TEST(CodePageGoldenBox, AnArabicMessageBoxLooksAsItsGoldenPicture) {
    ASSERT_TRUE(PnSetCodePage(1256));
    const std::string text = in_code_page("الرجاء إدخال عدد صحيح.");
    const std::string caption = in_code_page("بنورا");
    bool looked = false;
    int waits = 0;
    PnHeadlessSetIdleHandler([&] {
        HWND box = GetActiveWindow();
        if (!looked && box) {
            looked = true;
            golden::expect_matches_golden("message-box-arabic-1256", test::capture_window(box), kDialogText);
        }
        if (++waits < 50)
            PnHeadlessKeyPress(VK_RETURN);
        else if (box)
            EndDialog(box, IDCANCEL);
    });
    EXPECT_EQ(MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION), IDOK);
    PnHeadlessSetIdleHandler({});
    EXPECT_TRUE(looked);
    ASSERT_TRUE(PnSetCodePage(1252));
}

} // namespace
