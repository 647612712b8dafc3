// Turning a face name from a font record into one installed font file. Names in
// records come from another platform's world ("Tahoma Bold", "MS Sans Serif"),
// so a name is tried as an installed family or full name, then with a trailing
// style word taken as the style, and finally fontconfig picks its best
// substitute. Matching is slow; every answer is kept, keyed by what was asked.
#pragma once

#include <cstdint>
#include <string>

namespace pn::text {

struct FaceRequest {
    std::string name;
    int32_t weight = 0; // as in the record: 0 lets the name decide
    bool italic = false;
    uint8_t pitch_and_family = 0;

    bool operator==(const FaceRequest&) const = default;
};

struct FaceChoice {
    std::string file;
    int index = 0;
    std::string family; // of the chosen face, for tests and diagnostics
    int weight = 400;   // the weight the drawing shows, in record units (400 regular, 700 bold)
    bool italic = false;
    bool embolden = false; // the face is lighter than asked for: thicken the outlines
    bool slant = false;    // the face is upright but italic was asked for: shear the outlines
};

// Never fails while any font is installed; with none at all, `file` is empty.
// The reference stays valid until the next call.
const FaceChoice& match_face(const FaceRequest& request);

// The face fontconfig names first for `character` in the given style (record
// weight, italic), among those that have it; null when none has. Kept per
// character and style.
const FaceChoice* linked_face(char32_t character, int weight, bool italic);

} // namespace pn::text
