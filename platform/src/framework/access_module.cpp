// Loading the accessibility module. The decision whether a bus can be there is
// made here, before anything of the module is mapped, from the environment
// alone: asking the bus itself is what the module's libraries are for.
#include "framework/access_module.h"

#include <platform/modules.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/module_table.h"
#include "display/display.h"

namespace pn::framework {

namespace {

const PnAccessModuleTable* g_started = nullptr;
bool g_complained = false;

bool is_set(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// The accessibility bus is found through the session bus (or given outright).
// Without either there is nobody to publish to, and asking would only start
// a bus of its own; NO_AT_BRIDGE=1 is the desktop's way to say "don't".
bool bus_is_there() {
    if (const char* opt_out = std::getenv("NO_AT_BRIDGE"); opt_out && std::strcmp(opt_out, "1") == 0)
        return false;
    if (is_set("AT_SPI_BUS_ADDRESS") || is_set("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    // The session bus at its usual place, where the user's session manager runs one.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        struct stat status {};
        return ::stat((std::string(runtime) + "/bus").c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
    }
    return false;
}

void complain(const char* file, const char* why) {
    if (g_complained)
        return;
    g_complained = true;
    std::fprintf(stderr, "pennora: no accessibility: the module %s %s\n", file, why);
}

} // namespace

const char* refusal_of(const PnAccessModuleTable* table) {
    if (!table)
        return "gives no table";
    if (table->version != PN_ACCESS_MODULE_VERSION || table->size != sizeof(PnAccessModuleTable))
        return "is of another version";
    if (!table->build || std::strcmp(table->build, PN_ACCESS_MODULE_BUILD) != 0)
        return "belongs to another build of the platform";
    if (!table->start || !table->stop)
        return "lacks a function";
    return nullptr;
}

const PnAccessModuleTable* load_access_module(const char* file) {
    // Loaded for good: the bridge keeps threads and callbacks of its own.
    const char* why = nullptr;
    const PnAccessModuleTable* table =
        pn::core::load_module_table(file, PN_ACCESS_MODULE_ENTRY, refusal_of, why);
    if (!table)
        complain(file, why);
    return table;
}

void start_accessibility(const char* application_name) {
    if (g_started || display::is_headless() || !bus_is_there())
        return;
    const PnAccessModuleTable* table = load_access_module(PN_ACCESS_MODULE_FILE);
    if (table && table->start(application_name))
        g_started = table;
}

void stop_accessibility() {
    if (!g_started)
        return;
    g_started->stop();
    g_started = nullptr;
}

} // namespace pn::framework
