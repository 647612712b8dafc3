/*
 * Decodes a version record into its fixed numbers, string tables and translation pairs.
 * parse_version_info reads the root with read_node and then goes down a level at a time with
 * read_children, each level working on the children span cut out by the one above. Nodes refer to
 * the caller's bytes, but keys and values are copied into the result, which can therefore outlive
 * them. A malformed node on a level that is read fails the whole parse.
 */
#include "resources/version_info.h"

#include <algorithm>

#include "resources/byte_reader.h"

namespace pn::res {

namespace {

constexpr uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr size_t kFixedInfoSize = 52;

struct Node {
    std::string key;
    bool text = false;
    std::span<const uint8_t> value;    // the value's bytes (a text value's UTF-16 units)
    std::span<const uint8_t> children; // the bytes holding the children
};

// One node at the reader's position, which moves past it (and its padding).
std::optional<Node> read_node(ByteReader& reader, std::span<const uint8_t> within) {
    reader.align(4);
    const size_t start = reader.offset();
    const uint16_t length = reader.u16();
    const uint16_t value_length = reader.u16();
    const uint16_t type = reader.u16();
    Node node;
    node.key = reader.utf16_string();
    reader.align(4);
    // The length must cover at least the header and key just read. That refuses a zero length, so
    // each node moves the reader forward and the loop in read_children comes to an end.
    if (!reader.ok() || type > 1 || length < reader.offset() - start || start + length > within.size())
        return std::nullopt;
    node.text = type == 1;
    const size_t end = start + length;
    // A text value's length counts UTF-16 units, a binary one's bytes. Some
    // writers count a text value in bytes; such a value is cut at its node's end.
    const size_t available = end - std::min(end, reader.offset());
    // A text of 5 letters and a terminator takes 12 bytes. Counted in units its length is 6,
    // giving 12; counted in bytes it is 12, giving 24, which is cut to the 12 available.
    size_t value_bytes = node.text ? size_t{value_length} * 2 : value_length;
    if (node.text)
        value_bytes = std::min(value_bytes, available);
    // Text has been cut to fit by now, so this refuses only binary values that overrun their node.
    if (value_bytes > available)
        return std::nullopt;
    node.value = within.subspan(reader.offset(), value_bytes);
    reader.skip(value_bytes);
    reader.align(4);
    // Alignment can step beyond a node whose length leaves out its final padding. Clamping to end
    // then gives an empty children span instead of a wrapped size.
    const size_t children_start = std::min(reader.offset(), end);
    node.children = within.subspan(children_start, end - children_start);
    // Skips the whole subtree to reach the next sibling; the children are read later from their
    // span.
    reader.seek(end);
    if (!reader.ok())
        return std::nullopt;
    return node;
}

std::optional<std::vector<Node>> read_children(std::span<const uint8_t> whole,
                                               std::span<const uint8_t> children) {
    // Children are aligned relative to the record's start, so read them with a
    // reader over the whole record positioned at their first byte.
    const size_t first = static_cast<size_t>(children.data() - whole.data());
    // `children` must be a part of `whole`, or the offset above means nothing. The view stops
    // where the children stop, so a child cannot run on into its parent's next sibling.
    ByteReader reader(whole.first(first + children.size()));
    reader.seek(first);
    std::vector<Node> nodes;
    for (;;) {
        reader.align(4);
        // Running out of bytes while aligning ends the list and is not an error.
        if (!reader.ok() || reader.offset() >= first + children.size())
            break;
        auto node = read_node(reader, whole.first(first + children.size()));
        if (!node)
            return std::nullopt;
        nodes.push_back(std::move(*node));
    }
    return nodes;
}

std::string text_value(std::span<const uint8_t> value) {
    std::u16string units;
    // An odd last byte is ignored, and reading stops at the first zero unit, so terminators and
    // anything after them stay out of the text.
    for (size_t index = 0; index + 1 < value.size(); index += 2) {
        const char16_t unit = static_cast<char16_t>(value[index] | (value[index + 1] << 8));
        if (unit == 0)
            break;
        units.push_back(unit);
    }
    return narrow_utf16(units);
}

} // namespace

// Matches case exactly and returns the first of duplicate keys. The pointer is into the table and
// lasts only while its strings are unchanged.
const std::string* VersionStringTable::find(std::string_view key) const {
    for (const auto& [name, value] : strings) {
        if (name == key)
            return &value;
    }
    return nullptr;
}

std::optional<VersionInfo> parse_version_info(std::span<const uint8_t> bytes) {
    ByteReader reader(bytes);
    const auto root = read_node(reader, bytes);
    if (!root || root->key != "VS_VERSION_INFO" || root->text || root->value.size() < kFixedInfoSize)
        return std::nullopt;
    VersionInfo info;
    ByteReader fixed(root->value);
    FixedFileInfo& f = info.fixed;
    // The order of this list is the order of the fields in the record: 13 fields of 4 bytes make
    // the 52 that were checked above.
    for (uint32_t* field :
         {&f.signature, &f.struct_version, &f.file_version_ms, &f.file_version_ls, &f.product_version_ms,
          &f.product_version_ls, &f.flags_mask, &f.flags, &f.os, &f.type, &f.subtype, &f.date_ms, &f.date_ls})
        *field = fixed.u32();
    if (f.signature != kFixedInfoSignature)
        return std::nullopt;

    const auto blocks = read_children(bytes, root->children);
    if (!blocks)
        return std::nullopt;
    for (const Node& block : *blocks) {
        // Read before the key is looked at, so a broken child fails the parse even under a block
        // whose key is not handled below.
        const auto tables = read_children(bytes, block.children);
        if (!tables)
            return std::nullopt;
        if (block.key == "StringFileInfo") {
            for (const Node& table : *tables) {
                VersionStringTable strings;
                strings.name = table.key;
                const auto entries = read_children(bytes, table.children);
                if (!entries)
                    return std::nullopt;
                for (const Node& entry : *entries)
                    strings.strings.emplace_back(entry.key, text_value(entry.value));
                info.string_tables.push_back(std::move(strings));
            }
        } else if (block.key == "VarFileInfo") {
            for (const Node& var : *tables) {
                if (var.key != "Translation")
                    continue;
                ByteReader pairs(var.value);
                // Whole pairs only: a 10-byte value gives two pairs and its last 2 bytes are
                // ignored.
                while (pairs.remaining() >= 4) {
                    const uint16_t language = pairs.u16();
                    const uint16_t code_page = pairs.u16();
                    info.translations.emplace_back(language, code_page);
                }
            }
        }
    }
    return info;
}

} // namespace pn::res
