// What DefWindowProcA does with the messages a window leaves to it.
#include "window_test_support.h"

#include "gdi/objects.h"

namespace {

using namespace test;

// Sends messages to windows that leave them to the default procedure, then checks the reply or the
// messages that follow. handler() is the switch: its callback returns true once it has put an
// answer in `result`, and false to let the default run, while messages_of() reads back what a
// window received. The last test hands icons to a window and counts how often their larger image
// gets made, so each counter has to outlive its icon.
TEST_F(WindowTest, ControlColourDefaultsFollowTheSchemeForEachKind) {
    const HWND hwnd = top_level(WS_POPUP, 0, 0, 10, 10);
    HDC dc = GetDC(hwnd);
    ASSERT_TRUE(dc);
    struct Case {
        UINT message;
        int brush_colour;
        COLORREF background;
    };
    for (const Case c : {Case{WM_CTLCOLOREDIT, COLOR_WINDOW, GetSysColor(COLOR_WINDOW)},
                         Case{WM_CTLCOLORLISTBOX, COLOR_WINDOW, GetSysColor(COLOR_WINDOW)},
                         Case{WM_CTLCOLORSTATIC, COLOR_BTNFACE, GetSysColor(COLOR_BTNFACE)},
                         Case{WM_CTLCOLORBTN, COLOR_BTNFACE, GetSysColor(COLOR_BTNFACE)},
                         Case{WM_CTLCOLORDLG, COLOR_BTNFACE, GetSysColor(COLOR_BTNFACE)},
                         Case{WM_CTLCOLORSCROLLBAR, COLOR_SCROLLBAR, GetSysColor(COLOR_BTNFACE)}}) {
        // A colour no case expects, so the background left by the case before cannot pass for this
        // one's.
        SetBkColor(dc, RGB(1, 2, 3));
        const LRESULT brush = DefWindowProcA(hwnd, c.message, reinterpret_cast<WPARAM>(dc), 0);
        // Comparing handles shows that the reply is the shared system brush itself, not a new one
        // the caller would have to delete.
        EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetSysColorBrush(c.brush_colour))) << c.message;
        EXPECT_EQ(GetBkColor(dc), c.background) << c.message;
        EXPECT_EQ(GetTextColor(dc),
                  GetSysColor(c.message == WM_CTLCOLORBTN ? COLOR_BTNTEXT : COLOR_WINDOWTEXT));
    }
    ReleaseDC(hwnd, dc);
}

TEST_F(WindowTest, MouseActivationAndCursorAskTheParentFirst) {
    const HWND top = top_level(WS_POPUP, 0, 0, 100, 100);
    const HWND child = make_window(WS_CHILD, 0, 0, 10, 10, top, 1);
    // The callback answers for the top window alone. The child's messages return false, reach the
    // default procedure and are passed up from there, so the replies below are the parent's.
    handler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (hwnd == top && message == WM_MOUSEACTIVATE) {
            result = MA_NOACTIVATE;
            return true;
        }
        if (hwnd == top && message == WM_SETCURSOR) {
            result = TRUE;
            return true;
        }
        return false;
    };
    EXPECT_EQ(SendMessageA(child, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                           MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
              MA_NOACTIVATE);
    EXPECT_EQ(SendMessageA(child, WM_SETCURSOR, reinterpret_cast<WPARAM>(child),
                           MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              TRUE);
    handler() = nullptr;
    EXPECT_EQ(SendMessageA(child, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                           MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
              MA_ACTIVATE);
}

TEST_F(WindowTest, CloseCommandClosesAndCloseDestroys) {
    const HWND hwnd = top_level(WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 100, 100);
    // SC_CLOSE is 0xF060, so this sends 0xF06F, which counts as a close only if the low four bits
    // are masked off before the comparison.
    SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE | 0x000F, 0); // the low four bits belong to the system
    EXPECT_EQ(messages_of(hwnd, {WM_CLOSE, WM_DESTROY}), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowTest, MinMaxInfoDefaultsAllowTheWholeScreen) {
    const HWND hwnd = top_level(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
    MINMAXINFO limits{};
    SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_GE(limits.ptMaxSize.x, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_GE(limits.ptMaxTrackSize.y, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_GT(limits.ptMinTrackSize.x, 0);
}

TEST_F(WindowTest, IconsAreKeptPerKind) {
    const HWND hwnd = top_level(WS_POPUP, 0, 0, 10, 10);
    const HICON big = reinterpret_cast<HICON>(static_cast<uintptr_t>(0x10));
    const HICON small = reinterpret_cast<HICON>(static_cast<uintptr_t>(0x20));
    EXPECT_EQ(SendMessageA(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)), 0);
    EXPECT_EQ(SendMessageA(hwnd, WM_GETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(big))
        << "the big icon stands in for a missing small one";
    EXPECT_EQ(SendMessageA(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small)), 0);
    EXPECT_EQ(SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(big));
    EXPECT_EQ(SendMessageA(hwnd, WM_GETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(small));
    SendMessageA(hwnd, WM_SETICON, ICON_SMALL, 0);
    SendMessageA(hwnd, WM_SETICON, ICON_BIG, 0);
}

// A 4 by 4 icon with an 8 by 8 image that `makes` counts the making of.
HICON counted_two_size_icon(int& makes) {
    const auto square = [](int size) {
        // One WORD for each row: a row of a one-bit bitmap is padded to 16 bits, which is enough
        // for sizes 4 and 8. Zero mask bits make the pixels opaque.
        const std::vector<WORD> opaque(static_cast<size_t>(size), 0);
        const std::vector<uint32_t> colour(static_cast<size_t>(size) * size, 0x00C00000);
        HBITMAP mask = CreateBitmap(size, size, 1, 1, opaque.data());
        HBITMAP bitmap = CreateBitmap(size, size, 1, 32, colour.data());
        ICONINFO info{TRUE, 0, 0, mask, bitmap};
        HICON icon = CreateIconIndirect(&info);
        // CreateIconIndirect copies both bitmaps, so they are still this function's to delete.
        DeleteObject(mask);
        DeleteObject(bitmap);
        return icon;
    };
    HICON icon = square(4);
    // The lambda runs when the larger image is wanted, not here. It holds `makes` by reference and
    // builds a new icon on each call.
    EXPECT_TRUE(pn::gdi::add_icon_size(icon, 8, 8, [square, &makes] {
        ++makes;
        return square(8);
    }));
    return icon;
}

// The desktop gets every size of the window's icons, made for it once per
// change of icons, not once per message.
TEST_F(WindowTest, TheDesktopsIconIsMadeOncePerChangeOfIcons) {
    const HWND hwnd = top_level(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
    int makes = 0;
    int other_makes = 0;
    HICON icon = counted_two_size_icon(makes);
    HICON other = counted_two_size_icon(other_makes);
    // Setting `other` as the small icon changes the set, so images are made afresh, but `icon`
    // comes first and supplies both sizes: makes goes to 2, other_makes stays 0. Once the big icon
    // is `other` too, its own 8 by 8 image is made. Clearing the small one then leaves the same
    // set, so nothing is made.
    struct Step {
        WPARAM kind;
        HICON icon;
        int makes; // of each icon's larger image, so far
        int other_makes;
    } const steps[] = {{ICON_BIG, icon, 1, 0},      {ICON_SMALL, icon, 1, 0}, // the same icon twice
                       {ICON_SMALL, nullptr, 1, 0},                           // still only that one
                       {ICON_SMALL, other, 2, 0}, // a size is taken from the first icon having it
                       {ICON_BIG, other, 2, 1},     {ICON_SMALL, nullptr, 2, 1}, {ICON_BIG, nullptr, 2, 1}};
    for (const Step& step : steps) {
        SendMessageA(hwnd, WM_SETICON, step.kind, reinterpret_cast<LPARAM>(step.icon));
        EXPECT_EQ(makes, step.makes) << &step - steps;
        EXPECT_EQ(other_makes, step.other_makes) << &step - steps;
    }
    DestroyIcon(icon);
    DestroyIcon(other);
}

} // namespace
