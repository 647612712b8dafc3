// SDL connects to the desktop's session bus as it starts (for the screen saver
// and input methods). When the user has no session bus, the bus library's
// answer is to start one, a bus launcher and a daemon that outlive the program
// and stay until the X server ends. The platform never starts a bus the user
// did not have: while SDL starts, a session without a bus is given an address
// that cannot be reached, and SDL goes on without one.
#pragma once

#include <optional>
#include <string>

namespace pn::display::sdl {

// True when the process can find a session bus without starting one: the
// address in the environment, or the socket the user's session manager keeps
// in the runtime folder.
bool session_bus_is_there();

// Holds the unreachable address in the environment for as long as it lives,
// when there is no session bus; what was there before comes back after.
class NoSessionBusStarted {
public:
    NoSessionBusStarted();
    ~NoSessionBusStarted();
    NoSessionBusStarted(const NoSessionBusStarted&) = delete;
    NoSessionBusStarted& operator=(const NoSessionBusStarted&) = delete;

    // The address given to the bus library in place of none: one it refuses
    // to parse, so that it neither connects nor launches anything.
    static constexpr const char* kUnreachable = "disabled:";

private:
    bool m_replaced = false;
    std::optional<std::string> m_before; // an empty value that was set
};

} // namespace pn::display::sdl
