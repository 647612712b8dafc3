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
    // The object behind a live handle of that kind, else nullptr. Inline: every
    // drawing call looks up its context, and a caption drawn a character at a
    // time makes thousands of them.
    void* get(uintptr_t handle, ObjectKind kind) const {
        const Slot* entry = find(handle);
        return entry && entry->kind == kind ? entry->object : nullptr;
    }
    // The kind of a live handle, or ObjectKind::None.
    ObjectKind kind_of(uintptr_t handle) const;
    bool is_permanent(uintptr_t handle) const;
    // Frees the slot and returns the object (the caller destroys it); nullptr for a
    // handle that is not live, of another kind, or permanent.
    void* remove(uintptr_t handle, ObjectKind kind);
    // The same for a permanent handle, for the owner that made it (shared icons
    // go when the resources they were loaded from are replaced).
    void* remove_permanent(uintptr_t handle, ObjectKind kind);
    size_t live(ObjectKind kind) const;

    // Layout of a handle value: kind in bits 0-3, slot in bits 4-23, generation in
    // bits 24-55. Generations start at 1, so no live handle is ever 0; at 32 bits a
    // slot must be reused four billion times before a stale handle could match again.
    static constexpr unsigned kKindBits = 4;
    static constexpr unsigned kSlotBits = 20;
    static constexpr uintptr_t kSlotMask = (uintptr_t{1} << kSlotBits) - 1;
    static constexpr size_t kMaxSlots = size_t{1} << kSlotBits;

private:
    void* free_slot(uintptr_t handle);

    struct Slot {
        void* object = nullptr;
        uint32_t generation = 1;
        ObjectKind kind = ObjectKind::None;
        Lifetime lifetime = Lifetime::Counted;
    };
    const Slot* find(uintptr_t handle) const {
        if (handle == 0 || (handle >> (kKindBits + kSlotBits + 32)) != 0)
            return nullptr;
        const auto kind = static_cast<ObjectKind>(handle & ((1u << kKindBits) - 1));
        const auto slot = static_cast<uint32_t>((handle >> kKindBits) & kSlotMask);
        const auto generation = static_cast<uint32_t>(handle >> (kKindBits + kSlotBits));
        if (slot >= m_slots.size())
            return nullptr;
        const Slot& entry = m_slots[slot];
        if (entry.kind != kind || entry.generation != generation || entry.kind == ObjectKind::None)
            return nullptr;
        return &entry;
    }

    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
    size_t m_live[static_cast<size_t>(ObjectKind::Count)] = {};
};

namespace detail {
// Never destroyed: permanent objects (stock objects, shared icons) live until
// the process ends, and a table torn down by the exit handlers would leave them
// unreachable, which the leak checker reports. Constant-initialised, so a lookup
// never checks whether the table is made yet.
union HandleTableStorage {
    HandleTable table;
    constexpr HandleTableStorage() : table() {}
    ~HandleTableStorage() {}
};
extern HandleTableStorage handle_table_storage;
} // namespace detail

inline HandleTable& handles() {
    return detail::handle_table_storage.table;
}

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
