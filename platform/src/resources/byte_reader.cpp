/*
 * Reads little-endian values, strings and name-or-ordinal fields from a span of bytes at a moving
 * offset. Every read goes through bytes(), which checks the bounds; one failed read or seek clears
 * m_ok, and from then on reads give zero or empty results. Callers can therefore read several
 * fields and check once. Text is narrowed to one byte per character on the way out.
 */
#include "resources/byte_reader.h"

#include "text/code_page.h"

namespace pn::res {

char narrow_utf16(uint16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return static_cast<char>(unit);
    // Between 0x80 and 0x9F the code page departs from Latin-1; the text layer
    // holds that table, so narrowing and drawing cannot disagree on a byte.
    for (unsigned byte = 0x80; byte < 0xA0; ++byte) {
        const char32_t character = text::character_of_byte(static_cast<uint8_t>(byte));
        if (character != 0 && character == unit)
            return static_cast<char>(byte);
    }
    return '?';
}

std::string narrow_utf16(std::u16string_view text) {
    std::string result;
    result.reserve(text.size());
    for (size_t index = 0; index < text.size(); ++index) {
        const char16_t unit = text[index];
        // A surrogate pair is one character, which the code page cannot hold.
        if (unit >= 0xD800 && unit <= 0xDBFF && index + 1 < text.size() && text[index + 1] >= 0xDC00 &&
            text[index + 1] <= 0xDFFF)
            ++index;
        // For a pair, unit is still its first half, so the two units add one byte to the result.
        result.push_back(narrow_utf16(unit));
    }
    return result;
}

// A 0 may be data or a failed read; only m_ok tells them apart.
uint8_t ByteReader::u8() {
    const auto span = bytes(1);
    return span.empty() ? 0 : span[0];
}

uint16_t ByteReader::u16() {
    const auto span = bytes(2);
    if (span.empty())
        return 0;
    // Assembled byte by byte, so neither alignment nor the host's byte order matters: 34 12 gives
    // 0x1234.
    return static_cast<uint16_t>(span[0] | (span[1] << 8));
}

uint32_t ByteReader::u32() {
    const auto span = bytes(4);
    if (span.empty())
        return 0;
    // Widened before shifting, since a top byte of 0x80 or more would not fit a signed int.
    return static_cast<uint32_t>(span[0]) | (static_cast<uint32_t>(span[1]) << 8) |
           (static_cast<uint32_t>(span[2]) << 16) | (static_cast<uint32_t>(span[3]) << 24);
}

std::span<const uint8_t> ByteReader::bytes(size_t count) {
    // align() can leave the offset past the end, so that is tested before the subtraction, which
    // would wrap. Comparing count with what remains avoids overflow in offset + count.
    if (!m_ok || m_offset > m_bytes.size() || count > m_bytes.size() - m_offset) {
        m_ok = false;
        return {};
    }
    const auto span = m_bytes.subspan(m_offset, count);
    m_offset += count;
    return span;
}

// Counts from the start of the span, not from a memory address: offset 6 aligned to 4 becomes 8.
// The alignment must not be 0. Passing the end is not an error until the next read.
void ByteReader::align(size_t alignment) {
    const size_t over = m_offset % alignment;
    if (over != 0)
        m_offset += alignment - over;
}

// The end itself is a valid position. A good seek does not undo an earlier failure.
void ByteReader::seek(size_t offset) {
    if (offset > m_bytes.size())
        m_ok = false;
    else
        m_offset = offset;
}

std::string ByteReader::utf16_string() {
    std::u16string units;
    while (m_ok) {
        const uint16_t unit = u16();
        if (!m_ok || unit == 0)
            break;
        units.push_back(static_cast<char16_t>(unit));
    }
    // Text that runs out before its terminating zero yields an empty string, not the part read.
    return m_ok ? narrow_utf16(units) : std::string{};
}

// The first unit decides: 0 is an empty field, 0xFFFF announces an ordinal (FF FF 05 00 is ordinal
// 5), and anything else is already the name's first character, so the reader goes back to read it
// again.
NameOrOrdinal ByteReader::name_or_ordinal() {
    const size_t start = m_offset;
    const uint16_t first = u16();
    if (!m_ok || first == 0)
        return {};
    if (first == 0xFFFF)
        return NameOrOrdinal::from_ordinal(u16());
    seek(start);
    return NameOrOrdinal::from_name(utf16_string());
}

} // namespace pn::res
