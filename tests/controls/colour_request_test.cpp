// Every control asks its parent for its colours before it paints, with the
// request of its kind, and paints with the brush it gets.
#include "dialog_driver.h"
#include "picture.h"

#include <algorithm>

namespace {

using namespace test;

using ColourRequestTest = FixtureDialog;

// The pixel at (x, y) of a control's client area, as its top-level window shows it.
COLORREF pixel_of(HWND control, int x, int y) {
    return test::pixel(test::capture_client(control), x, y);
}

bool asked(int id, UINT request) {
    const auto& seen = dialog_log().colour_requests;
    return std::find(seen.begin(), seen.end(), std::make_pair(id, request)) != seen.end();
}

TEST_F(ColourRequestTest, EachKindAsksWithItsOwnRequest) {
    struct Case {
        int id;
        UINT request;
    };
    const Case cases[] = {
        {ID_TEXT, WM_CTLCOLOREDIT},     {ID_RADIO_ONE, WM_CTLCOLORSTATIC},
        {ID_SWATCH, WM_CTLCOLORSTATIC}, {ID_LIST, WM_CTLCOLOREDIT},
        {IDOK, WM_CTLCOLORBTN},         {ID_FRAME, WM_CTLCOLORSTATIC},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(asked(c.id, c.request)) << "control " << c.id;
    }
    // A disabled edit is painted as a static one.
    dialog_log().colour_requests.clear();
    EnableWindow(item(ID_NUMBER), FALSE);
    pump(m_dialog);
    EXPECT_TRUE(asked(ID_NUMBER, WM_CTLCOLORSTATIC));
}

TEST_F(ColourRequestTest, ControlsPaintWithTheBrushTheParentGives) {
    struct Case {
        int id;
        COLORREF colour;
        int x; // where to look, from the client's right edge
        int y; // from the client's top
    };
    const Case cases[] = {
        {ID_SWATCH, RGB(200, 30, 40), 3, 3},
        {ID_SECOND_NUMBER, RGB(20, 160, 60), 5, 5},
        {ID_RADIO_TWO, RGB(40, 50, 210), 2, 1},
    };
    for (const Case& c : cases) {
        dialog_log().brushes.emplace_back(c.id, CreateSolidBrush(c.colour));
        InvalidateRect(item(c.id), nullptr, TRUE);
    }
    pump(m_dialog);
    for (const Case& c : cases) {
        RECT client{};
        GetClientRect(item(c.id), &client);
        EXPECT_EQ(pixel_of(item(c.id), client.right - c.x, c.y), c.colour) << "control " << c.id;
    }

    // The brush is used when it is given, never kept: a new answer shows at the
    // next paint, after the old brush is gone.
    DeleteObject(dialog_log().brushes[0].second);
    dialog_log().brushes[0].second = CreateSolidBrush(RGB(250, 240, 10));
    InvalidateRect(item(ID_SWATCH), nullptr, TRUE);
    pump(m_dialog);
    RECT client{};
    GetClientRect(item(ID_SWATCH), &client);
    EXPECT_EQ(pixel_of(item(ID_SWATCH), client.right - 3, 3), RGB(250, 240, 10));
}

TEST_F(ColourRequestTest, UnansweredRequestsGetTheClassicColours) {
    RECT client{};
    GetClientRect(item(ID_SWATCH), &client);
    EXPECT_EQ(pixel_of(item(ID_SWATCH), client.right - 3, 3), GetSysColor(COLOR_BTNFACE));
    GetClientRect(item(ID_SECOND_NUMBER), &client);
    EXPECT_EQ(pixel_of(item(ID_SECOND_NUMBER), client.right - 5, 5), GetSysColor(COLOR_WINDOW));
    // The dialog itself: its background between the controls.
    EXPECT_EQ(pixel_of(m_dialog, 2, 2), GetSysColor(COLOR_BTNFACE));
}

} // namespace
