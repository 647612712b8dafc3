/*
 * Turns the raw bytes of a resource file into a flat list of entries in one forward pass, and
 * holds the name comparison that lookups use. The reads are not tested one by one: the reader's
 * ok() is asked once after the header fields and once after the data. The entries' data spans
 * point into the caller's bytes, so those must outlive the list.
 */
#include "resources/resource_file.h"

#include <cctype>

namespace pn::res {

namespace {
// Data size and header size, two empty names, data version, flags, language,
// version and characteristics: the smallest header there is.
constexpr uint32_t kSmallestHeader = 32;
} // namespace

std::optional<std::vector<ResourceEntry>> parse_resource_file(std::span<const uint8_t> bytes) {
    ByteReader reader(bytes);
    std::vector<ResourceEntry> entries;
    bool first = true;
    while (reader.ok() && reader.offset() < bytes.size()) {
        const size_t header_start = reader.offset();
        const uint32_t data_size = reader.u32();
        const uint32_t header_size = reader.u32();
        ResourceEntry entry;
        entry.type = reader.name_or_ordinal();
        entry.name = reader.name_or_ordinal();
        reader.align(4);
        reader.u32(); // data version
        entry.memory_flags = reader.u16();
        entry.language = reader.u16();
        reader.u32(); // version
        reader.u32(); // characteristics
        // The size is checked against what is left after header_start before the two are added, so
        // a huge value is refused first. A header whose names run beyond its stated size is
        // refused too.
        if (!reader.ok() || header_size < kSmallestHeader || header_size % 4 != 0 ||
            header_size > bytes.size() - header_start || reader.offset() > header_start + header_size)
            return std::nullopt;
        reader.seek(header_start + header_size);
        entry.data = reader.bytes(data_size);
        if (!reader.ok())
            return std::nullopt;
        reader.align(4);

        const bool empty_entry = entry.type.is_ordinal && entry.type.ordinal == 0 && data_size == 0;
        if (first && !empty_entry)
            return std::nullopt;
        // Later empty entries are skipped, not treated as errors.
        if (!first && !empty_entry)
            entries.push_back(entry);
        first = false;
    }
    if (first)
        return std::nullopt;
    return entries;
}

bool same_resource_name(const NameOrOrdinal& a, const NameOrOrdinal& b) {
    // With an ordinal on just one side the flags differ, so the name "5" does not match ordinal 5.
    if (a.is_ordinal || b.is_ordinal)
        return a.is_ordinal == b.is_ordinal && a.ordinal == b.ordinal;
    if (a.name.size() != b.name.size())
        return false;
    for (size_t index = 0; index < a.name.size(); ++index) {
        if (std::toupper(static_cast<unsigned char>(a.name[index])) !=
            std::toupper(static_cast<unsigned char>(b.name[index])))
            return false;
    }
    return true;
}

} // namespace pn::res
