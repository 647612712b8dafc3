/*
 * Hands out handle values for the platform's objects and takes them back. Adding an object fills a
 * slot, a freed one if there is one, and packs its kind, index and generation into the handle.
 * Lookups compare all three with the slot, so a handle stops matching once its slot is freed.
 * Counted objects also keep a tally per kind, which PnLiveObjects reports; permanent ones stay out
 * of it and have a removal of their own.
 */
#include "core/handle_table.h"
#include "core/check.h"

namespace pn {

// With constinit the build fails if the table ever needs code to run at start-up.
constinit detail::HandleTableStorage detail::handle_table_storage;

namespace {
static_assert(static_cast<unsigned>(ObjectKind::Count) <= (1u << HandleTable::kKindBits));
static_assert(sizeof(uintptr_t) == 8, "handles pack 56 bits into a pointer-sized value");

uintptr_t pack(ObjectKind kind, uint32_t slot, uint32_t generation) {
    constexpr unsigned kKindBits = HandleTable::kKindBits;
    // Kind 1 in slot 2 at generation 1 packs to 0x1000021.
    return static_cast<uintptr_t>(kind) | (static_cast<uintptr_t>(slot) << kKindBits) |
           (static_cast<uintptr_t>(generation) << (kKindBits + HandleTable::kSlotBits));
}
} // namespace

uintptr_t HandleTable::add(ObjectKind kind, void* object, Lifetime lifetime) {
    PN_CHECK(kind != ObjectKind::None && kind != ObjectKind::Count,
             "a handle is made for an object of no kind");
    uint32_t slot;
    if (!m_free.empty()) {
        slot = m_free.back();
        m_free.pop_back();
    } else {
        // A larger index would not fit the slot bits and would spill into the generation.
        if (m_slots.size() >= kMaxSlots)
            return 0;
        slot = static_cast<uint32_t>(m_slots.size());
        m_slots.emplace_back();
    }
    Slot& entry = m_slots[slot];
    entry.object = object;
    entry.kind = kind;
    entry.lifetime = lifetime;
    if (lifetime == Lifetime::Counted)
        ++m_live[static_cast<size_t>(kind)];
    return pack(kind, slot, entry.generation);
}

ObjectKind HandleTable::kind_of(uintptr_t handle) const {
    const Slot* entry = find(handle);
    return entry ? entry->kind : ObjectKind::None;
}

bool HandleTable::is_permanent(uintptr_t handle) const {
    const Slot* entry = find(handle);
    return entry && entry->lifetime == Lifetime::Permanent;
}

void* HandleTable::remove(uintptr_t handle, ObjectKind kind) {
    const Slot* found = find(handle);
    if (!found || found->kind != kind || found->lifetime == Lifetime::Permanent)
        return nullptr;
    // Permanent handles were refused above, so each decrement matches an increment made in `add`.
    --m_live[static_cast<size_t>(kind)];
    return free_slot(handle);
}

void* HandleTable::remove_permanent(uintptr_t handle, ObjectKind kind) {
    const Slot* found = find(handle);
    if (!found || found->kind != kind || found->lifetime != Lifetime::Permanent)
        return nullptr;
    return free_slot(handle);
}

// Checks nothing itself: the caller must have found the handle live, or the slot index could be
// out of range or belong to another object.
void* HandleTable::free_slot(uintptr_t handle) {
    const auto slot = static_cast<uint32_t>((handle >> kKindBits) & kSlotMask);
    Slot& entry = m_slots[slot];
    void* object = entry.object;
    entry.object = nullptr;
    entry.kind = ObjectKind::None;
    // A generation never returns to a value in use soon after; 0 is skipped so
    // that no handle value is ever 0.
    entry.generation = entry.generation + 1;
    if (entry.generation == 0)
        entry.generation = 1;
    m_free.push_back(slot);
    return object;
}

size_t HandleTable::live(ObjectKind kind) const {
    // The bound keeps an out-of-range kind from a caller of PnLiveObjects from reading past the
    // tallies.
    return kind < ObjectKind::Count ? m_live[static_cast<size_t>(kind)] : 0;
}

} // namespace pn

size_t PnLiveObjects(pn::ObjectKind kind) {
    return pn::handles().live(kind);
}
