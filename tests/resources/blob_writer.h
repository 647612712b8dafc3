// Builds small resource blobs byte by byte, for tests that need a record the
// resource compiler would never write (or one shaped to show a fault).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test {

class BlobWriter {
public:
    BlobWriter& u8(uint8_t value) {
        m_bytes.push_back(value);
        return *this;
    }
    BlobWriter& u16(uint16_t value) { return u8(value & 0xFF).u8(value >> 8); }
    BlobWriter& u32(uint32_t value) { return u16(value & 0xFFFF).u16(value >> 16); }
    BlobWriter& text(std::string_view value) {
        for (char c : value)
            u8(static_cast<uint8_t>(c));
        return *this;
    }
    // Zero-terminated UTF-16 of a Latin-1 string.
    BlobWriter& wide(std::string_view value) {
        for (char c : value)
            u16(static_cast<unsigned char>(c));
        return u16(0);
    }
    BlobWriter& ordinal(uint16_t value) { return u16(0xFFFF).u16(value); }
    BlobWriter& align(size_t alignment) {
        while (m_bytes.size() % alignment != 0)
            u8(0);
        return *this;
    }
    size_t size() const { return m_bytes.size(); }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// A compiled resource file: the opening empty entry, then one entry per item.
// A type or name is an ordinal, or (when `type_name` / `name` is not empty) a string.
struct ResourceItem {
    uint16_t type = 0;
    uint16_t id = 0;
    uint16_t language = 0x0409;
    std::vector<uint8_t> data;
    std::string_view type_name = {};
    std::string_view name = {};
};

inline std::vector<uint8_t> resource_file(const std::vector<ResourceItem>& items) {
    BlobWriter blob;
    blob.u32(0).u32(32).ordinal(0).ordinal(0).u32(0).u16(0).u16(0).u32(0).u32(0);
    for (const ResourceItem& item : items) {
        BlobWriter names;
        if (item.type_name.empty())
            names.ordinal(item.type);
        else
            names.wide(item.type_name);
        if (item.name.empty())
            names.ordinal(item.id);
        else
            names.wide(item.name);
        names.align(4);
        blob.u32(static_cast<uint32_t>(item.data.size())).u32(static_cast<uint32_t>(8 + names.size() + 16));
        for (uint8_t byte : names.bytes())
            blob.u8(byte);
        blob.u32(0).u16(0x1030).u16(item.language).u32(0).u32(0);
        for (uint8_t byte : item.data)
            blob.u8(byte);
        blob.align(4);
    }
    return blob.bytes();
}

} // namespace test
