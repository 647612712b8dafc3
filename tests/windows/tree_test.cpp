// The window tree: creation order, relations, destruction and stale handles.
#include "window_test_support.h"

namespace {

using namespace test;

// Builds small window trees and checks them through the public calls: the messages of creation and
// destruction, the links between parents, siblings and owners, window text and extra values, and
// class registration. Where order matters, the tests compare whole sequences taken from the
// message log or gathered by this callback. It appends each handle to the vector whose address
// arrives in value, so that vector must outlive the enumeration, and it returns TRUE to keep the
// walk going.
BOOL CALLBACK collect(HWND hwnd, LPARAM value) {
    reinterpret_cast<std::vector<HWND>*>(value)->push_back(hwnd);
    return TRUE;
}

TEST_F(WindowTest, CreationSendsTheCreateSequenceAndSetsRelations) {
    const HWND top = top_level(WS_POPUP, 10, 20, 200, 100);
    ASSERT_TRUE(top);
    // messages_of picks the listed messages out of the log, so others in between do not matter,
    // but the order and number of these five do.
    EXPECT_EQ(messages_of(top, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}),
              (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
    const HWND child = make_window(WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, top, 101);
    const HWND second = make_window(WS_CHILD | WS_VISIBLE, 5, 30, 50, 20, top, 102);
    EXPECT_EQ(GetParent(child), top);
    EXPECT_EQ(GetDlgItem(top, 102), second);
    EXPECT_EQ(GetDlgCtrlID(child), 101);
    EXPECT_TRUE(IsChild(top, child));
    EXPECT_FALSE(IsChild(child, top));
    // Children keep the order they were made in.
    EXPECT_EQ(GetWindow(top, GW_CHILD), child);
    EXPECT_EQ(GetWindow(child, GW_HWNDNEXT), second);
    EXPECT_EQ(GetParent(top), nullptr);

    // A pop-up's parent is its owner.
    const HWND popup = make_window(WS_POPUP, 0, 0, 10, 10, child);
    // The pop-up was made with the child as its parent, yet its owner is the child's top-level
    // window: a child window cannot own, so ownership moves up to top.
    EXPECT_EQ(GetWindow(popup, GW_OWNER), top);
    EXPECT_EQ(GetParent(popup), top);
    DestroyWindow(top);
    EXPECT_FALSE(IsWindow(popup)) << "owned windows go with their owner";
}

TEST_F(WindowTest, EnumChildWindowsReportsEveryDescendantWhileTheCallbackMovesThem) {
    const HWND top = top_level(WS_POPUP, 0, 0, 300, 300);
    const HWND a = make_window(WS_CHILD, 0, 0, 100, 100, top, 1);
    const HWND a1 = make_window(WS_CHILD, 0, 0, 50, 50, a, 11);
    const HWND a1x = make_window(WS_CHILD, 0, 0, 10, 10, a1, 111);
    const HWND b = make_window(WS_CHILD, 100, 0, 100, 100, top, 2);
    std::vector<HWND> seen;
    EnumChildWindows(top, collect, reinterpret_cast<LPARAM>(&seen));
    // The walk is depth first: a and everything below it come before its sibling b.
    EXPECT_EQ(seen, (std::vector<HWND>{a, a1, a1x, b}));

    // A callback that moves windows, and one that stops the walk.
    struct Walk {
        // State shared with the callback through its LPARAM. Every call moves its window to the
        // bottom of its siblings, which would upset a walk that followed the live sibling links.
        int calls = 0;
    } walk;
    EnumChildWindows(
        top,
        [](HWND hwnd, LPARAM value) -> BOOL {
            auto* state = reinterpret_cast<Walk*>(value);
            ++state->calls;
            SetWindowPos(hwnd, HWND_BOTTOM, 1, 1, 0, 0, SWP_NOSIZE);
            // Returning FALSE ends the walk: calls 1 and 2 are below 3 and go on, the third stops
            // it, so the fourth descendant is not visited.
            return state->calls < 3;
        },
        reinterpret_cast<LPARAM>(&walk));
    EXPECT_EQ(walk.calls, 3);
}

TEST_F(WindowTest, DestructionGoesTopDownThenBottomUpAndLeavesStaleHandles) {
    const HWND top = top_level(WS_POPUP, 0, 0, 100, 100);
    const HWND child = make_window(WS_CHILD, 0, 0, 10, 10, top);
    const HWND grandchild = make_window(WS_CHILD, 0, 0, 5, 5, child);
    // Drops the creation messages, so the log holds only what comes after this point.
    log().clear();
    ASSERT_TRUE(DestroyWindow(top));
    std::vector<std::pair<HWND, UINT>> order;
    for (const Logged& entry : log())
        if (entry.message == WM_DESTROY || entry.message == WM_NCDESTROY)
            order.emplace_back(entry.hwnd, entry.message);
    // WM_DESTROY reaches a parent while its children still exist, and WM_NCDESTROY reaches it
    // after they are gone. Code that cleans up in either message depends on this order.
    EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{{top, WM_DESTROY},
                                                         {child, WM_DESTROY},
                                                         {grandchild, WM_DESTROY},
                                                         {grandchild, WM_NCDESTROY},
                                                         {child, WM_NCDESTROY},
                                                         {top, WM_NCDESTROY}}));

    // Every handle of the tree is refused now, as is one never given out.
    const HWND made_up = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x12345678));
    for (HWND stale : {top, child, grandchild, made_up, static_cast<HWND>(nullptr)}) {
        // Known values in the rectangle make a write by the refused call visible: left must still
        // be 1.
        RECT rect{1, 2, 3, 4};
        EXPECT_FALSE(IsWindow(stale));
        EXPECT_FALSE(GetWindowRect(stale, &rect));
        EXPECT_EQ(rect.left, 1) << "a refused call leaves its output alone";
        EXPECT_FALSE(SetWindowTextA(stale, "x"));
        EXPECT_EQ(SendMessageA(stale, WM_GETTEXTLENGTH, 0, 0), 0);
        // Posting to a null window is valid in Win32 and goes to the thread's own queue, so the
        // result is held to FALSE only for the handles that are not null.
        EXPECT_FALSE(PostMessageA(stale, WM_USER, 0, 0) && stale);
        EXPECT_FALSE(DestroyWindow(stale));
        EXPECT_FALSE(SetWindowPos(stale, nullptr, 0, 0, 1, 1, 0));
        EXPECT_EQ(GetParent(stale), nullptr);
    }
    // A child made for a stale parent is refused too.
    EXPECT_EQ(make_window(WS_CHILD, 0, 0, 1, 1, child), nullptr);
}

TEST_F(WindowTest, TextAndLongValuesGoThroughTheWindow) {
    const HWND top = top_level(WS_POPUP, 0, 0, 100, 100);
    ASSERT_TRUE(SetWindowTextA(top, "Banner"));
    // Room for three characters and the terminator: "Banner" is cut to "Ban" and 3 is returned,
    // while the length asked for below is still the full 6.
    char buffer[4];
    EXPECT_EQ(GetWindowTextA(top, buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "Ban");
    EXPECT_EQ(GetWindowTextLengthA(top), 6);
    // Setting and reading the text both pass through the window procedure as messages, so a
    // control can answer with text of its own.
    EXPECT_EQ(messages_of(top, {WM_SETTEXT, WM_GETTEXT}), (std::vector<UINT>{WM_SETTEXT, WM_GETTEXT}));

    EXPECT_EQ(GetWindowLongPtrA(top, GWLP_USERDATA), 0);
    SetWindowLongPtrA(top, GWLP_USERDATA, 77);
    EXPECT_EQ(GetWindowLongPtrA(top, GWLP_USERDATA), 77);
    // WS_POPUP is the top bit, which makes the style negative as a LONG, so both sides are
    // compared as DWORD.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(top, GWL_STYLE)) & WS_POPUP, static_cast<DWORD>(WS_POPUP));
    // Extra bytes exist only as far as the class reserved them.
    EXPECT_EQ(SetWindowLongPtrA(top, 0, 5), 0);
    EXPECT_EQ(GetWindowLongPtrA(top, 0), 0);
}

TEST_F(WindowTest, ClassesBelongToTheirInstance) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = test_instance();
    wc.lpszClassName = "PnScopedClass";
    // Reserves one pointer-sized slot, which makes index 0 valid for the SetWindowLongPtrA call
    // further down.
    wc.cbWndExtra = sizeof(LONG_PTR);
    ASSERT_NE(RegisterClassA(&wc), 0);
    EXPECT_EQ(RegisterClassA(&wc), 0) << "a name is registered once per instance";
    WNDCLASSA found{};
    EXPECT_TRUE(GetClassInfoA(test_instance(), "pnscopedclass", &found)) << "names ignore case";
    EXPECT_EQ(found.cbWndExtra, static_cast<int>(sizeof(LONG_PTR)));
    // The class was registered for test_instance(), so a lookup with a null instance does not find
    // it, and creating a window with a null instance fails in the same way.
    EXPECT_FALSE(GetClassInfoA(nullptr, "PnScopedClass", &found));
    EXPECT_EQ(
        CreateWindowExA(0, "PnScopedClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
        nullptr);

    const HWND hwnd = CreateWindowExA(0, "PnScopedClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                      test_instance(), nullptr);
    ASSERT_TRUE(hwnd);
    SetWindowLongPtrA(hwnd, 0, 1234);
    EXPECT_EQ(GetWindowLongPtrA(hwnd, 0), 1234);
    // The class stays registered after this refusal. The window has to be destroyed first, and
    // then the same call succeeds.
    EXPECT_FALSE(UnregisterClassA("PnScopedClass", test_instance())) << "not while a window of it exists";
    DestroyWindow(hwnd);
    EXPECT_TRUE(UnregisterClassA("PnScopedClass", test_instance()));
}

} // namespace
