// The resource blobs attached to modules, and lookups in them. Blobs are kept
// for the life of the process, so resource handles and the data they point to
// never go stale, even when a module's blob is replaced.
#pragma once

#include <optional>
#include <span>

#include <platform/wintypes.h>

#include "resources/resource_file.h"

namespace pn::res {

// A resource id as the public calls take it: MAKEINTRESOURCE, "#123" or a name.
// nullopt for a null pointer.
std::optional<NameOrOrdinal> resource_id(LPCSTR id);

// The entry of that type and name in the module's blob (a null module: the
// executable). Without a language, the first entry of that type and name.
const ResourceEntry* find_resource(HMODULE module, const NameOrOrdinal& type, const NameOrOrdinal& name,
                                   std::optional<uint16_t> language = std::nullopt);

// The data of a resource, empty when there is none.
std::span<const uint8_t> resource_data(HMODULE module, uint16_t type, const NameOrOrdinal& name);

} // namespace pn::res
