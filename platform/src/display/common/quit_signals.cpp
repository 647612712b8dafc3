/*
 * Installs one handler for both signals and later restores what it replaced; m_taken links the two
 * calls, so give_back touches only signals that take changed.
 */
#include "display/common/quit_signals.h"

#include <iterator>

namespace pn::display {

namespace {
constexpr int kSignals[] = {SIGINT, SIGTERM};
static_assert(std::size(kSignals) == 2, "one saved action per signal");
} // namespace

void QuitSignals::take(void (*handler)(int)) {
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction current {};
        // Only a signal still at its default action is taken, so a handler installed earlier stays
        // in place.
        if (m_taken[i] || sigaction(kSignals[i], nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction action {};
        action.sa_handler = handler;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        m_taken[i] = sigaction(kSignals[i], &action, &m_previous[i]) == 0;
    }
}

void QuitSignals::give_back() {
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        if (m_taken[i])
            sigaction(kSignals[i], &m_previous[i], nullptr);
        m_taken[i] = false;
    }
}

} // namespace pn::display
