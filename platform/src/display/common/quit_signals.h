// SIGINT and SIGTERM, the two ways a desktop or a terminal asks a program to
// quit, taken over by a display while it is open and given back as they were
// when it closes. A signal its starter chose to ignore stays ignored.
#pragma once

#include <signal.h>

namespace pn::display {

class QuitSignals {
public:
    // `handler` may do next to nothing: it runs in whatever the signal interrupted.
    void take(void (*handler)(int));
    void give_back();

private:
    struct sigaction m_previous[2] = {};
    bool m_taken[2] = {};
};

} // namespace pn::display
