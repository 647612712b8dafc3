// Windows that resize: the sizing border's hits and cursors, dragging an edge
// or a corner, sizing from the keyboard, the tracking limits a window sets and
// its say in WM_SIZING, and the desktop's own resizes.
#include "frame_fixture.h"

#include <platform/resources.h>

namespace {

using test::FramedWindow;
using test::InputScript;

// What a resizable window hears while it is sized, and how it answers.
struct SizingLog {
    std::vector<UINT> messages;               // WM_ENTERSIZEMOVE, WM_SIZING, WM_SIZE, WM_EXITSIZEMOVE
    std::vector<UINT> sizing_edges;           // WMSZ_ of each WM_SIZING
    std::vector<std::pair<UINT, SIZE>> sizes; // WM_SIZE kind and client size
    POINT min_track{};                        // 0: the defaults
    POINT max_track{};
    int snap = 0; // WM_SIZING rounds the width down to a multiple of this
};

SizingLog& sizing_log() {
    static SizingLog log;
    return log;
}

LRESULT CALLBACK sizing_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    SizingLog& log = sizing_log();
    switch (message) {
    case WM_ENTERSIZEMOVE:
    case WM_EXITSIZEMOVE:
        log.messages.push_back(message);
        break;
    case WM_SIZING: {
        log.messages.push_back(message);
        log.sizing_edges.push_back(static_cast<UINT>(wparam));
        auto* rect = reinterpret_cast<RECT*>(lparam);
        if (log.snap > 0) {
            const LONG width = (rect->right - rect->left) / log.snap * log.snap;
            if (wparam == WMSZ_LEFT || wparam == WMSZ_TOPLEFT || wparam == WMSZ_BOTTOMLEFT)
                rect->left = rect->right - width;
            else
                rect->right = rect->left + width;
        }
        return TRUE;
    }
    case WM_SIZE:
        log.messages.push_back(message);
        log.sizes.emplace_back(static_cast<UINT>(wparam), SIZE{LOWORD(lparam), HIWORD(lparam)});
        break;
    case WM_GETMINMAXINFO: {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
        if (log.min_track.x > 0)
            limits->ptMinTrackSize = log.min_track;
        if (log.max_track.x > 0)
            limits->ptMaxTrackSize = log.max_track;
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

constexpr char kSizingClass[] = "FrameSizingWindow";

class Sizing : public FramedWindow {
protected:
    // The sizing frame is 4 pixels, the caption 19.
    static constexpr int kFrame = 4;

    void SetUp() override {
        FramedWindow::SetUp();
        sizing_log() = SizingLog{};
        WNDCLASSA window_class{};
        if (!GetClassInfoA(nullptr, kSizingClass, &window_class)) {
            window_class.lpfnWndProc = sizing_procedure;
            window_class.lpszClassName = kSizingClass;
            window_class.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
            window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
            ASSERT_NE(RegisterClassA(&window_class), 0);
        }
    }
    void TearDown() override {
        PnHeadlessSetWorkArea(nullptr);
        FramedWindow::TearDown();
    }

    HWND open_sizable(DWORD style = WS_OVERLAPPEDWINDOW) {
        m_window = CreateWindowExA(0, kSizingClass, "Sizing test", style | WS_VISIBLE, kLeft, kTop, kWidth,
                                   kHeight, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(m_window, nullptr);
        SetActiveWindow(m_window);
        PnRunUntilIdle();
        sizing_log().messages.clear();
        sizing_log().sizes.clear();
        return m_window;
    }

    int hit(int x, int y) const {
        return static_cast<int>(SendMessageA(m_window, WM_NCHITTEST, 0, MAKELPARAM(kLeft + x, kTop + y)));
    }

    // Presses at a point of the window, moves by (dx, dy) in two steps and releases.
    void drag(POINT from, int dx, int dy) {
        PnHeadlessMouseDown(kLeft + from.x, kTop + from.y);
        PnHeadlessMouseMove(kLeft + from.x + dx / 2, kTop + from.y + dy / 2);
        PnHeadlessMouseMove(kLeft + from.x + dx, kTop + from.y + dy);
        PnHeadlessMouseUp(kLeft + from.x + dx, kTop + from.y + dy);
        PnRunUntilIdle();
    }
};

TEST_F(Sizing, TheBorderAnswersItsEdgesAndCornersWithTheirCursors) {
    open_sizable();
    struct Case {
        const char* name;
        int x, y;
        int hit;
        LPCSTR cursor;
    };
    const int right = kWidth - 1, bottom = kHeight - 1, middle_x = kWidth / 2, middle_y = kHeight / 2;
    const Case cases[] = {
        {"left edge", 1, middle_y, HTLEFT, IDC_SIZEWE},
        {"right edge", right, middle_y, HTRIGHT, IDC_SIZEWE},
        {"top edge, above the caption", middle_x, 1, HTTOP, IDC_SIZENS},
        {"bottom edge", middle_x, bottom - 2, HTBOTTOM, IDC_SIZENS},
        {"top-left corner", 0, 0, HTTOPLEFT, IDC_SIZENWSE},
        {"left edge near the top", 2, 20, HTTOPLEFT, IDC_SIZENWSE},
        {"top edge near the left", 20, 2, HTTOPLEFT, IDC_SIZENWSE},
        {"top-right corner", right, 0, HTTOPRIGHT, IDC_SIZENESW},
        {"bottom-left corner", 0, bottom, HTBOTTOMLEFT, IDC_SIZENESW},
        {"bottom edge near the right", right - 20, bottom, HTBOTTOMRIGHT, IDC_SIZENWSE},
        {"right edge near the bottom", right, bottom - 20, HTBOTTOMRIGHT, IDC_SIZENWSE},
        {"caption", middle_x, kFrame + 9, HTCAPTION, IDC_ARROW},
        {"client", middle_x, middle_y, HTCLIENT, IDC_ARROW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hit(c.x, c.y), c.hit);
        SetCursor(nullptr);
        PnHeadlessMouseMove(kLeft + c.x, kTop + c.y);
        PnRunUntilIdle();
        EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, c.cursor));
    }

    // Without a sizing border, or maximised, the border sizes nothing.
    ShowWindow(m_window, SW_MAXIMIZE);
    RECT rect = window_rect();
    EXPECT_EQ(SendMessageA(m_window, WM_NCHITTEST, 0, MAKELPARAM(rect.left + 1, rect.top + 100)), HTBORDER);
    ShowWindow(m_window, SW_RESTORE);
    SetWindowLongA(m_window, GWL_STYLE, (GetWindowLongA(m_window, GWL_STYLE) & ~WS_THICKFRAME) | WS_DLGFRAME);
    SetWindowPos(m_window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    EXPECT_EQ(hit(1, kHeight / 2), HTBORDER);
    EXPECT_EQ(hit(0, 0), HTBORDER);
}

TEST_F(Sizing, DraggingAnEdgeOrCornerSizesTheWindowWithTheOtherEdgesInPlace) {
    struct Case {
        const char* name;
        POINT grab; // in the window
        int dx, dy;
        RECT expected_change; // of left, top, right, bottom
        UINT wmsz;
    };
    const Case cases[] = {
        {"bottom-right corner", {kWidth - 2, kHeight - 2}, 60, 40, {0, 0, 60, 40}, WMSZ_BOTTOMRIGHT},
        {"left edge", {1, kHeight / 2}, -30, 25, {-30, 0, 0, 0}, WMSZ_LEFT},
        {"top edge", {kWidth / 2, 1}, 10, 20, {0, 20, 0, 0}, WMSZ_TOP},
        {"top-left corner", {0, 0}, 24, 16, {24, 16, 0, 0}, WMSZ_TOPLEFT},
        {"bottom-left corner", {0, kHeight - 1}, -8, -12, {-8, 0, 0, -12}, WMSZ_BOTTOMLEFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_sizable();
        const RECT before = window_rect();
        drag(c.grab, c.dx, c.dy);
        const RECT after = window_rect();
        EXPECT_EQ(after.left - before.left, c.expected_change.left);
        EXPECT_EQ(after.top - before.top, c.expected_change.top);
        EXPECT_EQ(after.right - before.right, c.expected_change.right);
        EXPECT_EQ(after.bottom - before.bottom, c.expected_change.bottom);

        // As the classic system sends them: one enter, a WM_SIZING then a
        // WM_SIZE for each step, one exit.
        const std::vector<UINT> expected{WM_ENTERSIZEMOVE, WM_SIZING, WM_SIZE,
                                         WM_SIZING,        WM_SIZE,   WM_EXITSIZEMOVE};
        EXPECT_EQ(sizing_log().messages, expected);
        for (UINT edges : sizing_log().sizing_edges)
            EXPECT_EQ(edges, c.wmsz);
        ASSERT_FALSE(sizing_log().sizes.empty());
        RECT client{};
        GetClientRect(m_window, &client);
        EXPECT_EQ(sizing_log().sizes.back().first, static_cast<UINT>(SIZE_RESTORED));
        EXPECT_EQ(sizing_log().sizes.back().second.cx, client.right);
        EXPECT_EQ(sizing_log().sizes.back().second.cy, client.bottom);
        DestroyWindow(m_window);
        sizing_log() = SizingLog{};
    }
}

TEST_F(Sizing, TheWindowsLimitsAndItsAnswerToSizingDecideTheSize) {
    sizing_log().min_track = POINT{200, 150};
    sizing_log().max_track = POINT{400, 260};
    open_sizable();
    // Far past the smallest size: the left edge stops where the width is the
    // minimum, and the right edge stays.
    drag(POINT{1, kHeight / 2}, 300, 0);
    RECT rect = window_rect();
    EXPECT_EQ(rect.right - rect.left, 200);
    EXPECT_EQ(rect.right, kLeft + kWidth);
    // Far past the largest, by the bottom-right corner (still at its old place).
    drag(POINT{kWidth - 2, kHeight - 2}, 500, 500);
    rect = window_rect();
    EXPECT_EQ(rect.right - rect.left, 400);
    EXPECT_EQ(rect.bottom - rect.top, 260);

    // The window rounds its width in WM_SIZING: that is the width it gets.
    sizing_log().snap = 50;
    const RECT before = window_rect();
    drag(POINT{before.right - kLeft - 2, 100}, -77, 0);
    rect = window_rect();
    EXPECT_EQ(rect.right - rect.left, 300);
    EXPECT_EQ(rect.left, before.left);

    // Its own calls keep to the limits too, and so does the desktop's resize.
    SetWindowPos(m_window, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER);
    rect = window_rect();
    EXPECT_EQ(rect.right - rect.left, 200);
    EXPECT_EQ(rect.bottom - rect.top, 150);
    SIZE minimum{}, maximum{};
    ASSERT_TRUE(PnHeadlessSizeLimits(m_window, &minimum, &maximum));
    EXPECT_EQ(minimum.cx, 200);
    EXPECT_EQ(minimum.cy, 150);
    EXPECT_EQ(maximum.cx, 400);
    EXPECT_EQ(maximum.cy, 260);
}

// Where the desktop alone places windows it keeps the top-left corner when a
// window changes its size: the edges that can go are the right and the bottom.
TEST_F(Sizing, SizeFromTheSystemMenuByTheKeyboard) {
    struct Case {
        const char* name;
        BOOL desktop_places;
        std::vector<UINT> keys;
        RECT expected_change;
    };
    const Case cases[] = {
        // The first arrow picks the edge it points to; the next ones move it.
        {"right edge out, bottom edge in, Return",
         FALSE,
         {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN, VK_UP, VK_RETURN},
         {0, 0, 16, -8}},
        {"left edge out", FALSE, {VK_LEFT, VK_LEFT, VK_RETURN}, {-8, 0, 0, 0}},
        {"top edge out", FALSE, {VK_UP, VK_UP, VK_RETURN}, {0, -8, 0, 0}},
        {"Esc puts it back", FALSE, {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN, VK_ESCAPE}, {0, 0, 0, 0}},
        {"the desktop places: left picks the right edge", TRUE, {VK_LEFT, VK_LEFT, VK_RETURN}, {0, 0, -8, 0}},
        {"the desktop places: up picks the bottom edge", TRUE, {VK_UP, VK_UP, VK_RETURN}, {0, 0, 0, -8}},
        {"the desktop places: right and down as anywhere",
         TRUE,
         {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN},
         {0, 0, 8, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PnHeadlessDesktopPlacesWindows(c.desktop_places));
        struct Back {
            ~Back() { PnHeadlessDesktopPlacesWindows(FALSE); }
        } back;
        open_sizable();
        const RECT before = window_rect();
        InputScript script(test::letter_then_keys("s", c.keys));
        test::press_with_alt(VK_SPACE);
        PnRunUntilIdle();
        const RECT after = window_rect();
        EXPECT_EQ(after.left - before.left, c.expected_change.left);
        EXPECT_EQ(after.top - before.top, c.expected_change.top);
        EXPECT_EQ(after.right - before.right, c.expected_change.right);
        EXPECT_EQ(after.bottom - before.bottom, c.expected_change.bottom);
        ASSERT_FALSE(sizing_log().messages.empty());
        EXPECT_EQ(sizing_log().messages.front(), static_cast<UINT>(WM_ENTERSIZEMOVE));
        EXPECT_EQ(sizing_log().messages.back(), static_cast<UINT>(WM_EXITSIZEMOVE));
        DestroyWindow(m_window);
        sizing_log() = SizingLog{};
    }
}

TEST_F(Sizing, TheDesktopResizesASizableWindowAndLeavesAFixedOneAlone) {
    open_sizable();
    SIZE minimum{}, maximum{};
    ASSERT_TRUE(PnHeadlessSizeLimits(m_window, &minimum, &maximum));
    EXPECT_EQ(minimum.cx, GetSystemMetrics(SM_CXMINTRACK));
    EXPECT_EQ(maximum.cx, GetSystemMetrics(SM_CXMAXTRACK));

    ASSERT_TRUE(PnHeadlessDesktopResize(m_window, 150, 120, 500, 300));
    PnRunUntilIdle();
    RECT rect = window_rect();
    EXPECT_EQ(rect.left, 150);
    EXPECT_EQ(rect.top, 120);
    EXPECT_EQ(rect.right - rect.left, 500);
    EXPECT_EQ(rect.bottom - rect.top, 300);
    ASSERT_FALSE(sizing_log().sizes.empty());
    EXPECT_EQ(sizing_log().sizes.back().second.cx, 500 - 2 * kFrame);
    ASSERT_TRUE(PnHeadlessSizeLimits(m_window, &minimum, &maximum));

    // A dialog of fixed size tells the desktop so, and keeps its size.
    DestroyWindow(m_window);
    open(); // the fixture's modal-frame window
    ASSERT_TRUE(PnHeadlessSizeLimits(m_window, &minimum, &maximum));
    EXPECT_EQ(minimum.cx, kWidth);
    EXPECT_EQ(maximum.cx, kWidth);
    EXPECT_EQ(minimum.cy, kHeight);
    EXPECT_EQ(maximum.cy, kHeight);
    ASSERT_TRUE(PnHeadlessDesktopResize(m_window, kLeft, kTop, 500, 300));
    PnRunUntilIdle();
    rect = window_rect();
    EXPECT_EQ(rect.right - rect.left, kWidth);
    EXPECT_EQ(rect.bottom - rect.top, kHeight);
}

} // namespace
