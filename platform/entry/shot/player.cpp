#include "player.h"

#include <platform/headless.h>

#include <algorithm>
#include <cstdio>

namespace pennora_shot {

namespace {

// The one player that watches the program's main window, and the procedure it put itself in
// front of: a window procedure has no place for its object.
Player* g_watching = nullptr;
WNDPROC g_watched_procedure = nullptr;

HWND main_window() {
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

// The window a step or a picture is about: the program's main window, or for a
// program whose application object names none, the window the user works in.
HWND program_window() {
    if (HWND main = main_window())
        return main;
    return ::GetActiveWindow();
}

HWND find_control(int id) {
    // The control is looked for in the window the user works in (a nested dialog
    // while one is open), then in the program's main window.
    for (HWND owner : {::GetActiveWindow(), main_window()}) {
        if (owner == nullptr)
            continue;
        if (HWND control = ::GetDlgItem(owner, id))
            return control;
    }
    return nullptr;
}

RECT screen_rect() {
    return RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
}

} // namespace

Player::Player(PlayOptions options, std::vector<Step> steps)
    : m_options(std::move(options)), m_steps(std::move(steps)) {}

Player::~Player() {
    if (g_watching != this)
        return;
    g_watching = nullptr;
    if (::IsWindow(m_watched))
        ::SetWindowLongPtrA(m_watched, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_watched_procedure));
}

void Player::on_idle() {
    watch_for_closing();
    if (m_typing != nullptr) {
        type_more();
        return;
    }
    if (m_next < m_steps.size()) {
        ++m_next;
        play(m_steps[m_next - 1], m_next);
        return;
    }
    if (!m_finished) {
        m_finished = true;
        Picture picture;
        m_written = capture(picture) && write(picture, m_options.output);
        return;
    }
    // Closing: Esc ends whichever dialog is on top; then the desktop's close
    // request, to the main window and at last to every window, as when the
    // session ends.
    ++m_closing_attempts;
    if (m_closing_attempts < 20) {
        PnHeadlessKeyPress(VK_ESCAPE);
    } else if (HWND main = program_window(); main != nullptr && m_closing_attempts < 40) {
        PnHeadlessDesktopClose(main);
    } else {
        PnHeadlessDesktopQuit();
    }
}

int Player::finish() {
    if (m_finished)
        return m_written && m_failures == 0 ? 0 : 1;
    report_closing();
    if (m_as_it_closed.pixels.empty()) {
        std::fprintf(stderr, "pennora-shot: %s was never on the screen; nothing to picture\n",
                     m_options.subject.c_str());
    } else if (write(m_as_it_closed, m_options.output)) {
        std::fprintf(stderr, "pennora-shot: %s shows %s as it closed\n", m_options.output.c_str(),
                     m_options.subject.c_str());
    }
    return 1;
}

void Player::report_closing() const {
    if (m_next == 0) {
        std::fprintf(stderr, "pennora-shot: %s closed before the first step\n", m_options.subject.c_str());
    } else {
        const Step& step = m_steps[m_next - 1];
        std::string typed;
        if (m_typing != nullptr)
            typed = ", with " + std::to_string(m_typed) + " of its " + std::to_string(m_typing->size()) +
                    " characters typed";
        std::fprintf(stderr, "pennora-shot: %s closed during step %zu, %s%s%s\n", m_options.subject.c_str(),
                     m_next, step.written.c_str(), typed.c_str(),
                     m_next == m_steps.size() ? ", the last one, before the picture at the end" : "");
    }
    if (m_next == m_steps.size())
        return;
    std::fprintf(stderr, "pennora-shot: %s not played:\n",
                 m_steps.size() - m_next == 1 ? "this step was" : "these steps were");
    constexpr size_t listed = 10;
    for (size_t number = m_next + 1; number <= m_steps.size(); ++number) {
        if (number > m_next + listed) {
            std::fprintf(stderr, "  and %zu more\n", m_steps.size() - number + 1);
            break;
        }
        std::fprintf(stderr, "  step %zu %s\n", number, m_steps[number - 1].written.c_str());
    }
}

void Player::play(const Step& step, size_t number) {
    using Kind = Step::Kind;
    const int button = step.right_button ? PnButtonRight : PnButtonLeft;
    switch (step.kind) {
    case Kind::ClickControl:
        click_control(step, number, button);
        return;
    case Kind::ClickPoint: {
        const RECT screen = screen_rect();
        const POINT point{step.x, step.y};
        if (!::PtInRect(&screen, point)) {
            std::fprintf(stderr, "pennora-shot: step %zu: @%d,%d lies off the %dx%d screen\n", number, step.x,
                         step.y, screen.right, screen.bottom);
            ++m_failures;
            return;
        }
        PnHeadlessMouseClick(step.x, step.y, button);
        return;
    }
    case Kind::Key:
        if (step.control)
            PnHeadlessKey(VK_CONTROL, TRUE);
        if (step.shift)
            PnHeadlessKey(VK_SHIFT, TRUE);
        if (step.alt)
            PnHeadlessKey(VK_MENU, TRUE);
        PnHeadlessKeyPress(step.virtual_key);
        if (step.alt)
            PnHeadlessKey(VK_MENU, FALSE);
        if (step.shift)
            PnHeadlessKey(VK_SHIFT, FALSE);
        if (step.control)
            PnHeadlessKey(VK_CONTROL, FALSE);
        return;
    case Kind::Text:
        m_typing = &step.text;
        m_typed = 0;
        type_more();
        return;
    case Kind::Shot: {
        Picture picture;
        if (!capture(picture) || !write(picture, step.text))
            ++m_failures;
        return;
    }
    case Kind::Minimise:
    case Kind::Restore: {
        const HWND main = program_window();
        const BOOL asked =
            step.kind == Kind::Minimise ? PnHeadlessDesktopMinimise(main) : PnHeadlessDesktopRestore(main);
        if (!asked) {
            std::fprintf(stderr, "pennora-shot: step %zu: %s is not on the screen; nothing to %s\n", number,
                         m_options.subject.c_str(), step.kind == Kind::Minimise ? "minimise" : "restore");
            ++m_failures;
        }
        return;
    }
    }
}

void Player::click_control(const Step& step, size_t number, int button) {
    HWND control = find_control(step.control_id);
    RECT rect{};
    if (control == nullptr || !::GetWindowRect(control, &rect)) {
        std::fprintf(stderr, "pennora-shot: step %zu: %s shows no control with id %d\n", number,
                     m_options.subject.c_str(), step.control_id);
        ++m_failures;
        return;
    }
    if (!::IsWindowVisible(control)) {
        std::fprintf(stderr, "pennora-shot: step %zu: control %d is hidden\n", number, step.control_id);
        ++m_failures;
        return;
    }
    // A control partly off the screen is clicked in the middle of what is on it.
    const RECT screen = screen_rect();
    RECT shown{};
    if (!::IntersectRect(&shown, &rect, &screen)) {
        std::fprintf(stderr,
                     "pennora-shot: step %zu: control %d lies off the %dx%d screen, at %d,%d to %d,%d; "
                     "a larger --screen shows it\n",
                     number, step.control_id, screen.right, screen.bottom, rect.left, rect.top, rect.right,
                     rect.bottom);
        ++m_failures;
        return;
    }
    // The control's place is in the program's own pixels; on a scaled screen the
    // click lands where that place is shown.
    const POINT at = PnHeadlessDevicePoint({(shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2});
    PnHeadlessMouseClick(at.x, at.y, button);
}

void Player::type_more() {
    const std::string& text = *m_typing;
    const size_t count = std::min(characters_at_once, text.size() - m_typed);
    // The headless screen takes zero-terminated text.
    m_piece.assign(text, m_typed, count);
    PnHeadlessText(m_piece.c_str());
    m_typed += count;
    if (m_typed == text.size())
        m_typing = nullptr;
}

// A main window (the tester's dialog) is hidden before it is destroyed, and no step runs between
// the two: the picture of the moment it closed is taken when it is told it will
// be hidden, while it still shows.
void Player::watch_for_closing() {
    HWND main = main_window();
    if (main == nullptr || main == m_watched)
        return;
    m_watched = main;
    g_watching = this;
    g_watched_procedure = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Player::watch_procedure)));
}

LRESULT Player::watch_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Player* player = g_watching;
    if (player != nullptr && window == player->m_watched && message == WM_SHOWWINDOW && !wParam &&
        !player->m_finished)
        player->capture(player->m_as_it_closed);
    return ::CallWindowProcA(g_watched_procedure, window, message, wParam, lParam);
}

bool Player::capture(Picture& picture) const {
    BOOL captured = FALSE;
    if (m_options.window_only) {
        HWND main = program_window();
        captured =
            main != nullptr && PnHeadlessCaptureWindow(main, picture.pixels, picture.width, picture.height);
    } else {
        captured = PnHeadlessCaptureScreen(picture.pixels, picture.width, picture.height);
    }
    if (!captured) {
        std::fprintf(stderr, "pennora-shot: %s is not on the screen; nothing to picture\n",
                     m_options.subject.c_str());
        return false;
    }
    return true;
}

bool Player::write(const Picture& picture, const std::string& path) const {
    if (!PnWritePng(path.c_str(), picture.pixels, picture.width, picture.height)) {
        std::fprintf(stderr, "pennora-shot: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("pennora-shot: wrote %s (%dx%d)\n", path.c_str(), picture.width, picture.height);
    return true;
}

} // namespace pennora_shot
