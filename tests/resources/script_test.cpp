// The application's resource script, compiled by the build and embedded in this
// test, read back through the loader: what the tester and the About box are
// built from must be exactly what they are meant to show.
#include <platform/resources.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <strings.h>
#include <cstring>
#include <string>

#include "pennora_version.h"
#include "resource.h"
#include "resource_support.h"
#include "resources/dialog_template.h"
#include "resources/images.h"
#include "resources/version_info.h"

namespace {

using namespace test;

using pn::res::NameOrOrdinal;

// One row of the tables below, matched by position with a control of the parsed template. The
// style is the complete value, not just the bits of interest, and the position and size are in
// dialog units. A null text leaves the text to be checked by the caller.
struct ExpectedControl {
    uint16_t atom;
    uint32_t id;
    const char* text;
    uint32_t style;
    int16_t x, y, cx, cy;
};

// The predefined atoms with which a template names the standard window classes; kLabel is the
// Static class.
constexpr uint16_t kButton = 0x80, kEdit = 0x81, kLabel = 0x82, kCombo = 0x85;
constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
constexpr uint32_t kEditStyle = kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr uint32_t kDigits = kEditStyle | ES_NUMBER;
// The style of the second and third radio buttons. The first adds WS_GROUP and WS_TABSTOP in its
// row: WS_GROUP starts the set within which choosing one button clears the others, so it must not
// move into this constant.
constexpr uint32_t kRadio = kChild | BS_AUTORADIOBUTTON | BS_LEFTTEXT | BS_RIGHT;
// SS_NOTIFY is what makes a static control report clicks to its parent; without it the swatch
// could only be looked at.
constexpr uint32_t kSwatch = kChild | SS_CENTER | SS_SUNKEN | SS_NOTIFY | WS_GROUP;
// CBS_SORT asks for alphabetical order, so the list need not show its entries in the order in
// which the script stores them: Top, Center, Bottom sorts to Bottom, Center, Top.
constexpr uint32_t kList = kChild | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP;
constexpr uint32_t kPush = kChild | BS_PUSHBUTTON | WS_TABSTOP;
constexpr uint32_t kDefaultPush = kChild | BS_DEFPUSHBUTTON | WS_TABSTOP;
// WS_GROUP is in both text styles because the resource compiler adds it to RTEXT and LTEXT
// statements by default. SS_LEFT is zero, so in kLeftText it only states the intent.
constexpr uint32_t kRightText = kChild | SS_RIGHT | WS_GROUP;
constexpr uint32_t kLeftText = kChild | SS_LEFT | WS_GROUP;
constexpr uint32_t kEtched = kChild | SS_ETCHEDHORZ;
// An extended template stores a control's id in 32 bits and a plain one in 16, which the parser
// widens without extending the sign. The same -1 in the script therefore reads back as two
// numbers: the tester's table needs this one, the About box's table the next.
constexpr uint32_t kNone32 = 0xFFFFFFFF; // -1 in the extended form
constexpr uint32_t kNone16 = 0xFFFF;     // -1 in the plain form

// The order is part of the check: rows are compared by index, and a template's order is also the
// dialog's tab order. A control added to the script needs its row at the same place. The heights
// of the two combo boxes, 58 and 61, include the dropped-down list.
const ExpectedControl tester_controls[] = {
    {kEdit, IDC_TITLE, "", kEditStyle, 72, 7, 175, 12},
    {kEdit, IDC_CAPTION, "", kEditStyle, 72, 22, 175, 12},
    {kEdit, IDC_EDGE_X, "", kDigits, 82, 45, 24, 12},
    {kEdit, IDC_CAPTION_X, "", kDigits, 82, 58, 24, 12},
    {kEdit, IDC_EDGE_Y, "", kDigits, 120, 45, 24, 12},
    {kEdit, IDC_CAPTION_Y, "", kDigits, 120, 58, 24, 12},
    {kButton, IDC_FILL_FLAT, "Flat :", kRadio | WS_GROUP | WS_TABSTOP, 37, 79, 44, 10},
    {kButton, IDC_FILL_GRADIENT, "Gradient :", kRadio, 37, 90, 44, 10},
    {kButton, IDC_FILL_TEXTURE, "Texture :", kRadio, 37, 101, 44, 10},
    {kEdit, IDC_SIZE, "", kDigits, 72, 121, 37, 12},
    {kLabel, IDC_COLOUR1, "Colour 1", kSwatch, 17, 146, 108, 10},
    {kLabel, IDC_COLOUR2, "Colour 2", kSwatch, 129, 146, 108, 10},
    {kCombo, IDC_HORZ_ALIGN, "", kList, 17, 175, 108, 58},
    {kCombo, IDC_VERT_ALIGN, "", kList, 129, 175, 108, 61},
    {kButton, IDC_POS_LEFT, "<", kPush, 180, 83, 15, 12},
    {kButton, IDC_POS_TOP, "^", kPush, 196, 72, 15, 12},
    {kButton, IDC_POS_RIGHT, ">", kPush, 210, 83, 15, 12},
    {kButton, IDC_POS_BOTTOM, "v", kPush, 196, 96, 15, 12},
    {kButton, IDOK, "OK", kDefaultPush, 145, 202, 50, 14},
    {kButton, IDCANCEL, "Cancel", kPush, 197, 202, 50, 14},
    {kLabel, kNone32, "Caption :", kRightText, 39, 24, 29, 8},
    {kLabel, kNone32, "Title :", kRightText, 39, 8, 29, 8},
    {kButton, kNone32, " Position Setting ", kChild | BS_GROUPBOX, 166, 54, 71, 69},
    {kLabel, kNone32, "Edge Offset :", kRightText, 7, 47, 62, 8},
    {kLabel, kNone32, "Caption Offset :", kRightText, 7, 60, 62, 8},
    {kLabel, kNone32, "X", kLeftText, 73, 47, 8, 8},
    {kLabel, kNone32, "Y", kLeftText, 111, 47, 8, 8},
    {kLabel, kNone32, "X", kLeftText, 73, 60, 8, 8},
    {kLabel, kNone32, "Y", kLeftText, 111, 60, 8, 8},
    {kLabel, kNone32, "Banner Size :", kRightText, 7, 122, 62, 8},
    {kLabel, kNone32, "", kEtched, 7, 74, 153, 1},
    {kLabel, kNone32, "", kEtched, 7, 115, 152, 1},
    {kLabel, kNone32, "", kEtched, 7, 138, 240, 1},
    {kLabel, kNone32, "", kEtched, 7, 39, 240, 1},
    {kLabel, kNone32, "", kEtched, 7, 162, 239, 1},
    {kLabel, kNone32, "", kEtched, 7, 194, 238, 1},
    {kLabel, kNone32, "Horz. Icon Alignment", kLeftText, 18, 166, 66, 8},
    {kLabel, kNone32, "Vert. Icon Alignment", kLeftText, 130, 166, 64, 8},
};

// The About box's icon static names its icon by ordinal; nullptr marks it.
const ExpectedControl about_controls[] = {
    {kLabel, kNone16, nullptr, kChild | SS_ICON, 11, 17, 20, 20},
    {kLabel, kNone16, PENNORA_ABOUT_VERSION_TEXT, kLeftText | SS_NOPREFIX, 40, 10, 119, 8},
    {kLabel, kNone16, "Copyright (C) 2026", kLeftText, 40, 25, 119, 8},
    {kButton, IDOK, "OK", kDefaultPush | WS_GROUP, 178, 7, 50, 14},
};

// The class may be written as an atom or as the standard class's name.
uint16_t atom_of(const NameOrOrdinal& window_class) {
    if (window_class.is_ordinal)
        return window_class.ordinal;
    // Window class names ignore case, so "BUTTON" and "Button" both give 0x80. A name outside the
    // six standard classes falls through to 0, which no expected row uses, so it shows up as a
    // mismatch.
    for (uint16_t atom = 0x80; atom <= 0x85; ++atom) {
        if (strcasecmp(pn::res::control_class_name(atom), window_class.name.c_str()) == 0)
            return atom;
    }
    return 0;
}

void expect_controls(const pn::res::DialogTemplate& dialog, std::span<const ExpectedControl> expected) {
    // Guards the indexing below. A failed ASSERT returns from this helper only; the calling test
    // carries on and must not take the number of controls for granted.
    ASSERT_EQ(dialog.items.size(), expected.size());
    for (size_t index = 0; index < expected.size(); ++index) {
        const auto& item = dialog.items[index];
        const auto& want = expected[index];
        SCOPED_TRACE("control #" + std::to_string(index + 1));
        EXPECT_EQ(atom_of(item.window_class), want.atom);
        EXPECT_EQ(item.id, want.id);
        // Null marks the About box's icon, whose text is an ordinal; AboutTemplate checks it after
        // this helper returns.
        if (want.text) {
            EXPECT_EQ(item.text, NameOrOrdinal::from_name(want.text));
        }
        // On a mismatch the exclusive or leaves just the differing bits, printed in hexadecimal: a
        // control that lacks only WS_TABSTOP shows 10000.
        EXPECT_EQ(item.style, want.style) << std::hex << (item.style ^ want.style) << " differ";
        EXPECT_EQ(item.ex_style, 0u);
        // Comparing the four numbers as arrays reports the whole rectangle in one failure.
        EXPECT_EQ((std::array{item.x, item.y, item.cx, item.cy}),
                  (std::array{want.x, want.y, want.cx, want.cy}));
    }
}

TEST(Script, TesterTemplate) {
    const auto dialog = pn::res::parse_dialog_template(own_resource(RT_DIALOG, IDD_TESTER));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->extended) << "only the extended form holds the dialog's extended style";
    // DS_SETFONT says that a font description follows the title in the template, which is why the
    // font can be required below.
    EXPECT_EQ(dialog->style,
              uint32_t(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(dialog->ex_style, uint32_t(WS_EX_APPWINDOW));
    EXPECT_EQ(dialog->cx, 254);
    EXPECT_EQ(dialog->cy, 223);
    EXPECT_EQ(dialog->title, "TQPennoraWnd Tester");
    EXPECT_TRUE(dialog->menu.empty());
    EXPECT_TRUE(dialog->window_class.empty());
    ASSERT_TRUE(dialog->font);
    EXPECT_EQ(dialog->font->point_size, 8);
    EXPECT_EQ(dialog->font->face, "MS Sans Serif");
    // Weight, italic and character set are stored only in the extended form. The plain form has
    // just a point size and a face name, so the About test stops at those two.
    EXPECT_EQ(dialog->font->weight, FW_NORMAL);
    EXPECT_FALSE(dialog->font->italic);
    EXPECT_EQ(dialog->font->charset, DEFAULT_CHARSET);
    expect_controls(*dialog, tester_controls);
}

TEST(Script, AboutTemplate) {
    const auto dialog = pn::res::parse_dialog_template(own_resource(RT_DIALOG, IDD_ABOUT));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->style, uint32_t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(dialog->ex_style, 0u);
    EXPECT_EQ(dialog->cx, 235);
    EXPECT_EQ(dialog->cy, 55);
    EXPECT_EQ(dialog->title, "About Pennora");
    ASSERT_TRUE(dialog->font);
    EXPECT_EQ(dialog->font->point_size, 8);
    EXPECT_EQ(dialog->font->face, "MS Sans Serif");
    expect_controls(*dialog, about_controls);
    // Needed although expect_controls has compared the count: its failure does not end this test,
    // and items[0] of an empty list would be undefined behaviour.
    ASSERT_FALSE(dialog->items.empty());
    EXPECT_EQ(dialog->items[0].text, NameOrOrdinal::from_ordinal(IDI_APP));
}

TEST(Script, TesterListEntries) {
    const auto records = pn::res::parse_dialog_init(own_resource(RT_DLGINIT, IDD_TESTER));
    ASSERT_TRUE(records);
    // Records are compared whole and in stored order, so swapping two entries of a list in the
    // script fails here even where the sorted list would look the same.
    const std::vector<pn::res::DialogInitRecord> expected = {
        {IDC_HORZ_ALIGN, 0x0403, "Left"},   {IDC_HORZ_ALIGN, 0x0403, "Right"},
        {IDC_VERT_ALIGN, 0x0403, "Top"},    {IDC_VERT_ALIGN, 0x0403, "Center"},
        {IDC_VERT_ALIGN, 0x0403, "Bottom"},
    };
    EXPECT_EQ(*records, expected);
}

TEST(Script, AboutMenuString) {
    char text[64] = "unchanged";
    // The result counts characters without the terminating NUL: 6 for "&About", 1 for the space, 7
    // for "Pennora" and 3 for the dots.
    EXPECT_EQ(LoadStringA(nullptr, IDS_ABOUT_MENU, text, sizeof text), 17);
    EXPECT_STREQ(text, "&About Pennora...");

    // Seven bytes hold six characters and the NUL. The result is the number copied, 6, not the
    // full length of 17.
    char cut[7];
    EXPECT_EQ(LoadStringA(nullptr, IDS_ABOUT_MENU, cut, sizeof cut), 6);
    EXPECT_STREQ(cut, "&About");

    // With a size of 0, LoadString copies nothing and instead stores a pointer to the resource's
    // own characters where the buffer would be. That text need not end in a NUL, so the string
    // below is built from the returned length.
    const char* pointer = nullptr;
    EXPECT_EQ(LoadStringA(nullptr, IDS_ABOUT_MENU, reinterpret_cast<LPSTR>(&pointer), 0), 17);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(std::string(pointer, 17), "&About Pennora...");

    // String resources are stored in blocks of 16 consecutive ids, with absent ones as zero-length
    // entries. This line relies on IDS_ABOUT_MENU not being the last id of its block. The buffer
    // still holds the full text from the first call, so finding it empty afterwards shows that the
    // failing call wrote the terminator.
    EXPECT_EQ(LoadStringA(nullptr, IDS_ABOUT_MENU + 1, text, sizeof text), 0) << "same block, no string";
    EXPECT_STREQ(text, "");
    EXPECT_EQ(LoadStringA(nullptr, 4000, text, sizeof text), 0) << "no such block";
}

TEST(Script, VersionRecord) {
    const auto version = pn::res::parse_version_info(own_resource(RT_VERSION, VS_VERSION_INFO));
    ASSERT_TRUE(version);
    // The build's version, four 16-bit numbers, most significant first.
    constexpr uint32_t n[] = {PENNORA_VERSION_NUMBERS};
    // Two numbers share each 32-bit field, the first in the upper half: a version 1, 2, 3, 4 would
    // give 0x00010002 and 0x00030004.
    EXPECT_EQ(version->fixed.file_version_ms, n[0] << 16 | n[1]);
    EXPECT_EQ(version->fixed.file_version_ls, n[2] << 16 | n[3]);
    EXPECT_EQ(version->fixed.product_version_ms, n[0] << 16 | n[1]);
    EXPECT_EQ(version->fixed.product_version_ls, n[2] << 16 | n[3]);
    // The mask tells which bits of the flags field are meaningful, so it is set even though no
    // flag is.
    EXPECT_EQ(version->fixed.flags_mask, 0x3Fu);
    EXPECT_EQ(version->fixed.flags, 0u);
    EXPECT_EQ(version->fixed.os, uint32_t(VOS__WINDOWS32));
    EXPECT_EQ(version->fixed.type, uint32_t(VFT_APP));
    EXPECT_EQ(version->translations, (std::vector<std::pair<uint16_t, uint16_t>>{{0x0409, 1200}}));

    ASSERT_EQ(version->string_tables.size(), 1u);
    const auto& table = version->string_tables[0];
    // The table's name repeats the translation pair in hexadecimal, language then code page:
    // 0x0409 and 1200, which is 0x04B0. The two must change together, since readers build this
    // name from the pair.
    EXPECT_EQ(table.name, "040904B0");
    // The record's strings end in a NUL of their own, where the C string stops.
    const char* const record_version = PENNORA_VERSION_RECORD_TEXT;
    const std::pair<const char*, const char*> expected[] = {
        {"CompanyName", ""},
        {"FileDescription", "Pennora MFC Application"},
        {"FileVersion", record_version},
        {"InternalName", "Pennora"},
        {"LegalCopyright", "Copyright (C) 2026"},
        {"LegalTrademarks", ""},
        {"OriginalFilename", "Pennora.EXE"},
        {"ProductName", "Pennora Application"},
        {"ProductVersion", record_version},
    };
    // The keys below are distinct and each must be found, so an equal count also rules out extra
    // strings. Their order is not checked.
    ASSERT_EQ(table.strings.size(), std::size(expected));
    for (const auto& [key, value] : expected) {
        const std::string* found = table.find(key);
        ASSERT_NE(found, nullptr) << key;
        EXPECT_EQ(*found, value) << key;
    }
}

TEST(Script, IconSizesAndDepths) {
    struct Case {
        int group;
        std::vector<std::pair<int, int>> sizes; // in stored order
    };
    for (const Case& icon : {Case{IDI_APP, {{32, 32}}}, Case{IDI_SAMPLE, {{32, 32}, {16, 16}}}}) {
        SCOPED_TRACE("icon " + std::to_string(icon.group));
        // A group is only a directory. Each entry describes one image and gives the id of the
        // RT_ICON resource that holds its pixels, so the loop below follows that id and checks
        // both descriptions against the same size.
        const auto group =
            pn::res::parse_group(own_resource(RT_GROUP_ICON, icon.group), pn::res::GroupKind::Icon);
        ASSERT_TRUE(group);
        // Also keeps the index into icon.sizes within bounds.
        ASSERT_EQ(group->size(), icon.sizes.size());
        for (size_t index = 0; index < group->size(); ++index) {
            const auto& entry = (*group)[index];
            EXPECT_EQ(std::pair(entry.width, entry.height), icon.sizes[index]);
            EXPECT_EQ(entry.bits_per_pixel, 4);
            const auto image = pn::res::parse_icon_image(own_resource(RT_ICON, entry.id));
            ASSERT_TRUE(image);
            // An icon image's header gives twice the height, for the colour rows and the mask rows
            // together. The parser reports the real one: 32 for a stored 64.
            EXPECT_EQ(std::pair(image->width, image->height), icon.sizes[index]);
            EXPECT_EQ(image->colour.header.biBitCount, 4) << "16 colours";
            EXPECT_EQ(image->colour.palette.size(), 16u);
        }
        // The request is for 32 bits per pixel though the entries have 4, so the choice must
        // settle for the depth there is. It must also settle for the size: an icon with only a 32
        // x 32 image returns that when 16 is wanted.
        for (int size : {32, 16}) {
            const auto* chosen = pn::res::choose_group_entry(*group, size, size, 32);
            ASSERT_NE(chosen, nullptr);
            const int expected = icon.sizes.size() == 1 ? 32 : size;
            EXPECT_EQ(chosen->width, expected) << "wanted " << size;
        }
    }
}

TEST(Script, TextureBitmap) {
    const auto bitmap = pn::res::parse_dib(own_resource(RT_BITMAP, IDB_TEXTURE));
    ASSERT_TRUE(bitmap);
    const BITMAPINFOHEADER& header = bitmap->header;
    EXPECT_EQ(header.biWidth, 130);
    EXPECT_EQ(header.biHeight, 127);
    EXPECT_EQ(header.biBitCount, 8);
    EXPECT_EQ(header.biCompression, uint32_t(BI_RGB));
    // An 8-bit bitmap may have up to 256 colours; a nonzero biClrUsed gives the real length of the
    // palette, and the pixels start right after it.
    EXPECT_EQ(header.biClrUsed, 194u);
    EXPECT_EQ(bitmap->palette.size(), 194u);
    EXPECT_EQ(header.biXPelsPerMeter, 11808);
    EXPECT_EQ(header.biYPelsPerMeter, 11808);

    // Rows of a bitmap are padded to a multiple of four bytes: 130 pixels of one byte each become
    // 132. The two spare bytes are no pixels, so the loops run to width and only the row offset
    // uses stride.
    const int width = 130, height = 127, stride = 132;
    ASSERT_EQ(bitmap->bits.size(), size_t(stride * height));
    // Here y counts rows as stored, which is from the bottom up for a positive biHeight; none of
    // the checks below depends on the direction. at() throws on a pixel value of 194 or more
    // instead of reading beyond the palette.
    auto colour = [&](int x, int y) {
        const RGBQUAD& entry = bitmap->palette.at(bitmap->bits[size_t(y * stride + x)]);
        return std::array<int, 3>{entry.rgbRed, entry.rgbGreen, entry.rgbBlue};
    };
    std::array<int, 3> darkest{255, 255, 255}, lightest{0, 0, 0};
    std::array<double, 3> sum{};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto c = colour(x, y);
            for (int k = 0; k < 3; ++k) {
                darkest[k] = std::min(darkest[k], c[k]);
                lightest[k] = std::max(lightest[k], c[k]);
                sum[k] += c[k];
            }
        }
    }
    // The extremes are taken for each channel separately, so these need not be the colours of any
    // single pixel.
    EXPECT_EQ(darkest, (std::array{145, 143, 148}));
    EXPECT_EQ(lightest, (std::array{251, 249, 254}));
    const std::array<int, 3> average_wanted{195, 192, 198};
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(sum[k] / (width * height), average_wanted[k], 1.5) << "channel " << k;

    // Tiles meet without a seam: across each edge of the tile, neighbouring
    // pixels differ no more than neighbours in the same direction inside it.
    auto red = [&](int x, int y) { return colour((x + width) % width, (y + height) % height)[0]; };
    struct Direction {
        int dx, dy;
    };
    for (const Direction step : {Direction{1, 0}, Direction{0, 1}}) {
        // Every pixel is paired with its neighbour one step on. Going right, 127 pairs cross the
        // edge and 129 * 127 = 16383 lie inside; going along y it is 130 and 16380. The counts
        // differ so much that only the averages can be compared.
        double inside = 0, across = 0;
        int inside_count = 0, across_count = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int difference = std::abs(red(x, y) - red(x + step.dx, y + step.dy));
                // The step from the last column or row lands on 130 or 127, which red() folds back
                // to 0, the pixel that meets it in the next tile.
                const bool wraps = x + step.dx == width || y + step.dy == height;
                (wraps ? across : inside) += difference;
                ++(wraps ? across_count : inside_count);
            }
        }
        inside /= inside_count;
        across /= across_count;
        // The factor leaves room for chance, as few pairs cross the edge: with an average of 4
        // inside, the average across must stay below 5.2.
        EXPECT_LT(across, inside * 1.3) << "step " << step.dx << "," << step.dy << ": inside " << inside
                                        << ", across the edge " << across;
    }
}

} // namespace
