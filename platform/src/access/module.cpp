// The module's side of the seam: the table the platform's loader asks for.
#include "access/module.h"

#include "access/access.h"

namespace {

int start(const char* application_name) {
    pn::access::start(application_name);
    return pn::access::started() ? 1 : 0;
}

void stop() {
    pn::access::stop();
}

constexpr PnAccessModuleTable table{PN_ACCESS_MODULE_VERSION, sizeof(PnAccessModuleTable),
                                    PN_ACCESS_MODULE_BUILD, start, stop};

} // namespace

extern "C" __attribute__((visibility("default"))) const PnAccessModuleTable* PnAccessModule() {
    return &table;
}
