// Icons, cursors and bitmaps loaded into drawing objects: their sizes, their
// pixels as drawn (mask included), sharing, and nothing left behind.
#include <platform/diagnostics.h>
#include <platform/gdi.h>
#include <platform/modules.h>
#include <platform/resources.h>

#include <gtest/gtest.h>

#include "canvas.h"
#include "resource.h"
#include "resource_support.h"
#include "resources/images.h"

namespace {

using namespace test;

// The backdrop every canvas starts from. None of the colours expected of drawn pixels equals it,
// so a pixel that reads magenta was left alone by the mask, and one that does not was painted.
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// Measures an icon through the bitmaps GetIconInfo hands out. These are fresh copies owned by the
// caller, so both are deleted before returning; otherwise the live object counts taken by the
// tests would drift. A handle that cannot be read gives 0 by 0, which fails any size expectation.
SIZE icon_size(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return {0, 0};
    BITMAP bitmap{};
    // A two-colour icon has no colour bitmap, and its mask stacks both images, so the height then
    // comes out doubled: 8 by 8 would report 8 by 16.
    GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return {bitmap.bmWidth, bitmap.bmHeight};
}

// The running executable's module, whose resources hold the artwork. Passing null straight to a
// loader would select the platform's own icons and cursors instead.
HINSTANCE application() {
    return GetModuleHandleA(nullptr);
}

TEST(Loaders, ApplicationIconAsDrawn) {
    // Counted outside the inner block, so that the canvas and its drawing objects are gone before
    // the comparison at the end. The icon needs no DestroyIcon because LoadIconA returns a shared
    // one.
    const size_t before = PnLiveDrawingObjects();
    {
        HICON icon = LoadIconA(application(), MAKEINTRESOURCEA(IDI_APP));
        ASSERT_NE(icon, nullptr);
        const SIZE size = icon_size(icon);
        EXPECT_EQ(size.cx, 32);
        EXPECT_EQ(size.cy, 32);
        Canvas canvas(32, 32, kMagenta);
        ASSERT_TRUE(DrawIcon(canvas.dc(), 0, 0, icon));
        const struct {
            const char* what;
            int x, y;
            COLORREF colour;
        } expected[] = {
            {"the corner shows through", 0, 0, kMagenta},
            {"the frame", 1, 3, RGB(0, 0, 0)},
            {"the title bar", 5, 5, RGB(40, 90, 210)},
            {"the title bar's lower half", 5, 8, RGB(0, 0, 128)},
            {"the red strip at its top", 4, 10, RGB(200, 0, 0)},
            {"the strip faded to white at the bottom", 4, 28, RGB(255, 255, 255)},
            {"the grey client area", 20, 20, RGB(192, 192, 192)},
        };
        for (const auto& spot : expected)
            EXPECT_EQ(pixel(canvas, spot.x, spot.y), spot.colour) << spot.what;
    }
    EXPECT_EQ(PnLiveDrawingObjects(), before);
}

TEST(Loaders, SampleIconAtBothSizes) {
    const size_t icons = PnLiveObjects(pn::ObjectKind::Icon);
    HICON large = LoadIconA(application(), MAKEINTRESOURCEA(IDI_SAMPLE));
    // Without LR_SHARED the result belongs to the caller, so this handle adds one to the icon
    // count and has to be destroyed below.
    HICON small =
        static_cast<HICON>(LoadImageA(application(), MAKEINTRESOURCEA(IDI_SAMPLE), IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(large, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(icon_size(large).cx, 32) << "LoadIconA takes the system's large size";
    EXPECT_EQ(icon_size(small).cx, 16);
    // The probe points scale with the size: the hub is read at 16,16 in the large icon and at 8,8
    // in the small one, while the rim stays at row 1 in both.
    for (const auto& [icon, size] : {std::pair{large, 32}, std::pair{small, 16}}) {
        Canvas canvas(size, size, kMagenta);
        DrawIconEx(canvas.dc(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
        EXPECT_EQ(pixel(canvas, 0, 0), kMagenta) << size << ": the corner shows through";
        EXPECT_EQ(pixel(canvas, size / 2, size / 2), RGB(255, 255, 255)) << size << ": the white hub";
        EXPECT_EQ(pixel(canvas, size / 2, 1), RGB(0, 0, 0)) << size << ": the dark rim";
    }
    EXPECT_EQ(PnLiveObjects(pn::ObjectKind::Icon), icons + 1) << "only the unshared small icon counts";
    EXPECT_TRUE(DestroyIcon(small));
    EXPECT_EQ(PnLiveObjects(pn::ObjectKind::Icon), icons);
}

// An icon reads the image it is loaded at, and each of its group's other sizes
// only when a drawing first needs it, once; a copy takes what was read.
TEST(Loaders, AnIconReadsEachImageWhenFirstDrawn) {
    // The counter runs on for the whole process, so reads are measured from this starting value
    // and icons loaded by earlier tests do not matter.
    const size_t start = pn::res::icon_images_read();
    const auto read = [&] { return pn::res::icon_images_read() - start; };
    auto icon =
        static_cast<HICON>(LoadImageA(application(), MAKEINTRESOURCEA(IDI_APP), IMAGE_ICON, 32, 32, 0));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(read(), 1u);
    HICON copy = nullptr;
    // Loading at 32 reads one image, so drawing at 32 adds none. The first draw at 64 makes it 2
    // and the repeat keeps it there. The copy already has 64, so the count stays at 2. At 128 the
    // original reads its image (3), and the copy, made before that, has to read its own (4).
    struct Step {
        int size;
        size_t read; // so far
        bool copy;   // drawn from the copy made before the step
    } const steps[] = {{32, 1, false}, {64, 2, false},  {64, 2, false},
                       {64, 2, true},  {128, 3, false}, {128, 4, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.size);
        // Made at the first step that needs it, after 32 and 64 have been read. A copy made before
        // the loop would lack the 64 image, and the fourth step would count 3 instead of 2.
        if (step.copy && !copy)
            copy = CopyIcon(icon);
        Canvas canvas(step.size, step.size, kMagenta);
        EXPECT_TRUE(DrawIconEx(canvas.dc(), 0, 0, step.copy ? copy : icon, step.size, step.size, 0, nullptr,
                               DI_NORMAL));
        EXPECT_NE(pixel(canvas, step.size / 2, step.size / 2), kMagenta);
        EXPECT_EQ(read(), step.read);
    }
    DestroyIcon(copy);
    DestroyIcon(icon);
}

TEST(Loaders, SharedIconsSurviveDestroyIcon) {
    HICON first = LoadIconA(application(), MAKEINTRESOURCEA(IDI_APP));
    EXPECT_EQ(LoadIconA(application(), MAKEINTRESOURCEA(IDI_APP)), first);
    EXPECT_EQ(LoadIconA(application(), "#128"), first) << "the same resource by its number in text";
    // With LR_DEFAULTSIZE, zero width and height mean the system's icon size, the same one
    // LoadIconA uses, so the shared handle matches.
    EXPECT_EQ(
        LoadImageA(application(), MAKEINTRESOURCEA(IDI_APP), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED),
        first);
    // Taken after the loads, so the comparison below shows the effect of DestroyIcon alone.
    const size_t icons = PnLiveObjects(pn::ObjectKind::Icon);
    DestroyIcon(first);
    EXPECT_EQ(icon_size(first).cx, 32) << "a shared icon stays usable";
    EXPECT_EQ(PnLiveObjects(pn::ObjectKind::Icon), icons);
}

TEST(Loaders, TextureBitmap) {
    const size_t bitmaps = PnLiveObjects(pn::ObjectKind::Bitmap);
    HBITMAP texture = LoadBitmapA(application(), MAKEINTRESOURCEA(IDB_TEXTURE));
    ASSERT_NE(texture, nullptr);
    BITMAP record{};
    ASSERT_EQ(GetObjectA(texture, sizeof record, &record), int(sizeof record));
    EXPECT_EQ(record.bmWidth, 130);
    EXPECT_EQ(record.bmHeight, 127);

    // The pixels as stored: rows bottom-up, each an index into the palette.
    const auto stored = pn::res::parse_dib(own_resource(RT_BITMAP, IDB_TEXTURE));
    ASSERT_TRUE(stored);
    auto stored_colour = [&](int x, int y) {
        // One byte per pixel, with rows of 130 padded to a multiple of four, 132. Row 0 of the
        // picture is stored last, hence 126 - y: the point 17,101 is read at 25 * 132 + 17 = 3317.
        const RGBQUAD& entry = stored->palette[stored->bits[size_t((126 - y) * 132 + x)]];
        return RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
    };
    HDC dc = CreateCompatibleDC(nullptr);
    auto expect_stored_pixels = [&](HBITMAP bitmap, const char* which) {
        // A bitmap can be selected into only one device context at a time and cannot be deleted
        // while selected, so the previous object is put back before returning.
        HGDIOBJ old = SelectObject(dc, bitmap);
        for (const auto& [x, y] : {std::pair{0, 0}, {129, 0}, {0, 126}, {129, 126}, {64, 63}, {17, 101}})
            EXPECT_EQ(GetPixel(dc, x, y), stored_colour(x, y)) << which << " at " << x << "," << y;
        SelectObject(dc, old);
    };
    expect_stored_pixels(texture, "the first load");

    // The second load copies the pixels decoded by the first: drawing on the
    // first bitmap must not show in it.
    HGDIOBJ old = SelectObject(dc, texture);
    // FillRect leaves out the right and bottom edges, so this paints just pixel 0,0, which is
    // among the points compared for the second load.
    const RECT corner{0, 0, 1, 1};
    HBRUSH odd = CreateSolidBrush(RGB(1, 2, 3)); // in no palette of the artwork
    FillRect(dc, &corner, odd);
    DeleteObject(odd);
    SelectObject(dc, old);
    HBITMAP again = LoadBitmapA(application(), MAKEINTRESOURCEA(IDB_TEXTURE));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, texture);
    expect_stored_pixels(again, "the second load");
    DeleteDC(dc);

    EXPECT_EQ(PnLiveObjects(pn::ObjectKind::Bitmap), bitmaps + 2) << "a loaded bitmap belongs to the caller";
    DeleteObject(texture);
    DeleteObject(again);
    EXPECT_EQ(PnLiveObjects(pn::ObjectKind::Bitmap), bitmaps);
}

TEST(Loaders, PlatformCursorsAndIcons) {
    const size_t before = PnLiveDrawingObjects();
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(arrow, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 0u) << "the arrow points with its top-left pixel";
    EXPECT_EQ(info.yHotspot, 0u);
    // These copies count as live drawing objects, so the comparison at the end of the test depends
    // on deleting them.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    {
        Canvas canvas(32, 32, kMagenta);
        DrawIcon(canvas.dc(), 0, 0, arrow);
        EXPECT_EQ(pixel(canvas, 0, 0), RGB(0, 0, 0)) << "the tip";
        EXPECT_EQ(pixel(canvas, 1, 2), RGB(255, 255, 255)) << "inside the arrow";
        EXPECT_EQ(pixel(canvas, 20, 5), kMagenta) << "beside it";
    }
    for (LPCSTR id : {IDC_IBEAM, IDC_CROSS, IDC_WAIT, IDC_SIZEWE})
        EXPECT_NE(LoadCursorA(nullptr, id), nullptr);
    for (LPCSTR id : {IDI_APPLICATION, IDI_ERROR, IDI_QUESTION, IDI_WARNING, IDI_INFORMATION}) {
        HICON icon = LoadIconA(nullptr, id);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon_size(icon).cx, 32);
    }
    // Asked for without LR_SHARED, so unlike the icons above it is the caller's and is destroyed
    // before the final count.
    HICON small = static_cast<HICON>(LoadImageA(nullptr, IDI_WARNING, IMAGE_ICON, 16, 16, 0));
    EXPECT_EQ(icon_size(small).cx, 16) << "the platform's icons are drawn at the size asked for";
    DestroyIcon(small);
    EXPECT_EQ(PnLiveDrawingObjects(), before) << "shared icons and cursors are not counted";
}

TEST(Loaders, MissingResourcesGiveNull) {
    EXPECT_EQ(LoadIconA(application(), MAKEINTRESOURCEA(999)), nullptr);
    EXPECT_EQ(LoadIconA(application(), "NOSUCHICON"), nullptr);
    EXPECT_EQ(LoadIconA(application(), nullptr), nullptr);
    // The same identifier loads from the executable in the tests above, so the null here comes
    // from the choice of module and not from a missing icon.
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(IDI_APP)), nullptr)
        << "a null module holds the platform's icons only";
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_EQ(LoadBitmapA(application(), MAKEINTRESOURCEA(IDI_APP)), nullptr) << "an icon is no bitmap";
    EXPECT_EQ(LoadCursorA(application(), IDC_ARROW), nullptr) << "the application has no cursors";
    // The bitmap exists, but 7 is none of the image types LoadImageA accepts.
    EXPECT_EQ(LoadImageA(application(), MAKEINTRESOURCEA(IDB_TEXTURE), 7, 0, 0, 0), nullptr);
}

TEST(Loaders, FrameworkResourceHandleIsTheExecutable) {
    EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandleA(nullptr));
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEA(IDD_TESTER), RT_DIALOG), GetModuleHandleA(nullptr));
    // Matching handles alone do not show that the dialog is present; this lookup does.
    EXPECT_NE(FindResourceA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_TESTER), RT_DIALOG), nullptr);
}

} // namespace
