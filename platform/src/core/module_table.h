// Taking a table of functions from a module of the platform's own (the
// accessibility layer, the shaper): the module is looked for in the module
// folder through LoadLibraryA, which refuses a file or folder others may
// write; its one entry point gives the table, and `refusal` judges the table
// (its layout's version, its size, the build it belongs to, every function
// there). A module refused is let go again.
#pragma once

#include <platform/modules.h>

namespace pn::core {

// The table, or null with `why` saying what the module lacks, as the end of a
// sentence that names it.
template <typename Table>
const Table* load_module_table(const char* file, const char* entry_name, const char* (*refusal)(const Table*),
                               const char*& why) {
    HMODULE module = LoadLibraryA(file);
    if (!module) {
        why = "is missing from the module folder or may not be loaded from there";
        return nullptr;
    }
    using Entry = const Table* (*)();
    const auto entry = reinterpret_cast<Entry>(GetProcAddress(module, entry_name));
    const Table* table = entry ? entry() : nullptr;
    why = entry ? refusal(table) : "has no entry point";
    if (why) {
        FreeLibrary(module);
        return nullptr;
    }
    return table;
}

} // namespace pn::core
