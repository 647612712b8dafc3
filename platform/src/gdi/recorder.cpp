/*
 * Keeps the process-wide list of observers and passes a recorded call to those that watch its
 * context. The list and `live_observers` must change together: recording() tests the count first
 * and never looks at the list while it is zero.
 */
#include "gdi/recorder.h"

#include <algorithm>

namespace pn::gdi {

namespace {

std::vector<DrawingObserver*>& installed() {
    static std::vector<DrawingObserver*> observers;
    return observers;
}

} // namespace

void install_observer(DrawingObserver& observer) {
    installed().push_back(&observer);
    ++live_observers;
}

void remove_observer(DrawingObserver& observer) {
    auto& observers = installed();
    // An observer installed twice loses both entries here, so the count drops by the number
    // removed.
    const auto kept = std::remove(observers.begin(), observers.end(), &observer);
    live_observers -= static_cast<size_t>(observers.end() - kept);
    observers.erase(kept, observers.end());
}

bool some_observer_watches(HDC dc) {
    for (const DrawingObserver* observer : installed())
        if (observer->watches(dc))
            return true;
    return false;
}

void record(const RecordedCall& call) {
    for (DrawingObserver* observer : installed())
        if (observer->watches(call.dc))
            observer->append(call);
}

} // namespace pn::gdi
