// Every text label of the tester dialog shows its whole text: the ink on the
// screen is the ink of the text drawn on one line with nothing in the way.
#include "canvas.h"
#include "tester_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace test;

bool is_text_label(HWND window) {
    char name[16] = {};
    ::GetClassNameA(window, name, sizeof name);
    const LONG type = ::GetWindowLongA(window, GWL_STYLE) & SS_TYPEMASK;
    return std::string(name) == "Static" && (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
}

// Pixels that differ from the background, counted inside `inset` pixels of the edge.
int ink_in(const Picture& picture, int inset) {
    const COLORREF background = pixel(picture, inset, inset);
    int ink = 0;
    for (int y = inset; y < picture.height - inset; ++y)
        for (int x = inset; x < picture.width - inset; ++x)
            ink += pixel(picture, x, y) != background ? 1 : 0;
    return ink;
}

// What `label` would show if it drew its text on one line: the ink and the
// text's advance width, in its font, on the background it has.
struct OneLine {
    int ink = 0;
    int width = 0;
};
OneLine one_line_of(HWND label, COLORREF face) {
    const std::string text = text_of(label);
    const LONG style = ::GetWindowLongA(label, GWL_STYLE);
    const HFONT font = reinterpret_cast<HFONT>(::SendMessageA(label, WM_GETFONT, 0, 0));
    UINT format = DT_SINGLELINE | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0);
    const LONG type = style & SS_TYPEMASK;
    format |= type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    RECT client{};
    ::GetClientRect(label, &client);
    const int inset = (style & SS_SUNKEN) ? 1 : 0;
    RECT inner{inset, inset, client.right - inset, client.bottom - inset};

    test::Canvas canvas(client.right, client.bottom, face);
    HDC dc = canvas.dc();
    HGDIOBJ old_font = ::SelectObject(dc, font);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    ::SetBkMode(dc, TRANSPARENT);
    RECT drawn = inner;
    ::DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &drawn, format);
    OneLine result;
    for (int y = inner.top; y < inner.bottom; ++y)
        for (int x = inner.left; x < inner.right; ++x)
            result.ink += pixel(canvas, x, y) != face ? 1 : 0;
    RECT measured{0, 0, 0, 0};
    ::DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &measured, format | DT_CALCRECT);
    result.width = measured.right;
    ::SelectObject(dc, old_font);
    return result;
}

void expect_every_label_whole() {
    std::vector<std::string> checked;
    for (HWND child = ::GetWindow(tester(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const std::string text = text_of(child);
        if (!is_text_label(child) || text.empty())
            continue;
        const int inset = (::GetWindowLongA(child, GWL_STYLE) & SS_SUNKEN) ? 1 : 0;
        const Picture shown = capture_control(child);
        const OneLine line = one_line_of(child, pixel(shown, inset, inset));
        // The text's line fits the label, and the label shows all of that line
        // (a wrapped last word would be missing from its one visible line).
        EXPECT_LE(line.width, shown.width - 2 * inset) << '"' << text << '"';
        EXPECT_EQ(ink_in(shown, inset), line.ink) << '"' << text << '"';
        checked.push_back(text);
    }
    // The two swatches and the eleven labels.
    EXPECT_EQ(checked.size(), 13u);
}

TEST(TesterLabels, EveryLabelShowsItsWholeText) {
    expect_clean(run_tester({{"start", {}, expect_every_label_whole}}));
}

} // namespace
