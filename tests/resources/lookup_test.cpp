// Finding resources by type, name and language in blobs attached to modules of
// their own, a module's own cursor, and a module's resources replaced.
#include <platform/diagnostics.h>
#include <platform/gdi.h>
#include <platform/resources.h>

#include <gtest/gtest.h>

#include <cstring>

#include "blob_writer.h"
#include "canvas.h"
#include "resources/byte_reader.h"

namespace {

using namespace test;

HMODULE fake_module(uintptr_t value) {
    return reinterpret_cast<HMODULE>(value);
}

std::string data_of(HMODULE module, HRSRC found) {
    return {static_cast<const char*>(LockResource(LoadResource(module, found))),
            SizeofResource(module, found)};
}

std::vector<uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// A resource file of one RT_RCDATA entry, 1, holding "data", in the program's
// read-only image as an executable's embedded blob is.
alignas(4) const unsigned char program_blob[] = {
    // the empty entry that opens every resource file
    0, 0, 0, 0, 32, 0, 0, 0, 0xff, 0xff, 0, 0, 0xff, 0xff, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0,
    // the entry: data size, header size, type, name, versions, flags, language
    4, 0, 0, 0, 32, 0, 0, 0, 0xff, 0xff, 10, 0, 0xff, 0xff, 1, 0, 0, 0, 0, 0, 0x30, 0, 0x09, 0x04, 0, 0, 0, 0,
    0, 0, 0, 0, 'd', 'a', 't', 'a'};

// The program's own blob is read where it lies, for as long as the process
// runs; any other is copied, so that its caller may change or free it.
TEST(Lookup, TheProgramsOwnBlobIsReadInPlaceAndAnyOtherIsCopied) {
    const HMODULE module = fake_module(0x6400);
    ASSERT_TRUE(PnRegisterModuleResources(module, program_blob, sizeof program_blob));
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), RT_RCDATA);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(LockResource(LoadResource(module, found)), program_blob + 64);

    std::vector<uint8_t> buffer(std::begin(program_blob), std::end(program_blob));
    ASSERT_TRUE(PnRegisterModuleResources(module, buffer.data(), buffer.size()));
    std::fill(buffer.begin(), buffer.end(), uint8_t{0});
    found = FindResourceA(module, MAKEINTRESOURCEA(1), RT_RCDATA);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(data_of(module, found), "data");
}

TEST(Lookup, NamesOrdinalsAndLanguages) {
    const HMODULE module = fake_module(0x6000);
    const auto file = resource_file({
        {.type = 10, .id = 1, .language = 0x0407, .data = bytes("german")},
        {.type = 10, .id = 1, .language = 0x0809, .data = bytes("british")},
        {.type = 10, .id = 1, .language = 0x0000, .data = bytes("neutral")},
        {.language = 0x0409, .data = bytes("named"), .type_name = "SCRIPT", .name = "MAIN"},
    });
    ASSERT_TRUE(PnRegisterModuleResources(module, file.data(), file.size()));

    const struct {
        WORD language;
        const char* expected;
    } languages[] = {
        {0x0407, "german"},  // exactly that language
        {0x0409, "british"}, // the same primary language (English)
        {0x040C, "neutral"}, // French: none, so the neutral one
    };
    for (const auto& wanted : languages) {
        HRSRC found = FindResourceExA(module, RT_RCDATA, MAKEINTRESOURCEA(1), wanted.language);
        ASSERT_NE(found, nullptr) << wanted.language;
        EXPECT_EQ(data_of(module, found), wanted.expected) << std::hex << wanted.language;
    }
    EXPECT_EQ(data_of(module, FindResourceA(module, MAKEINTRESOURCEA(1), RT_RCDATA)), "german")
        << "without a language, the first one stored";

    for (const auto& [name, type] : {std::pair{"MAIN", "SCRIPT"}, {"main", "Script"}}) {
        HRSRC found = FindResourceA(module, name, type);
        ASSERT_NE(found, nullptr) << name << " " << type;
        EXPECT_EQ(data_of(module, found), "named");
    }
    EXPECT_EQ(FindResourceA(module, "MAINS", "SCRIPT"), nullptr);
    EXPECT_EQ(FindResourceA(module, "#1", "#10"), FindResourceA(module, MAKEINTRESOURCEA(1), RT_RCDATA));
    EXPECT_EQ(FindResourceA(module, "#1x", RT_RCDATA), nullptr) << "not a number, so a name";
    EXPECT_EQ(FindResourceA(module, nullptr, RT_RCDATA), nullptr);
}

// An 8 by 8 icon of one colour, opaque everywhere, in its group "PICTURE"; a
// string table whose first string is `text`; and `data` as RCDATA 1.
std::vector<uint8_t> module_file(COLORREF colour, std::string_view text, std::string_view data) {
    BlobWriter image;
    image.u32(40).u32(8).u32(16).u16(1).u16(1).u32(0).u32(0).u32(0).u32(0).u32(2).u32(0);
    image.u32(0).u32(static_cast<uint32_t>(GetRValue(colour)) << 16 | GetGValue(colour) << 8 |
                     GetBValue(colour));
    for (int row = 0; row < 8; ++row)
        image.u8(0xFF).u8(0).u16(0); // every pixel the second colour
    for (int row = 0; row < 8; ++row)
        image.u32(0); // no pixel shows through
    BlobWriter group;
    group.u16(0)
        .u16(1)
        .u16(1)
        .u8(8)
        .u8(8)
        .u8(2)
        .u8(0)
        .u16(1)
        .u16(1)
        .u32(static_cast<uint32_t>(image.size()))
        .u16(5);
    BlobWriter strings;
    strings.u16(static_cast<uint16_t>(text.size()));
    for (char c : text)
        strings.u16(static_cast<unsigned char>(c));
    for (int index = 1; index < 16; ++index)
        strings.u16(0);
    return resource_file({{.type = 3, .id = 5, .data = image.bytes()},
                          {.type = 14, .data = group.bytes(), .name = "PICTURE"},
                          {.type = 6, .id = 1, .data = strings.bytes()},
                          {.type = 10, .id = 1, .data = bytes(data)}});
}

COLORREF drawn_colour(HICON icon) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP canvas = CreateBitmap(8, 8, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, canvas);
    const COLORREF colour =
        DrawIconEx(dc, 0, 0, icon, 8, 8, 0, nullptr, DI_NORMAL) ? GetPixel(dc, 4, 4) : CLR_INVALID;
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    return colour;
}

std::string lent_string(HMODULE module) {
    const char* text = nullptr;
    const int length = LoadStringA(module, 0, reinterpret_cast<LPSTR>(&text), 0);
    return length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string();
}

// A module's resources attached again: what is looked up afterwards comes from
// the new blob, what the old one lent out is taken back (its handles find
// nothing), and what the caller owns stays the caller's.
TEST(Lookup, ReplacingResourcesReleasesTheEarlierOnes) {
    const HMODULE module = fake_module(0x8000);
    const size_t icons = PnLiveObjects(pn::ObjectKind::Icon);
    const auto first = module_file(RGB(255, 0, 0), "first", "old");
    ASSERT_TRUE(PnRegisterModuleResources(module, first.data(), first.size()));

    HRSRC old_resource = FindResourceA(module, MAKEINTRESOURCEA(1), RT_RCDATA);
    ASSERT_EQ(data_of(module, old_resource), "old");
    EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCEA(1), RT_RCDATA), old_resource)
        << "one handle per resource";
    HICON old_shared = LoadIconA(module, "PICTURE");
    ASSERT_EQ(drawn_colour(old_shared), RGB(255, 0, 0));
    HICON owned = static_cast<HICON>(LoadImageA(module, "PICTURE", IMAGE_ICON, 8, 8, 0));
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(lent_string(module), "first");

    const auto second = module_file(RGB(0, 0, 255), "second", "new");
    ASSERT_TRUE(PnRegisterModuleResources(module, second.data(), second.size()));

    EXPECT_EQ(data_of(module, FindResourceA(module, MAKEINTRESOURCEA(1), RT_RCDATA)), "new");
    EXPECT_EQ(LoadResource(module, old_resource), nullptr) << "a handle into the replaced blob";
    EXPECT_EQ(SizeofResource(module, old_resource), 0u);
    EXPECT_EQ(lent_string(module), "second");

    HICON new_shared = LoadIconA(module, "PICTURE");
    EXPECT_EQ(drawn_colour(new_shared), RGB(0, 0, 255)) << "the new blob's image, not the one shared before";
    EXPECT_EQ(LoadIconA(module, "PICTURE"), new_shared) << "shared again";
    ICONINFO info{};
    EXPECT_FALSE(GetIconInfo(old_shared, &info)) << "the earlier shared icon went with its blob";
    EXPECT_EQ(drawn_colour(old_shared), CLR_INVALID);
    EXPECT_FALSE(DestroyIcon(old_shared));

    EXPECT_EQ(drawn_colour(owned), RGB(255, 0, 0)) << "the caller's own icon stays";
    EXPECT_TRUE(DestroyIcon(owned));
    EXPECT_EQ(PnLiveObjects(pn::ObjectKind::Icon), icons);

    // Many replacements, each with its icon loaded, end with one icon and one blob:
    // the one attached last still answers.
    for (int round = 0; round < 200; ++round) {
        const auto file = module_file(RGB(0, round, 0), "round", "data");
        ASSERT_TRUE(PnRegisterModuleResources(module, file.data(), file.size()));
        ASSERT_EQ(drawn_colour(LoadIconA(module, "PICTURE")), RGB(0, round, 0)) << round;
    }
    EXPECT_EQ(drawn_colour(new_shared), CLR_INVALID);
}

TEST(Lookup, ModuleCursorWithItsHotspot) {
    // An 8 by 8 cursor of 1 bit per pixel: black, with white in columns 2 to 5
    // of rows 1 to 3, transparent along its left column.
    BlobWriter image;
    image.u16(3).u16(5); // hotspot
    image.u32(40).u32(8).u32(16).u16(1).u16(1).u32(0).u32(0).u32(0).u32(0).u32(2).u32(0);
    image.u32(0x000000).u32(0xFFFFFF);
    for (int row = 7; row >= 0; --row)
        image.u8(row >= 1 && row <= 3 ? 0x3C : 0x00).u8(0).u16(0); // colour rows, bottom-up
    for (int row = 0; row < 8; ++row)
        image.u8(0x80).u8(0).u16(0); // mask rows: the left column shows through
    BlobWriter group;
    group.u16(0).u16(2).u16(1).u16(8).u16(16).u16(1).u16(1).u32(static_cast<uint32_t>(image.size())).u16(9);

    const HMODULE module = fake_module(0x7000);
    const auto file = resource_file({{.type = 1, .id = 9, .data = image.bytes()},
                                     {.type = 12, .id = 0, .data = group.bytes(), .name = "POINTER"}});
    ASSERT_TRUE(PnRegisterModuleResources(module, file.data(), file.size()));

    HCURSOR cursor = LoadCursorA(module, "POINTER");
    ASSERT_NE(cursor, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 3u);
    EXPECT_EQ(info.yHotspot, 5u);
    // A two-colour cursor keeps both of its images in one mask twice its height.
    EXPECT_EQ(info.hbmColor, nullptr);
    BITMAP bitmap{};
    GetObjectA(info.hbmMask, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, 8);
    EXPECT_EQ(bitmap.bmHeight, 16);
    DeleteObject(info.hbmMask);

    {
        test::Canvas canvas(8, 8, RGB(255, 0, 0));
        DrawIconEx(canvas.dc(), 0, 0, cursor, 8, 8, 0, nullptr, DI_NORMAL);
        EXPECT_EQ(test::pixel(canvas, 0, 3), RGB(255, 0, 0)) << "the left column shows through";
        EXPECT_EQ(test::pixel(canvas, 1, 0), RGB(0, 0, 0));
        EXPECT_EQ(test::pixel(canvas, 3, 2), RGB(255, 255, 255)) << "rows are stored bottom-up";
        EXPECT_EQ(test::pixel(canvas, 3, 5), RGB(0, 0, 0));
    }
    EXPECT_EQ(LoadCursorA(module, "POINTER"), cursor) << "shared";
}

TEST(CodePage, NarrowsUtf16ToTheSystemCodePage) {
    const struct {
        std::u16string_view wide;
        std::string_view narrow;
    } cases[] = {
        {u"Plain", "Plain"},
        {u"caf\u00E9 \u00A9", "caf\xE9 \xA9"},   // Latin-1 keeps its bytes
        {u"\u20AC\u2019\u0178", "\x80\x92\x9F"}, // the code page's own letters above 0x7F
        {u"\u4E2D\u0080", "??"},                 // not in the code page
        {u"\U0001F600!", "?!"},                  // a pair of surrogates is one character
    };
    for (const auto& text : cases)
        EXPECT_EQ(pn::res::narrow_utf16(text.wide), text.narrow);
}

} // namespace
