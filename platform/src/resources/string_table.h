// String tables: strings are stored in blocks of sixteen, block n + 1 holding the
// ids 16n to 16n + 15, each string a 16-bit count of UTF-16 units and the units.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace pn::res {

// String `index` (0 to 15) of one block; nullopt when the block is cut short.
// A missing string reads as an empty one, as the block stores it.
std::optional<std::string> string_from_block(std::span<const uint8_t> block, unsigned index);

} // namespace pn::res
