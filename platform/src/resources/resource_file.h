// The compiled resource format: a sequence of entries, each a header (data size,
// header size, type, name, language and flags) and its data, every header and
// every data block starting on a 32-bit boundary. The file opens with one empty
// entry, which is how a resource file is told from anything else.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "resources/byte_reader.h"

namespace pn::res {

struct ResourceEntry {
    NameOrOrdinal type;
    NameOrOrdinal name;
    uint16_t language = 0;
    uint16_t memory_flags = 0;
    std::span<const uint8_t> data; // inside the bytes the entry was parsed from
};

// Splits a resource file into its entries, which point into `bytes`; nullopt when
// a header or a data block runs past the end, a header size is impossible, or the
// opening empty entry is missing. A file cut between two entries (or in the
// padding after an entry's data) cannot be told from a shorter one and reads as
// the entries before the cut.
std::optional<std::vector<ResourceEntry>> parse_resource_file(std::span<const uint8_t> bytes);

// Compares a name or ordinal with another as resource lookups do: ordinals by
// value, names without regard to ASCII case.
bool same_resource_name(const NameOrOrdinal& a, const NameOrOrdinal& b);

} // namespace pn::res
