// The tester's controls changing the banner: the position buttons and the
// offsets they swap, the title repainted at every keystroke, the size edit, the
// fill buttons and the icon alignment lists.
#include "tester_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace test;

// The four offsets are held as the text the edits show, so one set of expected values serves both
// the edits and the banner. With the banner at the left or right the starting set is edge 5, 3 and
// caption 4, 10; at the top or bottom it is edge 3, 5 and caption 10, 4.
struct Offsets {
    const char* edge_x;
    const char* edge_y;
    const char* caption_x;
    const char* caption_y;
};

// The edits show the offsets, and the banner holds what they show.
void expect_offsets(const Offsets& shown) {
    EXPECT_EQ(text_of(IDC_EDGE_X), shown.edge_x);
    EXPECT_EQ(text_of(IDC_EDGE_Y), shown.edge_y);
    EXPECT_EQ(text_of(IDC_CAPTION_X), shown.caption_x);
    EXPECT_EQ(text_of(IDC_CAPTION_Y), shown.caption_y);
    // The banner's numbers are turned into decimal text before they are compared, so the edits
    // must show the plain form too. An edit with "05" for an offset of 5 would fail in the first
    // half of this function.
    const TQPennoraWnd& b = banner();
    EXPECT_EQ(std::to_string(b.m_ptEdgeOffset.x), shown.edge_x);
    EXPECT_EQ(std::to_string(b.m_ptEdgeOffset.y), shown.edge_y);
    EXPECT_EQ(std::to_string(b.m_ptCaptionOffset.x), shown.caption_x);
    EXPECT_EQ(std::to_string(b.m_ptCaptionOffset.y), shown.caption_y);
}

// Where the banner stands in the dialog's client area for each edge.
void expect_docked(UINT edge, int size = 50) {
    // The expected place starts as the whole client area and the switch moves one side of it, so
    // the banner must span its edge from end to end. At the left with size 50 the expected right
    // side is 50; at the right the left side is the client width less 50. The default of 50 suits
    // tests that leave the size alone.
    const TQPennoraWnd& b = banner();
    EXPECT_EQ(b.m_nPosition, edge);
    RECT client{};
    ::GetClientRect(tester(), &client);
    // The strip is measured in the dialog's client coordinates, the same ones GetClientRect gives,
    // so the two rectangles can be compared side by side.
    const RECT strip = rect_in_parent(control(IDC_BANNER));
    RECT expected = client;
    switch (edge) {
    case TQPennoraWnd::POS_LEFT:
        expected.right = size;
        break;
    case TQPennoraWnd::POS_RIGHT:
        expected.left = client.right - size;
        break;
    case TQPennoraWnd::POS_TOP:
        expected.bottom = size;
        break;
    case TQPennoraWnd::POS_BOTTOM:
        expected.top = client.bottom - size;
        break;
    }
    EXPECT_TRUE(::EqualRect(&strip, &expected))
        << "banner at " << strip.left << "," << strip.top << "," << strip.right << "," << strip.bottom
        << ", expected " << expected.left << "," << expected.top << "," << expected.right << ","
        << expected.bottom;
}

// The x and y of each pair change places when the banner goes from a vertical edge to a horizontal
// one: 5, 3 becomes 3, 5 and 4, 10 becomes 10, 4. Going from top to bottom stays horizontal and
// must not swap a second time, and going back to the left swaps once more, which restores the
// first values.
TEST(TesterPosition, UpSwapsTheOffsetsAndLeftRestoresThem) {
    const RunResult run = run_tester({
        {"start",
         {},
         [] {
             expect_docked(TQPennoraWnd::POS_LEFT);
             expect_offsets({"5", "3", "4", "10"});
         }},
        {"click ^", [] { click(IDC_POS_TOP); },
         [] {
             expect_docked(TQPennoraWnd::POS_TOP);
             expect_offsets({"3", "5", "10", "4"});
         }},
        {"click v", [] { click(IDC_POS_BOTTOM); },
         [] {
             expect_docked(TQPennoraWnd::POS_BOTTOM);
             expect_offsets({"3", "5", "10", "4"});
         }},
        {"click <", [] { click(IDC_POS_LEFT); },
         [] {
             expect_docked(TQPennoraWnd::POS_LEFT);
             expect_offsets({"5", "3", "4", "10"});
         }},
    });
    expect_clean(run);
}

TEST(TesterPosition, RightKeepsTheOffsetsAndLeftAtTheLeftChangesNothing) {
    // These are declared before the run because its steps hold references to them: the first step
    // fills them and later steps compare against them.
    Picture before;
    RECT dialog_before{};
    const RunResult run = run_tester({
        {"start",
         {},
         [&] {
             before = capture_banner();
             dialog_before = window_rect(tester());
         }},
        {"click < at the left", [] { click(IDC_POS_LEFT); },
         [&] {
             expect_docked(TQPennoraWnd::POS_LEFT);
             expect_offsets({"5", "3", "4", "10"});
             const RECT now = window_rect(tester());
             EXPECT_TRUE(::EqualRect(&now, &dialog_before));
             // Equal offsets and position would not show a changed drawing, so the picture is
             // compared as well.
             EXPECT_EQ(capture_banner(), before);
         }},
        {"click >", [] { click(IDC_POS_RIGHT); },
         [&] {
             expect_docked(TQPennoraWnd::POS_RIGHT);
             expect_offsets({"5", "3", "4", "10"});
             // Controls move back to where the template puts them.
             RECT title_units{72, 7, 175, 12};
             ::MapDialogRect(tester(), &title_units);
             // The title's template place is given in dialog units and MapDialogRect turns it into
             // pixels for the dialog's font. With the banner at the right nothing is added to it;
             // with the banner at the left the controls stand further right by the banner's size,
             // as the size test below checks.
             EXPECT_EQ(rect_in_parent(control(IDC_TITLE)).left, title_units.left);
         }},
        {"click < again", [] { click(IDC_POS_LEFT); },
         [&] {
             expect_docked(TQPennoraWnd::POS_LEFT);
             expect_offsets({"5", "3", "4", "10"});
             const RECT now = window_rect(tester());
             // A round trip through the right edge must bring back both the dialog's place and
             // size on the screen and the very same banner picture, so no shift may build up from
             // repeated moves.
             EXPECT_TRUE(::EqualRect(&now, &dialog_before));
             EXPECT_EQ(capture_banner(), before);
         }},
    });
    expect_clean(run);
}

// The offset edits feed the banner pair by pair. An emptied one stops every
// exchange from the controls there: the integer message comes at each change,
// and the fields after it in the exchange (caption x, edge x, caption y, edge y,
// size) keep their last good values, which a swap then writes back.
TEST(TesterOffsets, EditsFeedTheBannerAndAnEmptyOneHoldsBackTheFieldsAfterIt) {
    // Builds the step that must follow each failed exchange: while the message is up it is the
    // active window, and Return has to close it before the next step can type into the tester. The
    // focus is expected in edge x whichever edit was typed in, because edge x is the one that
    // cannot be read.
    const auto expect_message_then_dismiss = [](const char* what) {
        return Step{what, [] { press(VK_RETURN); },
                    [] {
                        EXPECT_EQ(active(), tester()) << "the message is still up";
                        EXPECT_EQ(::GetFocus(), control(IDC_EDGE_X))
                            << "the focus is not back in the edit in error";
                    }};
    };
    // A message counts as shown when the active window is something other than the tester; its
    // text is not looked at.
    const auto expect_message = [] { EXPECT_NE(active(), tester()) << "no integer message"; };
    const RunResult run = run_tester({
        {"edge x 9",
         [] {
             select_all_in(IDC_EDGE_X);
             type("9");
         },
         [] {
             expect_offsets({"9", "3", "4", "10"});
         }},
        {"caption y 12",
         [] {
             select_all_in(IDC_CAPTION_Y);
             type("12");
         },
         [] {
             expect_offsets({"9", "3", "4", "12"});
         }},
        {"empty edge x",
         [] {
             // Typing nothing would leave the old text, so the selection is deleted to make the
             // edit truly empty.
             select_all_in(IDC_EDGE_X);
             press(VK_DELETE);
         },
         expect_message},
        expect_message_then_dismiss("dismiss"),
        {"edge y 7",
         [] {
             select_all_in(IDC_EDGE_Y);
             type("7");
         },
         expect_message},
        expect_message_then_dismiss("dismiss again"),
        {"check",
         {},
         [] {
             // The edit keeps the 7 the user typed while the banner still has 3, so here the two
             // differ and expect_offsets cannot be used.
             EXPECT_EQ(text_of(IDC_EDGE_Y), "7");
             EXPECT_EQ(banner().m_ptEdgeOffset.x, 9);
             EXPECT_EQ(banner().m_ptEdgeOffset.y, 3) << "a field after the one in error moved";
         }},
        // Caption x comes before edge x in the exchange and still gets through.
        {"caption x 6",
         [] {
             select_all_in(IDC_CAPTION_X);
             type("6");
         },
         expect_message},
        expect_message_then_dismiss("dismiss once more"),
        {"check the caption",
         {},
         [] {
             // Caption x has moved from 4 to 6 although edge x is still empty, while caption y,
             // which comes after edge x, still holds the 12 from before the error.
             EXPECT_EQ(banner().m_ptCaptionOffset.x, 6);
             EXPECT_EQ(banner().m_ptCaptionOffset.y, 12);
         }},
        // The swap's own exchange fails too; it then writes the last good values,
        // swapped, into the edits, and the banner takes them.
        {"click ^", [] { click(IDC_POS_TOP); }, expect_message},
        {"dismiss", [] { press(VK_RETURN); },
         [] {
             EXPECT_EQ(active(), tester());
             expect_docked(TQPennoraWnd::POS_TOP);
             // The last good values were edge 9, 3 and caption 6, 12, so swapped they are edge 3,
             // 9 and caption 12, 6. The 7 typed into edge y never reached the banner, and the swap
             // writes over it in the edit; the empty edge x gets a number again.
             expect_offsets({"3", "9", "12", "6"});
         }},
    });
    expect_clean(run);
}

// Every keystroke in the title edit repaints the banner with the new title; the
// picture comes back exactly when the text does.
TEST(TesterTitle, BannerRepaintsAtEveryKeystroke) {
    // The steps are only built here and run later, inside run_tester. They share this list by
    // reference: the first step puts in the picture of the untouched title and each later step
    // adds one.
    std::vector<Picture> pictures;
    std::vector<Step> steps = {
        {"click at the end of the title",
         [] {
             click(IDC_TITLE);
             press(VK_END);
         },
         [&] { pictures.push_back(capture_banner()); }},
    };
    for (const char* letter : {"!", "X", "y"}) {
        // The letter is captured by value because the loop variable is gone by the time the step
        // runs. The caret was put at the end of the title by the first step, so each letter is
        // appended and must be the last character.
        steps.push_back({std::string("type ") + letter, [letter] { type(letter); },
                         [&, letter] {
                             const std::string title = text_of(IDC_TITLE);
                             EXPECT_EQ(title.back(), letter[0]);
                             EXPECT_EQ(banner().m_strTitle, title.c_str());
                             const Picture now = capture_banner();
                             // Comparing with the last picture in the list makes each keystroke
                             // prove its own repaint; a banner that caught up only after the third
                             // letter would fail at the first.
                             EXPECT_NE(now, pictures.back()) << "the banner did not repaint";
                             pictures.push_back(now);
                         }});
    }
    for (int i = 0; i < 3; ++i) {
        steps.push_back({"backspace", [] { press(VK_BACK); },
                         [&, i] {
                             // The list grows by one with each backspace, so the index steps back
                             // by two each time to reach one picture earlier. After three letters
                             // it holds four pictures: the first backspace looks at 4 - 2 - 0 = 2,
                             // the second at 5 - 2 - 2 = 1 and the third at 6 - 2 - 4 = 0, the
                             // untouched title.
                             EXPECT_EQ(capture_banner(),
                                       pictures[pictures.size() - 2 - 2 * static_cast<size_t>(i)]);
                             pictures.push_back(capture_banner());
                         }});
    }
    // The pictures alone would not show what the edit holds, so the text is checked once at the
    // end.
    steps.push_back({"check", {}, [] { EXPECT_EQ(text_of(IDC_TITLE), "This is the sample title"); }});
    expect_clean(run_tester(steps));
}

TEST(TesterCaption, BannerShowsTheCaptionAsTyped) {
    Picture before;
    const RunResult run = run_tester({
        {"start", {}, [&] { before = capture_banner(); }},
        {"replace the caption",
         [] {
             select_all_in(IDC_CAPTION);
             type("Short");
         },
         [&] {
             EXPECT_EQ(text_of(IDC_CAPTION), "Short");
             // The edit, the banner's stored caption and the drawing are checked apart, so a
             // failure tells how far the new text got.
             EXPECT_EQ(banner().m_strCaption, "Short");
             EXPECT_NE(capture_banner(), before);
         }},
    });
    expect_clean(run);
}

// The size edit grows and shrinks the banner, the dialog and the controls'
// offset; cleared, it brings up the integer message and changes nothing.
TEST(TesterSize, GrowsShrinksAndRefusesAnEmptyEdit) {
    RECT dialog_at_50{};
    Picture banner_at_50;
    HWND message = nullptr;
    const RunResult run = run_tester({
        {"start",
         {},
         [&] {
             dialog_at_50 = window_rect(tester());
             banner_at_50 = capture_banner();
         }},
        {"type 80 over 50",
         [] {
             select_all_in(IDC_SIZE);
             type("80");
         },
         [&] {
             expect_docked(TQPennoraWnd::POS_LEFT, 80);
             const RECT now = window_rect(tester());
             // The outer width is compared as a difference from the width at size 50, which
             // cancels out the window frame: 80 - 50 gives 30 more pixels. For size 20 the same
             // base gives 30 fewer.
             EXPECT_EQ(now.right - now.left, dialog_at_50.right - dialog_at_50.left + 30);
             RECT title_units{72, 7, 175, 12};
             ::MapDialogRect(tester(), &title_units);
             // The banner's size is added to the template place, so the controls must move by as
             // much as the banner grows.
             EXPECT_EQ(rect_in_parent(control(IDC_TITLE)).left, 80 + title_units.left);
             EXPECT_EQ(capture_banner().width, 80);
         }},
        {"type 20 over 80",
         [] {
             select_all_in(IDC_SIZE);
             type("20");
         },
         [&] {
             expect_docked(TQPennoraWnd::POS_LEFT, 20);
             const RECT now = window_rect(tester());
             EXPECT_EQ(now.right - now.left, dialog_at_50.right - dialog_at_50.left - 30);
         }},
        {"type 50 over 20",
         [] {
             select_all_in(IDC_SIZE);
             type("50");
         },
         [&] {
             expect_docked(TQPennoraWnd::POS_LEFT, 50);
             // Back at 50 the picture must equal the first one exactly, so passing through 80 and
             // 20 may leave no trace in the drawing.
             EXPECT_EQ(capture_banner(), banner_at_50);
         }},
        {"clear the size",
         [] {
             select_all_in(IDC_SIZE);
             press(VK_DELETE);
         },
         [&] {
             message = active();
             // The handle is kept so that the next step can check that this very window is gone,
             // and not merely that the tester is active again.
             ASSERT_NE(message, tester()) << "no integer message";
             EXPECT_EQ(::GetWindow(message, GW_OWNER), tester());
         }},
        {"dismiss the message", [] { press(VK_RETURN); },
         [&] {
             EXPECT_FALSE(::IsWindow(message));
             EXPECT_EQ(::GetFocus(), control(IDC_SIZE));
             // The start is set to 1 so that a message which wrote nothing would fail the check
             // for 0. The edit is empty here, so selecting all of its text means a selection from
             // 0 to 0.
             DWORD start = 1, end = 0;
             ::SendMessageA(control(IDC_SIZE), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                            reinterpret_cast<LPARAM>(&end));
             EXPECT_EQ(start, 0u);
             EXPECT_EQ(end, static_cast<DWORD>(text_of(IDC_SIZE).size()));
             EXPECT_EQ(text_of(IDC_SIZE), "");
             // The banner keeps its last good size of 50 although the edit is empty.
             expect_docked(TQPennoraWnd::POS_LEFT, 50);
             EXPECT_EQ(capture_banner(), banner_at_50);
         }},
        // An exchange that fails keeps OK from ending the dialog.
        {"click OK", [] { click(IDOK); },
         [&] {
             message = active();
             EXPECT_NE(message, tester()) << "no integer message for OK";
         }},
        {"dismiss it", [] { press(VK_RETURN); },
         [] {
             EXPECT_TRUE(::IsWindow(tester()));
             EXPECT_EQ(::GetFocus(), control(IDC_SIZE));
         }},
        {"type 50 again and OK",
         [] {
             // The focus is already in the empty size edit after the message, so the digits go
             // straight in without a click or a selection. With a number there again OK can end
             // the dialog, and the step has no check because there is no dialog left to look at.
             type("50");
             click(IDOK);
         },
         {}},
    });
    EXPECT_TRUE(run.ended_by_steps);
    expect_clean(run);
}

// The right and bottom sides are outside the area, as usual for a RECT. The search stops at the
// first pixel that fails, and an empty area passes, so callers must give an area that holds pixels
// and lies inside the picture.
bool every_pixel(const Picture& picture, const RECT& area, const std::function<bool(COLORREF)>& test) {
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (!test(pixel(picture, x, y)))
                return false;
    return true;
}

// Back from the size edit through the fill buttons: the group is entered at its
// checked button and left by the next Shift+Tab, into the offset before it.
TEST(TesterFill, ShiftTabEntersTheFillGroupAtItsCheckedButtonAndLeavesIt) {
    const RunResult run = run_tester({
        {"click Banner Size", [] { click(IDC_SIZE); }, [] { EXPECT_EQ(::GetFocus(), control(IDC_SIZE)); }},
        {"Shift+Tab", [] { press_with(VK_SHIFT, VK_TAB); },
         [] { EXPECT_EQ(::GetFocus(), control(IDC_FILL_GRADIENT)); }},
        {"Shift+Tab again", [] { press_with(VK_SHIFT, VK_TAB); },
         [] { EXPECT_EQ(::GetFocus(), control(IDC_CAPTION_Y)); }},
        {"type 7", [] { type("7"); },
         [] {
             // The 7 replaces the old 10 instead of joining it, because moving into an edit with
             // the keyboard selects its text. The fill style is checked too, since the focus
             // passing over the fill buttons must not choose another one.
             EXPECT_EQ(text_of(IDC_CAPTION_Y), "7");
             EXPECT_EQ(banner().m_ptCaptionOffset.y, 7);
             EXPECT_EQ(banner().m_nFillStyle, TQPennoraWnd::FILL_GRADIENT);
         }},
        {"Tab", [] { press(VK_TAB); }, [] { EXPECT_EQ(::GetFocus(), control(IDC_FILL_GRADIENT)); }},
    });
    expect_clean(run);
}

// A fill button clicked a second time repaints the same banner and changes
// nothing else; each button gives its fill.
TEST(TesterFill, EachButtonGivesItsFillAndASecondClickChangesNothing) {
    Picture flat;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // The top of the strip, clear of the text and the icon.
    const RECT top_corner{0, 0, 4, 20};
    const RunResult run = run_tester({
        {"click Flat", [] { click(IDC_FILL_FLAT); },
         [&] {
             EXPECT_EQ(banner().m_nFillStyle, TQPennoraWnd::FILL_FLAT);
             EXPECT_TRUE(is_checked(IDC_FILL_FLAT));
             EXPECT_FALSE(is_checked(IDC_FILL_GRADIENT));
             flat = capture_banner();
             EXPECT_TRUE(every_pixel(flat, top_corner, [face](COLORREF p) { return p == face; }));
         }},
        {"click Flat again", [] { click(IDC_FILL_FLAT); },
         [&] {
             EXPECT_EQ(banner().m_nFillStyle, TQPennoraWnd::FILL_FLAT);
             EXPECT_TRUE(is_checked(IDC_FILL_FLAT));
             // The second click is compared with the picture from the first, so a repaint that
             // drew anything differently would show.
             EXPECT_EQ(capture_banner(), flat);
             EXPECT_EQ(text_of(IDC_SIZE), "50");
         }},
        {"click Texture", [] { click(IDC_FILL_TEXTURE); },
         [&] {
             EXPECT_EQ(banner().m_nFillStyle, TQPennoraWnd::FILL_TEXTURE);
             EXPECT_TRUE(is_checked(IDC_FILL_TEXTURE));
             // The paper texture: light greys between RGB(145, 143, 148) and RGB(251, 249, 254).
             const Picture texture = capture_banner();
             // Each channel is tested against its own range.
             EXPECT_TRUE(every_pixel(texture, top_corner, [](COLORREF p) {
                 const int r = GetRValue(p), g = GetGValue(p), b = GetBValue(p);
                 return r >= 145 && r <= 251 && g >= 143 && g <= 249 && b >= 148 && b <= 254;
             }));
             // A single flat grey could pass the range test above, so at least one pixel must also
             // differ from the one in the corner.
             EXPECT_FALSE(
                 every_pixel(texture, top_corner, [&](COLORREF p) { return p == pixel(texture, 0, 0); }));
         }},
        {"click Gradient", [] { click(IDC_FILL_GRADIENT); },
         [] {
             EXPECT_EQ(banner().m_nFillStyle, TQPennoraWnd::FILL_GRADIENT);
             const Picture gradient = capture_banner();
             // The gradient is checked only at its two ends, the first and last rows of the strip.
             // It comes after the two other fills, so this also shows that they left the colours
             // as they were.
             EXPECT_EQ(pixel(gradient, 0, 0), RGB(101, 141, 190));
             EXPECT_EQ(pixel(gradient, 0, gradient.height - 1), ::GetSysColor(COLOR_BTNFACE));
         }},
    });
    expect_clean(run);
}

// Where the icon stands on the strip: the only strongly coloured pixels.
RECT icon_bounds(const Picture& strip) {
    // The bounds start inside out, so the first coloured pixel sets all four sides. If none is
    // found they stay that way, and on a strip 50 wide the width comes out as 0 - 50 = -50, which
    // fails the caller's test for at least 24.
    RECT bounds{strip.width, strip.height, 0, 0};
    for (int y = 0; y < strip.height; ++y) {
        for (int x = 0; x < strip.width; ++x) {
            const COLORREF p = pixel(strip, x, y);
            const int r = GetRValue(p), g = GetGValue(p), b = GetBValue(p);
            // The gap between a pixel's strongest and weakest channel measures how coloured it is.
            // Greys give 0 and the gradient's top colour, 101, 141, 190, gives 89, so both stay
            // below 120 and only the icon counts.
            if (std::max({r, g, b}) - std::min({r, g, b}) > 120) {
                bounds.left = std::min<LONG>(bounds.left, x);
                bounds.top = std::min<LONG>(bounds.top, y);
                // One is added so that right and bottom lie just past the last coloured pixel,
                // which makes right - left the width in pixels.
                bounds.right = std::max<LONG>(bounds.right, x + 1);
                bounds.bottom = std::max<LONG>(bounds.bottom, y + 1);
            }
        }
    }
    return bounds;
}

// One pair of list choices with the alignment value and the place they must give. On the left
// banner the text runs upwards, so Left puts the icon at the bottom of the strip and Right at the
// top.
struct Alignment {
    const char* horizontal;
    const char* vertical;
    // The two choices combine as bits: in the table below Left adds 0x01 and Right 0x02, while
    // Center adds 0x04, Top 0x08 and Bottom 0x10. Left with Center is therefore 0x05.
    UINT flags;
    // The icon's 32 by 32 square on the left banner, 50 wide and `height` high
    // (edge offset 5 and 3): along the text by the first flag, across by the second.
    int x;
    bool at_bottom; // else at the top, y = 3
};

// GoogleTest finds this function by the type's namespace and uses it to show the parameter in its
// messages; without it the raw bytes would be printed.
void PrintTo(const Alignment& alignment, std::ostream* out) {
    *out << alignment.horizontal << alignment.vertical;
}

class TesterIconAlignment : public ::testing::TestWithParam<Alignment> {};

// The first choice has no check of its own, because the expected flags and place hold only once
// both lists are set.
TEST_P(TesterIconAlignment, ListsSetTheBannersAlignmentAndPlaceTheIcon) {
    const Alignment& a = GetParam();
    const RunResult run = run_tester({
        {std::string("choose ") + a.horizontal, [&] { choose(IDC_HORZ_ALIGN, a.horizontal); }, {}},
        {std::string("choose ") + a.vertical, [&] { choose(IDC_VERT_ALIGN, a.vertical); },
         [&] {
             EXPECT_EQ(list_selection(IDC_HORZ_ALIGN), a.horizontal);
             EXPECT_EQ(list_selection(IDC_VERT_ALIGN), a.vertical);
             EXPECT_EQ(banner().m_nIconAlign, a.flags);
             const Picture strip = capture_banner();
             // The icon stands 3 pixels from the end of the strip, so at the bottom its top is the
             // height less 3 and less its own 32.
             const int y = a.at_bottom ? strip.height - 3 - 32 : 3;
             const RECT icon = icon_bounds(strip);
             // The coloured part of the icon may be smaller than its square, so it must lie within
             // the 32 by 32 pixels without having to fill them. The two size checks below ask for
             // at least 24 each way, which keeps a few stray pixels from passing and leaves at
             // most 8 pixels of play.
             EXPECT_GE(icon.left, a.x);
             EXPECT_LE(icon.right, a.x + 32);
             EXPECT_GE(icon.top, y);
             EXPECT_LE(icon.bottom, y + 32);
             EXPECT_GE(icon.right - icon.left, 24);
             EXPECT_GE(icon.bottom - icon.top, 24);
         }},
    });
    expect_clean(run);
}

INSTANTIATE_TEST_SUITE_P(SixResults, TesterIconAlignment,
                         ::testing::Values(Alignment{"Left", "Center", 0x05, 9, true},
                                           Alignment{"Right", "Center", 0x06, 9, false},
                                           Alignment{"Left", "Top", 0x09, 0, true},
                                           Alignment{"Right", "Top", 0x0A, 0, false},
                                           Alignment{"Left", "Bottom", 0x11, 17, true},
                                           Alignment{"Right", "Bottom", 0x12, 17, false}),
                         [](const ::testing::TestParamInfo<Alignment>& info) {
                             // The name becomes part of the test's name, such as LeftCenter, so it
                             // may hold only letters, digits and underscores, and no two rows may
                             // give the same one.
                             return std::string(info.param.horizontal) + info.param.vertical;
                         });

} // namespace
