// The edit and the combo box under code pages other than the default: typing,
// the caret, the selection, deleting and the limit move over whole characters,
// and a combo's prefix search takes whole characters in the page's case.
#include <platform/code_pages.h>

#include "dialog_driver.h"

#include <string>
#include <vector>

namespace {

using namespace test;

struct Page {
    UINT number;
    const char* a_kana; // あ
    const char* i_kana; // い
    const char* u_kana; // う
};

const Page kPages[] = {
    {932, "\x82\xA0", "\x82\xA2", "\x82\xA4"},
    {65001, "\xE3\x81\x82", "\xE3\x81\x84", "\xE3\x81\x86"},
};

class MultiByteEdit : public FixtureDialog, public ::testing::WithParamInterface<Page> {
protected:
    void SetUp() override {
        ASSERT_TRUE(PnSetCodePage(GetParam().number));
        FixtureDialog::SetUp();
    }
    void TearDown() override {
        FixtureDialog::TearDown();
        ASSERT_TRUE(PnSetCodePage(1252));
    }
};

TEST_P(MultiByteEdit, KeysMoveSelectAndDeleteWholeCharacters) {
    const Page& page = GetParam();
    const std::string a = page.a_kana, i = page.i_kana;
    const DWORD wide = static_cast<DWORD>(a.size());
    HWND edit = item(ID_TEXT);
    click(m_dialog, edit);
    type(m_dialog, ("x" + a + "y" + i).c_str());
    ASSERT_EQ(text_of(edit), "x" + a + "y" + i) << "typed a byte at a time, kept whole";

    struct Step {
        UINT modifier;
        UINT key;
        DWORD start;
        DWORD end;
        std::string text;
    };
    const std::string all = "x" + a + "y" + i;
    const Step steps[] = {
        {0, VK_HOME, 0, 0, all},
        {VK_SHIFT, VK_RIGHT, 0, 1, all},
        {VK_SHIFT, VK_RIGHT, 0, 1 + wide, all},
        {0, VK_RIGHT, 1 + wide, 1 + wide, all},
        {0, VK_LEFT, 1, 1, all},
        {0, VK_DELETE, 1, 1,
         "x"
         "y" +
             i},
        {0, VK_END, 2 + wide, 2 + wide,
         "x"
         "y" +
             i},
        {VK_SHIFT, VK_LEFT, 2, 2 + wide,
         "x"
         "y" +
             i},
        {0, VK_END, 2 + wide, 2 + wide,
         "x"
         "y" +
             i},
        {0, VK_BACK, 2, 2, "xy"},
    };
    for (const Step& step : steps) {
        if (step.modifier)
            press_with(m_dialog, step.modifier, step.key);
        else
            press(m_dialog, step.key);
        SCOPED_TRACE(testing::Message()
                     << GetParam().number << ": key " << step.key << " with " << step.modifier);
        EXPECT_EQ(selection_of(edit), std::make_pair(step.start, step.end));
        EXPECT_EQ(text_of(edit), step.text);
    }
}

TEST_P(MultiByteEdit, PositionsInsideACharacterMeanItsStart) {
    const Page& page = GetParam();
    const std::string a = page.a_kana;
    HWND edit = item(ID_TEXT);
    SetWindowTextA(edit, ("x" + a + "y").c_str());
    SendMessageA(edit, EM_SETSEL, 2, 2);
    EXPECT_EQ(selection_of(edit), std::make_pair(DWORD{1}, DWORD{1}));
    SendMessageA(edit, EM_SETSEL, 0, 2);
    EXPECT_EQ(selection_of(edit), std::make_pair(DWORD{0}, DWORD{1}));

    // A click three quarters across the character puts the caret after it.
    HDC dc = GetDC(edit);
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(edit, WM_GETFONT, 0, 0)));
    SIZE before{}, with{};
    GetTextExtentPoint32A(dc, "x", 1, &before);
    GetTextExtentPoint32A(dc, ("x" + a).c_str(), int(1 + a.size()), &with);
    ReleaseDC(edit, dc);
    RECT client{};
    GetClientRect(edit, &client);
    POINT origin{0, 0};
    ClientToScreen(edit, &origin);
    const int inset = 3; // the border and the margin before the text
    PnHeadlessMouseClick(origin.x + inset + before.cx + (with.cx - before.cx) * 3 / 4,
                         origin.y + client.bottom / 2);
    pump(m_dialog);
    EXPECT_EQ(selection_of(edit), std::make_pair(DWORD(1 + a.size()), DWORD(1 + a.size())));
}

TEST_P(MultiByteEdit, TheLimitCutsBetweenCharacters) {
    const Page& page = GetParam();
    const std::string a = page.a_kana, i = page.i_kana, u = page.u_kana;
    HWND edit = item(ID_TEXT);
    const auto limit = static_cast<WPARAM>(1 + a.size() + 1); // room for "x", あ and one byte more
    SendMessageA(edit, EM_LIMITTEXT, limit, 0);
    click(m_dialog, edit);
    type(m_dialog, ("x" + a + i).c_str());
    EXPECT_EQ(text_of(edit), "x" + a);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>((i + u + u).c_str()));
    const size_t fit = limit / a.size(); // whole kana in the limit
    EXPECT_EQ(text_of(edit), fit >= 2 ? i + u : i) << "as many whole characters as fit";
    SetWindowTextA(edit, (a + a + a).c_str());
    EXPECT_EQ(text_of(edit), fit >= 2 ? a + a : a);
}

// A letter typed on a closed combo chooses the next entry starting with it:
// in the page's own case, and a character of two bytes only once whole, so
// that neither of its bytes alone chooses an ASCII entry.
struct ComboCase {
    UINT page;
    std::vector<std::string> entries; // sorted as the combo sorts them
    std::string typed;
    int chosen;
};

class CodePageCombo : public FixtureDialog, public ::testing::WithParamInterface<ComboCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(PnSetCodePage(GetParam().page));
        FixtureDialog::SetUp();
    }
    void TearDown() override {
        FixtureDialog::TearDown();
        ASSERT_TRUE(PnSetCodePage(1252));
    }
};

TEST_P(CodePageCombo, PrefixSearchTakesWholeCharactersInThePagesCase) {
    const ComboCase& c = GetParam();
    HWND combo = item(ID_LIST);
    for (const std::string& entry : c.entries)
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    SetFocus(combo);
    type(m_dialog, c.typed.c_str());
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), c.chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CodePageCombo,
    ::testing::Values(
        ComboCase{1251, {"Amsterdam", "\xC1\xE5\xF0\xEB\xE8\xED", "\xC2\xE5\xED\xE0"}, "\xE2", 2}, // в: Вена
        ComboCase{1250, {"Krak\xF3w", "\xA3\xF3\x64\x9F"}, "\xB3", 1},         // ł: Łódź
        ComboCase{932, {"b", "\x82\xA0\x82\xA2", "\x82\xA2"}, "\x82\xA2", 2}), // い, not あい
    [](const auto& info) { return "CodePage" + std::to_string(info.param.page); });

INSTANTIATE_TEST_SUITE_P(Pages, MultiByteEdit, ::testing::ValuesIn(kPages),
                         [](const auto& info) { return "CodePage" + std::to_string(info.param.number); });

} // namespace
