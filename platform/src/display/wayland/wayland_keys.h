// The keyboard's keys as the platform's virtual keys.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>

namespace pn::display::wayland {

// The key's virtual key under the keymap: letters, digits and punctuation by
// what the key types without modifiers in the current layout (as virtual keys
// follow the layout), the keypad by what it types now (Num Lock decides), and
// the key's place on the keyboard where the layout says nothing the platform
// knows. 0 for a key the platform has no virtual key for.
uint32_t virtual_key_of(xkb_keymap* keymap, xkb_state* state, xkb_keycode_t code, uint32_t evdev_code);

// The same from a key's symbol alone; 0 when it names none.
uint32_t virtual_key_of_symbol(xkb_keysym_t symbol);

} // namespace pn::display::wayland
