#include "resources/module_resources.h"

#include "core/handle_table.h"
#include "gdi/objects.h"

#include <platform/modules.h>
#include <platform/resources.h>

#include <link.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pn::res {

namespace {

// True when the bytes lie wholly in a read-only part of the program's own
// image, which stays mapped and unchanged for as long as the process runs: an
// executable's embedded blob. Such a blob is read where it lies; a copy of it
// would double the memory it takes and touch every page of it at start-up.
bool in_program_image(const void* data, size_t size) {
    struct Query {
        uintptr_t first, end;
        bool found = false;
    } query{reinterpret_cast<uintptr_t>(data), reinterpret_cast<uintptr_t>(data) + size};
    if (query.end < query.first)
        return false;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* context) {
            auto* query = static_cast<Query*>(context);
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
                if (segment.p_type == PT_LOAD && !(segment.p_flags & PF_W) && query->first >= start &&
                    query->end <= start + segment.p_filesz)
                    query->found = true;
            }
            return 1; // the program itself comes first; no other object
        },
        &query);
    return query.found;
}

struct AttachedBlob {
    HMODULE module = nullptr;
    // Tells this blob's resource handles from those of the blobs before it.
    uint32_t serial = 0;
    std::vector<uint8_t> copy;          // the bytes, unless they lie in the program's own image
    std::span<const uint8_t> bytes;     // `copy`, or the program's own bytes
    std::vector<ResourceEntry> entries; // point into `bytes`
    BlobKeep keep;
};

struct Registry {
    // One blob per module, the one attached last.
    std::vector<std::unique_ptr<AttachedBlob>> blobs;
    uint32_t last_serial = 0;
    HINSTANCE resource_module = nullptr;
};

// Never destroyed: the shared icons in the blobs would be destroyed at exit
// through the drawing system's release listeners, which may be gone by then.
Registry& registry() {
    static Registry* instance = new Registry;
    return *instance;
}

// The executable's module handle and a null module name the same blob.
HMODULE canonical(HMODULE module) {
    return module == GetModuleHandleA(nullptr) ? nullptr : module;
}

AttachedBlob* blob_of(HMODULE module) {
    module = canonical(module);
    for (const auto& blob : registry().blobs) {
        if (blob->module == module)
            return blob.get();
    }
    return nullptr;
}

uint16_t primary_language(uint16_t language) {
    return language & 0x3FF;
}

// A resource handle holds its blob's serial in the upper 32 bits and the entry's
// index + 1 in the lower ones, so it needs no table that grows with lookups, and
// a handle into a replaced blob matches no blob at all.
HRSRC handle_for(HMODULE module, const ResourceEntry* entry) {
    const AttachedBlob* blob = entry ? blob_of(module) : nullptr;
    if (!blob)
        return nullptr;
    const auto index = static_cast<uintptr_t>(entry - blob->entries.data());
    return make_handle<HRSRC>((uintptr_t{blob->serial} << 32) | (index + 1));
}

const ResourceEntry* entry_for(HRSRC resource) {
    const auto value = raw_handle(resource);
    const auto serial = static_cast<uint32_t>(value >> 32);
    const auto index = static_cast<uint32_t>(value);
    if (serial == 0 || index == 0)
        return nullptr;
    for (const auto& blob : registry().blobs) {
        if (blob->serial == serial)
            return index <= blob->entries.size() ? &blob->entries[index - 1] : nullptr;
    }
    return nullptr;
}

} // namespace

std::optional<NameOrOrdinal> resource_id(LPCSTR id) {
    if (id == nullptr)
        return std::nullopt;
    if (IS_INTRESOURCE(id))
        return NameOrOrdinal::from_ordinal(static_cast<uint16_t>(reinterpret_cast<uintptr_t>(id)));
    if (id[0] == '#' && id[1] != '\0') {
        const char* end = id + std::strlen(id);
        unsigned value = 0;
        const auto [stop, error] = std::from_chars(id + 1, end, value);
        if (error == std::errc() && stop == end && value <= 0xFFFF)
            return NameOrOrdinal::from_ordinal(static_cast<uint16_t>(value));
    }
    return NameOrOrdinal::from_name(id);
}

const ResourceEntry* find_resource(HMODULE module, const NameOrOrdinal& type, const NameOrOrdinal& name,
                                   std::optional<uint16_t> language) {
    const AttachedBlob* blob = blob_of(module);
    if (!blob)
        return nullptr;
    const ResourceEntry* same_primary = nullptr;
    const ResourceEntry* neutral = nullptr;
    const ResourceEntry* any = nullptr;
    for (const ResourceEntry& entry : blob->entries) {
        if (!same_resource_name(entry.type, type) || !same_resource_name(entry.name, name))
            continue;
        if (!language || entry.language == *language)
            return &entry;
        if (!same_primary && primary_language(entry.language) == primary_language(*language))
            same_primary = &entry;
        if (!neutral && primary_language(entry.language) == LANG_NEUTRAL)
            neutral = &entry;
        if (!any)
            any = &entry;
    }
    return same_primary ? same_primary : neutral ? neutral : any;
}

std::span<const uint8_t> resource_data(HMODULE module, uint16_t type, const NameOrOrdinal& name) {
    const ResourceEntry* entry = find_resource(module, NameOrOrdinal::from_ordinal(type), name);
    return entry ? entry->data : std::span<const uint8_t>{};
}

BlobKeep::~BlobKeep() {
    for (const auto& [key, icon] : shared_icons)
        gdi::destroy_permanent_icon(icon);
}

BlobKeep* keep_of(HMODULE module) {
    AttachedBlob* blob = blob_of(module);
    return blob ? &blob->keep : nullptr;
}

} // namespace pn::res

using pn::res::NameOrOrdinal;

BOOL PnRegisterModuleResources(HMODULE module, const void* data, size_t size) {
    if (data == nullptr && size != 0)
        return FALSE;
    auto blob = std::make_unique<pn::res::AttachedBlob>();
    blob->module = pn::res::canonical(module);
    const auto* first = static_cast<const uint8_t*>(data);
    if (size && pn::res::in_program_image(data, size)) {
        blob->bytes = std::span<const uint8_t>(first, size);
    } else {
        blob->copy.assign(first, first + size);
        blob->bytes = blob->copy;
    }
    auto entries = pn::res::parse_resource_file(blob->bytes);
    if (!entries)
        return FALSE;
    blob->entries = std::move(*entries);
    auto& registry = pn::res::registry();
    // Serial 0 is never used, so no handle value is 0.
    if (++registry.last_serial == 0)
        ++registry.last_serial;
    blob->serial = registry.last_serial;
    for (auto& attached : registry.blobs) {
        if (attached->module == blob->module) {
            // The earlier blob goes here, with its shared icons and lent strings.
            attached = std::move(blob);
            return TRUE;
        }
    }
    registry.blobs.push_back(std::move(blob));
    return TRUE;
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    const auto name_id = pn::res::resource_id(name);
    const auto type_id = pn::res::resource_id(type);
    if (!name_id || !type_id)
        return nullptr;
    return pn::res::handle_for(module, pn::res::find_resource(module, *type_id, *name_id));
}

HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
    const auto name_id = pn::res::resource_id(name);
    const auto type_id = pn::res::resource_id(type);
    if (!name_id || !type_id)
        return nullptr;
    return pn::res::handle_for(module, pn::res::find_resource(module, *type_id, *name_id, language));
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    const auto* entry = pn::res::entry_for(resource);
    if (!entry)
        return nullptr;
    // Resource data is read-only; the platform's signature hands it out without const.
    return const_cast<uint8_t*>(entry->data.data());
}

LPVOID LockResource(HGLOBAL data) {
    return data;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    const auto* entry = pn::res::entry_for(resource);
    return entry ? static_cast<DWORD>(entry->data.size()) : 0;
}

BOOL FreeResource(HGLOBAL) {
    return FALSE;
}

HINSTANCE AfxGetResourceHandle() {
    HINSTANCE chosen = pn::res::registry().resource_module;
    return chosen ? chosen : GetModuleHandleA(nullptr);
}

void AfxSetResourceHandle(HINSTANCE instance) {
    pn::res::registry().resource_module = instance;
}

HINSTANCE AfxFindResourceHandle(LPCSTR, LPCSTR) {
    // One resource module serves the whole application: there are no extension
    // libraries with resources of their own to search.
    return AfxGetResourceHandle();
}
