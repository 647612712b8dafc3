// Window and client rectangles with a frame, coordinate mapping, and SetWindowPos
// delivering its messages before it returns.
#include "window_test_support.h"

namespace {

using namespace test;

// Places windows at known positions and compares the rectangles, mapped points and messages that
// result with sums worked out from the frame sizes. One parameterised test runs over a table of
// styles whose insets come from system metrics; a separate test pins some of those metrics to
// fixed numbers, so a wrong metric cannot hide by being wrong on both sides. The tests about
// message order clear log() after creating their windows, because creation and showing may log
// messages of their own.
struct FrameCase {
    const char* name;
    DWORD style;
    DWORD ex_style;
    int left, top, right, bottom; // frame insets
};

// GoogleTest finds this through argument-dependent lookup and prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.name;
}

class FrameTest : public WindowTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameTest, ClientAreaSitsInsideTheFrameThatMetricsDescribe) {
    const FrameCase& c = GetParam();
    const HWND hwnd = top_level(c.style, 100, 50, 300, 200, c.ex_style);
    ASSERT_TRUE(hwnd);
    RECT window;
    RECT client;
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    EXPECT_EQ(window.left, 100);
    EXPECT_EQ(window.top, 50);
    EXPECT_EQ(window.right, 400);
    EXPECT_EQ(window.bottom, 250);
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    // For modal_dialog, with a dialog frame of 3 and a caption of 19, this is 300 - 3 - 3 = 294
    // wide, and the height is 200 - 22 - 3 = 175.
    EXPECT_EQ(client.right, 300 - c.left - c.right);
    EXPECT_EQ(client.bottom, 200 - c.top - c.bottom);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    EXPECT_EQ(origin.x, 100 + c.left);
    EXPECT_EQ(origin.y, 50 + c.top);
    ScreenToClient(hwnd, &origin);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    // The way back: growing the client size by the same styles must give the outer size again. The
    // sizes alone are compared, since the grown rectangle starts at negative coordinates wherever
    // there is a frame.
    RECT adjusted{0, 0, client.right, client.bottom};
    AdjustWindowRectEx(&adjusted, c.style, FALSE, c.ex_style);
    EXPECT_EQ(adjusted.right - adjusted.left, 300);
    EXPECT_EQ(adjusted.bottom - adjusted.top, 200);
}

// These are set during static initialisation, before GoogleTest builds the table rows that use
// them. Of the side frames only the horizontal metric is read, so the rows expect the same
// thickness at top and bottom.
const int kCaption = GetSystemMetrics(SM_CYCAPTION);
const int kDialog = GetSystemMetrics(SM_CXDLGFRAME);
const int kSizing = GetSystemMetrics(SM_CXFRAME);
const int kBorder = GetSystemMetrics(SM_CXBORDER);
const int kEdge = GetSystemMetrics(SM_CXEDGE);

// The closing lambda makes each case's name part of its test's name, so names must be unique and
// use only letters, digits and underscores. In the last row the plain border and the static edge
// each add one kBorder.
INSTANTIATE_TEST_SUITE_P(
    Styles, FrameTest,
    ::testing::Values(FrameCase{"plain", WS_POPUP, 0, 0, 0, 0, 0},
                      FrameCase{"border", WS_POPUP | WS_BORDER, 0, kBorder, kBorder, kBorder, kBorder},
                      FrameCase{"modal_dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME,
                                kDialog, kDialog + kCaption, kDialog, kDialog},
                      FrameCase{"overlapped", WS_OVERLAPPEDWINDOW, 0, kSizing, kSizing + kCaption, kSizing,
                                kSizing},
                      FrameCase{"client_edge", WS_POPUP, WS_EX_CLIENTEDGE, kEdge, kEdge, kEdge, kEdge},
                      FrameCase{"static_edge_border", WS_POPUP | WS_BORDER, WS_EX_STATICEDGE, 2 * kBorder,
                                2 * kBorder, 2 * kBorder, 2 * kBorder}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SystemMetrics, ReportTheSizesTheFrameIsDrawnWith) {
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CYICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), 16);
    EXPECT_EQ(kCaption, 19);
    EXPECT_EQ(kDialog, 3);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    // An index outside the table gives black rather than failing.
    EXPECT_EQ(GetSysColor(-1), 0u);
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), GetSysColorBrush(COLOR_BTNFACE));
}

TEST_F(WindowTest, ChildRectanglesMapThroughTheirAncestors) {
    const HWND top = top_level(WS_POPUP | WS_BORDER, 100, 100, 300, 300);
    const HWND child = make_window(WS_CHILD | WS_VISIBLE, 10, 20, 100, 100, top);
    const HWND grandchild = make_window(WS_CHILD | WS_VISIBLE, 5, 5, 30, 30, child);
    RECT rect;
    GetWindowRect(grandchild, &rect);
    // The 1 is the top window's border: child positions count from the parent's client corner, not
    // from its outer edge.
    EXPECT_EQ(rect.left, 100 + 1 + 10 + 5);
    EXPECT_EQ(rect.top, 100 + 1 + 20 + 5);
    POINT points[2] = {{0, 0}, {1, 1}};
    // Both windows' client corners are the reference here, so the border drops out: x is 10 + 5 =
    // 15, and the second point's y is 20 + 5 + 1 = 26.
    MapWindowPoints(grandchild, top, points, 2);
    EXPECT_EQ(points[0].x, 15);
    EXPECT_EQ(points[1].y, 26);
    POINT inside{100 + 1 + 10 + 5 + 2, 100 + 1 + 20 + 5 + 2};
    EXPECT_EQ(WindowFromPoint(inside), nullptr) << "the top-level window is hidden";
    ShowWindow(top, SW_SHOWNA);
    EXPECT_EQ(WindowFromPoint(inside), grandchild);
    // The point lies in the child but short of the grandchild, which starts at 15,25. With no
    // child at the point the parent itself is returned, and outside its client area nothing is.
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{12, 22}), child);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{200, 200}), top);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{-5, 0}), nullptr);
    // A disabled child lets the point fall to its parent.
    EnableWindow(child, FALSE);
    // The grandchild is itself still enabled, but the search does not go below a disabled window.
    EXPECT_EQ(WindowFromPoint(inside), top);
}

TEST_F(WindowTest, SizeHandlerThatMovesAnotherWindowRunsBeforeSetWindowPosReturns) {
    const HWND host = top_level(WS_POPUP | WS_CAPTION, 0, 0, 200, 100);
    const HWND other = make_window(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, host);
    int sizes = 0;
    // Returning false even for WM_SIZE lets default handling go on after the nested MoveWindow.
    handler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM lParam, LRESULT&) {
        if (hwnd == host && message == WM_SIZE) {
            ++sizes;
            // The banner's way: place a child along the new client width.
            MoveWindow(other, LOWORD(lParam) - 10, 0, 10, HIWORD(lParam), TRUE);
        }
        return false;
    };
    log().clear();
    ASSERT_TRUE(SetWindowPos(host, nullptr, 0, 0, 250, 100, SWP_NOZORDER | SWP_NOMOVE));
    EXPECT_EQ(sizes, 1);
    RECT client;
    GetClientRect(host, &client);
    RECT placed;
    GetWindowRect(other, &placed);
    POINT corner{placed.left, placed.top};
    ScreenToClient(host, &corner);
    // Holds only if the nested move finished inside SetWindowPos, since no message loop runs in
    // this test.
    EXPECT_EQ(corner.x, client.right - 10);
    EXPECT_EQ(placed.bottom - placed.top, client.bottom);
    EXPECT_EQ(messages_of(host, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE}))
        << "SWP_NOMOVE: no move message";
    // The child moves from x 0 to the right edge and grows from 10 to the full client height, so
    // it gets both messages.
    EXPECT_EQ(messages_of(other, {WM_MOVE, WM_SIZE}), (std::vector<UINT>{WM_MOVE, WM_SIZE}));

    // The same size again delivers no size message.
    sizes = 0;
    SetWindowPos(host, nullptr, 0, 0, 250, 100, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(sizes, 0);
}

TEST_F(WindowTest, SizesClampAndPositionsSaturate) {
    const HWND hwnd = top_level(WS_POPUP, 0, 0, 10, 10);
    // Each argument goes past a different limit: x too large, y too small, width too large, and a
    // negative height that becomes 0.
    SetWindowPos(hwnd, nullptr, INT32_MAX, INT32_MIN, INT32_MAX, -5, SWP_NOZORDER);
    RECT rect;
    GetWindowRect(hwnd, &rect);
    EXPECT_EQ(rect.left, PN_MAX_WINDOW_POSITION);
    EXPECT_EQ(rect.top, -PN_MAX_WINDOW_POSITION);
    EXPECT_EQ(rect.right - rect.left, PN_MAX_WINDOW_EXTENT);
    EXPECT_EQ(rect.bottom - rect.top, 0);
    const HWND child = make_window(WS_CHILD, INT32_MAX, 0, INT32_MAX, INT32_MAX, hwnd);
    GetWindowRect(child, &rect);
    EXPECT_EQ(rect.right - rect.left, PN_MAX_WINDOW_EXTENT);
    // The child's right edge is the sum of its parent's position, its own and its width, all at
    // their limits, and that sum has to stay within a LONG.
    EXPECT_GT(rect.right, rect.left) << "no coordinate wrapped";
}

TEST_F(WindowTest, DesktopIsTheScreenAndMaximisedWindowsFillIt) {
    RECT screen;
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &screen));
    EXPECT_EQ(screen.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(screen.bottom, GetSystemMetrics(SM_CYSCREEN));
    // Wider than the smallest size a sizing border allows, which restoring keeps to.
    const HWND hwnd = top_level(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 150, 100);
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(hwnd));
    POINT origin{0, 0};
    // Client x 0 on screen means the window's own left edge is negative by the thickness of the
    // sizing frame.
    ClientToScreen(hwnd, &origin);
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(origin.x, 0) << "the frame's sides lie off the screen";
    EXPECT_EQ(client.right, screen.right);
    ShowWindow(hwnd, SW_RESTORE);
    RECT rect;
    GetWindowRect(hwnd, &rect);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.right, 160);
}

TEST_F(WindowTest, MinimiseAndRestoreReportTheirSizeKinds) {
    const HWND hwnd = top_level(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 40, 40, 200, 150);
    log().clear();
    ShowWindow(hwnd, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(hwnd));
    ShowWindow(hwnd, SW_RESTORE);
    EXPECT_FALSE(IsIconic(hwnd));
    // WM_SIZE carries its kind in wParam. Comparing the whole list also catches a repeated or
    // extra size message.
    std::vector<WPARAM> kinds;
    for (const Logged& entry : log())
        if (entry.hwnd == hwnd && entry.message == WM_SIZE)
            kinds.push_back(entry.wParam);
    EXPECT_EQ(kinds, (std::vector<WPARAM>{SIZE_MINIMIZED, SIZE_RESTORED}));
    RECT rect;
    GetWindowRect(hwnd, &rect);
    // Being minimised must not overwrite the remembered position and size.
    EXPECT_EQ(rect.left, 40);
    EXPECT_EQ(rect.right - rect.left, 200);
}

} // namespace
