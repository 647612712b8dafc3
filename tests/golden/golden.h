// Golden pictures: whole composed windows compared pixel by pixel with the
// copies under tests/golden/pictures/, which a person looked at before they
// were committed. A layout fault of one pixel anywhere in a window fails here,
// where a check of a few chosen pixels would pass.
//
// With PENNORA_UPDATE_GOLDENS=1 in the environment the comparisons write the
// pictures instead (./scripts/update-goldens.sh); a picture whose pixels have
// not changed is left alone.
#pragma once

#include <platform/windows.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "picture.h"

namespace test::golden {

// How far a picture may stray from its golden copy. A picture without text
// matches exactly. The fonts are pinned, but another FreeType may shade the
// edge pixels of a glyph a few levels apart; it does not move a glyph, and a
// moved glyph or control changes whole pixels. So a picture with text may have
// up to `pixels` pixels that differ, each by at most `channel` in every one of
// red, green and blue; one pixel off by more fails the picture.
struct Allowance {
    int pixels = 0;
    int channel = 0;
};

struct Comparison {
    bool same_size = true;
    size_t differing = 0; // pixels that differ at all
    size_t beyond = 0;    // pixels off by more than the allowance's channel difference
    // The first pixel, in reading order, that makes the comparison fail: the first
    // one beyond the channel difference, else (too many differ) the first to differ.
    std::optional<POINT> first_wrong;

    bool passes() const { return same_size && !first_wrong; }
};

Comparison compare(const Picture& golden, const Picture& drawn, Allowance allowance);

// The difference as a picture: matching pixels faded towards white, pixels
// within the allowance orange, pixels beyond it red, and where only one of two
// pictures of different sizes has pixels, magenta.
Picture difference_picture(const Picture& golden, const Picture& drawn, Allowance allowance);

enum class Mode { Compare, Update };

// Compares `drawn` with `<golden_folder>/<name>.png`. On failure it writes
// `<name>.actual.png` and `<name>.diff.png` into `output_folder` and returns a
// message that names the first wrong pixel and the count; on success it removes
// those two files if an earlier run left them. In Update mode it writes the
// golden picture unless its pixels are already the same, and never fails.
// Returns an empty string when all is well.
std::string check(const std::filesystem::path& golden_folder, const std::filesystem::path& output_folder,
                  const std::string& name, const Picture& drawn, Allowance allowance, Mode mode);

// check() against the project's golden pictures, in the mode that the
// environment asks for, as a test failure at the caller's line.
void expect_matches_golden(const std::string& name, const Picture& drawn, Allowance allowance,
                           std::source_location where = std::source_location::current());

} // namespace test::golden
