// The seam between the platform and its accessibility module. ATK, its bridge
// and GLib cost a program about a megabyte and a half of resident memory and
// their start-up, which only a desktop with an accessibility bus repays; so the
// code that links them is a module of its own (pennora-access.so in the module
// folder), loaded through LoadLibraryA when a bus is there, and nothing of it
// is mapped otherwise.
//
// Across the seam goes one table of C functions. The module is built with the
// platform and calls into the platform's own functions, so it is taken only
// from the very build it belongs to: the table names its layout's version, its
// size and the platform build it was made with, and the loader refuses any
// other.
#pragma once

#include <stdint.h>

// Raised whenever a function is added to, removed from or changed in the table.
#define PN_ACCESS_MODULE_VERSION 1u
#define PN_ACCESS_MODULE_FILE "pennora-access.so"
#define PN_ACCESS_MODULE_ENTRY "PnAccessModule"

extern "C" {

struct PnAccessModuleTable {
    uint32_t version;  // PN_ACCESS_MODULE_VERSION of the module's build
    uint32_t size;     // sizeof(PnAccessModuleTable) of the module's build
    const char* build; // PN_ACCESS_MODULE_BUILD of the module's build
    // Joins the accessibility bus and publishes the program's windows; nonzero
    // when it did. `application_name` names the program to the screen reader.
    int (*start)(const char* application_name);
    // Leaves the windows and lets go of every accessible object.
    void (*stop)(void);
};

// The module's one exported function.
typedef const PnAccessModuleTable* (*PnAccessModuleEntry)(void);

} // extern "C"
