// Message loops: the posted queue, WM_QUIT, timers and a modal loop nested in
// another, driven by the headless screen's idle handler.
#include "window_test_support.h"

#include <platform/headless.h>

namespace {

using namespace test;

class LoopTest : public WindowTest {
protected:
    void TearDown() override {
        PnHeadlessSetIdleHandler(nullptr);
        WindowTest::TearDown();
    }
};

// Runs a loop until WM_QUIT and returns its exit code.
int run_loop(std::vector<UINT>* seen = nullptr) {
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        if (seen)
            seen->push_back(msg.message);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

TEST_F(LoopTest, PostedMessagesArriveInOrderThenQuit) {
    const HWND hwnd = top_level(WS_POPUP, 0, 0, 10, 10);
    PostMessageA(hwnd, WM_USER + 1, 0, 0);
    PostMessageA(hwnd, WM_USER + 2, 0, 0);
    PostQuitMessage(3);
    std::vector<UINT> seen;
    EXPECT_EQ(run_loop(&seen), 3);
    EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));

    MSG msg;
    PostMessageA(hwnd, WM_USER + 3, 0, 0);
    EXPECT_TRUE(PeekMessageA(&msg, hwnd, 0, 0, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessageA(&msg, hwnd, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(&msg, hwnd, WM_USER, WM_USER + 10, PM_REMOVE));
    // Messages for a window that goes are dropped with it.
    PostMessageA(hwnd, WM_USER + 4, 0, 0);
    DestroyWindow(hwnd);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_USER, WM_USER + 10, PM_REMOVE));
}

TEST_F(LoopTest, TimerFiresUntilKilled) {
    const HWND hwnd = top_level(WS_POPUP, 0, 0, 10, 10);
    int ticks = 0;
    handler() = [&](HWND target, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        if (target == hwnd && message == WM_TIMER && wParam == 42 && ++ticks == 3) {
            KillTimer(hwnd, 42);
            PostQuitMessage(0);
        }
        return false;
    };
    ASSERT_EQ(SetTimer(hwnd, 42, 10, nullptr), 42u);
    EXPECT_EQ(run_loop(), 0);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(KillTimer(hwnd, 42));
    EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x999)), 1, 10, nullptr), 0u);
}

TEST_F(LoopTest, NestedModalLoopRunsOnTheIdleHandlerAndReturnsToTheOuterOne) {
    const HWND hwnd = top_level(WS_POPUP, 0, 0, 10, 10);
    std::vector<std::string> events;
    int depth = 0;
    handler() = [&](HWND target, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (target != hwnd)
            return false;
        if (message == WM_USER) {
            // An inner loop, as a modal dialog runs one; it ends on its own message.
            ++depth;
            events.push_back("inner start");
            MSG msg;
            while (GetMessageA(&msg, nullptr, 0, 0)) {
                if (msg.message == WM_USER + 1 && msg.hwnd == hwnd) {
                    events.push_back("inner end");
                    break;
                }
                DispatchMessageA(&msg);
            }
            --depth;
            result = 0;
            return true;
        }
        return false;
    };
    int idle_calls = 0;
    PnHeadlessSetIdleHandler([&] {
        ++idle_calls;
        if (depth == 1)
            PostMessageA(hwnd, WM_USER + 1, 0, 0);
        else
            PostQuitMessage(5);
    });
    PostMessageA(hwnd, WM_USER, 0, 0);
    EXPECT_EQ(run_loop(), 5);
    EXPECT_EQ(events, (std::vector<std::string>{"inner start", "inner end"}));
    EXPECT_EQ(idle_calls, 2);
}

TEST_F(LoopTest, LoopWithNothingLeftToWaitForEnds) {
    // No idle handler, no timer: the headless screen will never have input.
    EXPECT_EQ(run_loop(), 0);
}

} // namespace
