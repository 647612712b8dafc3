// Handlers that pull the ground from under the call that sent them their
// message: a window destroyed or resized in the middle of its own creation,
// placement or paint, and a procedure that sends itself messages without end.
// Each call must come back with a plain result and leave nothing behind (the
// sanitizer build watches for the rest).
#include "window_test_support.h"

namespace {

using namespace test;

// Each row names a message during which DestroyInsideTest destroys the child, and whether that
// message arrives while the child is still being created or from the placement and paint calls
// made later. The other tests cover a paint that shrinks and then destroys its window, unbounded
// recursion, an owner turned into a child, and the screen's device context. Where drawing is
// involved, PnLiveDrawingObjects is compared before and after, because a context has to be
// released even if its window is gone.
struct DestroyCase {
    const char* name;
    UINT message;
    bool during_creation;
};

// GoogleTest finds this function by argument-dependent lookup and prints the row's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const DestroyCase& c, std::ostream* out) {
    *out << c.name;
}

class DestroyInsideTest : public WindowTest, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyInsideTest, CallComesBackCleanly) {
    const DestroyCase c = GetParam();
    const HWND parent = top_level(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    bool armed = c.during_creation;
    handler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT&) {
        if (armed && hwnd != parent && message == c.message) {
            // Disarmed before the call, because DestroyWindow sends messages that come back into
            // this handler. The handler then returns false, so the interrupted message goes on to
            // its normal handling with its window already destroyed.
            armed = false;
            DestroyWindow(hwnd);
        }
        return false;
    };
    const HWND child = make_window(WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, parent, 1);
    if (c.during_creation) {
        EXPECT_EQ(child, nullptr) << "a window destroyed while being made is not handed out";
        return;
    }
    ASSERT_TRUE(child);
    armed = true;
    // The later rows share one run of calls. The row's message fires in one of them, for instance
    // WM_MOVE here as the child goes from 0,0 to 5,5, and the calls after it must cope with a dead
    // handle.
    SetWindowPos(child, nullptr, 5, 5, 30, 30, SWP_NOZORDER);
    InvalidateRect(child, nullptr, TRUE);
    // With TRUE this can send WM_ERASEBKGND outside a paint. The area is then invalidated again,
    // so that UpdateWindow has something to erase and paint.
    GetUpdateRect(child, nullptr, TRUE);
    InvalidateRect(child, nullptr, TRUE);
    UpdateWindow(child);
    PnRunUntilIdle();
    EXPECT_FALSE(IsWindow(child));
}

// The generator at the end turns each name into part of a test name, so names must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Messages, DestroyInsideTest,
    ::testing::Values(DestroyCase{"nccreate", WM_NCCREATE, true}, DestroyCase{"create", WM_CREATE, true},
                      DestroyCase{"size_at_creation", WM_SIZE, true},
                      DestroyCase{"changing", WM_WINDOWPOSCHANGING, false},
                      DestroyCase{"calcsize", WM_NCCALCSIZE, false}, DestroyCase{"move", WM_MOVE, false},
                      DestroyCase{"paint", WM_PAINT, false}, DestroyCase{"erase", WM_ERASEBKGND, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, PaintThatShrinksItsWindowKeepsDrawingInsideTheNewPixels) {
    const HWND top = top_level(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    PnRunUntilIdle();
    const size_t objects_before = PnLiveDrawingObjects();
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    handler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (hwnd != top || message != WM_PAINT)
            return false;
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        // Shrinks the window from 300x200 to 3x2 while a context begun for the larger size is
        // open. The fill that follows still asks for 300x200 and must stay within the new pixels.
        SetWindowPos(hwnd, nullptr, 0, 0, 3, 2, SWP_NOMOVE | SWP_NOZORDER);
        const RECT all{0, 0, 300, 200};
        FillRect(dc, &all, brush);
        DestroyWindow(hwnd);
        // Draws through the context after its window has been destroyed. EndPaint must still
        // release that context, or the object count at the end would not match.
        FillRect(dc, &all, brush);
        EndPaint(hwnd, &paint);
        result = 0;
        return true;
    };
    InvalidateRect(top, nullptr, FALSE);
    PnRunUntilIdle();
    EXPECT_FALSE(IsWindow(top));
    DeleteObject(brush);
    EXPECT_EQ(PnLiveDrawingObjects(), objects_before);
}

TEST_F(WindowTest, EndlessSelfSendingIsCutOff) {
    const HWND hwnd = top_level(WS_POPUP, 0, 0, 10, 10);
    int depth = 0;
    handler() = [&](HWND target, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != WM_USER)
            return false;
        ++depth;
        // Each level adds one to what the level below returned, and the refused send returns 0. If
        // the third nested send were refused, the results would be 1, 2 and 3, equal to the three
        // handler calls counted in depth.
        result = SendMessageA(target, WM_USER, 0, 0) + 1;
        return true;
    };
    const LRESULT result = SendMessageA(hwnd, WM_USER, 0, 0);
    // Sets a lower bound without fixing the limit itself: nesting of ordinary depth has to keep
    // working.
    EXPECT_GT(depth, 100);
    EXPECT_EQ(result, depth) << "the innermost send was refused with 0";
}

TEST_F(WindowTest, OwnerThatBecameAChildStillTakesItsOwnedWindowsAlong) {
    const HWND host = top_level(WS_POPUP, 0, 0, 100, 100);
    const HWND owner = top_level(WS_POPUP, 0, 0, 50, 50);
    const HWND owned = make_window(WS_POPUP, 0, 0, 10, 10, owner);
    ASSERT_EQ(GetWindow(owned, GW_OWNER), owner);
    // Ownership was set up while this window was a pop-up. Changing its style and parent must not
    // lose that link, or the owned window would outlive its owner.
    SetWindowLongA(owner, GWL_STYLE, WS_CHILD);
    SetParent(owner, host);
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(owned));
    EXPECT_EQ(GetWindow(host, GW_CHILD), nullptr);
}

TEST_F(WindowTest, ScreenContextAnswersScreenQuestionsAndDrawsNowhere) {
    const size_t objects_before = PnLiveDrawingObjects();
    HDC screen = GetDC(nullptr);
    ASSERT_TRUE(screen);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    RECT clip;
    // An empty clip means that drawing through this context reaches no pixels, although it still
    // answers questions such as its resolution.
    EXPECT_EQ(GetClipBox(screen, &clip), NULLREGION);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0) << "released once";
    EXPECT_EQ(PnLiveDrawingObjects(), objects_before);
}

} // namespace
