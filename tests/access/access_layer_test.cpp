// The accessibility layer's answers built from the platform's windows directly:
// the tester's dialog made from its own template on the headless screen, and
// each question put to the layer as the bus would put it, without the bus.
#include <platform/controls.h>
#include <platform/headless.h>
#include <platform/menus.h>
#include <platform/rects.h>
#include <platform/windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "access/objects.h"
#include "user/window.h"
#include "resource.h"

namespace {

using pn::access::Accessible;
using pn::access::Kind;

INT_PTR CALLBACK plain_procedure(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// What the layer is asked about: a window, or a part of one, as a bare record
// (the questions read the window afresh and need no object of the bus).
Accessible part(Kind kind, HWND hwnd, int index = -1) {
    Accessible object{};
    object.kind = kind;
    object.hwnd = hwnd;
    object.index = index;
    return object;
}

bool empty(const RECT& rect) {
    return IsRectEmpty(&rect) != FALSE;
}

bool has(const Accessible& object, AtkStateType state) {
    return (pn::access::states_of(&object) & (guint64{1} << state)) != 0;
}

class TesterTemplate : public ::testing::Test {
protected:
    void SetUp() override {
        m_dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(IDD_TESTER), nullptr, plain_procedure, 0);
        ASSERT_NE(m_dialog, nullptr);
        // The framework adds the lists' entries from the template's data; here
        // they are added as it would.
        for (const char* text : {"Left", "Right"})
            SendDlgItemMessageA(m_dialog, IDC_HORZ_ALIGN, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        for (const char* text : {"Top", "Center", "Bottom"})
            SendDlgItemMessageA(m_dialog, IDC_VERT_ALIGN, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        ShowWindow(m_dialog, SW_SHOW);
        pump();
    }
    void TearDown() override {
        if (IsWindow(m_dialog))
            DestroyWindow(m_dialog);
        pn::access::forget_everything();
        PnHeadlessDiscardInput();
        PnRunUntilIdle();
    }
    void pump() {
        MSG message{};
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (!IsDialogMessageA(m_dialog, &message)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        }
        PnRunUntilIdle();
    }
    void press(UINT key) {
        PnHeadlessKeyPress(key);
        pump();
    }
    HWND item(int id) const { return GetDlgItem(m_dialog, id); }

    HWND m_dialog = nullptr;
};

// The open list is where it is drawn: its own window below the field, one row
// per entry of the list's item height, the highlighted one focused and selected.
TEST_F(TesterTemplate, AnOpenComboListHasItsRowsWhereTheyAreDrawnAndTheHighlightFocused) {
    const HWND combo = item(IDC_VERT_ALIGN);
    SendMessageA(combo, CB_SETCURSEL, 1, 0); // Center
    SetFocus(combo);
    pump();
    const Accessible field = part(Kind::Window, combo);
    const Accessible list = part(Kind::ComboList, combo);
    EXPECT_TRUE(has(field, ATK_STATE_FOCUSED));
    EXPECT_EQ(pn::access::screen_rect_of(&list).right, 0) << "a closed list is not on the screen";
    EXPECT_TRUE(has(part(Kind::ListItem, combo, 1), ATK_STATE_SELECTED));

    press(VK_F4);
    ASSERT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    RECT shown{};
    GetWindowRect(info.hwndList, &shown);
    RECT field_rect{};
    GetWindowRect(combo, &field_rect);
    const RECT list_rect = pn::access::screen_rect_of(&list);
    EXPECT_TRUE(EqualRect(&list_rect, &shown));
    EXPECT_GE(list_rect.top, field_rect.bottom) << "the list opens below the field";
    EXPECT_FALSE(has(field, ATK_STATE_FOCUSED)) << "the open list holds the reader's focus";

    const auto height = static_cast<LONG>(SendMessageA(info.hwndList, LB_GETITEMHEIGHT, 0, 0));
    EXPECT_EQ(height, 13) << "the template's 8-point font at 96 dots per inch";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Accessible entry = part(Kind::ListItem, combo, i);
        const RECT row = pn::access::screen_rect_of(&entry);
        EXPECT_EQ(row.top, shown.top + 1 + i * height);
        EXPECT_EQ(row.bottom - row.top, height);
        EXPECT_GT(row.left, shown.left - 1);
        EXPECT_LT(row.right, shown.right + 1);
    }
    struct Step {
        UINT key;
        int highlighted;
    };
    for (const Step step : {Step{0, 1}, Step{VK_DOWN, 2}, Step{VK_UP, 1}, Step{VK_HOME, 0}}) {
        if (step.key)
            press(step.key);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "key " << step.key << ", row " << i);
            const Accessible row = part(Kind::ListItem, combo, i);
            EXPECT_EQ(has(row, ATK_STATE_FOCUSED), i == step.highlighted);
            EXPECT_EQ(has(row, ATK_STATE_SELECTED), i == step.highlighted);
            EXPECT_TRUE(has(row, ATK_STATE_SHOWING));
        }
        EXPECT_EQ(pn::access::selected_item(&list), step.highlighted);
        EXPECT_EQ(pn::access::selected_item(&field), 1) << "the choice waits for the list to close";
    }
    press(VK_RETURN);
    EXPECT_TRUE(has(field, ATK_STATE_FOCUSED));
    EXPECT_FALSE(has(part(Kind::ListItem, combo, 0), ATK_STATE_FOCUSED));
    EXPECT_TRUE(has(part(Kind::ListItem, combo, 0), ATK_STATE_SELECTED));
    EXPECT_FALSE(has(part(Kind::ListItem, combo, 0), ATK_STATE_SHOWING));
}

// The statics of the dialog with this text, in template order.
std::vector<HWND> labels_reading(HWND dialog, const char* text) {
    std::vector<HWND> found;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char buffer[64] = {};
        GetWindowTextA(child, buffer, sizeof buffer);
        if (pn::access::class_of(child) == "Static" && std::string(buffer) == text)
            found.push_back(child);
    }
    return found;
}

std::vector<HWND> related(HWND hwnd, AtkRelationType type) {
    const Accessible object = part(Kind::Window, hwnd);
    for (const pn::access::Relation& relation : pn::access::relations_of(&object))
        if (relation.type == type)
            return relation.targets;
    return {};
}

// Each edit and list is told apart by its name, the offsets by their row and
// column both; the labels and their controls point at each other.
TEST_F(TesterTemplate, ControlsAreNamedByTheirLabelsAndRelatedToThem) {
    const struct {
        int id;
        const char* name;
    } names[] = {
        {IDC_TITLE, "Title"},
        {IDC_CAPTION, "Caption"},
        {IDC_EDGE_X, "Edge Offset X"},
        {IDC_EDGE_Y, "Edge Offset Y"},
        {IDC_CAPTION_X, "Caption Offset X"},
        {IDC_CAPTION_Y, "Caption Offset Y"},
        {IDC_SIZE, "Banner Size"},
        {IDC_HORZ_ALIGN, "Horz. Icon Alignment"},
        {IDC_VERT_ALIGN, "Vert. Icon Alignment"},
        {IDC_FILL_GRADIENT, "Gradient"},
        {IDC_COLOUR1, "Colour 1"},
    };
    for (const auto& [id, name] : names) {
        const Accessible object = part(Kind::Window, item(id));
        EXPECT_EQ(pn::access::name_of(&object), name) << id;
    }

    const HWND edge = labels_reading(m_dialog, "Edge Offset :").at(0);
    const HWND caption = labels_reading(m_dialog, "Caption Offset :").at(0);
    const std::vector<HWND> xs = labels_reading(m_dialog, "X"); // the edge row's, then the caption row's
    ASSERT_EQ(xs.size(), 2u);
    const HWND title = labels_reading(m_dialog, "Title :").at(0);
    const HWND vertical = labels_reading(m_dialog, "Vert. Icon Alignment").at(0);
    const struct {
        HWND from;
        AtkRelationType type;
        std::vector<HWND> to;
    } relations[] = {
        {item(IDC_EDGE_X), ATK_RELATION_LABELLED_BY, {edge, xs[0]}},
        {item(IDC_CAPTION_X), ATK_RELATION_LABELLED_BY, {caption, xs[1]}},
        {item(IDC_TITLE), ATK_RELATION_LABELLED_BY, {title}},
        {item(IDC_VERT_ALIGN), ATK_RELATION_LABELLED_BY, {vertical}},
        {edge, ATK_RELATION_LABEL_FOR, {item(IDC_EDGE_X), item(IDC_EDGE_Y)}},
        {xs[1], ATK_RELATION_LABEL_FOR, {item(IDC_CAPTION_X)}},
        {title, ATK_RELATION_LABEL_FOR, {item(IDC_TITLE)}},
        {vertical, ATK_RELATION_LABEL_FOR, {item(IDC_VERT_ALIGN)}},
        {item(IDC_FILL_TEXTURE),
         ATK_RELATION_MEMBER_OF,
         {item(IDC_FILL_FLAT), item(IDC_FILL_GRADIENT), item(IDC_FILL_TEXTURE)}},
        // A button names itself; a label of nothing points nowhere.
        {item(IDC_FILL_FLAT), ATK_RELATION_LABELLED_BY, {}},
        {item(IDOK), ATK_RELATION_MEMBER_OF, {}},
        {labels_reading(m_dialog, "Banner Size :").at(0), ATK_RELATION_LABEL_FOR, {item(IDC_SIZE)}},
    };
    for (const auto& relation : relations) {
        SCOPED_TRACE(testing::Message()
                     << GetDlgCtrlID(relation.from) << " " << atk_relation_type_get_name(relation.type));
        EXPECT_EQ(related(relation.from, relation.type), relation.to);
    }
}

// The system menu and its entries are where the menu shows them while it is
// open: the highlighted entry's rectangle is the one painted in the highlight.
// A separator offers nothing to do or select.
TEST_F(TesterTemplate, AnOpenSystemMenuHasItsEntriesWhereTheyShowAndSeparatorsDoNothing) {
    HMENU menu = GetSystemMenu(m_dialog, FALSE);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, ID_SYS_ABOUT, "&About Pennora...");
    const int count = GetMenuItemCount(menu); // Move, a line, Close, a line, About
    ASSERT_EQ(count, 5);
    const Accessible whole = part(Kind::SystemMenu, m_dialog);
    auto rect_of = [&](int index) {
        const Accessible entry = part(Kind::MenuItem, m_dialog, index);
        return pn::access::screen_rect_of(&entry);
    };
    EXPECT_TRUE(empty(pn::access::screen_rect_of(&whole))) << "a closed menu is not on the screen";
    EXPECT_TRUE(empty(rect_of(0)));

    bool checked = false;
    PnHeadlessSetIdleHandler([&] {
        if (checked)
            return;
        checked = true;
        const RECT menu_rect = pn::access::screen_rect_of(&whole);
        EXPECT_FALSE(empty(menu_rect));
        LONG top = menu_rect.top;
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            const RECT entry = rect_of(i);
            EXPECT_GE(entry.top, top) << "entries one under another";
            EXPECT_GT(entry.bottom, entry.top);
            EXPECT_GE(entry.left, menu_rect.left);
            EXPECT_LE(entry.right, menu_rect.right);
            EXPECT_LE(entry.bottom, menu_rect.bottom);
            top = entry.bottom;
        }
        // Opened from the keyboard, the first entry is highlighted: its
        // rectangle is painted in the highlight colour, the next entry's is not.
        std::vector<uint32_t> pixels;
        int width = 0;
        int height = 0;
        ASSERT_TRUE(PnHeadlessCaptureScreen(pixels, width, height));
        auto pixel_in = [&](const RECT& r) {
            const POINT at = PnHeadlessDevicePoint(POINT{r.left + 2, (r.top + r.bottom) / 2});
            const uint32_t p =
                pixels[static_cast<size_t>(at.y) * static_cast<size_t>(width) + static_cast<size_t>(at.x)];
            return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        };
        EXPECT_EQ(pixel_in(rect_of(0)), GetSysColor(COLOR_HIGHLIGHT));
        EXPECT_NE(pixel_in(rect_of(2)), GetSysColor(COLOR_HIGHLIGHT));
        PnHeadlessKeyPress(VK_ESCAPE);
    });
    PostMessageA(m_dialog, WM_SYSCOMMAND, SC_KEYMENU, ' ');
    pump();
    PnHeadlessSetIdleHandler({});
    EXPECT_TRUE(checked) << "the menu never waited for input";
    EXPECT_TRUE(empty(rect_of(4)));

    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const bool line = i == 1 || i == 3;
        Accessible* entry = pn::access::object_for(Kind::MenuItem, m_dialog, i);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(pn::access::role_of(entry), line ? ATK_ROLE_SEPARATOR : ATK_ROLE_MENU_ITEM);
        EXPECT_EQ(has(*entry, ATK_STATE_SELECTABLE), !line);
        EXPECT_EQ(atk_action_get_n_actions(ATK_ACTION(entry)), line ? 0 : 1);
    }
}

// Opens the colour dialog fully at `initial`, runs each step on it in turn each
// time it waits for input (a step may give it input), and cancels it.
void with_colour_dialog(COLORREF initial, const std::vector<std::function<void(HWND)>>& steps) {
    COLORREF customs[16] = {};
    CHOOSECOLORA record{};
    record.lStructSize = sizeof record;
    record.rgbResult = initial;
    record.lpCustColors = customs;
    record.Flags = CC_FULLOPEN | CC_RGBINIT;
    size_t next = 0;
    PnHeadlessSetIdleHandler([&] {
        if (next < steps.size())
            steps[next++](GetActiveWindow());
        else if (next++ == steps.size())
            PnHeadlessKeyPress(VK_ESCAPE);
    });
    EXPECT_FALSE(ChooseColorA(&record));
    PnHeadlessSetIdleHandler({});
    pn::access::forget_everything();
    EXPECT_GT(next, steps.size()) << "the colour dialog ended before its steps";
}

// The child of `dialog` with this role and name, as a reader finds it.
HWND child_named(HWND dialog, AtkRole role, const std::string& name) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const Accessible object = part(Kind::Window, child);
        if (pn::access::role_of(&object) == role && pn::access::name_of(&object) == name)
            return child;
    }
    return nullptr;
}

TEST(ColourDialog, EditsReportTheNumbersTheyTake) {
    with_colour_dialog(RGB(255, 128, 128), {[](HWND dialog) {
                           const struct {
                               const char* name;
                               double maximum;
                           } edits[] = {{"Hue", 239}, {"Sat", 240},   {"Lum", 240},
                                        {"Red", 255}, {"Green", 255}, {"Blue", 255}};
                           for (const auto& [name, maximum] : edits) {
                               SCOPED_TRACE(name);
                               const HWND edit = child_named(dialog, ATK_ROLE_ENTRY, name);
                               ASSERT_NE(edit, nullptr);
                               const Accessible object = part(Kind::Window, edit);
                               EXPECT_EQ(pn::access::range_of(&object), std::make_pair(0.0, maximum));
                           }
                       }});
}

std::vector<std::pair<LONG, HWND>> g_chosen; // the items told as focused: (index + 1, window)

void hear_cells(DWORD event, HWND hwnd, LONG object, LONG child) {
    if (event == EVENT_OBJECT_FOCUS && object == OBJID_CLIENT && child > 0)
        g_chosen.emplace_back(child, hwnd);
}

// Each swatch is an item of its grid, named by its colour (the custom ones by
// their place), where it is painted; the chosen one has the focus and moves
// with the arrows, and each move is told.
TEST(ColourDialog, EachSwatchIsAnItemNamedByItsColourAndTheChosenOneIsFocused) {
    HWND basic = nullptr;
    auto cell = [&](int index) { return part(Kind::Cell, basic, index); };
    g_chosen.clear();
    pn::user::set_win_event_listener(hear_cells);
    with_colour_dialog(
        RGB(255, 128, 128),
        {
            [&](HWND dialog) {
                basic = child_named(dialog, ATK_ROLE_PANEL, "Basic colors");
                const HWND custom = child_named(dialog, ATK_ROLE_PANEL, "Custom colors");
                ASSERT_TRUE(basic && custom);
                ASSERT_TRUE(pn::access::has_cells(basic));
                const Accessible grid = part(Kind::Window, basic);
                const Accessible customs = part(Kind::Window, custom);
                EXPECT_EQ(pn::access::child_count(&grid), 48);
                EXPECT_EQ(pn::access::child_count(&customs), 16);
                const struct {
                    Accessible item;
                    const char* name;
                } names[] = {
                    {cell(0), "red 255 green 128 blue 128"},
                    {cell(8), "red 255 green 0 blue 0"},
                    {cell(47), "red 255 green 255 blue 255"},
                    {part(Kind::Cell, custom, 0), "custom colour 1"},
                    {part(Kind::Cell, custom, 15), "custom colour 16"},
                };
                for (const auto& [item, name] : names) {
                    EXPECT_EQ(pn::access::name_of(&item), name);
                    EXPECT_EQ(pn::access::role_of(&item), ATK_ROLE_RADIO_BUTTON);
                    EXPECT_TRUE(has(item, ATK_STATE_SELECTABLE));
                }
                EXPECT_EQ(GetFocus(), basic);
                EXPECT_TRUE(has(cell(0), ATK_STATE_FOCUSED));
                EXPECT_TRUE(has(cell(0), ATK_STATE_CHECKED));
                EXPECT_FALSE(has(cell(1), ATK_STATE_SELECTED));
                EXPECT_FALSE(has(grid, ATK_STATE_FOCUSED)) << "the focus is on the swatch";
                EXPECT_EQ(g_chosen, (std::vector<std::pair<LONG, HWND>>{{1, basic}}));

                // Each swatch's rectangle holds its colour on the screen.
                std::vector<uint32_t> pixels;
                int width = 0;
                int height = 0;
                ASSERT_TRUE(PnHeadlessCaptureScreen(pixels, width, height));
                for (int i : {0, 8, 29, 47}) {
                    const Accessible item = cell(i);
                    const RECT rect = pn::access::screen_rect_of(&item);
                    const POINT at = PnHeadlessDevicePoint(
                        POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
                    const uint32_t p = pixels[static_cast<size_t>(at.y) * static_cast<size_t>(width) +
                                              static_cast<size_t>(at.x)];
                    const Accessible named = cell(i);
                    EXPECT_EQ(pn::access::name_of(&named), "red " + std::to_string((p >> 16) & 0xFF) +
                                                               " green " + std::to_string((p >> 8) & 0xFF) +
                                                               " blue " + std::to_string(p & 0xFF));
                }
                g_chosen.clear();
                PnHeadlessKeyPress(VK_RIGHT);
                PnHeadlessKeyPress(VK_DOWN);
            },
            [&](HWND) {
                EXPECT_EQ(g_chosen, (std::vector<std::pair<LONG, HWND>>{{2, basic}, {10, basic}}));
                EXPECT_TRUE(has(cell(9), ATK_STATE_FOCUSED));
                EXPECT_FALSE(has(cell(0), ATK_STATE_SELECTED));
                EXPECT_FALSE(has(cell(1), ATK_STATE_FOCUSED));
                PnHeadlessKeyPress(VK_TAB); // to the custom colours: the basic swatch keeps its choice
            },
            [&](HWND) {
                EXPECT_NE(GetFocus(), basic);
                EXPECT_FALSE(has(cell(9), ATK_STATE_FOCUSED));
                EXPECT_TRUE(has(cell(9), ATK_STATE_SELECTED));
            },
        });
    pn::user::set_win_event_listener(nullptr);
}

} // namespace
