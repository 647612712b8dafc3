// The display's events waiting to become messages.
#pragma once

#include "user/window.h"

namespace pn::user {

enum class WaitResult : uint8_t { Activity, TimedOut, Starved };
void pump_display();
WaitResult wait_for_display(int timeout_ms);
bool next_input_message(MSG* out, bool remove);
void set_key_state(UINT virtual_key, bool down);

} // namespace pn::user
