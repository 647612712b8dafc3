// Dialog templates and dialog initialisation data as the dialog manager needs
// them. Both template forms, the plain one and the extended one, come out as one
// record, so the dialog manager builds a dialog without caring which form the
// resource compiler chose.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "resources/byte_reader.h"

namespace pn::res {

// The window class name of a standard control atom ("Button", "Edit", ...), or
// nullptr for an ordinal that names no standard class.
const char* control_class_name(uint16_t atom);

struct DialogFont {
    uint16_t point_size = 0;
    uint16_t weight = 0; // 0 in the plain form: the weight the face name gives
    bool italic = false;
    uint8_t charset = 1; // the plain form has none: the default character set
    std::string face;
};

struct DialogItem {
    uint32_t style = 0;
    uint32_t ex_style = 0;
    uint32_t help_id = 0;
    // Rectangle in dialog units: x, y, width, height.
    int16_t x = 0;
    int16_t y = 0;
    int16_t cx = 0;
    int16_t cy = 0;
    // The plain form keeps 16 bits (so -1 reads 0xFFFF); the extended form keeps 32.
    uint32_t id = 0;
    NameOrOrdinal window_class; // an atom (core/control_kinds.h) or a registered class name
    NameOrOrdinal text;         // a string, or an ordinal such as an SS_ICON static's icon id
    std::vector<uint8_t> creation_data;
};

struct DialogTemplate {
    bool extended = false;
    uint32_t style = 0;
    uint32_t ex_style = 0;
    uint32_t help_id = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t cx = 0;
    int16_t cy = 0;
    NameOrOrdinal menu;
    NameOrOrdinal window_class;
    std::string title;
    std::optional<DialogFont> font; // present when the style has DS_SETFONT
    std::vector<DialogItem> items;  // in creation and tab order
};

// Reads a dialog template resource; nullopt when anything is truncated or malformed.
std::optional<DialogTemplate> parse_dialog_template(std::span<const uint8_t> bytes);

// One entry of dialog initialisation data: send `message` with `text` to the
// control `control_id` (0x0403, the 16-bit number for adding a combo box string).
struct DialogInitRecord {
    uint16_t control_id = 0;
    uint16_t message = 0;
    std::string text;
    bool operator==(const DialogInitRecord&) const = default;
};

// Reads dialog initialisation data (resource type 240); nullopt when a record
// runs past the end or the closing zero word is missing.
std::optional<std::vector<DialogInitRecord>> parse_dialog_init(std::span<const uint8_t> bytes);

} // namespace pn::res
