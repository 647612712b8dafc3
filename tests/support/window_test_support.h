// Helpers for the window-system tests: a window class whose procedure records the
// messages it gets, and a fixture that checks no window outlives a test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <platform/diagnostics.h>
#include <platform/windows.h>

namespace test {

struct Logged {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<Logged>& log() {
    static std::vector<Logged> messages;
    return messages;
}

// Called for every message before default processing; return true with `result`
// set to take the message.
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)>;
inline Handler& handler() {
    static Handler current;
    return current;
}

inline LRESULT CALLBACK recording_procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    log().push_back({hwnd, message, wParam, lParam});
    LRESULT result = 0;
    if (handler() && handler()(hwnd, message, wParam, lParam, result))
        return result;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

inline HINSTANCE test_instance() {
    return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x7E570000));
}

inline const char* register_class(const char* name, UINT style = 0, HBRUSH background = nullptr) {
    WNDCLASSA wc{};
    if (GetClassInfoA(test_instance(), name, &wc))
        return name;
    wc.style = style;
    wc.lpfnWndProc = recording_procedure;
    wc.hInstance = test_instance();
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    RegisterClassA(&wc);
    return name;
}

inline HWND make_window(DWORD style, int x, int y, int width, int height, HWND parent = nullptr, int id = 0,
                        DWORD ex_style = 0, const char* class_name = nullptr) {
    return CreateWindowExA(ex_style, class_name ? class_name : register_class("PnTestWindow"), "", style, x,
                           y, width, height, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)),
                           test_instance(), nullptr);
}

// The messages of `list` that hwnd got, in order.
inline std::vector<UINT> messages_of(HWND hwnd, const std::vector<UINT>& wanted) {
    std::vector<UINT> out;
    for (const Logged& entry : log())
        if (entry.hwnd == hwnd)
            for (UINT w : wanted)
                if (entry.message == w)
                    out.push_back(w);
    return out;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        log().clear();
        handler() = nullptr;
        m_windows_before = PnLiveObjects(pn::ObjectKind::Window);
    }
    void TearDown() override {
        handler() = nullptr;
        for (HWND hwnd : m_owned)
            if (IsWindow(hwnd))
                DestroyWindow(hwnd);
        PnRunUntilIdle();
        EXPECT_EQ(PnLiveObjects(pn::ObjectKind::Window), m_windows_before) << "a window outlived the test";
        log().clear();
    }
    // A top-level window destroyed at the end of the test.
    HWND top_level(DWORD style, int x, int y, int width, int height, DWORD ex_style = 0,
                   const char* class_name = nullptr) {
        const HWND hwnd = make_window(style, x, y, width, height, nullptr, 0, ex_style, class_name);
        m_owned.push_back(hwnd);
        return hwnd;
    }

private:
    size_t m_windows_before = 0;
    std::vector<HWND> m_owned;
};

} // namespace test
