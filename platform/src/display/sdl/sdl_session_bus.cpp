#include "display/sdl/sdl_session_bus.h"

#include <cstdlib>
#include <sys/stat.h>

namespace pn::display::sdl {

namespace {
constexpr const char* kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";
} // namespace

bool session_bus_is_there() {
    if (const char* address = std::getenv(kAddressVariable); address && *address)
        return true;
    // The bus library looks here before it thinks of launching one.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return false;
    struct stat status {};
    return ::stat((std::string(runtime) + "/bus").c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

NoSessionBusStarted::NoSessionBusStarted() {
    if (session_bus_is_there())
        return;
    // An empty address counts as none, to the bus library as here.
    if (const char* before = std::getenv(kAddressVariable))
        m_before = before;
    m_replaced = ::setenv(kAddressVariable, kUnreachable, 1) == 0;
}

NoSessionBusStarted::~NoSessionBusStarted() {
    if (!m_replaced)
        return;
    if (m_before)
        ::setenv(kAddressVariable, m_before->c_str(), 1);
    else
        ::unsetenv(kAddressVariable);
}

} // namespace pn::display::sdl
