// A log of the drawing calls made on device contexts, kept while a Recorder
// exists: the platform hands every call that a recorder watches to it.
#pragma once

#include <vector>

#include "gdi/recorder.h"

namespace test {

class Recorder final : public pn::gdi::DrawingObserver {
public:
    // Records the calls on every context, including those made and deleted
    // while it records (a paint's memory context).
    Recorder() { pn::gdi::install_observer(*this); }
    // Records the calls on one context only.
    explicit Recorder(HDC dc) : m_dc(dc) { pn::gdi::install_observer(*this); }
    ~Recorder() { pn::gdi::remove_observer(*this); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    const std::vector<pn::gdi::RecordedCall>& calls() const { return m_calls; }
    std::vector<pn::gdi::RecordedCall> calls_of(pn::gdi::DrawingCall call) const {
        std::vector<pn::gdi::RecordedCall> found;
        for (const pn::gdi::RecordedCall& entry : m_calls)
            if (entry.call == call)
                found.push_back(entry);
        return found;
    }
    void clear() { m_calls.clear(); }

    bool watches(HDC dc) const override { return !m_dc || m_dc == dc; }
    void append(const pn::gdi::RecordedCall& call) override { m_calls.push_back(call); }

private:
    HDC m_dc = nullptr;
    std::vector<pn::gdi::RecordedCall> m_calls;
};

} // namespace test
