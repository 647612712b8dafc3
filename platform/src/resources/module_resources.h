// The resource blobs attached to modules, and lookups in them. A module has one
// blob; attaching another releases the earlier one with everything made from it,
// as unloading a module would, so that a program (or a fuzzer) attaching blobs
// over and over holds only the last. Resource handles name the blob they came
// from and find nothing once it is gone.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include <platform/wintypes.h>

#include "gdi/objects.h"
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

// What the loaders make from a blob and hand out without the caller owning it:
// shared icons and cursors (by image entry, cursor or not, width and height) and
// the strings LoadStringA lends pointers to. They go when the blob is replaced;
// the icons' handles are stale from then on. Beside them, the decoded pixels of
// the bitmaps loaded so far, which each LoadBitmapA copies into a bitmap of the
// caller's own: a dialog that loads its texture every time it opens decodes it
// once.
struct BlobKeep {
    using IconKey = std::tuple<const ResourceEntry*, bool, int, int>;
    std::map<IconKey, HICON> shared_icons;
    std::set<std::string, std::less<>> strings;
    struct Decoded {
        int width = 0;
        int height = 0;
        gdi::PixelFormat format = gdi::PixelFormat::Colour;
        std::vector<uint32_t> pixels; // rows top to bottom, no padding
    };
    std::map<const ResourceEntry*, Decoded> bitmaps;

    BlobKeep() = default;
    BlobKeep(const BlobKeep&) = delete;
    BlobKeep& operator=(const BlobKeep&) = delete;
    ~BlobKeep();
};

// The keep of the module's current blob; nullptr when it has none.
BlobKeep* keep_of(HMODULE module);

} // namespace pn::res
