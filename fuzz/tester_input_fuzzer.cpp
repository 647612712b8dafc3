// The whole tester driven by arbitrary sequences of user input: keys with and
// without modifiers, typed text, clicks on any control or anywhere on the
// screen, the system menu and the dialogs they open. A run must end, and leave
// no window or drawing object behind.
//
// What one input may leave for the next: each input starts the tester from its
// InitInstance, so the dialog, its controls and the banner are made afresh from
// the template and destroyed at the end (the counts below prove it). What stays
// is what does not depend on the input: the application object, the attached
// resources and the shared icons loaded from them, registered classes, the
// font and glyph caches, the headless screen. Input still queued at the end is
// dropped, modifiers are always released, and the colour dialog's custom
// colours, which the framework keeps for the process, are put back before
// every input, so a run depends on its own bytes only.
#include <platform/diagnostics.h>
#include <platform/framework.h>
#include <platform/headless.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Every control of the tester dialog, OK and Cancel, and the banner.
const int kControls[] = {1001, 1002, 1003, 1004, 1005, 1006, 1009, 1010, 1011, 1012,  1013,
                         1014, 1015, 1016, 1019, 1020, 1022, 1023, 1,    2,    0xFFF0};
const UINT kKeys[] = {VK_TAB,  VK_RETURN, VK_ESCAPE, VK_SPACE, VK_BACK, VK_DELETE, VK_HOME, VK_END,
                      VK_LEFT, VK_RIGHT,  VK_UP,     VK_DOWN,  VK_F4,   'A',       'C',     'V',
                      'X',     '0',       '9',       VK_PRIOR, VK_NEXT, VK_F1};

constexpr int kMaxSteps = 48;

HWND main_window() {
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

void click_control(int id, int button) {
    HWND control = nullptr;
    for (HWND owner : {::GetActiveWindow(), main_window()})
        if (owner != nullptr && control == nullptr)
            control = ::GetDlgItem(owner, id);
    RECT rect{};
    if (control != nullptr && ::GetWindowRect(control, &rect))
        PnHeadlessMouseClick((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, button);
}

void press(UINT key, bool shift, bool control, bool alt) {
    if (control)
        PnHeadlessKey(VK_CONTROL, TRUE);
    if (shift)
        PnHeadlessKey(VK_SHIFT, TRUE);
    if (alt)
        PnHeadlessKey(VK_MENU, TRUE);
    PnHeadlessKeyPress(key);
    if (alt)
        PnHeadlessKey(VK_MENU, FALSE);
    if (shift)
        PnHeadlessKey(VK_SHIFT, FALSE);
    if (control)
        PnHeadlessKey(VK_CONTROL, FALSE);
}

void play_one(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange(0, 6)) {
    case 0:
        press(input.PickValueInArray(kKeys), input.ConsumeBool(), input.ConsumeBool(), input.ConsumeBool());
        break;
    case 1:
        PnHeadlessText(input.ConsumeRandomLengthString(12).c_str());
        break;
    case 2:
    case 3:
        click_control(input.PickValueInArray(kControls), input.ConsumeBool() ? PnButtonLeft : PnButtonRight);
        break;
    case 4: {
        const int x = input.ConsumeIntegralInRange(0, 1023);
        const int y = input.ConsumeIntegralInRange(0, 767);
        PnHeadlessMouseClick(x, y, input.ConsumeBool() ? PnButtonLeft : PnButtonRight);
        break;
    }
    case 5:
        press(VK_SPACE, false, false, true); // the system menu
        break;
    default: {
        // A drag: down, a few moves, up.
        const int x = input.ConsumeIntegralInRange(0, 1023);
        const int y = input.ConsumeIntegralInRange(0, 767);
        PnHeadlessMouseDown(x, y);
        PnHeadlessMouseMove(x + input.ConsumeIntegralInRange(-80, 80),
                            y + input.ConsumeIntegralInRange(-80, 80));
        PnHeadlessMouseUp(x + input.ConsumeIntegralInRange(-80, 80),
                          y + input.ConsumeIntegralInRange(-80, 80));
        break;
    }
    }
}

COLORREF initial_custom_colours[16];

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PnHeadlessConfigure(1024, 768, 32, 96);
    std::copy_n(CColorDialog::GetSavedCustomColors(), 16, initial_custom_colours);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::copy_n(initial_custom_colours, 16, CColorDialog::GetSavedCustomColors());
    FuzzedDataProvider input(data, size);
    const size_t windows = PnLiveObjects(pn::ObjectKind::Window);
    const size_t drawing_objects = PnLiveDrawingObjects();
    const size_t menus = PnLiveObjects(pn::ObjectKind::Menu);

    int steps = 0;
    int closing = 0;
    PnHeadlessSetIdleHandler([&] {
        if (input.remaining_bytes() > 0 && steps++ < kMaxSteps) {
            play_one(input);
            return;
        }
        // Esc ends whichever dialog or menu is on top; the desktop's close
        // request is the last resort.
        if (++closing < 24)
            PnHeadlessKeyPress(VK_ESCAPE);
        else if (HWND main = main_window())
            PnHeadlessDesktopClose(main);
    });
    AfxGetApp()->InitInstance();
    PnHeadlessSetIdleHandler({});
    PnHeadlessDiscardInput();

    if (PnLiveObjects(pn::ObjectKind::Window) != windows || PnLiveDrawingObjects() != drawing_objects ||
        PnLiveObjects(pn::ObjectKind::Menu) != menus)
        std::abort(); // a run of the tester left an object behind
    return 0;
}
