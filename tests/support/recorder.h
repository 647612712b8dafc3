// A log of the drawing calls made on device contexts, kept while a Recorder
// exists: the platform hands every call that a recorder watches to it.
#pragma once

#include <vector>

#include "gdi/recorder.h"

namespace pn::gdi {

class Recorder final : public DrawingObserver {
public:
    // Records the calls on every context, including those made and deleted
    // while it records (a paint's memory context).
    Recorder() { install_observer(*this); }
    // Records the calls on one context only.
    explicit Recorder(HDC dc) : m_dc(dc) { install_observer(*this); }
    ~Recorder() { remove_observer(*this); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    const std::vector<RecordedCall>& calls() const { return m_calls; }
    std::vector<RecordedCall> calls_of(DrawingCall call) const {
        std::vector<RecordedCall> found;
        for (const RecordedCall& entry : m_calls)
            if (entry.call == call)
                found.push_back(entry);
        return found;
    }
    void clear() { m_calls.clear(); }

    bool watches(HDC dc) const override { return !m_dc || m_dc == dc; }
    void append(const RecordedCall& call) override { m_calls.push_back(call); }

private:
    HDC m_dc = nullptr;
    std::vector<RecordedCall> m_calls;
};

} // namespace pn::gdi
