// The version record (RT_VERSION): a tree of nodes, each a length, a value
// length, a type (text or binary), a UTF-16 key and a value, children following
// on 32-bit boundaries. The root holds the fixed information; its children hold
// the string tables by language and code page and the translation list.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace pn::res {

struct FixedFileInfo {
    uint32_t signature = 0; // 0xFEEF04BD
    uint32_t struct_version = 0;
    uint32_t file_version_ms = 0; // major << 16 | minor
    uint32_t file_version_ls = 0; // build << 16 | revision
    uint32_t product_version_ms = 0;
    uint32_t product_version_ls = 0;
    uint32_t flags_mask = 0;
    uint32_t flags = 0;
    uint32_t os = 0;
    uint32_t type = 0;
    uint32_t subtype = 0;
    uint32_t date_ms = 0;
    uint32_t date_ls = 0;
};

struct VersionStringTable {
    std::string name; // language and code page as eight hex digits, "040904B0"
    std::vector<std::pair<std::string, std::string>> strings; // key, value, in stored order

    // The value of `key`, nullptr when the table has none.
    const std::string* find(std::string_view key) const;
};

struct VersionInfo {
    FixedFileInfo fixed;
    std::vector<VersionStringTable> string_tables;
    std::vector<std::pair<uint16_t, uint16_t>> translations; // language, code page
};

// nullopt when a node runs past its parent or the data, the root is not
// "VS_VERSION_INFO", or the fixed information is missing or unsigned.
std::optional<VersionInfo> parse_version_info(std::span<const uint8_t> bytes);

} // namespace pn::res
