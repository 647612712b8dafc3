// pennora-shot: its little script language, and the program itself, whose
// picture of the tester must be what the tester shows when run here.
#include "channel.h"
#include "player.h"
#include "run_program.h"
#include "script.h"
#include "tester_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace test;

using pennora_shot::parse_script;
using pennora_shot::Step;

// The script mixes both separators, ';' and the line end, and its comment line yields no step, so
// nine written pieces come out as eight steps.
TEST(ShotScript, ReadsEveryKindOfStep) {
    const auto parsed = parse_script("click 1019; rclick @120,80\n"
                                     "# a comment\n"
                                     "key shift+tab;key ALT+F4; key return\n"
                                     "shot  out.png \n"
                                     "text  a\\; b;key 7");
    // Both asserts come before the indexing below: a refused script has no steps, and s[0] to s[7]
    // would then read past the end of the vector.
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.steps.size(), 8u);
    const std::vector<Step>& s = parsed.steps;
    EXPECT_EQ(s[0].kind, Step::Kind::ClickControl);
    EXPECT_EQ(s[0].control_id, 1019);
    EXPECT_FALSE(s[0].right_button);
    EXPECT_EQ(s[1].kind, Step::Kind::ClickPoint);
    EXPECT_TRUE(s[1].right_button);
    EXPECT_EQ(s[1].x, 120);
    EXPECT_EQ(s[1].y, 80);
    EXPECT_EQ(s[2].virtual_key, static_cast<unsigned>(VK_TAB));
    EXPECT_TRUE(s[2].shift);
    // "shift+tab" is written in small letters and "ALT+F4" in capitals; both must be read, so key
    // and modifier names do not depend on case.
    EXPECT_EQ(s[3].virtual_key, static_cast<unsigned>(VK_F4));
    EXPECT_TRUE(s[3].alt);
    EXPECT_FALSE(s[3].shift);
    EXPECT_EQ(s[4].virtual_key, static_cast<unsigned>(VK_RETURN));
    EXPECT_EQ(s[5].kind, Step::Kind::Shot);
    // The blanks around a file name are dropped, here two before and one after it, unlike those of
    // a text step.
    EXPECT_EQ(s[5].text, "out.png");
    // Typed text ends with its step and keeps its leading space; a backslash
    // before ';' types the semicolon.
    EXPECT_EQ(s[6].kind, Step::Kind::Text);
    // Two blanks follow "text" in the script: the first ends the step's word, the second is typed.
    // The C++ literal's double backslash is a single one in the script.
    EXPECT_EQ(s[6].text, " a; b");
    // The virtual key of a digit is the code of its character, so "key 7" gives 0x37.
    EXPECT_EQ(s[7].virtual_key, static_cast<unsigned>('7'));
}

// Each row pairs a script with a part of the message it must give. Only that part is compared, so
// the wording around it may change, but step numbers, quoted words and code points given here may
// not.
TEST(ShotScript, RefusesWhatItDoesNotUnderstandAndSaysWhere) {
    struct Bad {
        const char* script;
        const char* error_mentions;
    };
    // The code points follow from the UTF-8 bytes: C5 91 holds the bits of 5 and 0x11, and 5 * 64
    // + 0x11 is 0x151. A lone E9 announces two more bytes that never come, so it is reported as a
    // byte and not as a character.
    const Bad cases[] = {
        {"click", "click"},
        {"click abc", "click"},
        {"click @12", "@x,y"},
        {"click @x,3", "@x,y"},
        {"key", "unknown key"},
        {"key f13", "unknown key 'f13'"},
        {"key hyper+a", "unknown modifier 'hyper'"},
        {"shot", "file name"},
        {"click 1; jump 3", "step 2: unknown step 'jump'"},
        // Scripts are UTF-8, and typed text must fit the code page it is typed in.
        {"click 1\ntext \xC5\x91", "step 2: '\xC5\x91' (U+0151) cannot be typed"},
        {"text \xF0\x9F\x98\x80", "'\xF0\x9F\x98\x80' (U+01F600) cannot be typed"},
        {"text caf\xE9", "step 1: byte 0xE9 is not UTF-8"},
        // The desktop types no text for control keys: they are key steps.
        {"text a\tb", "step 1: a tab cannot be typed as text; use the step 'key tab'"},
        {"text a\x1B", "U+001B cannot be typed as text"},
    };
    for (const Bad& bad : cases) {
        const auto parsed = parse_script(bad.script);
        EXPECT_NE(parsed.error.find(bad.error_mentions), std::string::npos)
            << bad.script << " gave: " << parsed.error;
        // A refused script gives no steps at all, even when its first ones were good: "click 1;
        // jump 3" must not leave the click behind to be played.
        EXPECT_TRUE(parsed.steps.empty()) << bad.script;
    }
    // Having nothing to do is no error. Empty pieces between separators are passed over and not
    // taken as unknown steps.
    EXPECT_EQ(parse_script("").error, "");
    EXPECT_EQ(parse_script(" \n# only a comment\n;;").steps.size(), 0u);
}

// The script opens with the UTF-8 byte order mark, EF BB BF, which must not become part of the
// first word. The literals are split before "5 na" because a C++ hex escape takes every hex digit
// that follows: "\xAC5" would be one escape.
TEST(ShotScript, TypesUtf8TextInTheCodePage) {
    // The bytes the desktop sends for the same typing: é 0xE9, € 0x80, ï 0xEF.
    const auto parsed = parse_script("\xEF\xBB\xBFtext caf\xC3\xA9 \xE2\x82\xAC"
                                     "5 na\xC3\xAFve\n"
                                     "text \xC3\xA9\\;\xE2\x82\xAC;shot \xC3\xA9t\xC3\xA9\\;.png");
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.steps.size(), 3u);
    // No page is named, so the text is converted to Windows-1252, where the two bytes C3 A9 become
    // the single E9 and the three bytes E2 82 AC become 80.
    EXPECT_EQ(parsed.steps[0].text, "caf\xE9 \x80"
                                    "5 na\xEFve");
    EXPECT_EQ(parsed.steps[1].text, "\xE9;\x80");
    // A file name stays UTF-8: it is the file system's, not typed.
    EXPECT_EQ(parsed.steps[2].text, "\xC3\xA9t\xC3\xA9;.png");
}

// Messages and the text kept in Step::written share one limit: 80 characters, then three dots
// inside the closing quote.
TEST(ShotScript, MessagesQuoteAtMostEightyCharactersAndNameNulBytes) {
    const std::string long_verb(200, 'j');
    const std::string error = parse_script(long_verb).error;
    EXPECT_EQ(error, "step 1: unknown step '" + std::string(80, 'j') + "...'");
    // Characters, not bytes: a cut never splits one.
    std::string accents;
    // Each é takes two bytes, so 100 of them are 200 bytes, and the cut after 80 characters falls
    // at byte 160. A limit counted in bytes would stop after 40 of them.
    for (int i = 0; i < 100; ++i)
        accents += "\xC3\xA9";
    EXPECT_EQ(pennora_shot::quoted(accents), "'" + accents.substr(0, 160) + "...'");
    // Exactly 80 characters are quoted whole: the dots appear only when something was left out.
    EXPECT_EQ(pennora_shot::quoted(accents.substr(0, 160)), "'" + accents.substr(0, 160) + "'");

    const auto parsed = parse_script("key tab;text " + std::string(100, 'x'));
    ASSERT_EQ(parsed.steps.size(), 2u);
    EXPECT_EQ(parsed.steps[0].written, "'key tab'");
    // The limit covers the whole step as written: "text " takes 5 characters, which leaves 75 of
    // the 100 x's.
    EXPECT_EQ(parsed.steps[1].written, "'text " + std::string(75, 'x') + "...'");

    const std::string with_nul("click 1\n# a comment\0 and more\nkey tab", 35);
    const auto refused = parse_script(with_nul);
    // Even a NUL within a comment refuses the whole script, and the message counts lines here, not
    // steps.
    EXPECT_EQ(refused.error, "line 2 holds a NUL byte; scripts are UTF-8 text");
    EXPECT_TRUE(refused.steps.empty());
}

// The process id keeps test programs running at the same time apart; within one process the name
// must do so. Nothing is created here, and the caller removes what gets written there. Helpers add
// a further ending for files that are not pictures.
std::string temporary_png(const char* name) {
    return ::testing::TempDir() + "pennora-shot-" + std::to_string(::getpid()) + "-" + name + ".png";
}

// A status of -1 means that the command did not exit normally; the tests expect only 0, 1 and 2,
// so it can match none of them.
struct ShotRun {
    int status = -1;
    std::string errors; // what it wrote on standard error
};

// Runs pennora-shot through the shell and returns its exit status with its standard error. The
// arguments are pasted into the command line as they are, so the caller puts quotes around a
// script that holds blanks or ';'. Standard output is thrown away.
ShotRun run_shot_for_errors(const std::string& arguments) {
    const std::string errors_path = temporary_png("errors") + ".txt";
    const std::string command =
        std::string("\"") + PENNORA_SHOT + "\" " + arguments + " >/dev/null 2>" + errors_path;
    // std::system returns only when the command has ended, so the file of errors is complete when
    // it is read below.
    const int status = std::system(command.c_str());
    ShotRun run;
    // The value is a wait status, not the exit code itself: on Linux an exit with 2 arrives as 512
    // and has to be unpacked.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream file(errors_path);
    std::ostringstream text;
    text << file.rdbuf();
    run.errors = text.str();
    std::remove(errors_path.c_str());
    return run;
}

int run_shot(const std::string& arguments) {
    return run_shot_for_errors(arguments).status;
}

// Binary mode keeps the script's bytes as given, NUL included. The stream is a temporary,
// destroyed at the end of its statement, so the file is flushed and closed before the path is
// returned. The caller removes it.
std::string write_script(const char* name, const std::string& script) {
    const std::string path = temporary_png(name) + ".script";
    std::ofstream(path, std::ios::binary) << script;
    return path;
}

// The same click is made twice, by the program in a process of its own and by run_tester in this
// one, and the two pictures must agree pixel for pixel. The script's 1001 and IDC_POS_TOP must go
// on naming the same control.
TEST(ShotProgram, PicturesTheTesterExactlyAsItShowsHere) {
    const std::string path = temporary_png("default");
    ASSERT_EQ(run_shot("--window -e \"click 1001\" -o " + path), 0);
    Picture shot;
    ASSERT_TRUE(PnReadPng(path.c_str(), shot.pixels, shot.width, shot.height));
    std::remove(path.c_str());

    Picture here;
    run_tester({{"click ^", [] { click(IDC_POS_TOP); }, [&here] { here = test::capture_window(tester()); }}});
    // The sizes are compared on their own first, so that a difference there is reported with its
    // numbers and not just as unequal pictures.
    EXPECT_EQ(shot.width, here.width);
    EXPECT_EQ(shot.height, here.height);
    EXPECT_TRUE(shot == here) << "pennora-shot pictures something else than the tester shows";
}

// The desktop turns the UTF-8 it is given into the code page; so does the script.
TEST(ShotProgram, TypesUtf8AsTheDesktopDoes) {
    const std::string path = temporary_png("utf8");
    // Ctrl+A selects what the caption holds, so the typed text replaces it. The script gives the
    // text in UTF-8, while the run below types the same characters as code page bytes.
    ASSERT_EQ(run_shot("--window -e \"click 1005; key ctrl+a; text caf\xC3\xA9 \xE2\x82\xAC"
                       "5 na\xC3\xAFve\" -o " +
                       path),
              0);
    Picture shot;
    ASSERT_TRUE(PnReadPng(path.c_str(), shot.pixels, shot.width, shot.height));
    std::remove(path.c_str());

    Picture here;
    std::string caption;
    run_tester({{"type into the caption",
                 [] {
                     click(IDC_CAPTION);
                     press_with(VK_CONTROL, 'A');
                     type("caf\xE9 \x80"
                          "5 na\xEFve");
                 },
                 [&] {
                     caption = text_of(IDC_CAPTION);
                     here = test::capture_window(tester());
                 }}});
    // The caption's bytes are checked too: equal pictures alone would also come out if both ways
    // of typing went wrong alike.
    EXPECT_EQ(caption, "caf\xE9 \x80"
                       "5 na\xEFve");
    EXPECT_TRUE(shot == here) << "pennora-shot typed something else than the desktop types";
}

// The exit status tells the failures apart: 2 when the options or the script are refused, 1 when
// the script was accepted but a step could not be carried out, 0 when all went well.
TEST(ShotProgram, FailsCleanlyOnBadOptionsScriptsAndControls) {
    const std::string path = temporary_png("bad");
    struct Case {
        std::string arguments;
        int status;
    };
    // The same ő is refused without a page and accepted with --code-page 1250, so the check must
    // follow the option and not a fixed page.
    const Case cases[] = {
        {"--screen 0x0", 2},
        {"--screen wide", 2},
        {"--depth", 2},
        {"--colour red", 2},
        {"-e \"jump 3\"", 2},
        {"-f /nonexistent/script", 2},
        {"-e \"text \xC5\x91\"", 2},
        {"--code-page 1250 -e \"text \xC5\x91\" -o " + path, 0}, // ő is Central European
        // A control the tester does not have: the picture is written, the run fails.
        {"-e \"click 4242\" -o " + path, 1},
        {"--help", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run_shot(c.arguments), c.status) << c.arguments;
    std::remove(path.c_str());
}

// Each of these once failed without a word, or did something else than asked.
TEST(ShotProgram, SaysWhatIsWrongWithItsOptionsAndScripts) {
    // The length 20 takes in the NUL and the line end after it: 11 bytes of the first line, 7 of
    // "key tab", then these two.
    const std::string nul_script = write_script("nul", std::string("click 1001\nkey tab\0\n", 20));
    const std::string good_script = write_script("good", "click 1001\n");
    struct Case {
        std::string arguments;
        std::vector<std::string> errors_mention;
    };
    // Every row must end with status 2 and must mention each of its texts. The numbers lie just
    // outside the accepted ranges where there is an edge to test: 16385 pixels, 47 and 481 dpi,
    // 86401 seconds.
    const Case cases[] = {
        {"-f " + ::testing::TempDir(), {"it is a folder"}},
        {"-e \"key tab\" -e \"key esc\"", {"one script only", "-e gave it already"}},
        {"-f " + good_script + " -e \"key esc\"", {"one script only", "-f gave it already"}},
        {"-f " + nul_script, {"line 2 holds a NUL byte"}},
        {"-e \"text \xC5\x91\"", {"step 1", "U+0151", "Windows-1252"}},
        // The page the tester works in decides what can be typed: ő is Central
        // European, and no single-byte page has an ideograph.
        {"--code-page 1251 -e \"text \xC5\x91\"", {"step 1", "U+0151", "Windows-1251"}},
        {"--code-page 1250 -e \"text \xE4\xB8\xAD\"", {"step 1", "U+4E2D", "Windows-1250"}},
        {"--code-page 437", {"--code-page takes"}},
        {"--code-page 65001x", {"--code-page takes"}},
        {"--screen 0x0", {"1 to 16384 pixels"}},
        {"--screen 16385x100", {"1 to 16384 pixels"}},
        {"--depth 7", {"1, 4, 8, 16, 24 or 32"}},
        {"--dpi 47", {"48 to 480"}},
        {"--dpi 481", {"48 to 480"}},
        {"--timeout -1", {"--timeout takes 0 (no limit) to 86400 seconds"}},
        {"--timeout 86401", {"--timeout takes"}},
        {"-e \"" + std::string(300, 'q') + "\"", {"unknown step '" + std::string(80, 'q') + "...'"}},
    };
    for (const Case& c : cases) {
        const ShotRun run = run_shot_for_errors(c.arguments);
        // The trace is cut to 100 characters because one row carries 300 q's.
        SCOPED_TRACE(c.arguments.substr(0, 100));
        EXPECT_EQ(run.status, 2);
        for (const std::string& mention : c.errors_mention)
            EXPECT_NE(run.errors.find(mention), std::string::npos) << "standard error: " << run.errors;
        // No run of 81 q's may appear anywhere on standard error, so the long word must not be
        // printed whole in some other message beside the shortened one.
        EXPECT_EQ(run.errors.find(std::string(81, 'q')), std::string::npos);
    }
    std::remove(nul_script.c_str());
    std::remove(good_script.c_str());

    // The help gives what each option accepts; the edges of those ranges are taken.
    const std::string help_path = temporary_png("help") + ".txt";
    // The help goes to standard output, which run_shot_for_errors discards, hence the separate
    // command. A raw wait status of 0 is a normal exit with 0, so it needs no unpacking.
    ASSERT_EQ(std::system((std::string("\"") + PENNORA_SHOT + "\" --help >" + help_path).c_str()), 0);
    std::ifstream help_file(help_path);
    std::ostringstream help;
    help << help_file.rdbuf();
    std::remove(help_path.c_str());
    // "or 32" is looked for apart from the depths before it, so the help may break its line
    // between them.
    for (const char* mention : {"1 to 16384 pixels", "1, 4, 8, 16, 24", "or 32", "48 to 480"})
        EXPECT_NE(help.str().find(mention), std::string::npos) << mention;
    const std::string path = temporary_png("edges");
    // These are the accepted ends of the ranges refused above: 16384 and 1 pixels, 480 and 48 dpi.
    // Both runs write to the same path.
    EXPECT_EQ(run_shot("--screen 16384x1 --depth 1 --dpi 480 -o " + path), 0);
    EXPECT_EQ(run_shot("--screen 1x1 --depth 24 --dpi 48 -o " + path), 0);
    std::remove(path.c_str());
}

TEST(ShotProgram, RefusesToClickWhatTheScreenDoesNotShow) {
    const std::string path = temporary_png("off");
    // On a small screen the centred tester runs past its edges, and its OK button with it.
    const ShotRun button = run_shot_for_errors("--screen 160x120 -e \"click 1\" -o " + path);
    // Status 1, not 2: the script is well formed, and only playing it shows that the button cannot
    // be reached.
    EXPECT_EQ(button.status, 1);
    EXPECT_NE(button.errors.find("step 1: control 1 lies off the 160x120 screen"), std::string::npos)
        << button.errors;
    // On a screen 1024 wide the columns run from 0 to 1023, so x 1024 is the first one outside,
    // while y 5 is inside. The key step before it makes the refused click step 2.
    const ShotRun point = run_shot_for_errors("-e \"key tab; click @1024,5\" -o " + path);
    EXPECT_EQ(point.status, 1);
    EXPECT_NE(point.errors.find("step 2: @1024,5 lies off the 1024x768 screen"), std::string::npos)
        << point.errors;
    std::remove(path.c_str());
}

// Esc closes the tester while two steps are still to come. The run fails with 1 and names both of
// them, yet the picture must have been written.
TEST(ShotProgram, ATesterThatClosesEarlyLeavesItsPictureAndTheStepsNotPlayed) {
    const std::string path = temporary_png("closed");
    const ShotRun run =
        run_shot_for_errors("--window -e \"click 1005; key esc; text more; key tab\" -o " + path);
    EXPECT_EQ(run.status, 1);
    for (const char* mention : {"closed during step 2, 'key esc'", "step 3 'text more'", "step 4 'key tab'"})
        EXPECT_NE(run.errors.find(mention), std::string::npos) << run.errors;
    Picture shot;
    ASSERT_TRUE(PnReadPng(path.c_str(), shot.pixels, shot.width, shot.height)) << "no picture of it closing";
    std::remove(path.c_str());

    // The picture is the tester as it was when Esc reached it.
    Picture here;
    run_tester({{"click the caption", [] { click(IDC_CAPTION); },
                 [&here] { here = test::capture_window(tester()); }}});
    EXPECT_TRUE(shot == here) << "the picture is not the tester as it closed";

    // When the closing step is the last, no step is left to name and the message says so instead;
    // the run still fails.
    const ShotRun last = run_shot_for_errors("-e \"key esc\" -o " + path);
    EXPECT_EQ(last.status, 1);
    EXPECT_NE(last.errors.find("closed during step 1, 'key esc', the last one"), std::string::npos)
        << last.errors;
    std::remove(path.c_str());
}

// A text step goes to the tester a piece at a time, each piece once the tester
// has taken the one before: however long the text, no more than one piece waits.
TEST(ShotPlayer, QueuesNoMoreThanAPieceOfALongText) {
    // Forty full pieces and 7 characters more, so the text does not divide evenly and the short
    // last piece is tested as well.
    const size_t length = 40 * pennora_shot::Player::characters_at_once + 7;
    auto parsed = parse_script("click 1005; key ctrl+a; text " + std::string(length, 'x'));
    ASSERT_EQ(parsed.error, "");
    const std::string path = temporary_png("pieces");
    // The player runs inside this process, so that the test can watch the messages reaching the
    // edit. The steps are moved into it, and parsed.steps is not used afterwards.
    pennora_shot::Player player({path, true}, std::move(parsed.steps));

    // These two are static because the window procedure below must be a lambda without captures to
    // become a plain function pointer, and such a lambda can still reach static locals.
    static size_t characters_since_idle = 0;
    static WNDPROC edit_procedure = nullptr;
    // A static keeps its value when the test is repeated in the same process, so the count is set
    // back here.
    characters_since_idle = 0;
    size_t most_at_once = 0;
    size_t characters = 0;
    HWND edit = nullptr;
    // On each call the handler first takes the count since the previous call and clears it, and
    // only then lets the player act. Each count therefore covers what one call of on_idle led to;
    // with the player first, two pieces could be mixed.
    PnHeadlessSetIdleHandler([&] {
        most_at_once = std::max(most_at_once, characters_since_idle);
        characters += characters_since_idle;
        characters_since_idle = 0;
        // The edit does not exist until the tester has made its controls, so each call looks for
        // it until it is found, and its procedure is then replaced just once. A second replacement
        // would store the new procedure as the old one and make it call itself without end.
        if (edit == nullptr && (edit = control(IDC_CAPTION)) != nullptr) {
            // SetWindowLongPtrA returns the procedure it replaces, which is kept for passing
            // messages on. The unary plus turns the lambda into a function pointer, which the cast
            // needs.
            edit_procedure = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(
                edit, GWLP_WNDPROC,
                reinterpret_cast<LONG_PTR>(
                    +[](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                        if (message == WM_CHAR && wParam == 'x') // not Ctrl+A's own character
                            ++characters_since_idle;
                        // Every message goes on to the edit's own procedure, counted or not, so
                        // the edit behaves as it would without the test.
                        return ::CallWindowProcA(edit_procedure, window, message, wParam, lParam);
                    })));
        }
        player.on_idle();
    });
    run_tester_application();
    EXPECT_EQ(player.finish(), 0);
    std::remove(path.c_str());
    // The sum must be the full length, 40 pieces and 7, so a piece lost or sent twice is noticed
    // even if no single count is too large.
    EXPECT_EQ(characters, length) << "every character reached the edit";
    EXPECT_GE(most_at_once, 1u);
    EXPECT_LE(most_at_once, pennora_shot::Player::characters_at_once);
}

// Both words stand alone, and a word after minimise is an error rather than being ignored.
TEST(ShotScript, MinimiseAndRestoreTakeNothingAfterThem) {
    const auto parsed = parse_script("minimise; restore");
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.steps.size(), 2u);
    EXPECT_EQ(parsed.steps[0].kind, Step::Kind::Minimise);
    EXPECT_EQ(parsed.steps[1].kind, Step::Kind::Restore);
    EXPECT_NE(parse_script("minimise now").error.find("step 1: minimise takes nothing"), std::string::npos);
}

// The minimise step asks as the desktop does, so its picture is the one the
// tester shows here when the desktop minimises it; restored, it is the tester
// as it came up.
TEST(ShotProgram, MinimisesAndRestoresAsTheDesktopDoes) {
    // One run gives both pictures: the second step starts from the minimised tester that the first
    // one left.
    Picture here_minimised;
    Picture here_restored;
    run_tester({{"minimise", [] { PnHeadlessDesktopMinimise(tester()); },
                 [&] { here_minimised = test::capture_window(tester()); }},
                {"restore", [] { PnHeadlessDesktopRestore(tester()); },
                 [&] { here_restored = test::capture_window(tester()); }}});
    // The rows refer to the pictures without copying them, so both must outlive the table.
    struct Case {
        const char* name;
        const char* steps;
        const Picture& expected;
    };
    const Case cases[] = {{"minimised", "minimise", here_minimised},
                          {"restored", "minimise; restore", here_restored}};
    for (const Case& c : cases) {
        const std::string path = temporary_png(c.name);
        // Each run of the program starts with a fresh tester, so the restored case has to minimise
        // it first.
        ASSERT_EQ(run_shot("--window -e \"" + std::string(c.steps) + "\" -o " + path), 0) << c.steps;
        Picture shot;
        ASSERT_TRUE(PnReadPng(path.c_str(), shot.pixels, shot.width, shot.height)) << c.steps;
        std::remove(path.c_str());
        EXPECT_EQ(shot.width, c.expected.width) << c.steps;
        EXPECT_TRUE(shot == c.expected) << c.steps;
    }
}

// Another program: what goes wrong is told apart, and the exit status says which.
TEST(ShotOfAProgram, SaysWhyAProgramGaveNoPicture) {
    const std::string path = temporary_png("program");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::map<std::string, std::optional<std::string>> environment;
        int status;
        std::vector<std::string> errors_mention;
        bool picture;
    };
    // Status 2 means that no program could be run or that the script was refused; 1 means that a
    // program ran but did not do what was asked. In the timeout rows signal 15 is SIGTERM, which
    // ends sleep, and signal 9 is SIGKILL, needed because the shell loop ignores SIGTERM through
    // its trap.
    const Case cases[] = {
        {"no program after --", {"--"}, {}, 2, {"-- needs the program"}, false},
        {"a program that is not there",
         {"--", "/nonexistent/host"},
         {},
         2,
         {"cannot run /nonexistent/host"},
         false},
        {"not a Pennora program",
         {"--", "/bin/true"},
         {},
         1,
         {"/bin/true ended with status 0", "without taking"},
         false},
        {"a control the host does not have",
         {"-e", "click 4242", "--", BANNER_HOST},
         {},
         1,
         {"shows no control with id 4242"},
         true},
        // Checking, the host paints once and ends at once.
        {"a host that ends before the first step",
         {"-e", "key tab", "--", BANNER_HOST},
         {{"BANNER_HOST_CHECK", "1"}},
         1,
         {"closed before the first step", "step 1 'key tab'"},
         false},
        // The program types in the code page that pennora-shot read the script in.
        {"a code page of its own",
         {"--code-page", "1250", "-e", "text \xC5\x91", "--", BANNER_HOST},
         {},
         0,
         {},
         true},
        {"a script the program cannot read",
         {"-e", "jump", "--", BANNER_HOST},
         {},
         2,
         {"unknown step 'jump'"},
         false},
        // A program that hangs is ended, asked first and made to when it
        // will not go.
        {"a program that never ends",
         {"--timeout", "1", "--", "/bin/sleep", "30"},
         {},
         1,
         {"/bin/sleep did not end within 1 s", "killed by signal 15"},
         false},
        {"a program that will not be asked",
         {"--timeout", "1", "--", "/bin/sh", "-c", "trap '' TERM; while :; do :; done"},
         {},
         1,
         {"/bin/sh did not end within 1 s", "killed by signal 9"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one path, so the file is removed before each run; otherwise a picture
        // from an earlier row would pass for this one's.
        std::remove(path.c_str());
        // The picture's path comes before the row's arguments, since what follows "--" belongs to
        // the other program and would not be read as an option.
        std::vector<std::string> args{PENNORA_SHOT, "-o", path};
        args.insert(args.end(), c.arguments.begin(), c.arguments.end());
        const test::ProgramRun run = test::run_program(args, c.environment);
        EXPECT_EQ(run.status, c.status);
        for (const std::string& mention : c.errors_mention)
            EXPECT_NE(run.err.find(mention), std::string::npos) << "standard error: " << run.err;
        // Being able to open the file stands for its existence. It is checked both ways: a row
        // without a picture must leave no file.
        EXPECT_EQ(std::ifstream(path).good(), c.picture);
    }
    std::remove(path.c_str());
}

// The variable that hands a program its script is checked before anything is
// read from it, and a program that was not started by pennora-shot runs as usual.
TEST(ShotOfAProgram, AProgramTakesOnlyAChannelThatIsOne) {
    struct Case {
        const char* value;
        const char* says;
    };
    // The first three values fail as numbers: "x3" has a letter, "1" is standard output, and
    // 99999999999 is beyond the 2147483647 that a 32-bit int holds. "987" is well formed, but no
    // socket is open under it.
    const Case cases[] = {
        {"x3", "holds no descriptor number"},
        {"1", "holds no descriptor number"},
        {"99999999999", "holds no descriptor number"},
        {"987", "names no local socket"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const test::ProgramRun run = test::run_program(
            {BANNER_HOST}, {{pennora_shot::kChannelVariable, c.value}, {"DISPLAY", std::nullopt}});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // Empty standard output shows that the host stopped at the bad value, before its own work.
        EXPECT_EQ(run.out, "") << "the host ran";
    }
    // Without the variable the same host runs by itself and prints its check, which also shows
    // that the empty output above came from the refusal.
    const test::ProgramRun checked = test::run_program({BANNER_HOST}, {{"BANNER_HOST_CHECK", "1"}});
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_NE(checked.out.find("docked=1"), std::string::npos) << checked.out;
}

} // namespace
