// The resource loader on arbitrary blobs: the file format itself, and every
// record kind read through the public functions a program would call.
#include <platform/windows.h>

#include "resources/dialog_template.h"
#include "resources/images.h"
#include "resources/resource_file.h"
#include "resources/string_table.h"
#include "resources/version_info.h"

#include <cstdint>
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
    for (const pn::res::ResourceEntry& entry : *entries) {
        if (!entry.type.is_ordinal || !entry.name.is_ordinal)
            continue;
        const WORD id = entry.name.ordinal;
        char text[256];
        switch (entry.type.ordinal) {
        case 2:
            if (HBITMAP bitmap = LoadBitmapA(nullptr, MAKEINTRESOURCEA(id)))
                DeleteObject(bitmap);
            break;
        case 6:
            for (UINT index = 0; index < 16; ++index)
                LoadStringA(nullptr, (static_cast<UINT>(id) - 1) * 16 + index, text, sizeof text);
            break;
        case 14:
            if (HANDLE icon = LoadImageA(nullptr, MAKEINTRESOURCEA(id), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE))
                DestroyIcon(static_cast<HICON>(icon));
            if (HANDLE icon = LoadImageA(nullptr, MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, 0))
                DestroyIcon(static_cast<HICON>(icon));
            break;
        default:
            break;
        }
    }
    return 0;
}
