// The compiled resource file and each resource in it, cut short and corrupted:
// every parser gives a failure result and never reads past its bytes (the
// sanitizer build is what shows the second half).
#include "resources/resource_file.h"

#include <platform/resources.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "blob_writer.h"
#include "resource.h"
#include "resource_support.h"
#include "resources/dialog_template.h"
#include "resources/images.h"
#include "resources/version_info.h"

namespace {

using namespace test;

using pn::res::NameOrOrdinal;

std::vector<uint8_t> compiled_script() {
    // A file that cannot be opened yields an empty vector, not an error. The parser refuses empty
    // input, so the tests that use this then stop at their first assertion on the parsed result.
    std::ifstream file(PENNORA_BINARY_DIR "/tests/resources/test_resources.resources/pennora.res",
                       std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Where each entry of a resource file ends: from the end of its data to the end
// of its padding. Only a cut there leaves a well-formed file, of the entries
// before the cut (a missing last padding loses nothing).
struct EntryEnd {
    size_t data_end, padded_end;
};
std::vector<EntryEnd> entry_ends(const std::vector<uint8_t>& bytes,
                                 const std::vector<pn::res::ResourceEntry>& entries) {
    // The first entry is a bare 32-byte header without data. Keeping it at index 0 makes an index
    // into this list equal the number of later entries that survive a cut there: a cut at 32 keeps
    // none.
    std::vector<EntryEnd> ends{{32, 32}}; // the opening empty entry
    for (const auto& entry : entries) {
        // The parser's data spans point into the file's bytes, so pointer subtraction gives a file
        // offset. This holds only if the entries were parsed from this very vector and it has not
        // been reallocated since.
        const size_t end = static_cast<size_t>(entry.data.data() - bytes.data()) + entry.data.size();
        // Rounds up to a multiple of four: data ending at 67 is padded to (67 + 3) / 4 * 4 = 68,
        // and data ending at 68 stays there.
        ends.push_back({end, (end + 3) / 4 * 4});
    }
    return ends;
}

TEST(ResourceFile, ReadsTheCompiledScript) {
    const auto bytes = compiled_script();
    const auto entries = pn::res::parse_resource_file(bytes);
    ASSERT_TRUE(entries);
    auto count = [&](uint16_t type) {
        return std::count_if(entries->begin(), entries->end(), [&](const auto& entry) {
            return entry.type == NameOrOrdinal::from_ordinal(type);
        });
    };
    EXPECT_EQ(count(5), 2) << "dialogs";
    EXPECT_EQ(count(14), 2) << "icon groups";
    EXPECT_EQ(count(3), 11) << "icon images";
    EXPECT_EQ(count(2), 1) << "bitmaps";
    EXPECT_EQ(count(6), 1) << "string blocks";
    EXPECT_EQ(count(16), 1) << "version records";
    EXPECT_EQ(count(240), 1) << "dialog initialisation data";
    for (const auto& entry : *entries)
        EXPECT_EQ(entry.language, 0x0409);
}

TEST(ResourceFile, EveryCutIsRefusedOrKeepsTheWholeEntriesBeforeIt) {
    const auto bytes = compiled_script();
    const auto whole = pn::res::parse_resource_file(bytes);
    ASSERT_TRUE(whole);
    const auto ends = entry_ends(bytes, *whole);
    for (size_t length = 0; length < bytes.size(); ++length) {
        // The cut is a span over the same buffer, not a copy, so that the data pointers of both
        // parses can be compared below.
        const auto cut = pn::res::parse_resource_file(std::span(bytes.data(), length));
        // Both ends of the range count. Data ending at 67 with padding to 68 allows a cut at
        // either. Ranges cannot overlap, because the next entry's header lies between them, so the
        // first match is the only one.
        const auto boundary = std::find_if(ends.begin(), ends.end(), [&](const EntryEnd& end) {
            return end.data_end <= length && length <= end.padded_end;
        });
        if (boundary == ends.end()) {
            EXPECT_FALSE(cut) << "accepted a cut at " << length;
            continue;
        }
        ASSERT_TRUE(cut) << "refused a file cut between entries at " << length;
        const size_t kept = static_cast<size_t>(boundary - ends.begin());
        ASSERT_EQ(cut->size(), kept);
        for (size_t index = 0; index < kept; ++index) {
            EXPECT_EQ((*cut)[index].name, (*whole)[index].name);
            EXPECT_EQ((*cut)[index].data.data(), (*whole)[index].data.data());
            EXPECT_EQ((*cut)[index].data.size(), (*whole)[index].data.size());
        }
    }
}

// A file of the opening entry and one RCDATA entry named 7, with its header
// fields open to corruption.
std::vector<uint8_t> small_file(uint32_t data_size, uint32_t header_size, bool opening = true) {
    // The header written here takes 32 bytes whatever header_size claims: 4 + 4 for the sizes, 4 +
    // 4 for the two ordinals and 16 for the remaining fields. Three data bytes and one of padding
    // follow, so a file with the opening entry is 68 bytes long and only the arguments (3, 32)
    // describe it truthfully.
    BlobWriter blob;
    if (opening)
        blob.u32(0).u32(32).ordinal(0).ordinal(0).u32(0).u16(0).u16(0).u32(0).u32(0);
    blob.u32(data_size).u32(header_size).ordinal(10).ordinal(7).u32(0).u16(0x30).u16(0x409).u32(0).u32(0);
    blob.text("abc").align(4);
    return blob.bytes();
}

TEST(ResourceFile, RefusesCorruptHeaders) {
    // The uncorrupted file must parse first; otherwise the refusals below would prove nothing
    // about the one field each of them changes.
    ASSERT_TRUE(pn::res::parse_resource_file(small_file(3, 32)));
    // Each case aims at a different check. Four bytes follow the header, so 5 is the smallest data
    // size that overruns. 0xFFFFFFFF would wrap to 0 if rounded up to four in 32 bits. 28 is on
    // the grid but below the 32 bytes of fields, 34 is long enough but off the grid, and
    // 0x7FFFFFF0 passes both of those tests and fails only against the file's length.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"data past the end", small_file(5, 32)},
        {"a huge data size", small_file(0xFFFFFFFF, 32)},
        {"a header shorter than its fields", small_file(3, 28)},
        {"a header size off the 32-bit grid", small_file(3, 34)},
        {"a header past the end", small_file(3, 0x7FFFFFF0)},
        {"no opening empty entry", small_file(3, 32, false)},
        {"nothing at all", {}},
    };
    for (const auto& corrupt : cases)
        EXPECT_FALSE(pn::res::parse_resource_file(corrupt.bytes)) << corrupt.what;

    // The second header claims 64 bytes, but the file ends 12 bytes into it, inside a type name
    // that has no terminating zero. A scan for that zero has to stop at the end of the file.
    BlobWriter unterminated_name;
    unterminated_name.u32(0).u32(32).ordinal(0).ordinal(0).u32(0).u16(0).u16(0).u32(0).u32(0);
    unterminated_name.u32(0).u32(64).u16('A').u16('B');
    EXPECT_FALSE(pn::res::parse_resource_file(unterminated_name.bytes())) << "a name running off the end";
}

TEST(ResourceFile, RegistrationRefusesWhatDoesNotParse) {
    const auto bad = small_file(5, 32);
    // No library stands behind this value; it is only a key to register and look up under.
    const HMODULE some_module = reinterpret_cast<HMODULE>(uintptr_t{0x5000});
    EXPECT_FALSE(PnRegisterModuleResources(some_module, bad.data(), bad.size()));
    EXPECT_FALSE(PnRegisterModuleResources(some_module, nullptr, 4));

    const auto good = small_file(3, 32);
    // Uses the same handle as the refused calls, so it also shows that a refusal leaves nothing
    // behind that blocks a later registration.
    ASSERT_TRUE(PnRegisterModuleResources(some_module, good.data(), good.size()));
    // "#7" is the text form of ordinal 7, so it must find the entry that the file stores by
    // number.
    HRSRC found = FindResourceA(some_module, "#7", RT_RCDATA);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(SizeofResource(some_module, found), 3u);
    EXPECT_EQ(std::memcmp(LockResource(LoadResource(some_module, found)), "abc", 3), 0);
    // The next three lookups each change one part of the key that just succeeded: the id, the
    // type, then the module.
    EXPECT_EQ(FindResourceA(some_module, MAKEINTRESOURCEA(8), RT_RCDATA), nullptr);
    EXPECT_EQ(FindResourceA(some_module, MAKEINTRESOURCEA(7), RT_BITMAP), nullptr);
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(7), RT_RCDATA), nullptr) << "another module's resource";
    EXPECT_EQ(SizeofResource(some_module, reinterpret_cast<HRSRC>(uintptr_t{0xDEAD})), 0u)
        << "a made-up handle";
    EXPECT_EQ(LoadResource(some_module, nullptr), nullptr);
}

TEST(Resources, EveryCutOfEachResourceIsRefused) {
    using Parser = bool (*)(std::span<const uint8_t>);
    const struct {
        const char* what;
        std::span<const uint8_t> bytes;
        // The parsers return different optional types. Lambdas without captures reduce each result
        // to a bool and convert to this one pointer type, so a single table can hold them all.
        Parser parse;
    } cases[] = {
        {"tester template", own_resource(RT_DIALOG, IDD_TESTER),
         [](auto b) { return pn::res::parse_dialog_template(b).has_value(); }},
        {"About template", own_resource(RT_DIALOG, IDD_ABOUT),
         [](auto b) { return pn::res::parse_dialog_template(b).has_value(); }},
        {"list entries", own_resource(RT_DLGINIT, IDD_TESTER),
         [](auto b) { return pn::res::parse_dialog_init(b).has_value(); }},
        {"version record", own_resource(RT_VERSION, VS_VERSION_INFO),
         [](auto b) { return pn::res::parse_version_info(b).has_value(); }},
        {"icon group", own_resource(RT_GROUP_ICON, IDI_SAMPLE),
         [](auto b) { return pn::res::parse_group(b, pn::res::GroupKind::Icon).has_value(); }},
        {"icon image", own_resource(RT_ICON, 1),
         [](auto b) { return pn::res::parse_icon_image(b).has_value(); }},
        {"texture", own_resource(RT_BITMAP, IDB_TEXTURE),
         [](auto b) { return pn::res::parse_dib(b).has_value(); }},
    };
    for (const auto& resource : cases) {
        // own_resource returns an empty span for a resource it cannot find; this tells that apart
        // from a parser that refuses good data.
        ASSERT_FALSE(resource.bytes.empty()) << resource.what;
        ASSERT_TRUE(resource.parse(resource.bytes)) << resource.what;
        // Each cut is copied out, so that reading a byte past it is a sanitizer error.
        for (size_t length = 0; length < resource.bytes.size(); ++length) {
            const std::vector<uint8_t> cut(resource.bytes.begin(), resource.bytes.begin() + length);
            EXPECT_FALSE(resource.parse(cut)) << resource.what << " cut to " << length << " bytes";
        }
    }
}

TEST(Resources, CorruptLengthsAreRefused) {
    // Overwrites bytes in place and keeps the length, so a count or size field disagrees with what
    // is really there. The offset plus the new bytes must fit inside the resource.
    auto corrupted = [](std::span<const uint8_t> bytes, size_t offset, std::vector<uint8_t> with) {
        std::vector<uint8_t> copy(bytes.begin(), bytes.end());
        std::copy(with.begin(), with.end(), copy.begin() + offset);
        return copy;
    };
    const auto tester = own_resource(RT_DIALOG, IDD_TESTER);
    const auto version = own_resource(RT_VERSION, VS_VERSION_INFO);
    const auto texture = own_resource(RT_BITMAP, IDB_TEXTURE);
    const auto group = own_resource(RT_GROUP_ICON, IDI_SAMPLE);
    // Offset 16 of an extended template is its control count, after 2 + 2 + 4 + 4 + 4 bytes.
    // Little-endian FF 7F makes it 32767, where the template holds 38.
    EXPECT_FALSE(pn::res::parse_dialog_template(corrupted(tester, 16, {0xFF, 0x7F})))
        << "more controls than the template holds";
    EXPECT_FALSE(pn::res::parse_version_info(corrupted(version, 0, {0xFF, 0xFF})))
        << "record longer than its data";
    // Offset 2 is the length of the root node's value, raised to 255 from the 52 bytes of a
    // VS_FIXEDFILEINFO.
    EXPECT_FALSE(pn::res::parse_version_info(corrupted(version, 2, {0xFF, 0x00})))
        << "fixed info past its node";
    EXPECT_FALSE(pn::res::parse_dib(corrupted(texture, 32, {0x00, 0x01, 0x00, 0x00})))
        << "a palette of 256 + 194";
    EXPECT_FALSE(pn::res::parse_dib(corrupted(texture, 4, {0xFF, 0xFF, 0x00, 0x00})))
        << "a 65535-pixel-wide image";
    // Offset 14 is biBitCount. At 24 bits a row of 130 pixels takes 390 bytes, padded to 392, so
    // 127 rows need 49784 bytes where 16764 are stored.
    EXPECT_FALSE(pn::res::parse_dib(corrupted(texture, 14, {24, 0})))
        << "24 bits per pixel leaves too few bytes";
    // Offset 4 is the image count, after two 16-bit fields; it becomes 16 where the group lists 2.
    EXPECT_FALSE(pn::res::parse_group(corrupted(group, 4, {0x10, 0x00}), pn::res::GroupKind::Icon))
        << "more images than listed";
}

} // namespace
