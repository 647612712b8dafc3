// Every handle the platform gives out (windows, drawing objects, icons, menus,
// modules) is an entry here. A handle value packs a kind, a slot and the slot's
// generation, so a null, stale, made-up or wrong-kind value is refused by lookup
// and nothing behind it is ever touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <platform/diagnostics.h>

namespace pn {

enum class Lifetime : uint8_t {
    Counted,   // alive until removed; shows in the live-object counts
    Permanent, // stock objects and the like: never removed, never counted
};

class HandleTable {
public:
    // Returns 0 when the table is full.
    uintptr_t add(ObjectKind kind, void* object, Lifetime lifetime = Lifetime::Counted);
    // The object behind a live handle of that kind, else nullptr.
    void* get(uintptr_t handle, ObjectKind kind) const;
    // The kind of a live handle, or ObjectKind::None.
    ObjectKind kind_of(uintptr_t handle) const;
    bool is_permanent(uintptr_t handle) const;
    // Frees the slot and returns the object (the caller destroys it); nullptr for a
    // handle that is not live, of another kind, or permanent.
    void* remove(uintptr_t handle, ObjectKind kind);
    size_t live(ObjectKind kind) const;

private:
    struct Slot {
        void* object = nullptr;
        uint32_t generation = 1;
        ObjectKind kind = ObjectKind::None;
        Lifetime lifetime = Lifetime::Counted;
    };
    const Slot* find(uintptr_t handle) const;

    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
    size_t m_live[static_cast<size_t>(ObjectKind::Count)] = {};
};

HandleTable& handles();

template <typename H> inline uintptr_t raw_handle(H handle) {
    return reinterpret_cast<uintptr_t>(handle);
}
template <typename H> inline H make_handle(uintptr_t value) {
    return reinterpret_cast<H>(value);
}

// Typed lookup: get<Window>(hwnd, ObjectKind::Window).
template <typename T, typename H> inline T* lookup(H handle, ObjectKind kind) {
    return static_cast<T*>(handles().get(raw_handle(handle), kind));
}

} // namespace pn
