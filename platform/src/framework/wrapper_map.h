// The one map from a handle to the framework object that wraps it, for windows
// and drawing objects alike.
#pragma once

#include <memory>
#include <unordered_map>
#include <utility>

namespace pn::framework {

// The wrappers of one kind of handle (windows, drawing objects or device
// contexts), `handle_of` naming the wrapper's member that holds its handle. A
// handle maps to the wrapper attached to it for as long as it is attached; any
// other handle asked for gets a temporary wrapper, owned here until the handle
// is forgotten.
template <typename Wrapper, typename Handle, Handle Wrapper::*handle_of> class WrapperMap {
public:
    // The wrapper attached to `handle`, else its temporary wrapper, else a new
    // temporary one from `make` (which may give none).
    template <typename Make> Wrapper* from_handle(Handle handle, Make make) {
        if (auto found = m_attached.find(handle); found != m_attached.end())
            return found->second;
        if (auto found = m_temporary.find(handle); found != m_temporary.end())
            return found->second.get();
        std::unique_ptr<Wrapper> wrapper = make();
        if (!wrapper)
            return nullptr;
        (*wrapper).*handle_of = handle;
        Wrapper* result = wrapper.get();
        m_temporary.emplace(handle, std::move(wrapper));
        return result;
    }

    Wrapper* attached(Handle handle) const {
        const auto found = m_attached.find(handle);
        return found == m_attached.end() ? nullptr : found->second;
    }

    void attach(Wrapper& wrapper, Handle handle) {
        wrapper.*handle_of = handle;
        m_attached[handle] = &wrapper;
    }

    // Only the wrapper the handle is attached to drops that attachment.
    Handle detach(Wrapper& wrapper) {
        Handle handle = std::exchange(wrapper.*handle_of, nullptr);
        if (auto found = m_attached.find(handle); found != m_attached.end() && found->second == &wrapper)
            m_attached.erase(found);
        return handle;
    }

    // The handle is gone: its attachment ends (the attached wrapper keeps its
    // member, for the caller to clear where that is the rule) and its temporary
    // wrapper is destroyed.
    void forget(void* handle) {
        m_attached.erase(handle);
        if (auto found = m_temporary.find(handle); found != m_temporary.end()) {
            (*found->second).*handle_of = nullptr; // the handle is going; the wrapper must not delete it
            m_temporary.erase(found);
        }
    }

private:
    std::unordered_map<void*, Wrapper*> m_attached;
    std::unordered_map<void*, std::unique_ptr<Wrapper>> m_temporary;
};

} // namespace pn::framework
