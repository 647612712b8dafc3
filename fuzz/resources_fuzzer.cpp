// The resource loader on arbitrary blobs: the file format itself, and every
// record kind read through the public functions a program would call. Each
// input's blob replaces the one before, as the only resources of the executable.
#include <platform/windows.h>

#include "resources/dialog_template.h"
#include "resources/images.h"
#include "resources/resource_file.h"
#include "resources/string_table.h"
#include "resources/version_info.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);

    // The record parsers on the raw bytes, as if a resource held exactly them.
    (void)pn::res::parse_dialog_template(bytes);
    (void)pn::res::parse_dialog_init(bytes);
    (void)pn::res::parse_version_info(bytes);
    (void)pn::res::parse_dib(bytes);
    (void)pn::res::parse_icon_image(bytes);
    POINT hotspot{};
    (void)pn::res::parse_cursor_image(bytes, &hotspot);
    (void)pn::res::parse_group(bytes, pn::res::GroupKind::Icon);
    (void)pn::res::string_from_block(bytes, static_cast<unsigned>(size % 16));

    // The blob as a module's resources, read back the way programs do.
    if (!PnRegisterModuleResources(nullptr, data, size))
        return 0;
    const auto entries = pn::res::parse_resource_file(bytes);
    if (!entries)
        return 0;
    // The image loaders take a null module for the platform's own pictures, so
    // the blob is reached through the executable's handle.
    const HMODULE self = GetModuleHandleA(nullptr);
    for (const pn::res::ResourceEntry& entry : *entries) {
        if (!entry.type.is_ordinal || !entry.name.is_ordinal)
            continue;
        const WORD id = entry.name.ordinal;
        // A lookup by type, name and language gives the first entry that has them.
        const auto same = [&](const pn::res::ResourceEntry& other) {
            return other.type.is_ordinal && other.name.is_ordinal &&
                   other.type.ordinal == entry.type.ordinal && other.name.ordinal == id &&
                   other.language == entry.language;
        };
        const auto& first = *std::find_if(entries->begin(), entries->end(), same);
        HRSRC found =
            FindResourceExA(self, MAKEINTRESOURCEA(entry.type.ordinal), MAKEINTRESOURCEA(id), entry.language);
        // Ordinal 0 is a null pointer to the lookup, so such an entry has no name.
        const bool named = entry.type.ordinal != 0 && id != 0;
        if (named && (!found || SizeofResource(self, found) != first.data.size() ||
                      !std::equal(first.data.begin(), first.data.end(),
                                  static_cast<const uint8_t*>(LockResource(LoadResource(self, found))))))
            std::abort(); // an entry of the attached blob that its lookup does not give back
        char text[256];
        const LPCSTR type = MAKEINTRESOURCEA(entry.type.ordinal);
        if (type == RT_BITMAP) {
            if (HBITMAP bitmap = LoadBitmapA(self, MAKEINTRESOURCEA(id)))
                DeleteObject(bitmap);
        } else if (type == RT_STRING) {
            for (UINT index = 0; index < 16; ++index) {
                const UINT string_id = (static_cast<UINT>(id) - 1) * 16 + index;
                LoadStringA(nullptr, string_id, text, sizeof text);
                const char* lent = nullptr;
                if (LoadStringA(nullptr, string_id, reinterpret_cast<LPSTR>(&lent), 0) > 0 &&
                    lent[0] == '\xFF')
                    text[0] = 0; // reads the lent string's first byte
            }
        } else if (type == RT_GROUP_CURSOR) {
            (void)LoadCursorA(self, MAKEINTRESOURCEA(id));
            if (HANDLE cursor = LoadImageA(self, MAKEINTRESOURCEA(id), IMAGE_CURSOR, 0, 0, 0))
                DestroyIcon(static_cast<HICON>(cursor));
        } else if (type == RT_GROUP_ICON) {
            // Shared: it goes when the next input's blob replaces this one.
            (void)LoadIconA(self, MAKEINTRESOURCEA(id));
            if (HANDLE icon = LoadImageA(self, MAKEINTRESOURCEA(id), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE))
                DestroyIcon(static_cast<HICON>(icon));
            if (HANDLE icon = LoadImageA(self, MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, 0))
                DestroyIcon(static_cast<HICON>(icon));
        }
    }
    return 0;
}
