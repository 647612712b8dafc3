// Drives the fixture dialog the way a user does: mouse and keys injected on the
// headless screen, then the messages pumped through the dialog manager exactly
// as a modal loop would (IsDialogMessageA first). What the dialog's controls
// told their parent is recorded for the tests to count.
#pragma once

#include <platform/headless.h>
#include <platform/windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fixture_ids.h"

namespace test {

struct Notification {
    int id;
    int code;
    bool operator==(const Notification&) const = default;
};

// What the fixture's dialog procedure saw, and what it answers with. Not the
// drawing-call recorder (support/recorder.h): this one logs messages.
struct DialogLog {
    HWND dialog = nullptr;
    std::vector<Notification> commands;
    // Control id -> brush for its colour request; the request kinds seen per id.
    std::vector<std::pair<int, HBRUSH>> brushes;
    std::vector<std::pair<int, UINT>> colour_requests;
    // Keyboard menu requests, answered here so that no menu opens under a test.
    int keyboard_menu_requests = 0;
    bool end_on_ok = true;

    int count(int id, int code) const {
        int n = 0;
        for (const Notification& c : commands) {
            n += (c.id == id && c.code == code) ? 1 : 0;
        }
        return n;
    }
};

inline DialogLog& dialog_log() {
    static DialogLog instance;
    return instance;
}

inline INT_PTR CALLBACK logging_dialog_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    DialogLog& r = dialog_log();
    switch (message) {
    case WM_INITDIALOG:
        r.dialog = dialog;
        return TRUE;
    case WM_COMMAND:
        r.commands.push_back({LOWORD(wparam), HIWORD(wparam)});
        if ((LOWORD(wparam) == IDOK && r.end_on_ok) || LOWORD(wparam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wparam));
            return TRUE;
        }
        return FALSE;
    case WM_SYSCOMMAND:
        if ((wparam & 0xFFF0) == SC_KEYMENU) {
            ++r.keyboard_menu_requests;
            return TRUE;
        }
        return FALSE;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX: {
        int id = GetDlgCtrlID(reinterpret_cast<HWND>(lparam));
        r.colour_requests.emplace_back(id, message);
        for (auto& [brush_id, brush] : r.brushes) {
            if (brush_id == id) {
                SetBkMode(reinterpret_cast<HDC>(wparam), TRANSPARENT);
                return reinterpret_cast<INT_PTR>(brush);
            }
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

// Delivers what was injected, through IsDialogMessageA as a dialog's loop does,
// then lets the window system paint.
inline void pump(HWND dialog) {
    for (int round = 0; round < 4; ++round) {
        MSG message{};
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (!IsDialogMessageA(dialog, &message)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        }
        PnRunUntilIdle();
    }
}

inline POINT centre_of(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// A click at (x, y) in the control's client coordinates; its centre by default.
inline void click(HWND dialog, HWND control, int x = -1, int y = -1) {
    POINT point = centre_of(control);
    if (x >= 0) {
        RECT rect{};
        GetWindowRect(control, &rect);
        RECT client{};
        GetClientRect(control, &client);
        POINT origin = {0, 0};
        ClientToScreen(control, &origin);
        point = {origin.x + x, origin.y + (y >= 0 ? y : client.bottom / 2)};
    }
    PnHeadlessMouseClick(point.x, point.y);
    pump(dialog);
}

inline void press(HWND dialog, UINT key) {
    PnHeadlessKeyPress(key);
    pump(dialog);
}

// A key pressed while a modifier is held.
inline void press_with(HWND dialog, UINT modifier, UINT key) {
    PnHeadlessKey(modifier, TRUE);
    PnHeadlessKeyPress(key);
    PnHeadlessKey(modifier, FALSE);
    pump(dialog);
}

inline void type(HWND dialog, const char* text) {
    PnHeadlessText(text);
    pump(dialog);
}

inline std::string text_of(HWND window) {
    char buffer[512] = {};
    GetWindowTextA(window, buffer, sizeof buffer);
    return buffer;
}

inline std::pair<DWORD, DWORD> selection_of(HWND edit) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

// Measures text in the dialog's own font.
class DialogFontDC {
public:
    explicit DialogFontDC(HWND dialog) : m_dialog(dialog), m_dc(GetDC(dialog)) {
        m_previous = SelectObject(m_dc, reinterpret_cast<HGDIOBJ>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    }
    ~DialogFontDC() {
        SelectObject(m_dc, m_previous);
        ReleaseDC(m_dialog, m_dc);
    }
    int width_of(const char* text) const {
        SIZE extent{};
        GetTextExtentPoint32A(m_dc, text, static_cast<int>(std::strlen(text)), &extent);
        return extent.cx;
    }

private:
    HWND m_dialog;
    HDC m_dc;
    HGDIOBJ m_previous;
};

// The fixture dialog (or another template of the fixture), modeless and shown,
// with a fresh recorder.
class FixtureDialog : public ::testing::Test {
protected:
    virtual int template_id() const { return FIXTURE_DIALOG; }

    void SetUp() override {
        dialog_log() = DialogLog{};
        m_dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(template_id()), nullptr,
                                      logging_dialog_procedure, 0);
        ASSERT_NE(m_dialog, nullptr);
        ShowWindow(m_dialog, SW_SHOW);
        pump(m_dialog);
        dialog_log().commands.clear();
    }
    void TearDown() override {
        if (IsWindow(m_dialog)) {
            DestroyWindow(m_dialog);
        }
        PnHeadlessDiscardInput();
        PnRunUntilIdle();
        for (auto& [id, brush] : dialog_log().brushes) {
            DeleteObject(brush);
        }
        dialog_log() = DialogLog{};
    }

    HWND item(int id) const { return GetDlgItem(m_dialog, id); }

    HWND m_dialog = nullptr;
};

// Runs a modal dialog and plays `steps` from the headless idle handler, one step
// each time the dialog's loop waits for input. When the steps run out, Escape.
inline INT_PTR run_modal_script(const std::function<INT_PTR()>& open,
                                std::vector<std::function<void()>> steps) {
    size_t next = 0;
    int spare_waits = 0;
    PnHeadlessSetIdleHandler([&]() {
        if (next < steps.size()) {
            steps[next++]();
        } else if (++spare_waits < 50) {
            PnHeadlessKeyPress(VK_ESCAPE);
        } else if (HWND dialog = GetActiveWindow()) {
            EndDialog(dialog, -2); // a dialog that Escape could not end
        }
    });
    INT_PTR result = open();
    PnHeadlessSetIdleHandler({});
    return result;
}

} // namespace test
