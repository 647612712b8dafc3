/*
 * Converts text between the code page in force and UTF-8, one character per pass of a loop. The
 * two functions in the namespace put a substitute for what has no counterpart and carry on.
 * PnCodePageFromUtf8 instead stops at the first such character and says where it stands.
 */
#include "text/utf8.h"

#include <platform/text.h>

#include <cstdint>

#include "core/code_page.h"

namespace pn::text {

std::optional<std::string> bytes_of_character(char32_t c) {
    return cp::encode(c);
}

std::string utf8_from_code_page(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (size_t offset = 0; offset < bytes.size();) {
        const cp::Character read = cp::read(bytes.data() + offset, bytes.size() - offset);
        char32_t c = read.character;
        // Reading 0 from a non-zero byte means no character begins there; a real NUL byte stays
        // NUL.
        if (c == 0 && bytes[offset] != '\0')
            c = 0xFFFD;
        cp::append_utf8(out, c);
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
            // On a stop, out keeps what was converted before it. A character of 0 marks a
            // malformed sequence, any other a valid character the page lacks.
            if (stop)
                *stop = {offset, read.length, read.valid ? read.character : 0};
            return FALSE;
        }
        out += *bytes;
        offset += read.length;
    }
    return TRUE;
}
