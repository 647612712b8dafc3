// The desktop's keys as the platform's virtual keys.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace pn::display::sdl {

// 0 for a key the platform has no virtual key for.
uint32_t virtual_key_of(const SDL_Keysym& key);

} // namespace pn::display::sdl
