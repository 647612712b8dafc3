// The one map from a handle to the framework object that wraps it, for windows
// and drawing objects alike.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace pn::framework {

// Values by handle, open addressed with linear probing. A paint selects and
// deselects its objects and makes and deletes its own each time, so the maps
// are asked several times per drawing object; a node per entry cost an
// allocation on every attach and a division on every look-up. Null is no key.
template <typename Value> class HandleSlots {
public:
    Value* find(const void* key) {
        if (!key || m_count == 0)
            return nullptr;
        for (size_t index = home(key);; index = (index + 1) & mask()) {
            Slot& slot = m_slots[index];
            if (slot.key == key)
                return &slot.value;
            if (!slot.key)
                return nullptr;
        }
    }
    const Value* find(const void* key) const { return const_cast<HandleSlots*>(this)->find(key); }

    // The value at `key`, made empty first if there was none.
    Value& at(const void* key) {
        if (Value* found = find(key))
            return *found;
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        size_t index = home(key);
        while (m_slots[index].key)
            index = (index + 1) & mask();
        m_slots[index].key = key;
        ++m_count;
        return m_slots[index].value;
    }

    // Takes the value at `key` out and returns it (empty when there was none).
    // The map is whole again before the value is given back, so destroying it
    // may come back to the map.
    Value take(const void* key) {
        if (!key || m_count == 0)
            return Value{};
        size_t hole = home(key);
        while (m_slots[hole].key != key) {
            if (!m_slots[hole].key)
                return Value{};
            hole = (hole + 1) & mask();
        }
        Value taken = std::move(m_slots[hole].value);
        // Later entries of the same run move back into the hole unless their
        // home lies after it, so that every probe still meets them.
        for (size_t next = (hole + 1) & mask(); m_slots[next].key; next = (next + 1) & mask()) {
            const size_t wanted = home(m_slots[next].key);
            const bool stays =
                hole < next ? (wanted > hole && wanted <= next) : (wanted > hole || wanted <= next);
            if (stays)
                continue;
            m_slots[hole].key = m_slots[next].key;
            m_slots[hole].value = std::move(m_slots[next].value);
            hole = next;
        }
        m_slots[hole].key = nullptr;
        m_slots[hole].value = Value{};
        --m_count;
        return taken;
    }

private:
    struct Slot {
        const void* key = nullptr;
        Value value{};
    };

    size_t mask() const { return m_slots.size() - 1; }
    // Fibonacci hashing: handles differ in their low and middle bits.
    size_t home(const void* key) const {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >> m_shift);
    }
    void grow() {
        const size_t capacity = m_slots.empty() ? 64 : m_slots.size() * 2;
        std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(capacity));
        m_shift = 64 - std::countr_zero(capacity);
        m_count = 0;
        for (Slot& slot : old)
            if (slot.key)
                at(slot.key) = std::move(slot.value);
    }

    std::vector<Slot> m_slots;
    size_t m_count = 0;
    int m_shift = 64;
};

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
        if (Wrapper** found = m_attached.find(handle); found && *found)
            return *found;
        if (std::unique_ptr<Wrapper>* found = m_temporary.find(handle); found && *found)
            return found->get();
        std::unique_ptr<Wrapper> wrapper = make();
        if (!wrapper || !handle)
            return nullptr;
        (*wrapper).*handle_of = handle;
        Wrapper* result = wrapper.get();
        m_temporary.at(handle) = std::move(wrapper);
        return result;
    }

    Wrapper* attached(Handle handle) const {
        Wrapper* const* found = m_attached.find(handle);
        return found ? *found : nullptr;
    }

    void attach(Wrapper& wrapper, Handle handle) {
        wrapper.*handle_of = handle;
        if (handle)
            m_attached.at(handle) = &wrapper;
    }

    // Only the wrapper the handle is attached to drops that attachment.
    Handle detach(Wrapper& wrapper) {
        Handle handle = std::exchange(wrapper.*handle_of, nullptr);
        if (Wrapper** found = m_attached.find(handle); found && *found == &wrapper)
            m_attached.take(handle);
        return handle;
    }

    // The handle is gone: its attachment ends (the attached wrapper keeps its
    // member, for the caller to clear where that is the rule) and its temporary
    // wrapper is destroyed.
    void forget(void* handle) {
        m_attached.take(handle);
        std::unique_ptr<Wrapper> temporary = m_temporary.take(handle);
        if (temporary)
            (*temporary).*handle_of = nullptr; // the handle is going; the wrapper must not delete it
    }

private:
    HandleSlots<Wrapper*> m_attached;
    HandleSlots<std::unique_ptr<Wrapper>> m_temporary;
};

} // namespace pn::framework
