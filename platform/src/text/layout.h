// Breaking a text into the lines that a formatted draw shows: line breaks,
// word wrapping, the '&' mnemonic prefix, expanded tabs and an end ellipsis.
// Pure arithmetic on advances, so it is measured without drawing anything.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <platform/wintypes.h>

#include "text/font.h"

namespace pn::text {

struct TextLine {
    std::string text;          // the bytes to draw: prefixes removed, tabs as spaces
    std::vector<INT> advances; // one per byte of `text`
    int width = 0;
    int underline = -1; // index in `text` of the letter a prefix marks, or -1
};

// `format` takes the DT_ flags; `available` is the width that word breaking and
// the ellipsis fit into. Never returns no lines: an empty text is one empty line.
std::vector<TextLine> lay_out(const FontView& font, std::string_view text, int available, UINT format);

} // namespace pn::text
