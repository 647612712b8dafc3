/*
 * Turns a string id into narrowed text from a module's resources. LoadStringA fetches the block
 * holding the id, and string_from_block picks one string out of it. The text is then copied into
 * the caller's buffer or lent from the module's BlobKeep.
 */
#include "resources/string_table.h"

#include <platform/resources.h>

#include <cstring>

#include "core/code_page.h"
#include "resources/byte_reader.h"
#include "resources/module_resources.h"

namespace pn::res {

std::optional<std::string> string_from_block(std::span<const uint8_t> block, unsigned index) {
    if (index >= 16)
        return std::nullopt;
    ByteReader reader(block);
    // Strings vary in length, so reaching one means stepping over those before it: a 16-bit unit
    // count, then two bytes per unit.
    for (unsigned skipped = 0; skipped < index; ++skipped)
        reader.skip(size_t{reader.u16()} * 2);
    const uint16_t length = reader.u16();
    const auto units = reader.bytes(size_t{length} * 2);
    if (!reader.ok())
        return std::nullopt;
    std::u16string wide(length, u'\0');
    for (size_t unit = 0; unit < length; ++unit)
        wide[unit] = static_cast<char16_t>(units[unit * 2] | (units[unit * 2 + 1] << 8));
    return narrow_utf16(wide);
}

} // namespace pn::res

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int buffer_max) {
    if (buffer == nullptr || buffer_max < 0 || id > 0xFFFF)
        return 0;
    // Sixteen ids share a block, numbered from 1: id 35 is in block 3 (35 >> 4 is 2), at index 3.
    const auto block = pn::res::resource_data(
        instance, 6, pn::res::NameOrOrdinal::from_ordinal(static_cast<uint16_t>((id >> 4) + 1)));
    const auto text = block.empty() ? std::nullopt : pn::res::string_from_block(block, id & 15);
    if (buffer_max == 0) {
        // The caller wants a pointer to the string itself; ours are narrowed from
        // UTF-16, so the narrowed copy is kept as long as the module's resources.
        pn::res::BlobKeep* keep = pn::res::keep_of(instance);
        if (!text || text->empty() || !keep)
            return 0;
        // Set elements never move, so lent pointers survive later insertions.
        const std::string& stored = *keep->strings.insert(*text).first;
        *reinterpret_cast<const char**>(buffer) = stored.c_str();
        return static_cast<int>(stored.size());
    }
    if (!text) {
        buffer[0] = '\0';
        return 0;
    }
    // buffer_max is at least 1 here, so this cannot wrap; one byte stays for the terminator.
    size_t copied = std::min(text->size(), static_cast<size_t>(buffer_max) - 1);
    // A short buffer ends between characters, never after half of one.
    if (!pn::cp::at_boundary(text->data(), text->size(), copied))
        copied = pn::cp::previous(text->data(), text->size(), copied);
    std::memcpy(buffer, text->data(), copied);
    buffer[copied] = '\0';
    return static_cast<int>(copied);
}
