// What the frame tests share: a framed top-level window that records the system
// commands it receives, an icon to give it, a script of input steps that the
// headless screen runs whenever a modal loop (a menu, a move, a dialog) waits,
// and PNG shots of windows for the documentation.
#pragma once

#include <platform/diagnostics.h>
#include <platform/headless.h>
#include <platform/windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "picture.h"

namespace test {

// Takes away the WM_QUIT that a loop left for its caller when it learnt that no
// more input would come, so the next loop of the test starts afresh.
inline void drain_quit() {
    MSG stray;
    while (PeekMessageA(&stray, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

// Runs one step each time a loop waits with nothing queued; once the steps are
// used up a wait says, as the headless screen does without a script, that no
// input will come (WM_QUIT), so nothing hangs. Call drain_quit() afterwards.
class InputScript {
public:
    explicit InputScript(std::vector<std::function<void()>> steps) : m_steps(steps.begin(), steps.end()) {
        PnHeadlessSetIdleHandler([this] {
            if (m_steps.empty()) {
                PostQuitMessage(0);
                return;
            }
            auto step = std::move(m_steps.front());
            m_steps.pop_front();
            step();
        });
    }
    ~InputScript() {
        PnHeadlessSetIdleHandler({});
        drain_quit();
    }
    InputScript(const InputScript&) = delete;
    InputScript& operator=(const InputScript&) = delete;
    size_t remaining() const { return m_steps.size(); }

private:
    std::deque<std::function<void()>> m_steps;
};

// `key` pressed with Alt held, as the user opens the system menu (Space) or
// closes a window (F4).
inline void press_with_alt(UINT key) {
    PnHeadlessKey(VK_MENU, TRUE);
    PnHeadlessKeyPress(key);
    PnHeadlessKey(VK_MENU, FALSE);
}

// The steps that pick an open menu's entry by its letter, then press `keys` in
// the loop that the entry starts (a move or a size by the keyboard).
inline std::vector<std::function<void()>> letter_then_keys(const char* letter, std::vector<UINT> keys) {
    return {[letter] { PnHeadlessText(letter); },
            [keys = std::move(keys)] {
                for (UINT key : keys)
                    PnHeadlessKeyPress(key);
            }};
}

// A 32 by 32 icon, or 16 by 16, in one solid colour with a transparent corner.
inline HICON make_icon(int size, COLORREF colour) {
    std::vector<uint32_t> colour_bits(static_cast<size_t>(size * size), (GetRValue(colour) << 16) |
                                                                            (GetGValue(colour) << 8) |
                                                                            GetBValue(colour));
    std::vector<uint8_t> mask_bits(static_cast<size_t>((size + 15) / 16 * 2 * size), 0x00);
    mask_bits[0] = 0x80; // the top-left pixel shows what is underneath
    HBITMAP colour_bitmap = CreateBitmap(size, size, 1, 32, colour_bits.data());
    HBITMAP mask_bitmap = CreateBitmap(size, size, 1, 1, mask_bits.data());
    ICONINFO info{TRUE, 0, 0, mask_bitmap, colour_bitmap};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(colour_bitmap);
    DeleteObject(mask_bitmap);
    return icon;
}

struct Recorded {
    std::vector<UINT> commands;              // WM_SYSCOMMAND, masked as an application masks it
    std::vector<std::pair<UINT, int>> sizes; // WM_SIZE kind and width
    int iconic_paints = 0;
    HICON paint_icon = nullptr;
};

inline Recorded& recorded() {
    static Recorded record;
    return record;
}

// A window procedure written as an application writes one: it notes what it is
// sent, paints its icon while minimised, and leaves the rest to the default.
inline LRESULT CALLBACK recording_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_SYSCOMMAND:
        recorded().commands.push_back(static_cast<UINT>(wparam) & 0xFFF0);
        if ((wparam & 0xFFF0) == 16)
            return 0; // the application's own entry
        break;
    case WM_SIZE:
        recorded().sizes.emplace_back(static_cast<UINT>(wparam), static_cast<int>(LOWORD(lparam)));
        break;
    case WM_PAINT:
        if (IsIconic(window) && recorded().paint_icon != nullptr) {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            SendMessageA(window, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
            RECT client{};
            GetClientRect(window, &client);
            DrawIcon(dc, (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2,
                     (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2, recorded().paint_icon);
            EndPaint(window, &paint);
            ++recorded().iconic_paints;
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

constexpr char kWindowClass[] = "FrameTestWindow";

inline void register_test_class() {
    WNDCLASSA window_class{};
    if (GetClassInfoA(nullptr, kWindowClass, &window_class))
        return;
    window_class.lpfnWndProc = recording_procedure;
    window_class.lpszClassName = kWindowClass;
    window_class.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
    ASSERT_NE(RegisterClassA(&window_class), 0);
}

// The fixture: one visible window with a caption, a system menu and (by default)
// a modal frame, its small icon set, at a known place on the screen.
class FramedWindow : public testing::Test {
protected:
    static constexpr int kLeft = 200, kTop = 150, kWidth = 320, kHeight = 200;

    void SetUp() override {
        PnHeadlessDiscardInput();
        recorded() = Recorded{};
        m_menus_before = PnLiveObjects(pn::ObjectKind::Menu);
        m_drawing_before = PnLiveDrawingObjects();
        register_test_class();
        m_small_icon = make_icon(16, RGB(0, 160, 0));
        m_big_icon = make_icon(32, RGB(200, 0, 0));
    }

    void TearDown() override {
        PnHeadlessSetIdleHandler({});
        if (IsWindow(m_window))
            DestroyWindow(m_window);
        PnRunUntilIdle();
        drain_quit();
        DestroyIcon(m_small_icon);
        DestroyIcon(m_big_icon);
        EXPECT_EQ(PnLiveObjects(pn::ObjectKind::Menu), m_menus_before) << "a menu was left behind";
        EXPECT_EQ(PnLiveDrawingObjects(), m_drawing_before) << "a drawing object was left behind";
    }

    HWND open(DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU, DWORD ex_style = WS_EX_DLGMODALFRAME) {
        m_window = CreateWindowExA(ex_style, kWindowClass, "Frame test", style | WS_VISIBLE, kLeft, kTop,
                                   kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(m_window, nullptr);
        SendMessageA(m_window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_big_icon));
        SendMessageA(m_window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_small_icon));
        SetActiveWindow(m_window);
        PnRunUntilIdle();
        return m_window;
    }

    RECT window_rect() const {
        RECT rect{};
        GetWindowRect(m_window, &rect);
        return rect;
    }

    // Screen points of the frame's parts (frame 3, caption bar 18 under it).
    POINT caption_point() const { return POINT{kLeft + kWidth / 2, kTop + 3 + 9}; }
    POINT icon_point() const { return POINT{kLeft + 3 + 2 + 8, kTop + 3 + 1 + 8}; }
    POINT close_point() const { return POINT{kLeft + kWidth - 3 - 2 - 8, kTop + 3 + 2 + 7}; }

    HWND m_window = nullptr;
    HICON m_small_icon = nullptr;
    HICON m_big_icon = nullptr;
    size_t m_menus_before = 0;
    size_t m_drawing_before = 0;
};

// The open pop-up menu window, if any.
inline HWND open_menu_window() {
    HWND found = nullptr;
    EnumWindows(
        [](HWND window, LPARAM result) -> BOOL {
            char name[16] = {};
            GetClassNameA(window, name, sizeof name);
            if (std::string(name) == "#32768" && IsWindowVisible(window)) {
                *reinterpret_cast<HWND*>(result) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Writes a window's pixels as PNG under the build tree's frame-shots folder;
// docs/ holds the copies that were looked at (see README.md).
inline void shoot(const Picture& picture, const char* name) {
    const std::filesystem::path folder = std::filesystem::path(PENNORA_BINARY_DIR) / "frame-shots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(PnWritePng((folder / name).string().c_str(), picture.pixels, picture.width, picture.height));
}
inline void shoot(HWND window, const char* name) {
    shoot(capture_window(window), name);
}

// The same for a part of the screen: a window together with its open menu.
inline void shoot_screen_area(RECT area, const char* name) {
    shoot(crop(capture_screen(), area), name);
}

} // namespace test
