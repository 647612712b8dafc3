// Builds small resource blobs byte by byte, for tests that need a record the
// resource compiler would never write (or one shaped to show a fault).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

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
