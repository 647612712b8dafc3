/*
 * Decides whether a drawn picture is close enough to a stored PNG, and reports and pictures the
 * difference when it is not. expect_matches_golden() chooses the folders and the mode and calls
 * check(), which reads the golden picture and then either rewrites it or hands both pictures to
 * compare(). When that fails, difference_picture() sorts the pixels again with the same
 * channel_difference() and channel limit, so for pictures of one size red marks exactly the pixels
 * counted as beyond. A failure travels as a non-empty string until expect_matches_golden() turns
 * it into a test failure.
 */
#include "golden.h"

#include <platform/headless.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace test::golden {

namespace {

// The largest of the three channel differences, not their sum: 808080 against 8A7680 gives 10, not
// 20. It is 0 only when red, green and blue all match.
int channel_difference(COLORREF a, COLORREF b) {
    return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                     std::abs(GetBValue(a) - GetBValue(b))});
}

// Six digits and the terminator take seven of the eight bytes. Red comes first, as in the pixel
// values of a Picture, though a COLORREF keeps red in its lowest byte.
std::string hex(COLORREF colour) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return text;
}

// These go straight into Picture::pixels, so they are written 0xRRGGBB and not built with RGB(),
// which puts red in the low byte.
constexpr uint32_t kWithinAllowance = 0xFFA000;
constexpr uint32_t kBeyondAllowance = 0xFF0000;
constexpr uint32_t kOnlyInOne = 0xFF00FF;

// A matching pixel in the difference picture: its grey level, lifted towards
// white, so the window stays recognisable behind the coloured faults.
uint32_t faded(COLORREF colour) {
    // The weights add up to 10, so the grey stays within 0 to 255.
    const int grey = (GetRValue(colour) * 3 + GetGValue(colour) * 6 + GetBValue(colour)) / 10;
    // Black becomes 176 and white 255. The result has three equal channels, so it cannot be taken
    // for one of the marking colours.
    const uint32_t lifted = static_cast<uint32_t>(176 + grey * 79 / 255);
    return (lifted << 16) | (lifted << 8) | lifted;
}

bool write(const std::filesystem::path& path, const Picture& picture) {
    return PnWritePng(path.string().c_str(), picture.pixels, picture.width, picture.height);
}

// A missing file and one that cannot be decoded both give nullopt, and check() treats them alike.
std::optional<Picture> read(const std::filesystem::path& path) {
    Picture picture;
    if (!PnReadPng(path.string().c_str(), picture.pixels, picture.width, picture.height))
        return std::nullopt;
    return picture;
}

// Unset, empty and "0" mean compare. Any other value, even "no", asks for an update.
bool update_requested() {
    const char* value = std::getenv("PENNORA_UPDATE_GOLDENS");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

} // namespace

Comparison compare(const Picture& golden, const Picture& drawn, Allowance allowance) {
    Comparison result;
    if (golden.width != drawn.width || golden.height != drawn.height) {
        // Returns before any pixel is read, because the loops below use one set of coordinates for
        // both pictures. The counts stay 0 and first_wrong stays empty, so same_size alone makes
        // passes() false.
        result.same_size = false;
        return result;
    }
    // Whether too many pixels differ is known only after the last one, so the first is remembered
    // on the way.
    std::optional<POINT> first_differing;
    for (int y = 0; y < golden.height; ++y) {
        for (int x = 0; x < golden.width; ++x) {
            const int difference = channel_difference(pixel(golden, x, y), pixel(drawn, x, y));
            if (difference == 0)
                continue;
            ++result.differing;
            if (!first_differing)
                first_differing = POINT{x, y};
            if (difference > allowance.channel) {
                ++result.beyond;
                if (!result.first_wrong)
                    result.first_wrong = POINT{x, y};
            }
        }
    }
    // A pixel beyond the channel limit is named in preference to an earlier one within it.
    // Otherwise the count decides: with 2 allowed, a third differing pixel fails. Without the max,
    // a negative allowance would become a huge size_t and let every count through.
    if (!result.first_wrong && result.differing > static_cast<size_t>(std::max(allowance.pixels, 0)))
        result.first_wrong = first_differing;
    return result;
}

Picture difference_picture(const Picture& golden, const Picture& drawn, Allowance allowance) {
    Picture difference;
    difference.width = std::max(golden.width, drawn.width);
    difference.height = std::max(golden.height, drawn.height);
    difference.pixels.reserve(static_cast<size_t>(difference.width) * static_cast<size_t>(difference.height));
    for (int y = 0; y < difference.height; ++y) {
        for (int x = 0; x < difference.width; ++x) {
            const bool in_golden = x < golden.width && y < golden.height;
            const bool in_drawn = x < drawn.width && y < drawn.height;
            // This must come before the pixel() calls below, which need the point to lie in both
            // pictures. A corner that lies in neither is marked too.
            if (!in_golden || !in_drawn) {
                difference.pixels.push_back(kOnlyInOne);
                continue;
            }
            // Only the channel limit matters here, so pixels stay orange even when there are too
            // many of them.
            const int channel = channel_difference(pixel(golden, x, y), pixel(drawn, x, y));
            difference.pixels.push_back(channel == 0                   ? faded(pixel(golden, x, y))
                                        : channel <= allowance.channel ? kWithinAllowance
                                                                       : kBeyondAllowance);
        }
    }
    return difference;
}

std::string check(const std::filesystem::path& golden_folder, const std::filesystem::path& output_folder,
                  const std::string& name, const Picture& drawn, Allowance allowance, Mode mode) {
    const std::filesystem::path golden_path = golden_folder / (name + ".png");
    const std::filesystem::path actual_path = output_folder / (name + ".actual.png");
    const std::filesystem::path diff_path = output_folder / (name + ".diff.png");
    std::error_code ignored;
    // Done before anything else and in both modes, so a call that passes does not leave an earlier
    // failure's pictures behind. The error_code overload keeps a failed removal from throwing.
    std::filesystem::remove(actual_path, ignored);
    std::filesystem::remove(diff_path, ignored);

    const std::optional<Picture> golden = read(golden_path);
    if (mode == Mode::Update) {
        // Equal pixels leave the file untouched. A missing or unreadable golden picture fails the
        // first test and is written afresh.
        if (golden && golden->width == drawn.width && golden->height == drawn.height &&
            golden->pixels == drawn.pixels)
            return {};
        std::filesystem::create_directories(golden_folder);
        // The one path on which an update returns a message.
        if (!write(golden_path, drawn))
            return "cannot write " + golden_path.string();
        std::printf("wrote %s (%dx%d)\n", golden_path.string().c_str(), drawn.width, drawn.height);
        return {};
    }

    std::ostringstream message;
    if (!golden) {
        message << "no golden picture " << golden_path.string()
                << " (or it cannot be read); ./scripts/update-goldens.sh makes it";
    } else {
        const Comparison comparison = compare(*golden, drawn, allowance);
        if (comparison.passes())
            return {};
        message << name << " differs from " << golden_path.string() << ": ";
        if (!comparison.same_size) {
            message << "drawn " << drawn.width << "x" << drawn.height << ", golden " << golden->width << "x"
                    << golden->height;
        } else {
            // first_wrong holds a value here: the sizes match and passes() was false, which leaves
            // no other reason.
            const POINT at = *comparison.first_wrong;
            message << "first wrong pixel at (" << at.x << ", " << at.y << "): golden "
                    << hex(pixel(*golden, at.x, at.y)) << ", drawn " << hex(pixel(drawn, at.x, at.y)) << "; "
                    << comparison.differing << " pixels differ, " << comparison.beyond
                    << " of them by more than " << allowance.channel << " (allowed: " << allowance.pixels
                    << " pixels off by at most " << allowance.channel << ")";
        }
    }
    // Created only on a failure, so a passing comparison makes no output folder.
    std::filesystem::create_directories(output_folder);
    write(actual_path, drawn);
    message << "\n  drawn: " << actual_path.string();
    // Without a golden picture there is nothing to subtract, so only the drawn one is left.
    if (golden) {
        write(diff_path, difference_picture(*golden, drawn, allowance));
        message << "\n  difference (red: beyond the allowance, orange: within it): " << diff_path.string();
    }
    message << "\n  If the change is meant, run ./scripts/update-goldens.sh and look at the pictures before "
               "committing them.";
    return message.str();
}

void expect_matches_golden(const std::string& name, const Picture& drawn, Allowance allowance,
                           std::source_location where) {
    // The golden pictures live in the source tree, where an update changes them in place. Failure
    // pictures go to the build tree.
    const std::string failure = check(std::filesystem::path(PENNORA_SOURCE_DIR) / "tests/golden/pictures",
                                      std::filesystem::path(PENNORA_BINARY_DIR) / "golden-failures", name,
                                      drawn, allowance, update_requested() ? Mode::Update : Mode::Compare);
    // The failure is not fatal, so the calling test goes on and can compare further pictures.
    if (!failure.empty())
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << failure;
}

} // namespace test::golden
