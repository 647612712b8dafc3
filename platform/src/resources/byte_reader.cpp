/*
 * Decodes little-endian integers, byte runs and UTF-16 text from a resource span through one
 * position, m_offset, and one failure flag, m_ok. The integer readers take their bytes from
 * bytes(), and the string and name readers build on u16(), so the bounds test for reads sits in
 * one place. A failed read gives zero or an empty value, which good data can give too, so callers
 * must test ok().
 */
#include "resources/byte_reader.h"

#include "text/utf8.h"

namespace pn::res {

std::string narrow_utf16(std::u16string_view text) {
    std::string result;
    result.reserve(text.size());
    for (size_t index = 0; index < text.size(); ++index) {
        char32_t character = text[index];
        // The length is tested before the next unit is looked at, and ++index consumes the low
        // half: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (character >= 0xD800 && character <= 0xDBFF && index + 1 < text.size() &&
            text[index + 1] >= 0xDC00 && text[index + 1] <= 0xDFFF)
            character = 0x10000 + ((character - 0xD800) << 10) + (text[++index] - 0xDC00);
        else if (character >= 0xD800 && character <= 0xDFFF)
            character = 0xFFFD;
        // The text layer's table, so that narrowing and drawing cannot
        // disagree on a byte; what the page lacks becomes '?'.
        result += text::bytes_of_character(character).value_or("?");
    }
    return result;
}

uint8_t ByteReader::u8() {
    const auto span = bytes(1);
    return span.empty() ? 0 : span[0];
}

uint16_t ByteReader::u16() {
    const auto span = bytes(2);
    if (span.empty())
        return 0;
    return static_cast<uint16_t>(span[0] | (span[1] << 8));
}

uint32_t ByteReader::u32() {
    const auto span = bytes(4);
    if (span.empty())
        return 0;
    return static_cast<uint32_t>(span[0]) | (static_cast<uint32_t>(span[1]) << 8) |
           (static_cast<uint32_t>(span[2]) << 16) | (static_cast<uint32_t>(span[3]) << 24);
}

std::span<const uint8_t> ByteReader::bytes(size_t count) {
    // align() may have left the offset past the end, so that is tested first; otherwise the
    // subtraction would wrap and let the read through.
    if (!m_ok || m_offset > m_bytes.size() || count > m_bytes.size() - m_offset) {
        m_ok = false;
        return {};
    }
    const auto span = m_bytes.subspan(m_offset, count);
    m_offset += count;
    return span;
}

// `alignment` must not be zero; offset 6 with alignment 4 moves to 8.
void ByteReader::align(size_t alignment) {
    const size_t over = m_offset % alignment;
    if (over != 0)
        m_offset += alignment - over;
}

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
    return m_ok ? narrow_utf16(units) : std::string{};
}

NameOrOrdinal ByteReader::name_or_ordinal() {
    const size_t start = m_offset;
    const uint16_t first = u16();
    if (!m_ok || first == 0)
        return {};
    if (first == 0xFFFF)
        return NameOrOrdinal::from_ordinal(u16());
    // The word just read is the name's first unit, so step back and let utf16_string() read it
    // again.
    seek(start);
    return NameOrOrdinal::from_name(utf16_string());
}

} // namespace pn::res
