#include "resources/module_resources.h"

#include "core/handle_table.h"

#include <platform/modules.h>
#include <platform/resources.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace pn::res {

namespace {

struct AttachedBlob {
    HMODULE module = nullptr;
    std::vector<uint8_t> bytes;
    std::vector<ResourceEntry> entries;
};

struct Registry {
    // Every blob ever attached, oldest first; a module's current blob is its last.
    std::deque<AttachedBlob> blobs;
    // What resource handles point at: index + 1 into this list.
    std::vector<const ResourceEntry*> handed_out;
    HINSTANCE resource_module = nullptr;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// The executable's module handle and a null module name the same blob.
HMODULE canonical(HMODULE module) {
    return module == GetModuleHandleA(nullptr) ? nullptr : module;
}

const AttachedBlob* blob_of(HMODULE module) {
    module = canonical(module);
    auto& blobs = registry().blobs;
    for (auto it = blobs.rbegin(); it != blobs.rend(); ++it) {
        if (it->module == module)
            return &*it;
    }
    return nullptr;
}

uint16_t primary_language(uint16_t language) {
    return language & 0x3FF;
}

HRSRC handle_for(const ResourceEntry* entry) {
    if (!entry)
        return nullptr;
    auto& handed = registry().handed_out;
    auto found = std::find(handed.begin(), handed.end(), entry);
    if (found == handed.end()) {
        handed.push_back(entry);
        found = handed.end() - 1;
    }
    return make_handle<HRSRC>(static_cast<uintptr_t>(found - handed.begin()) + 1);
}

const ResourceEntry* entry_for(HRSRC resource) {
    const auto value = raw_handle(resource);
    const auto& handed = registry().handed_out;
    if (value == 0 || value > handed.size())
        return nullptr;
    return handed[value - 1];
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

} // namespace pn::res

using pn::res::NameOrOrdinal;

BOOL PnRegisterModuleResources(HMODULE module, const void* data, size_t size) {
    if (data == nullptr && size != 0)
        return FALSE;
    pn::res::AttachedBlob blob;
    blob.module = pn::res::canonical(module);
    blob.bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    auto entries = pn::res::parse_resource_file(blob.bytes);
    if (!entries)
        return FALSE;
    auto& stored = pn::res::registry().blobs.emplace_back(std::move(blob));
    // The entries point into the stored bytes, whose buffer moved with the blob
    // but kept its address.
    stored.entries = std::move(*entries);
    return TRUE;
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    const auto name_id = pn::res::resource_id(name);
    const auto type_id = pn::res::resource_id(type);
    if (!name_id || !type_id)
        return nullptr;
    return pn::res::handle_for(pn::res::find_resource(module, *type_id, *name_id));
}

HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
    const auto name_id = pn::res::resource_id(name);
    const auto type_id = pn::res::resource_id(type);
    if (!name_id || !type_id)
        return nullptr;
    return pn::res::handle_for(pn::res::find_resource(module, *type_id, *name_id, language));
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
