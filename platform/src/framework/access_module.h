// The accessibility module, loaded when the desktop has an accessibility bus.
#pragma once

#include "access/module.h"

namespace pn::framework {

// Publishes the program's windows to screen readers when an accessibility bus
// can be there (a session bus to ask, and no opt-out) on a desktop display: loads
// the module and starts it. Without a bus nothing is loaded. A module that is
// missing or refused leaves the program as it is without a bus, and says so
// once on standard error.
void start_accessibility(const char* application_name);
// Stops what start_accessibility started. The module stays mapped: the bridge it
// started stays up until the process ends.
void stop_accessibility();

// Why a module's table is not one this build can use; null when it is.
const char* refusal_of(const PnAccessModuleTable* table);
// The table of the module `file` in the module folder, checked; null when there
// is none to use, having said why on standard error the first time.
const PnAccessModuleTable* load_access_module(const char* file);

} // namespace pn::framework
