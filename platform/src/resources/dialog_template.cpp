#include "resources/dialog_template.h"

#include "core/control_kinds.h"

#include <platform/winconst.h>

namespace pn::res {

namespace {

constexpr uint16_t kExtendedSignature = 0xFFFF;

// The part of the font record that both forms share, then what only the extended form holds.
std::optional<DialogFont> read_font(ByteReader& reader, bool extended) {
    DialogFont font;
    font.point_size = reader.u16();
    if (extended) {
        font.weight = reader.u16();
        font.italic = reader.u8() != 0;
        font.charset = reader.u8();
    }
    font.face = reader.utf16_string();
    if (!reader.ok())
        return std::nullopt;
    return font;
}

bool read_item(ByteReader& reader, bool extended, DialogItem& item) {
    // Every item starts on a 32-bit boundary of the template.
    reader.align(4);
    if (extended) {
        item.help_id = reader.u32();
        item.ex_style = reader.u32();
        item.style = reader.u32();
    } else {
        item.style = reader.u32();
        item.ex_style = reader.u32();
    }
    item.x = reader.i16();
    item.y = reader.i16();
    item.cx = reader.i16();
    item.cy = reader.i16();
    item.id = extended ? reader.u32() : reader.u16();
    item.window_class = reader.name_or_ordinal();
    item.text = reader.name_or_ordinal();
    // The count of creation bytes that follow. Resource compilers write it as the
    // number of bytes after the count in both forms, and so do we read it.
    const uint16_t extra = reader.u16();
    const auto data = reader.bytes(extra);
    item.creation_data.assign(data.begin(), data.end());
    return reader.ok();
}

} // namespace

const char* control_class_name(uint16_t atom) {
    const ControlKindInfo* info = control_kind_of_atom(atom);
    return info ? info->class_name : nullptr;
}

std::optional<DialogTemplate> parse_dialog_template(std::span<const uint8_t> bytes) {
    ByteReader reader(bytes);
    DialogTemplate dialog;
    const uint16_t version = reader.u16();
    const uint16_t signature = reader.u16();
    if (reader.ok() && signature == kExtendedSignature) {
        if (version != 1)
            return std::nullopt;
        dialog.extended = true;
        dialog.help_id = reader.u32();
        dialog.ex_style = reader.u32();
        dialog.style = reader.u32();
    } else {
        reader.seek(0);
        dialog.style = reader.u32();
        dialog.ex_style = reader.u32();
    }
    const uint16_t item_count = reader.u16();
    dialog.x = reader.i16();
    dialog.y = reader.i16();
    dialog.cx = reader.i16();
    dialog.cy = reader.i16();
    dialog.menu = reader.name_or_ordinal();
    dialog.window_class = reader.name_or_ordinal();
    dialog.title = reader.utf16_string();
    if (!reader.ok())
        return std::nullopt;
    if (dialog.style & DS_SETFONT) {
        dialog.font = read_font(reader, dialog.extended);
        if (!dialog.font)
            return std::nullopt;
    }
    for (uint16_t index = 0; index < item_count; ++index) {
        DialogItem item;
        if (!read_item(reader, dialog.extended, item))
            return std::nullopt;
        dialog.items.push_back(std::move(item));
    }
    return dialog;
}

std::optional<std::vector<DialogInitRecord>> parse_dialog_init(std::span<const uint8_t> bytes) {
    ByteReader reader(bytes);
    std::vector<DialogInitRecord> records;
    for (;;) {
        DialogInitRecord record;
        record.control_id = reader.u16();
        if (!reader.ok())
            return std::nullopt; // the closing zero word is missing
        if (record.control_id == 0)
            return records;
        record.message = reader.u16();
        const uint32_t length = reader.u32();
        const auto text = reader.bytes(length);
        if (!reader.ok())
            return std::nullopt;
        // The length counts the terminating zero; the text ends at the first zero.
        size_t end = 0;
        while (end < text.size() && text[end] != 0)
            ++end;
        record.text.assign(reinterpret_cast<const char*>(text.data()), end);
        records.push_back(std::move(record));
    }
}

} // namespace pn::res
