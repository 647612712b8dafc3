// The colour dialog as the tester uses it: opened fully at a colour, a colour
// picked in the field or typed into the edits comes back after OK, nothing after
// Cancel or Esc, and the custom colours change only when asked.
#include "frame_fixture.h"

#include <platform/afx_menu.h>

#include <string>

namespace {

using test::InputScript;

constexpr COLORREF kInitial = RGB(101, 141, 190);

// The dialog's parts, found as a user finds them: by what they are.
HWND child_of_class(HWND dialog, const char* class_name, int nth = 0) {
    struct Search {
        const char* name;
        int skip;
        HWND found;
    } search{class_name, nth, nullptr};
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM value) -> BOOL {
            auto* s = reinterpret_cast<Search*>(value);
            char name[32] = {};
            GetClassNameA(child, name, sizeof name);
            if (std::string(name) != s->name || !IsWindowVisible(child))
                return TRUE;
            if (s->skip-- > 0)
                return TRUE;
            s->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

POINT screen_point(HWND control, int x, int y) {
    POINT point{x, y};
    ClientToScreen(control, &point);
    return point;
}

void click_at(POINT point) {
    PnHeadlessMouseClick(point.x, point.y);
}

void click_middle(HWND control) {
    RECT client{};
    GetClientRect(control, &client);
    click_at(screen_point(control, client.right / 2, client.bottom / 2));
}

HWND button_with_text(HWND dialog, const char* text) {
    for (int i = 0;; ++i) {
        HWND button = child_of_class(dialog, "Button", i);
        if (button == nullptr)
            return nullptr;
        char caption[64] = {};
        GetWindowTextA(button, caption, sizeof caption);
        if (std::string(caption) == text)
            return button;
    }
}

std::string text_of(HWND window) {
    char buffer[32] = {};
    GetWindowTextA(window, buffer, sizeof buffer);
    return buffer;
}

// Types into the nth edit (hue, sat, lum, red, green, blue), replacing its text.
void type_into(HWND dialog, int nth, const char* text) {
    HWND edit = child_of_class(dialog, "Edit", nth);
    click_middle(edit);
    PnHeadlessKey(VK_CONTROL, TRUE);
    PnHeadlessKeyPress('A');
    PnHeadlessKey(VK_CONTROL, FALSE);
    PnHeadlessText(text);
}

class ColourDialog : public testing::Test {
protected:
    void SetUp() override {
        PnHeadlessDiscardInput();
        m_drawing_before = PnLiveDrawingObjects();
        m_windows_before = PnLiveObjects(pn::ObjectKind::Window);
        std::copy(CColorDialog::GetSavedCustomColors(), CColorDialog::GetSavedCustomColors() + 16,
                  m_custom.begin());
    }
    void TearDown() override {
        PnHeadlessSetIdleHandler({});
        PnRunUntilIdle();
        MSG stray;
        while (PeekMessageA(&stray, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        EXPECT_EQ(PnLiveDrawingObjects(), m_drawing_before);
        EXPECT_EQ(PnLiveObjects(pn::ObjectKind::Window), m_windows_before) << "the dialog went away whole";
        std::copy(m_custom.begin(), m_custom.end(), CColorDialog::GetSavedCustomColors());
    }
    size_t m_drawing_before = 0;
    size_t m_windows_before = 0;
    std::array<COLORREF, 16> m_custom{};
};

TEST_F(ColourDialog, OpensFullyAtTheInitialColourAndAPickInTheFieldComesBack) {
    CColorDialog dialog(kInitial, CC_FULLOPEN, nullptr);
    std::string shown_red, shown_lum;
    bool field_visible = false;
    InputScript script({[&] {
                            HWND box = GetActiveWindow();
                            field_visible = child_of_class(box, "PnColourField") != nullptr;
                            shown_red = text_of(child_of_class(box, "Edit", 3));
                            shown_lum = text_of(child_of_class(box, "Edit", 2));
                            test::shoot(box, "colour-dialog.png");
                            // The field's top-left corner: hue 0, full saturation.
                            click_at(screen_point(child_of_class(box, "PnColourField"), 0, 0));
                        },
                        [&] { click_middle(button_with_text(GetActiveWindow(), "OK")); }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(field_visible) << "CC_FULLOPEN shows the custom part from the start";
    EXPECT_EQ(shown_red, "101");
    EXPECT_EQ(shown_lum, "137");
    // Hue 0 and saturation 240 at the luminance the dialog opened with (137).
    EXPECT_EQ(dialog.GetColor(), RGB(255, 36, 36));
}

TEST_F(ColourDialog, TypedValuesFollowEachOtherAndComeBack) {
    CColorDialog dialog(kInitial, CC_FULLOPEN, nullptr);
    std::string hue, sat, lum, clamped;
    InputScript script({[&] {
                            HWND box = GetActiveWindow();
                            type_into(box, 3, "200");
                            type_into(box, 4, "100");
                            type_into(box, 5, "50");
                        },
                        [&] {
                            HWND box = GetActiveWindow();
                            hue = text_of(child_of_class(box, "Edit", 0));
                            sat = text_of(child_of_class(box, "Edit", 1));
                            lum = text_of(child_of_class(box, "Edit", 2));
                            type_into(box, 0, "999"); // past the hue's range
                        },
                        [&] {
                            HWND box = GetActiveWindow();
                            clamped = text_of(child_of_class(box, "Edit", 0));
                            type_into(box, 0, hue.c_str()); // and back
                            PnHeadlessKeyPress(VK_RETURN);  // OK is the default button
                        }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(hue, "13");
    EXPECT_EQ(sat, "144");
    EXPECT_EQ(lum, "118");
    EXPECT_EQ(clamped, "239") << "a value past the range is held to it";
    // Typing the hue again recomputes red, green and blue from hue, saturation
    // and luminance, within the scale's rounding of the typed colour.
    const COLORREF colour = dialog.GetColor();
    EXPECT_NEAR(GetRValue(colour), 200, 3);
    EXPECT_NEAR(GetGValue(colour), 100, 3);
    EXPECT_NEAR(GetBValue(colour), 50, 3);
}

TEST_F(ColourDialog, CancelEscAndCloseChangeNothing) {
    enum class End { CancelButton, Escape, CloseButton };
    for (End end : {End::CancelButton, End::Escape, End::CloseButton}) {
        SCOPED_TRACE(static_cast<int>(end));
        CColorDialog dialog(kInitial, CC_FULLOPEN, nullptr);
        InputScript script({[&] {
                                HWND box = GetActiveWindow();
                                click_middle(child_of_class(box, "PnColourGrid")); // a basic colour
                                click_middle(button_with_text(box, "&Add to Custom Colors"));
                            },
                            [&] {
                                HWND box = GetActiveWindow();
                                if (end == End::CancelButton) {
                                    click_middle(button_with_text(box, "Cancel"));
                                } else if (end == End::Escape) {
                                    PnHeadlessKeyPress(VK_ESCAPE);
                                } else {
                                    RECT rect{};
                                    GetWindowRect(box, &rect);
                                    PnHeadlessMouseClick(rect.right - 3 - 2 - 8, rect.top + 3 + 2 + 7);
                                }
                            }});
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialog.GetColor(), kInitial);
        EXPECT_TRUE(std::equal(m_custom.begin(), m_custom.end(), CColorDialog::GetSavedCustomColors()))
            << "the custom colours stay as they were";
    }
}

TEST_F(ColourDialog, KeyboardAloneChoosesABasicColourAndAddsACustomOne) {
    CColorDialog dialog(RGB(0, 0, 0), 0, nullptr);
    bool field_hidden = false;
    InputScript script({[&] {
        HWND box = GetActiveWindow();
        field_hidden = child_of_class(box, "PnColourField") == nullptr;
        // The focus starts in the basic colours on black (row 6, column 1).
        PnHeadlessKeyPress(VK_UP);    // row 5, column 1: RGB(64, 0, 0)
        PnHeadlessKeyPress(VK_RIGHT); // RGB(128, 64, 0)
        auto press = [](UINT key, int times) {
            for (int i = 0; i < times; ++i)
                PnHeadlessKeyPress(key);
        };
        press(VK_TAB, 2);   // the custom colours, then "Define Custom Colors >>"
        press(VK_SPACE, 1); // opens the custom part and moves to the field
        // field, bar, then the six edits, then "Add to Custom Colors"
        press(VK_TAB, 8);
        press(VK_SPACE, 1);
        press(VK_TAB, 3); // round to OK, past the disabled "Define" button
        press(VK_SPACE, 1);
    }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(field_hidden) << "without CC_FULLOPEN the custom part starts closed";
    EXPECT_EQ(dialog.GetColor(), RGB(128, 64, 0));
    EXPECT_EQ(CColorDialog::GetSavedCustomColors()[0], RGB(128, 64, 0));
}

TEST(ColourDialogRecord, BadRecordsAreRefused) {
    CHOOSECOLORA record{};
    record.lStructSize = sizeof record - 1;
    EXPECT_FALSE(ChooseColorA(&record));
    EXPECT_FALSE(ChooseColorA(nullptr));
    record.lStructSize = sizeof record;
    record.hwndOwner = reinterpret_cast<HWND>(uintptr_t{0x7654321});
    EXPECT_FALSE(ChooseColorA(&record)) << "an owner that is no window";
}

} // namespace
