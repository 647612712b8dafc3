// What every standard control shares: its registration as a class of the
// platform, the colour request it makes before painting, its notifications to
// the parent, the metrics of its font, and the state it keeps per window with
// the procedure's life around it.
#pragma once

#include <platform/windows.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace pn::controls {

// Registers the control kinds the platform has (core/control_kinds.h) as global
// classes of the platform. Safe to call any number of times.
void register_classes();

// Asks the parent for the colours of a control of this kind (WM_CTLCOLOREDIT,
// WM_CTLCOLORBTN, ...), with `dc` the context the control is about to paint
// with. The parent may set the text colour, background colour and mode on `dc`.
// The result is the brush to paint with now; it is only valid until the parent
// is asked again, so it is never kept.
// `asked` is whom to ask, the control's parent unless given (the combo box's
// list asks the combo box's parent).
HBRUSH request_colours(HWND control, HDC dc, UINT request, HWND asked = nullptr);
// Asks for the colours as request_colours does and fills the control's whole
// client area with the brush it gets; gives back that client rectangle.
RECT fill_background(HWND control, HDC dc, UINT request, HWND asked = nullptr);
// The answer of default processing to a colour request: the classic colours of
// the request's kind set on `dc`, and the matching system brush.
HBRUSH default_colours(HDC dc, UINT request);

// Where a top-level window of `width` by `height` at (x, y) goes to be on the
// screen: wholly where it fits; larger than the screen, with its caption and
// its close box still on it (its top and its right end).
POINT on_screen_position(int x, int y, int width, int height);
// Where a window of `width` by `height` goes to sit centred on `owner`, or on
// the screen when the owner is missing, hidden or minimised; then on the screen
// as on_screen_position puts it.
POINT centred_position(HWND owner, int width, int height);
// Moves `window`, at its present size, to where on_screen_position puts it.
void keep_on_screen(HWND window);
// Moves `window`, at its present size, to its centred position on `owner`.
void centre_on_owner(HWND window, HWND owner);

// The window's style bits, which every control reads to know its kind.
LONG style_of(HWND window);

// WM_COMMAND to the parent with the control's id and `code`.
void notify_parent(HWND control, WORD code);

// Whether a mouse message's point (in `lparam`) lies in the window's client area.
bool inside_client(HWND window, LPARAM lparam);

// One message as a control's procedure got it. A control's handlers take it
// whole, and leave it to default processing with pass_on().
struct ControlMessage {
    HWND window;
    UINT id;
    WPARAM wparam;
    LPARAM lparam;
    LRESULT pass_on() const { return DefWindowProcA(window, id, wparam, lparam); }
};

// The messages buttons and statics answer alike: they paint their own
// background, keep the font they are given in `font`, and repaint when their
// text or enabled state changes. True, with `result` set, when `message` was
// one of these.
bool answer_label_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, HFONT& font,
                          LRESULT& result);

// The pixel widths of the 256 characters of a font and its height: what the
// controls measure and hit-test text with, without a device context at hand.
struct FontMetrics {
    std::array<int, 256> widths{}; // of each byte alone
    int height = 0;
    int ascent = 0;
    int average_width = 0; // the dialog-unit width: average over the Latin letters
    LOGFONTA record{};     // what the widths were measured with
    bool measured = false;
    // Whole characters: under a code page of several bytes per character a
    // byte's width alone is no character's.
    int width_of(std::string_view text) const;
    int unshaped_width_of(std::string_view text) const;
    // The width of the character at `at` and how many bytes it takes.
    int character_width(std::string_view text, size_t at, size_t& length) const;
};
FontMetrics measure_font(HFONT font);

// WM_SETFONT and WM_GETFONT as every control with a font answers them: the font
// kept in `font`, `refit` run for a control that lays itself out by it, the
// control repainted when the sender asks. True, with `result` set, when
// `message` was one of the two.
template <typename Refit>
bool answer_font_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, HFONT& font,
                         LRESULT& result, Refit&& refit) {
    if (message == WM_GETFONT) {
        result = reinterpret_cast<LRESULT>(font);
        return true;
    }
    if (message != WM_SETFONT) {
        return false;
    }
    font = reinterpret_cast<HFONT>(wparam);
    refit();
    if (LOWORD(lparam)) {
        InvalidateRect(window, nullptr, TRUE);
    }
    result = 0;
    return true;
}
// The same for a control that measures its text with its font (in
// `state.metrics`): measured again, then `refit` run. The answer to the message
// when it was one of the two, as a handler gives it.
template <typename State, typename Refit>
LRESULT answer_measured_font(const ControlMessage& message, State& state, Refit&& refit) {
    LRESULT result = 0;
    answer_font_message(message.window, message.id, message.wparam, message.lparam, state.font, result, [&] {
        state.metrics = measure_font(state.font);
        refit();
    });
    return result;
}
// The font a control draws with when nobody has given it one.
HFONT default_control_font();

// The control's text as the window system holds it.
std::string window_text(HWND window);

// Text in the disabled look: an embossed copy in the highlight colour one pixel
// down and right, then the text in the shadow colour.
void draw_disabled_text(HDC dc, const std::string& text, RECT rect, UINT format);
// A control's text as its state shows it: drawn plainly while the control is
// enabled, in the disabled look otherwise.
void draw_control_text(HDC dc, const std::string& text, RECT rect, UINT format, bool enabled);

// Case-insensitive comparison in the platform's code page, as list sorting and
// prefix searches use it.
int compare_without_case(std::string_view left, std::string_view right);
bool starts_with_without_case(std::string_view text, std::string_view prefix);

// Per-window state of one control class, created at WM_NCCREATE and freed at
// WM_NCDESTROY. Lookups of a window without state give nullptr.
template <typename State> class StateTable {
public:
    State* find(HWND window) const {
        auto it = m_states.find(raw_handle(window));
        return it == m_states.end() ? nullptr : it->second.get();
    }
    State& create(HWND window) {
        auto& slot = m_states[raw_handle(window)];
        slot = std::make_unique<State>();
        return *slot;
    }
    void erase(HWND window) { m_states.erase(raw_handle(window)); }

private:
    static uintptr_t raw_handle(HWND window) { return reinterpret_cast<uintptr_t>(window); }
    std::unordered_map<uintptr_t, std::unique_ptr<State>> m_states;
};

// A control's procedure around its per-window state: the state is made at
// WM_NCCREATE and `created` gives the answer to it, every later message goes
// to `answer` with the state, and WM_NCDESTROY frees it. A message for a window
// without state (one whose creation never reached this control) gets default
// processing.
template <typename State, typename Created, typename Answer>
LRESULT run_control(StateTable<State>& table, const ControlMessage& message, Created&& created,
                    Answer&& answer) {
    if (message.id == WM_NCCREATE) {
        return created(message, table.create(message.window));
    }
    State* state = table.find(message.window);
    if (!state) {
        return message.pass_on();
    }
    if (message.id == WM_NCDESTROY) {
        table.erase(message.window);
        return message.pass_on();
    }
    return answer(message, *state);
}

// A press of the mouse gives a control the focus first. Whoever hears of the
// focus may destroy the control, so its state is looked up again: nullptr when
// the control is gone.
template <typename State> State* focus_first(HWND window, const StateTable<State>& table) {
    if (GetFocus() != window) {
        SetFocus(window);
    }
    return table.find(window);
}

// Whether WM_SETFOCUS or WM_KILLFOCUS came: the focus arrived or left.
enum class Focus : uint8_t { Arrived, Left };

// WM_GETTEXT answered from a control's own copy of its text: as much of `text`
// as fits the buffer of `size` bytes, ended by a zero byte; the bytes copied,
// the zero not counted. Nothing is written, and 0 answered, when there is no
// buffer or it has no room.
LRESULT copy_text_out(std::string_view text, WPARAM size, LPARAM buffer);

// A change that the control shows and a screen reader is told of: the control
// repainted, then `event` raised for `object` (its client area unless given).
void show_change(HWND window, DWORD event, LONG object = OBJID_CLIENT);

// One paint of a control: BeginPaint, then the context saved and given the
// control's font (the default one when it has none); on leaving, the context
// restored, so a paint leaves it as it found it, and EndPaint. dc() is null
// when BeginPaint gave nothing to paint with; then nothing else is done.
class ControlPaint {
public:
    ControlPaint(HWND window, HFONT font) : m_window(window), m_dc(BeginPaint(window, &m_record)) {
        if (m_dc) {
            m_saved = SaveDC(m_dc);
            SelectObject(m_dc, font ? font : default_control_font());
        }
    }
    ~ControlPaint() {
        if (m_dc) {
            RestoreDC(m_dc, m_saved);
            EndPaint(m_window, &m_record);
        }
    }
    ControlPaint(const ControlPaint&) = delete;
    ControlPaint& operator=(const ControlPaint&) = delete;
    HDC dc() const { return m_dc; }

private:
    HWND m_window;
    PAINTSTRUCT m_record{};
    HDC m_dc;
    int m_saved = 0;
};

// The window procedures of the control classes.
LRESULT CALLBACK edit_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK button_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK static_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK combo_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK combo_list_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

} // namespace pn::controls
