// The display's events waiting to become messages.
#pragma once

#include "user/window.h"

namespace pn::display {
struct Event;
}

namespace pn::user {

// Keys on their way from the display. The accessibility layer, once a screen
// reader's bus is there, sees each key press and release before any window
// does; true from it means the reader took the key for itself, and no window
// hears of it (nor of the characters it would type).
using KeyListener = bool (*)(const display::Event& event);
void set_key_listener(KeyListener listener);

enum class WaitResult : uint8_t { Activity, TimedOut, Starved };
void pump_display();
WaitResult wait_for_display(int timeout_ms);
bool next_input_message(MSG* out, bool remove);
void set_key_state(UINT virtual_key, bool down);

} // namespace pn::user
