// The template parser on small hand-made blobs: both forms, ordinals and names,
// creation data, and refusal of every truncation.
#include "resources/dialog_template.h"

#include <platform/winconst.h>

#include <gtest/gtest.h>

#include "blob_writer.h"

namespace {

using namespace test;

using pn::res::NameOrOrdinal;

// Writes the older template layout, which has neither signature nor help ids. The values are small
// and distinct so that a field read from the wrong place shows up.
std::vector<uint8_t> plain_template() {
    BlobWriter blob;
    // Style and extended style take 8 bytes, so the item count of 2 stands at bytes 8 and 9.
    // DS_SETFONT announces the font fields after the title.
    blob.u32(WS_POPUP | DS_SETFONT).u32(0).u16(2);
    blob.u16(1).u16(2).u16(100).u16(50);
    // A zero word each for no menu and the default window class, then the title.
    blob.u16(0).u16(0).wide("Plain");
    blob.u16(8).wide("Face");
    // Each item starts on a multiple of four, counted from the start of the blob.
    blob.align(4).u32(WS_CHILD | SS_ICON).u32(0).u16(3).u16(4).u16(20).u16(20).u16(0xFFFF);
    blob.ordinal(0x82).ordinal(128).u16(0);
    blob.align(4).u32(WS_CHILD).u32(WS_EX_CLIENTEDGE).u16(5).u16(6).u16(7).u16(8).u16(42);
    // The 3 is the length of the creation data and does not include the length word itself.
    blob.wide("MyClass").wide("Hi").u16(3).u8(9).u8(8).u8(7);
    return blob.bytes();
}

// The extended layout puts help ids before the styles and adds weight, italic and charset to the
// font.
std::vector<uint8_t> extended_template() {
    BlobWriter blob;
    // The words 1 and 0xFFFF at the start mark the extended form; the plain form has its style
    // there.
    blob.u16(1).u16(0xFFFF).u32(77).u32(WS_EX_APPWINDOW).u32(WS_POPUP | DS_SETFONT).u16(1);
    blob.u16(0).u16(0).u16(30).u16(40);
    blob.ordinal(5).wide("Klass").wide("Ext");
    blob.u16(9).u16(700).u8(1).u8(0).wide("Bold Face");
    // The item id has 32 bits in this form, so a value that does not fit in 16 must survive.
    blob.align(4).u32(12).u32(0).u32(WS_CHILD | ES_NUMBER).u16(1).u16(2).u16(3).u16(4).u32(0xFFFFFFFF);
    blob.ordinal(0x81).wide("").u16(0);
    return blob.bytes();
}

TEST(DialogTemplate, ReadsThePlainForm) {
    const auto bytes = plain_template();
    const auto dialog = pn::res::parse_dialog_template(bytes);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->extended);
    EXPECT_EQ(dialog->style, uint32_t(WS_POPUP | DS_SETFONT));
    EXPECT_EQ(dialog->x, 1);
    EXPECT_EQ(dialog->cy, 50);
    EXPECT_TRUE(dialog->menu.empty());
    EXPECT_EQ(dialog->title, "Plain");
    ASSERT_TRUE(dialog->font);
    EXPECT_EQ(dialog->font->point_size, 8);
    // The plain form stores no weight, so the parser reports 0.
    EXPECT_EQ(dialog->font->weight, 0);
    EXPECT_EQ(dialog->font->face, "Face");
    ASSERT_EQ(dialog->items.size(), 2u);

    const auto& icon = dialog->items[0];
    EXPECT_EQ(icon.window_class, NameOrOrdinal::from_ordinal(0x82));
    EXPECT_EQ(icon.text, NameOrOrdinal::from_ordinal(128));
    EXPECT_EQ(icon.id, 0xFFFFu) << "the plain form keeps 16-bit ids";
    EXPECT_EQ(icon.cx, 20);

    const auto& custom = dialog->items[1];
    EXPECT_EQ(custom.window_class, NameOrOrdinal::from_name("MyClass"));
    EXPECT_EQ(custom.text, NameOrOrdinal::from_name("Hi"));
    EXPECT_EQ(custom.ex_style, uint32_t(WS_EX_CLIENTEDGE));
    EXPECT_EQ(custom.id, 42u);
    EXPECT_EQ(custom.creation_data, (std::vector<uint8_t>{9, 8, 7}));
}

TEST(DialogTemplate, ReadsTheExtendedForm) {
    const auto bytes = extended_template();
    const auto dialog = pn::res::parse_dialog_template(bytes);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->extended);
    EXPECT_EQ(dialog->help_id, 77u);
    EXPECT_EQ(dialog->ex_style, uint32_t(WS_EX_APPWINDOW));
    EXPECT_EQ(dialog->menu, NameOrOrdinal::from_ordinal(5));
    EXPECT_EQ(dialog->window_class, NameOrOrdinal::from_name("Klass"));
    ASSERT_TRUE(dialog->font);
    EXPECT_EQ(dialog->font->weight, 700);
    EXPECT_TRUE(dialog->font->italic);
    EXPECT_EQ(dialog->font->charset, 0);
    EXPECT_EQ(dialog->font->face, "Bold Face");
    ASSERT_EQ(dialog->items.size(), 1u);
    EXPECT_EQ(dialog->items[0].help_id, 12u);
    EXPECT_EQ(dialog->items[0].id, 0xFFFFFFFFu);
    EXPECT_EQ(dialog->items[0].style, uint32_t(WS_CHILD | ES_NUMBER));
    EXPECT_TRUE(dialog->items[0].text.empty());
}

TEST(DialogTemplate, RefusesEveryTruncation) {
    for (const auto& bytes : {plain_template(), extended_template()}) {
        // Stops one byte short of the full size, as the complete template is valid. The last byte
        // matters in both: it belongs to creation data in one and to the zero length word in the
        // other.
        for (size_t length = 0; length < bytes.size(); ++length) {
            EXPECT_FALSE(pn::res::parse_dialog_template(std::span(bytes.data(), length)))
                << "accepted " << length << " of " << bytes.size() << " bytes";
        }
    }
}

TEST(DialogTemplate, RefusesAnItemCountPastTheData) {
    auto bytes = plain_template();
    // The count becomes 255 while data for two items follows, so the parser must run out of bytes
    // and give up.
    bytes[8] = 0xFF; // the item count's low byte
    EXPECT_FALSE(pn::res::parse_dialog_template(bytes));
}

TEST(DialogTemplate, NamesTheStandardControlAtoms) {
    // 0x80 and 0x85 are the first and last of the predefined control classes, and 0x86 lies just
    // past them.
    EXPECT_STREQ(pn::res::control_class_name(0x80), "Button");
    EXPECT_STREQ(pn::res::control_class_name(0x85), "ComboBox");
    EXPECT_EQ(pn::res::control_class_name(0x86), nullptr);
}

TEST(DialogInit, ReadsRecordsUpToTheClosingZero) {
    BlobWriter blob;
    // Control id, message, then a length of 5 that includes the closing zero of the text.
    blob.u16(1022).u16(0x403).u32(5).text("Left").u8(0);
    // Starts at byte 13, as records follow each other without padding. A length of 1 is just the
    // zero, so the text is empty.
    blob.u16(1023).u16(0x403).u32(1).u8(0);
    blob.u16(0);
    const auto records = pn::res::parse_dialog_init(blob.bytes());
    ASSERT_TRUE(records);
    const std::vector<pn::res::DialogInitRecord> expected = {{1022, 0x403, "Left"}, {1023, 0x403, ""}};
    EXPECT_EQ(*records, expected);

    // The blob has 24 bytes. At 22 both records are whole, but without the closing word the data
    // is still refused.
    for (size_t length = 0; length < blob.size(); ++length)
        EXPECT_FALSE(pn::res::parse_dialog_init(std::span(blob.bytes().data(), length))) << length;
}

} // namespace
