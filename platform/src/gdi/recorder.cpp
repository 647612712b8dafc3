#include "gdi/recorder.h"

#include <algorithm>

namespace pn::gdi {

namespace {

std::vector<Recorder*>& active_recorders() {
    static std::vector<Recorder*> recorders;
    return recorders;
}

} // namespace

Recorder::Recorder() {
    active_recorders().push_back(this);
    ++live_recorders;
}

Recorder::Recorder(HDC dc) : m_dc(dc) {
    active_recorders().push_back(this);
    ++live_recorders;
}

Recorder::~Recorder() {
    auto& recorders = active_recorders();
    recorders.erase(std::remove(recorders.begin(), recorders.end(), this), recorders.end());
    --live_recorders;
}

std::vector<RecordedCall> Recorder::calls_of(DrawingCall call) const {
    std::vector<RecordedCall> found;
    for (const RecordedCall& entry : m_calls)
        if (entry.call == call)
            found.push_back(entry);
    return found;
}

void Recorder::append(const RecordedCall& call) {
    m_calls.push_back(call);
}

bool some_recorder_watches(HDC dc) {
    for (const Recorder* recorder : active_recorders())
        if (recorder->watches(dc))
            return true;
    return false;
}

void record(const RecordedCall& call) {
    for (Recorder* recorder : active_recorders())
        if (recorder->watches(call.dc))
            recorder->append(call);
}

} // namespace pn::gdi
