// The accessibility events the window system raises for a listener (the
// accessibility layer above the controls), and what a custom control tells it.
#include <platform/accessibility.h>

#include <functional>
#include <utility>

#include "user/window.h"
#include "window_test_support.h"

using namespace test;

namespace {

// Records the events raised by the window system and compares them with what each action should
// cause. The fixture registers listen, which appends to g_heard, and take() hands over the events
// so far and empties the list. Each test first calls take() to drop the noise of building its
// windows, then acts and takes again. Equality is defaulted so that whole lists can be compared
// and searched.
struct Heard {
    DWORD event;
    HWND hwnd;
    bool operator==(const Heard&) const = default;
};
// Global because the listener is a plain function without a parameter for user data. SetUp empties
// it so that one test does not see the events of another.
std::vector<Heard> g_heard;

// The last two arguments are dropped, so the tests tell events apart by kind and window alone.
void listen(DWORD event, HWND hwnd, LONG, LONG) {
    g_heard.push_back(Heard{event, hwnd});
}

class WinEventTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        g_heard.clear();
        // Registered after the base SetUp and removed before the base TearDown, so what those two
        // do is not recorded.
        pn::user::set_win_event_listener(listen);
    }
    void TearDown() override {
        pn::user::set_win_event_listener(nullptr);
        WindowTest::TearDown();
    }
    // What was heard since the last call.
    std::vector<Heard> take() { return std::exchange(g_heard, {}); }
};

TEST_F(WinEventTest, AWindowsLifeIsHeardAsItHappens) {
    const HWND top = top_level(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
    const HWND child = make_window(WS_CHILD, 5, 5, 50, 20, top, 7);
    take();
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<Heard> heard;
    };
    // The steps build on one another and must keep their order: the child starts hidden, "not
    // moved" repeats the position 9,9 to expect silence, and "hidden" needs the focus given just
    // before it. The list for "made" is empty because the new handle is not known while the table
    // is being built.
    const Step steps[] = {
        {"made", [&] { make_window(WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, child, 8); }, {}},
        {"shown", [&] { ShowWindow(child, SW_SHOW); }, {{EVENT_OBJECT_SHOW, child}}},
        {"moved",
         [&] { SetWindowPos(child, nullptr, 9, 9, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
         {{EVENT_OBJECT_LOCATIONCHANGE, child}}},
        {"not moved", [&] { SetWindowPos(child, nullptr, 9, 9, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }, {}},
        {"renamed", [&] { SetWindowTextA(child, "Name"); }, {{EVENT_OBJECT_NAMECHANGE, child}}},
        {"disabled", [&] { EnableWindow(child, FALSE); }, {{EVENT_OBJECT_STATECHANGE, child}}},
        {"disabled again", [&] { EnableWindow(child, FALSE); }, {}},
        {"enabled", [&] { EnableWindow(child, TRUE); }, {{EVENT_OBJECT_STATECHANGE, child}}},
        {"focused", [&] { SetFocus(child); }, {{EVENT_OBJECT_FOCUS, child}}},
        // The focus it held goes back to its parent.
        {"hidden",
         [&] { ShowWindow(child, SW_HIDE); },
         {{EVENT_OBJECT_HIDE, child}, {EVENT_OBJECT_FOCUS, top}}},
    };
    for (const Step& step : steps) {
        step.act();
        std::vector<Heard> heard = take();
        // Creation may raise further events, so only the first is checked. The new window is the
        // child's sole child, which is how its handle is found.
        if (std::string(step.what) == "made") {
            ASSERT_FALSE(heard.empty());
            EXPECT_EQ(heard.front().event, DWORD{EVENT_OBJECT_CREATE}) << step.what;
            EXPECT_EQ(heard.front().hwnd, GetWindow(child, GW_CHILD)) << step.what;
            continue;
        }
        EXPECT_EQ(heard, step.heard) << step.what;
    }
    // Destruction is heard bottom-up, children before their parent.
    const HWND grandchild = GetWindow(child, GW_CHILD);
    // The grandchild's handle had to be fetched before this call, since the link to it is gone
    // afterwards.
    DestroyWindow(child);
    std::vector<Heard> heard = take();
    // Other events that destruction may raise are removed, leaving just the order of the destroy
    // events to compare.
    std::erase_if(heard, [](const Heard& h) { return h.event != EVENT_OBJECT_DESTROY; });
    EXPECT_EQ(heard, (std::vector<Heard>{{EVENT_OBJECT_DESTROY, grandchild}, {EVENT_OBJECT_DESTROY, child}}));
}

TEST_F(WinEventTest, ActivationAndACheckedRadioButtonAreHeard) {
    const HWND top = top_level(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
    const HWND radio = CreateWindowExA(0, "Button", "Gradient", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0,
                                       0, 80, 20, top, reinterpret_cast<HMENU>(1), test_instance(), nullptr);
    const HWND other = top_level(WS_POPUP | WS_VISIBLE, 300, 0, 100, 100);
    // Activates the other window first, so that activating top afterwards is a real change and
    // raises an event.
    SetActiveWindow(other);
    take();
    SetActiveWindow(top);
    std::vector<Heard> heard = take();
    // Searches instead of comparing the whole list, because activation may raise other events as
    // well.
    EXPECT_NE(std::find(heard.begin(), heard.end(), Heard{EVENT_SYSTEM_FOREGROUND, top}), heard.end());

    SendMessageA(radio, BM_CLICK, 0, 0);
    heard = take();
    EXPECT_NE(std::find(heard.begin(), heard.end(), Heard{EVENT_OBJECT_STATECHANGE, radio}), heard.end());
    // Clicked again it stays checked: nothing changed, nothing to tell.
    SendMessageA(radio, BM_CLICK, 0, 0);
    heard = take();
    EXPECT_EQ(std::find(heard.begin(), heard.end(), Heard{EVENT_OBJECT_STATECHANGE, radio}), heard.end());
}

TEST_F(WinEventTest, ACustomControlSaysItsRoleAndDescription) {
    const HWND top = top_level(WS_POPUP, 0, 0, 200, 100);
    take();
    // A window that was given no role answers as a pane, and so does the stale handle at the end
    // of this test.
    EXPECT_EQ(PnGetAccessibleRole(top), DWORD{PN_ROLE_PANE});
    EXPECT_TRUE(PnSetAccessibleRole(top, PN_ROLE_BANNER));
    EXPECT_EQ(PnGetAccessibleRole(top), DWORD{PN_ROLE_BANNER});
    EXPECT_FALSE(PnSetAccessibleRole(top, 99)) << "an unknown role";
    EXPECT_EQ(PnGetAccessibleRole(top), DWORD{PN_ROLE_BANNER});
    // One event for the whole sequence: the accepted role raises it, while the refused 99 raises
    // none and leaves the banner role in place.
    EXPECT_EQ(take(), (std::vector<Heard>{{EVENT_OBJECT_STATECHANGE, top}}));

    EXPECT_TRUE(PnSetAccessibleDescription(top, "A caption"));
    EXPECT_TRUE(PnSetAccessibleDescription(top, "A caption"));
    EXPECT_EQ(take(), (std::vector<Heard>{{EVENT_OBJECT_DESCRIPTIONCHANGE, top}})) << "told once per change";
    char buffer[5];
    // Five bytes hold four characters and the terminator, so "A caption" comes back as "A ca". A
    // size of 0 or a null buffer gives 0.
    EXPECT_EQ(PnGetAccessibleDescription(top, buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "A ca");
    EXPECT_EQ(PnGetAccessibleDescription(top, buffer, 0), 0);
    EXPECT_EQ(PnGetAccessibleDescription(top, nullptr, 5), 0);
    // A null description clears the stored one, so the next read returns 0 and leaves an empty
    // string in the buffer.
    EXPECT_TRUE(PnSetAccessibleDescription(top, nullptr));
    EXPECT_EQ(PnGetAccessibleDescription(top, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");

    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, top, OBJID_CLIENT, CHILDID_SELF);
    take();
    const HWND stale = make_window(WS_POPUP, 0, 0, 10, 10);
    DestroyWindow(stale);
    // Drops the events of making and destroying the window, so that the last take() shows only
    // what the calls on the dead handle raised.
    take();
    EXPECT_FALSE(PnSetAccessibleRole(stale, PN_ROLE_BANNER));
    EXPECT_FALSE(PnSetAccessibleDescription(stale, "x"));
    EXPECT_EQ(PnGetAccessibleRole(stale), DWORD{PN_ROLE_PANE});
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, stale, OBJID_CLIENT, CHILDID_SELF);
    EXPECT_TRUE(take().empty()) << "a stale window raises nothing";
}

} // namespace
