// The tester's own icons at the sizes a dense screen asks for: what an icon of
// such a size shows is the image drawn for it. (The groups' directories are
// checked with the compiled script, in the resource tests.)
#include "resource.h"

#include <platform/framework.h>
#include <platform/gdi.h>
#include <platform/resources.h>
#include <platform/user.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace {

struct Entry {
    int size;
    int bits;
    WORD id;
};

uint16_t u16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t u32(const uint8_t* p) {
    return u16(p) | static_cast<uint32_t>(u16(p + 2)) << 16;
}

std::span<const uint8_t> resource(LPCSTR name, LPCSTR type) {
    HMODULE module = AfxFindResourceHandle(name, type);
    HRSRC found = ::FindResourceA(module, name, type);
    if (!found)
        return {};
    const auto* data = static_cast<const uint8_t*>(::LockResource(::LoadResource(module, found)));
    return {data, ::SizeofResource(module, found)};
}

std::vector<Entry> group_of(int icon_id) {
    const auto group = resource(MAKEINTRESOURCE(icon_id), RT_GROUP_ICON);
    std::vector<Entry> entries;
    if (group.size() < 6)
        return entries;
    const int count = u16(group.data() + 4);
    for (int index = 0; index < count && 6 + 14 * (index + 1) <= static_cast<int>(group.size()); ++index) {
        const uint8_t* entry = group.data() + 6 + 14 * index;
        entries.push_back({entry[0] == 0 ? 256 : entry[0], u16(entry + 6), u16(entry + 12)});
    }
    return entries;
}

// The colour the image shows at (x, y), top-down, where its mask leaves it
// shown; nullopt where the screen shows through.
struct Image {
    int width = 0, height = 0, bits = 0;
    std::span<const uint8_t> data;
    std::optional<COLORREF> at(int x, int y) const {
        const size_t colour_row = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
        const size_t mask_row = (static_cast<size_t>(width) + 31) / 32 * 4;
        const size_t colour = 40 + colour_row * (height - 1 - y);
        const size_t mask = 40 + colour_row * height + mask_row * (height - 1 - y);
        if (data[mask + x / 8] & (0x80 >> x % 8))
            return std::nullopt;
        const uint8_t* p = data.data() + colour + 4 * x;
        return RGB(p[2], p[1], p[0]);
    }
};

Image image_of(WORD id) {
    const auto data = resource(MAKEINTRESOURCE(id), RT_ICON);
    if (data.size() < 40)
        return {};
    return {static_cast<int>(u32(data.data() + 4)), static_cast<int>(u32(data.data() + 8)) / 2,
            u16(data.data() + 14), data};
}

struct Group {
    int icon_id;
    std::vector<int> sizes; // in the directory's order
};
const Group kGroups[] = {
    {IDI_APP, {32, 48, 64, 128, 256}},
    {IDI_SAMPLE, {32, 16, 48, 64, 128, 256}},
};

// Loaded at a large size and drawn there, the icon shows its image of that size
// pixel for pixel, the mask letting the background through, rather than a
// smaller image enlarged.
TEST(TesterIcons, AnIconLoadedAtALargeSizeShowsTheImageDrawnForIt) {
    const COLORREF background = RGB(0, 128, 128);
    for (const Group& group : kGroups) {
        for (const Entry& entry : group_of(group.icon_id)) {
            if (entry.size <= 32)
                continue;
            SCOPED_TRACE(testing::Message() << group.icon_id << " at " << entry.size);
            HMODULE module = AfxFindResourceHandle(MAKEINTRESOURCE(group.icon_id), RT_GROUP_ICON);
            auto icon = static_cast<HICON>(
                ::LoadImageA(module, MAKEINTRESOURCE(group.icon_id), IMAGE_ICON, entry.size, entry.size, 0));
            ASSERT_NE(icon, nullptr);
            HDC screen = ::GetDC(nullptr);
            HDC memory = ::CreateCompatibleDC(screen);
            HBITMAP bitmap = ::CreateCompatibleBitmap(screen, entry.size, entry.size);
            HGDIOBJ old = ::SelectObject(memory, bitmap);
            HBRUSH brush = ::CreateSolidBrush(background);
            const RECT all{0, 0, entry.size, entry.size};
            ::FillRect(memory, &all, brush);
            EXPECT_TRUE(::DrawIconEx(memory, 0, 0, icon, entry.size, entry.size, 0, nullptr, DI_NORMAL));
            const Image image = image_of(entry.id);
            int wrong = 0;
            for (int y = 0; y < entry.size; ++y)
                for (int x = 0; x < entry.size; ++x)
                    if (::GetPixel(memory, x, y) != image.at(x, y).value_or(background) && wrong++ < 3)
                        ADD_FAILURE() << "pixel " << x << "," << y;
            EXPECT_EQ(wrong, 0);
            ::SelectObject(memory, old);
            ::DeleteObject(brush);
            ::DeleteObject(bitmap);
            ::DeleteDC(memory);
            ::ReleaseDC(nullptr, screen);
            ::DestroyIcon(icon);
        }
    }
}

} // namespace
