// Painting on the headless screen: update areas, erasing, the order of parent and
// children, and the clip of a paint's device context, read back as pixels.
#include "window_test_support.h"

#include <functional>

#include <platform/headless.h>

#include "picture.h"

namespace {

using namespace test;

// Marks areas of windows as needing paint, runs the pending work and compares single pixels of the
// captured window with the colour expected there. PnRunUntilIdle() is what gets the paint messages
// delivered, so an update area can be inspected before it and pixels after it. Tests that draw for
// themselves install a handler() whose lambda holds brushes by reference; they clear the handler,
// destroy the window and then delete the brushes, in that order, so that no late paint uses a
// deleted brush.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A class whose background is a system colour (index + 1), as dialogs' is.
const char* face_class() {
    // The one added keeps colour index 0 apart from a null brush. The value is no real brush, so
    // nothing has to be deleted.
    return register_class("PnPaintFace", 0,
                          reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1)));
}
const char* white_class() {
    return register_class("PnPaintWhite", 0,
                          reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1)));
}

TEST_F(WindowTest, ParentErasesAndPaintsBeforeItsChildren) {
    const HWND top = top_level(WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, 0, face_class());
    const HWND child = make_window(WS_CHILD | WS_VISIBLE, 10, 10, 20, 10, top, 1, 0, white_class());
    PnRunUntilIdle();
    std::vector<std::pair<HWND, UINT>> order;
    // messages_of() looks at one window at a time, so the log is walked directly to see how the
    // two windows' messages interleave.
    for (const Logged& entry : log())
        if (entry.message == WM_ERASEBKGND || entry.message == WM_PAINT)
            order.emplace_back(entry.hwnd, entry.message);
    // The erase request comes from inside BeginPaint, during the paint message.
    EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{
                         {top, WM_PAINT}, {top, WM_ERASEBKGND}, {child, WM_PAINT}, {child, WM_ERASEBKGND}}));
    const test::Picture pixels = capture_window(top);
    ASSERT_EQ(pixels.width, 60);
    EXPECT_EQ(pixel(pixels, 0, 0), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(pixel(pixels, 10, 10), GetSysColor(COLOR_WINDOW));
    // The child starts at 10,10 and is 20 by 10, so its last pixel is 29,19.
    EXPECT_EQ(pixel(pixels, 29, 19), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(pixel(pixels, 30, 19), GetSysColor(COLOR_BTNFACE)) << "right edge of the child is exclusive";

    // Repainting the parent alone repaints the child after it, over it.
    log().clear();
    InvalidateRect(top, nullptr, TRUE);
    PnRunUntilIdle();
    // The child was not invalidated itself. The parent's erase covers the child's area, so the
    // child has to paint again or it would vanish.
    EXPECT_EQ(messages_of(child, {WM_PAINT}).size(), 1u);
    EXPECT_EQ(pixel(capture_window(top), 15, 15), GetSysColor(COLOR_WINDOW));
}

TEST_F(WindowTest, InvalidateWithoutEraseSendsNoEraseMessage) {
    const HWND top = top_level(WS_POPUP | WS_VISIBLE, 0, 0, 30, 30, 0, face_class());
    PnRunUntilIdle();
    // Lives outside the handler so that the results of the last BeginPaint can be checked after
    // the loop has run.
    PAINTSTRUCT seen{};
    handler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != WM_PAINT)
            return false;
        // A pending erase sends WM_ERASEBKGND from in here. The handler leaves that message to the
        // default, which fills with the class brush, so fErase comes back FALSE in both cases:
        // either no erase was asked for, or it has been done.
        BeginPaint(hwnd, &seen);
        EndPaint(hwnd, &seen);
        result = 0;
        return true;
    };
    struct Case {
        BOOL erase;
        size_t erase_messages;
        BOOL f_erase;
    };
    for (const Case c : {Case{FALSE, 0, FALSE}, Case{TRUE, 1, FALSE}}) {
        log().clear();
        const RECT area{5, 5, 10, 10};
        InvalidateRect(top, &area, c.erase);
        RECT update;
        // The last FALSE asks for no erase, and the query leaves the update area in place for the
        // paint that follows.
        EXPECT_TRUE(GetUpdateRect(top, &update, FALSE));
        EXPECT_EQ(update.left, 5);
        PnRunUntilIdle();
        EXPECT_EQ(messages_of(top, {WM_ERASEBKGND}).size(), c.erase_messages) << "erase " << c.erase;
        EXPECT_EQ(seen.fErase, c.f_erase) << "the class brush erased it";
        EXPECT_EQ(seen.rcPaint.left, 5);
        EXPECT_EQ(seen.rcPaint.right, 10);
        // BeginPaint has emptied the update area. Without that the window would go on being asked
        // to paint.
        EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));
    }
}

TEST_F(WindowTest, PaintDrawsOnlyInTheUpdateAreaAndInsideItsParent) {
    const HWND top = top_level(WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, 0, face_class());
    // A child that reaches past its parent's right edge.
    const HWND child =
        make_window(WS_CHILD | WS_VISIBLE, 30, 0, 30, 10, top, 1, 0, register_class("PnPaintPlain"));
    PnRunUntilIdle();
    // Counted before the brushes are made, so the final count matches only if brushes and paint
    // contexts are all gone.
    const size_t objects_before = PnLiveDrawingObjects();
    HBRUSH red = CreateSolidBrush(kRed);
    HBRUSH blue = CreateSolidBrush(kBlue);
    handler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != WM_PAINT)
            return false;
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        // Reaches far beyond both windows on every side, so the clip of the device context alone
        // decides which pixels change.
        const RECT everything{-100, -100, 100, 100};
        FillRect(dc, &everything, hwnd == top ? red : blue);
        EndPaint(hwnd, &paint);
        result = 0;
        return true;
    };
    // Right and bottom are exclusive: x 2 to 5 and y 20 to 23 turn red, while column 6 keeps its
    // old colour.
    const RECT area{2, 20, 6, 24};
    InvalidateRect(top, &area, FALSE);
    InvalidateRect(child, nullptr, FALSE);
    PnRunUntilIdle();
    const test::Picture pixels = capture_window(top);
    EXPECT_EQ(pixel(pixels, 2, 20), kRed);
    EXPECT_EQ(pixel(pixels, 5, 23), kRed);
    EXPECT_EQ(pixel(pixels, 6, 23), GetSysColor(COLOR_BTNFACE)) << "outside the update area";
    EXPECT_EQ(pixel(pixels, 1, 20), GetSysColor(COLOR_BTNFACE));
    // The child runs from x 30 to 59, but its parent ends at 39, so this is the last column of it
    // that can show.
    EXPECT_EQ(pixel(pixels, 39, 5), kBlue);
    EXPECT_EQ(pixel(pixels, 30, 9), kBlue);
    EXPECT_EQ(pixel(pixels, 30, 10), GetSysColor(COLOR_BTNFACE)) << "below the child";
    handler() = nullptr;
    DestroyWindow(top);
    DeleteObject(red);
    DeleteObject(blue);
    EXPECT_EQ(PnLiveDrawingObjects(), objects_before) << "every paint context was released";
}

TEST_F(WindowTest, AGrandchildDrawsOnlyInsideItsParentAndGrandparent) {
    // Top-level 80 by 60; its child at 10,10, 30 by 20; the grandchild at 20,10
    // of the child, 40 by 30: past the child's right and bottom edges, inside
    // the top-level window. Only its part inside the child may ever show.
    const HWND top = top_level(WS_POPUP | WS_VISIBLE, 0, 0, 80, 60, 0, face_class());
    // In top-level coordinates the child covers 10,10 to 39,29 and the grandchild 30,20 to 69,49.
    // They share 30,20 to 39,29, the one area that may take the grandchild's colour.
    const HWND child = make_window(WS_CHILD | WS_VISIBLE, 10, 10, 30, 20, top, 1, 0, white_class());
    const HWND grandchild =
        make_window(WS_CHILD | WS_VISIBLE, 20, 10, 40, 30, child, 2, 0,
                    register_class("PnPaintGrandchild", 0,
                                   reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_HIGHLIGHT + 1))));
    PnRunUntilIdle();
    HBRUSH red = CreateSolidBrush(kRed);
    const RECT everything{-100, -100, 100, 100};
    // One way of drawing into the grandchild and the colour it should leave. The three colours
    // differ, so pixels left from the way before cannot pass for the next.
    struct Way {
        const char* name;
        COLORREF colour;
        std::function<void()> draw;
    };
    const Way ways[] = {
        {"erased with its class brush", GetSysColor(COLOR_HIGHLIGHT),
         [&] {
             InvalidateRect(grandchild, nullptr, TRUE);
             PnRunUntilIdle();
         }},
        {"filled in its paint", kRed,
         [&] {
             // The top window and the child fall through to default painting, so their colours
             // around the grandchild stay as they were.
             handler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT& result) {
                 if (message != WM_PAINT || hwnd != grandchild)
                     return false;
                 PAINTSTRUCT paint;
                 HDC dc = BeginPaint(hwnd, &paint);
                 FillRect(dc, &everything, red);
                 EndPaint(hwnd, &paint);
                 result = 0;
                 return true;
             };
             // No erase is asked for, so the red can come only from the fill in the handler.
             InvalidateRect(grandchild, nullptr, FALSE);
             PnRunUntilIdle();
             // Cleared before the next way, which draws without a paint message and must not be
             // helped by this handler.
             handler() = nullptr;
         }},
        {"filled through GetDC", kBlue,
         [&] {
             HBRUSH blue = CreateSolidBrush(kBlue);
             // Draws at once, outside any paint message, so no run of the loop is needed, yet the
             // clip to the ancestors has to hold all the same.
             HDC dc = GetDC(grandchild);
             FillRect(dc, &everything, blue);
             ReleaseDC(grandchild, dc);
             DeleteObject(blue);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.draw();
        const test::Picture pixels = capture_window(top);
        EXPECT_EQ(pixel(pixels, 30, 20), way.colour) << "the grandchild's corner";
        EXPECT_EQ(pixel(pixels, 39, 29), way.colour) << "the child's last pixel";
        EXPECT_EQ(pixel(pixels, 40, 25), GetSysColor(COLOR_BTNFACE)) << "right of the child";
        EXPECT_EQ(pixel(pixels, 35, 30), GetSysColor(COLOR_BTNFACE)) << "below the child";
        EXPECT_EQ(pixel(pixels, 59, 49), GetSysColor(COLOR_BTNFACE)) << "the grandchild's far corner";
    }
    DestroyWindow(top);
    DeleteObject(red);
}

TEST_F(WindowTest, SizeChangeRepaintsTheWholeWindowOnlyForRedrawClasses) {
    struct Case {
        UINT class_style;
        LONG expected_left;
    };
    // Growing from 100 to 150 wide exposes the strip from 100 to 150. A class without redraw
    // styles repaints just that, the other everything from 0.
    for (const Case c : {Case{0, 100}, Case{CS_HREDRAW | CS_VREDRAW, 0}}) {
        // The style belongs to the registered class, so each case needs a class name of its own.
        const std::string name = "PnRedraw" + std::to_string(c.class_style);
        const HWND top =
            top_level(WS_POPUP | WS_VISIBLE, 0, 0, 100, 50, 0, register_class(name.c_str(), c.class_style));
        // Uses up the first paint, so the update area read below comes from the size change alone.
        PnRunUntilIdle();
        SetWindowPos(top, nullptr, 0, 0, 150, 50, SWP_NOMOVE | SWP_NOZORDER);
        RECT update{};
        EXPECT_TRUE(GetUpdateRect(top, &update, FALSE));
        EXPECT_EQ(update.left, c.expected_left) << "class style " << c.class_style;
        EXPECT_EQ(update.right, 150);
        DestroyWindow(top);
    }
}

TEST_F(WindowTest, FrameIsDrawnAroundTheClientArea) {
    // A border of one pixel puts the frame at 0,0 and 29,19 and the first client pixel at 1,1.
    const HWND top = top_level(WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0, 30, 20, 0, white_class());
    PnRunUntilIdle();
    const test::Picture pixels = capture_window(top);
    EXPECT_EQ(pixel(pixels, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(pixel(pixels, 29, 19), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(pixel(pixels, 1, 1), GetSysColor(COLOR_WINDOW));
}

} // namespace

namespace {

// A frame drawn around siblings that lie inside it, as a group box is: siblings
// paint topmost first, so the ones inside stay visible over it.
TEST_F(WindowTest, OverlappingSiblingsPaintTopmostFirst) {
    const HWND top = top_level(WS_POPUP | WS_VISIBLE, 0, 0, 60, 60, 0, face_class());
    // Registered without a background brush, so its red can come only from the handler's answer to
    // the erase message.
    const HWND group =
        make_window(WS_CHILD | WS_VISIBLE, 0, 0, 60, 60, top, 1, 0, register_class("PnPaintRed", 0, nullptr));
    const HWND inside = make_window(WS_CHILD | WS_VISIBLE, 20, 20, 10, 10, top, 2, 0, white_class());
    HBRUSH red = CreateSolidBrush(kRed);
    // WM_ERASEBKGND passes the device context in wParam, and a result of 1 says that the
    // background has been erased.
    handler() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        if (hwnd != group || message != WM_ERASEBKGND)
            return false;
        RECT all{0, 0, 60, 60};
        FillRect(reinterpret_cast<HDC>(wParam), &all, red);
        result = 1;
        return true;
    };
    PnRunUntilIdle();
    // This point lies in both siblings. White means that the inner one painted after the group's
    // red fill.
    EXPECT_EQ(pixel(capture_window(top), 25, 25), GetSysColor(COLOR_WINDOW));
    // The inner one alone again: the frame above it is left alone.
    log().clear();
    InvalidateRect(inside, nullptr, TRUE);
    PnRunUntilIdle();
    // If the group were painted again here, its red would cover the inner window unless that one
    // were repainted too.
    EXPECT_TRUE(messages_of(group, {WM_PAINT}).empty());
    EXPECT_EQ(pixel(capture_window(top), 25, 25), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(pixel(capture_window(top), 5, 5), kRed);
    handler() = nullptr;
    DestroyWindow(top);
    DeleteObject(red);
}

} // namespace
