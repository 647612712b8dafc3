// Finding resources by type, name and language in blobs attached to modules of
// their own, and a module's own cursor.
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

    const auto replacement = resource_file({{.type = 10, .id = 1, .data = bytes("new")}});
    HRSRC old = FindResourceA(module, MAKEINTRESOURCEA(1), RT_RCDATA);
    ASSERT_TRUE(PnRegisterModuleResources(module, replacement.data(), replacement.size()));
    EXPECT_EQ(data_of(module, FindResourceA(module, MAKEINTRESOURCEA(1), RT_RCDATA)), "new");
    EXPECT_EQ(data_of(module, old), "german") << "a handle from before stays good";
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
