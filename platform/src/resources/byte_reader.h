// A bounds-checked little-endian reader over a resource blob. Every read either
// succeeds inside the span or leaves the reader failed; once failed, every later
// read fails too, so a parser can read a whole record and test once at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace pn::res {

// A 16-bit ordinal or a name, the way resource records identify types, names,
// window classes and control texts. A record that holds neither (a zero word)
// reads as an empty name.
struct NameOrOrdinal {
    bool is_ordinal = false;
    uint16_t ordinal = 0;
    std::string name; // in the platform's 8-bit code page

    bool empty() const { return !is_ordinal && name.empty(); }
    bool operator==(const NameOrOrdinal&) const = default;

    static NameOrOrdinal from_ordinal(uint16_t value) { return {true, value, {}}; }
    static NameOrOrdinal from_name(std::string text) { return {false, 0, std::move(text)}; }
};

// UTF-16 to the platform's code page; characters it lacks become '?'.
std::string narrow_utf16(std::u16string_view text);

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    bool ok() const { return m_ok; }
    size_t offset() const { return m_offset; }
    size_t remaining() const { return m_ok ? m_bytes.size() - m_offset : 0; }
    void fail() { m_ok = false; }

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    int16_t i16() { return static_cast<int16_t>(u16()); }
    // The next `count` bytes; empty and failed when fewer remain.
    std::span<const uint8_t> bytes(size_t count);
    void skip(size_t count) { bytes(count); }
    // Moves to the next multiple of `alignment` counted from the start of the
    // span. Running past the end fails only if something is read afterwards;
    // a record may end before its padding.
    void align(size_t alignment);
    void seek(size_t offset);

    // A zero-terminated UTF-16 string, narrowed to the platform's code page.
    std::string utf16_string();
    // A zero word (nothing), 0xFFFF and an ordinal, or a zero-terminated UTF-16 name.
    NameOrOrdinal name_or_ordinal();

private:
    std::span<const uint8_t> m_bytes;
    size_t m_offset = 0;
    bool m_ok = true;
};

} // namespace pn::res
