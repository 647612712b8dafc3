/*
 * Converts strings between the 8-bit code page and UTF-8, one character at a time. Outgoing bytes
 * are mapped to a code point and then encoded; incoming sequences are decoded, validated and
 * mapped back to a single byte. Both directions share the same byte-to-character mapping, so every
 * byte that goes out comes back unchanged.
 */
#include "display/common/utf8.h"

#include <cstdint>

#include "text/code_page.h"

namespace pn::display {

namespace {

char32_t character_of(uint8_t byte) {
    const char32_t character = text::character_of_byte(byte);
    // Controls, DEL and the unassigned bytes stand for the code point of their value.
    return character ? character : byte;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // For example, U+20AC becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

char byte_of(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    // Only 0x80 to 0x9F differ from their code points, so a search of these 32 bytes inverts
    // character_of.
    for (unsigned byte = 0x80; byte < 0xA0; ++byte)
        if (character_of(static_cast<uint8_t>(byte)) == c)
            return static_cast<char>(byte);
    return '?';
}

} // namespace

std::string utf8_from_code_page(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char byte : bytes)
        append_utf8(out, character_of(static_cast<uint8_t>(byte)));
    return out;
}

std::string code_page_from_utf8(std::string_view utf8) {
    std::string out;
    // Each pass consumes at least one byte and writes exactly one, so this is enough.
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<uint8_t>(utf8[i]);
        int length = 0;
        char32_t c = 0;
        if (lead < 0x80)
            length = 1, c = lead;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, c = lead & 0x1F;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, c = lead & 0x0F;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, c = lead & 0x07;
        // A length of 0 marks a byte that cannot lead a sequence; the size test keeps the loop
        // below inside the input.
        bool valid = length > 0 && i + static_cast<size_t>(length) <= utf8.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<uint8_t>(utf8[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                valid = false;
            else
                c = (c << 6) | (next & 0x3F);
        }
        // Smallest code point by sequence length, which rejects overlong forms: E0 80 80 decodes
        // to 0, below 0x800.
        constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
            valid = false;
        if (!valid) {
            out.push_back('?');
            ++i; // resynchronise on the next byte
            continue;
        }
        out.push_back(byte_of(c));
        i += static_cast<size_t>(length);
    }
    return out;
}

} // namespace pn::display
