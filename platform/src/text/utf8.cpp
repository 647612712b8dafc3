#include "text/utf8.h"

#include <platform/text.h>

#include <cstdint>

#include "core/code_page.h"

namespace pn::text {

namespace {

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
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

} // namespace

Utf8Character read_utf8(std::string_view utf8) {
    const auto lead = static_cast<uint8_t>(utf8[0]);
    size_t length = 0;
    char32_t c = 0;
    if (lead < 0x80)
        length = 1, c = lead;
    else if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, c = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, c = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, c = lead & 0x07;
    if (length == 0 || length > utf8.size())
        return {};
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<uint8_t>(utf8[k]);
        if ((next & 0xC0) != 0x80)
            return {};
        c = (c << 6) | (next & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {};
    return {c, length, true};
}

std::optional<std::string> bytes_of_character(char32_t c) {
    return cp::encode(c);
}

std::string utf8_from_code_page(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (size_t offset = 0; offset < bytes.size();) {
        const cp::Character read = cp::read(bytes.data() + offset, bytes.size() - offset);
        char32_t c = read.character;
        if (c == 0 && bytes[offset] != '\0')
            c = 0xFFFD;
        append_utf8(out, c);
        offset += read.length;
    }
    return out;
}

std::string code_page_from_utf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const Utf8Character read = read_utf8(utf8);
        const std::optional<std::string> bytes =
            read.valid ? bytes_of_character(read.character) : std::nullopt;
        out += bytes.value_or("?");
        utf8.remove_prefix(read.length);
    }
    return out;
}

} // namespace pn::text

BOOL PnCodePageFromUtf8(std::string_view utf8, std::string& out, PnUtf8Stop* stop) {
    out.reserve(out.size() + utf8.size());
    for (size_t offset = 0; offset < utf8.size();) {
        const pn::text::Utf8Character read = pn::text::read_utf8(utf8.substr(offset));
        const std::optional<std::string> bytes =
            read.valid ? pn::text::bytes_of_character(read.character) : std::nullopt;
        if (!bytes) {
            if (stop)
                *stop = {offset, read.length, read.valid ? read.character : 0};
            return FALSE;
        }
        out += *bytes;
        offset += read.length;
    }
    return TRUE;
}
