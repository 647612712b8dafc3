/*
 * Runs the tester inside the test process and plays scripted steps against it, then counts what it
 * leaves alive. AfxWinMain blocks until the tester ends, so the driving happens in an idle handler
 * that the message loop calls when it would wait: one call checks the step before and injects the
 * next. The helpers look controls up anew through the framework's main window, so steps and checks
 * use them while the tester runs. Input goes in through the headless calls, and state is read back
 * through window messages and captured pixels.
 */
#include "tester_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace test {

namespace {

// How many waits of the message loop the runner allows for closing the tester
// after the last step before it gives up and takes the idle handler away (which
// makes every further wait report that no input will ever come).
constexpr int kEscapePresses = 5;
constexpr int kCloseRequests = 5;

size_t live_windows() {
    return PnLiveObjects(pn::ObjectKind::Window);
}

size_t live_menus() {
    return PnLiveObjects(pn::ObjectKind::Menu);
}

// The counts are unsigned: 3 now against 5 before would wrap to a huge number, so a drop reads as
// 0 left over.
size_t above(size_t now, size_t before) {
    return now > before ? now - before : 0;
}

} // namespace

void run_tester_application() {
    char program[] = "pennora";
    char* argv[] = {program, nullptr};
    AfxWinMain(1, argv);
    // The handler set by run_tester refers to that function's locals, so it has to be gone before
    // they are.
    PnHeadlessSetIdleHandler({});
    PnHeadlessDiscardInput();
    // Destroying the main window posted the quit message that ends a process's
    // message loop; this process runs the application again, so it goes.
    MSG message;
    // PeekMessage returns nonzero for WM_QUIT too, where GetMessage would return 0, so this loop
    // also takes the quit message out.
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

RunResult run_tester(const std::vector<Step>& steps) {
    // Earlier tests may have left objects alive in this process, so the result holds only the
    // growth over these counts.
    const size_t windows_before = live_windows();
    const size_t drawing_before = PnLiveDrawingObjects();
    const size_t menus_before = live_menus();

    RunResult result;
    // Index of the next step to play; while a check is pending, its step is the one at next - 1.
    size_t next = 0;
    bool check_pending = false;
    int idles_after_steps = 0;
    HWND dialog_seen = nullptr;

    // With steps A and B, the first wait acts A, the second checks A and acts B, and the third
    // checks B and starts closing. A modal dialog's own loop waits here as well, so steps go on
    // inside it.
    PnHeadlessSetIdleHandler([&] {
        if (dialog_seen == nullptr)
            dialog_seen = tester();
        if (check_pending) {
            // Cleared before the check runs, so a check that enters the message loop again is not
            // started twice.
            check_pending = false;
            const Step& step = steps[next - 1];
            if (step.check) {
                SCOPED_TRACE("after: " + step.what);
                step.check();
            }
        }
        if (next < steps.size()) {
            const Step& step = steps[next++];
            if (step.act) {
                SCOPED_TRACE("doing: " + step.what);
                step.act();
            }
            // Set even for a step without a check: a flag still set after the run means no wait
            // followed that step.
            check_pending = true;
            return;
        }
        // The steps are played and the tester still runs: close whatever is on
        // top, then the tester itself, then stop feeding the loop.
        ++idles_after_steps;
        // Waits 1 to 5 after the steps press Esc and waits 6 to 10 ask for a close; the 11th, or
        // an earlier one past the fifth with the dialog gone, records the failure.
        if (idles_after_steps <= kEscapePresses) {
            PnHeadlessKeyPress(VK_ESCAPE);
        } else if (idles_after_steps <= kEscapePresses + kCloseRequests && dialog_seen != nullptr &&
                   ::IsWindow(dialog_seen)) {
            PnHeadlessDesktopClose(dialog_seen);
        } else {
            ADD_FAILURE() << "the tester did not end when asked to";
            PnHeadlessSetIdleHandler({});
        }
    });

    run_tester_application();

    result.all_checks_ran = next == steps.size() && !check_pending;
    // Zero means the loop never waited again after the last step's input. An empty step list gives
    // false, since its first wait already starts the closing.
    result.ended_by_steps = next == steps.size() && idles_after_steps == 0;
    // The last step ended the tester before its check could run: that is
    // expected of a step without a check (an ending one).
    if (check_pending && !steps[next - 1].check)
        result.all_checks_ran = true;
    result.windows_left = above(live_windows(), windows_before);
    result.drawing_objects_left = above(PnLiveDrawingObjects(), drawing_before);
    result.menus_left = above(live_menus(), menus_before);
    return result;
}

HWND tester() {
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

HWND control(int id) {
    HWND dialog = tester();
    return dialog != nullptr ? ::GetDlgItem(dialog, id) : nullptr;
}

HWND active() {
    return ::GetActiveWindow();
}

std::string text_of(HWND window) {
    if (window == nullptr)
        return "<no window>";
    const int length = ::GetWindowTextLengthA(window);
    // One extra byte for the terminator that GetWindowTextA writes; the resize below drops it
    // again, as the returned count leaves it out.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int copied = ::GetWindowTextA(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(copied, 0)));
    return text;
}

RECT window_rect(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return rect;
}

RECT rect_in_parent(HWND child) {
    RECT rect = window_rect(child);
    HWND parent = ::GetParent(child);
    // The parent's client origin in screen coordinates: with it at (100, 80), a child at (110, 95)
    // on the screen comes out at (10, 15).
    POINT origin{0, 0};
    ::ClientToScreen(parent, &origin);
    ::OffsetRect(&rect, -origin.x, -origin.y);
    return rect;
}

bool is_checked(int id) {
    return ::SendMessageA(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::vector<std::string> list_entries(int combo_id) {
    HWND combo = control(combo_id);
    std::vector<std::string> entries;
    const LRESULT count = ::SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = ::SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        // CB_ERR is negative, so a failed length query gives an empty entry; the entry is still
        // added, which keeps positions equal to the list's indexes.
        std::string entry(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
        ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entry.data()));
        entry.resize(static_cast<size_t>(std::max<LRESULT>(length, 0)));
        entries.push_back(entry);
    }
    return entries;
}

std::string list_selection(int combo_id) {
    const LRESULT selected = ::SendMessageA(control(combo_id), CB_GETCURSEL, 0, 0);
    if (selected == CB_ERR)
        return "<none>";
    return list_entries(combo_id).at(static_cast<size_t>(selected));
}

void click(HWND window) {
    // A fatal assertion leaves only this helper; the calling step carries on without the click.
    ASSERT_NE(window, nullptr) << "no such window to click";
    const RECT rect = window_rect(window);
    const POINT at = PnHeadlessDevicePoint({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    PnHeadlessMouseClick(at.x, at.y);
}

void press(UINT virtual_key) {
    PnHeadlessKeyPress(virtual_key);
}

void press_with(UINT modifier, UINT virtual_key) {
    PnHeadlessKey(modifier, TRUE);
    PnHeadlessKeyPress(virtual_key);
    // Released at once, so later steps do not type with the modifier held.
    PnHeadlessKey(modifier, FALSE);
}

void type(const char* text) {
    PnHeadlessText(text);
}

void select_all_in(HWND edit) {
    click(edit);
    // The click may put the caret anywhere in the text, so End fixes the starting point before
    // Shift+Home selects back from it.
    press(VK_END);
    press_with(VK_SHIFT, VK_HOME);
}

void choose(int combo_id, const std::string& entry) {
    const std::vector<std::string> entries = list_entries(combo_id);
    const auto found = std::find(entries.begin(), entries.end(), entry);
    ASSERT_NE(found, entries.end()) << "list " << combo_id << " has no entry " << entry;
    click(combo_id);
    // Home drops the dependence on the current selection: the entry at index 2 is then always two
    // Down presses away. Of equal entries, the first is taken.
    press(VK_HOME);
    for (auto i = entries.begin(); i != found; ++i)
        press(VK_DOWN);
    press(VK_RETURN);
}

TQPennoraWnd& banner() {
    HWND window = control(IDC_BANNER);
    // FromHandlePermanent gives only an object already attached to the window, never a temporary
    // wrapper, so the cast sees the banner's real type.
    auto* object = dynamic_cast<TQPennoraWnd*>(CWnd::FromHandlePermanent(window));
    if (object == nullptr)
        throw std::runtime_error("the tester has no banner window");
    return *object;
}

// Both rectangles are in screen coordinates; taking off the top-level window's corner gives the
// child's place within that window's picture.
Picture capture_control(HWND child) {
    HWND top = ::GetAncestor(child, GA_ROOT);
    const RECT outer = window_rect(top);
    RECT rect = window_rect(child);
    ::OffsetRect(&rect, -outer.left, -outer.top);
    return crop(capture_window(top), rect);
}

Picture capture_banner() {
    return capture_control(control(IDC_BANNER));
}

Picture capture_screen_rect(const RECT& rect) {
    return crop(capture_screen(), rect);
}

} // namespace test
