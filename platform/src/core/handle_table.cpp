#include "core/handle_table.h"

#include <cassert>

namespace pn {

namespace {
// Layout of a handle value: kind in bits 0-3, slot in bits 4-23, generation in
// bits 24-55. Generations start at 1, so no live handle is ever 0; at 32 bits a
// slot must be reused four billion times before a stale handle could match again.
constexpr unsigned kind_bits = 4;
constexpr unsigned slot_bits = 20;
constexpr uintptr_t slot_mask = (uintptr_t{1} << slot_bits) - 1;
constexpr size_t max_slots = size_t{1} << slot_bits;
static_assert(static_cast<unsigned>(ObjectKind::Count) <= (1u << kind_bits));

static_assert(sizeof(uintptr_t) == 8, "handles pack 56 bits into a pointer-sized value");

uintptr_t pack(ObjectKind kind, uint32_t slot, uint32_t generation) {
    return static_cast<uintptr_t>(kind) | (static_cast<uintptr_t>(slot) << kind_bits) |
           (static_cast<uintptr_t>(generation) << (kind_bits + slot_bits));
}
} // namespace

const HandleTable::Slot* HandleTable::find(uintptr_t handle) const {
    if (handle == 0 || (handle >> (kind_bits + slot_bits + 32)) != 0)
        return nullptr;
    const auto kind = static_cast<ObjectKind>(handle & ((1u << kind_bits) - 1));
    const auto slot = static_cast<uint32_t>((handle >> kind_bits) & slot_mask);
    const auto generation = static_cast<uint32_t>(handle >> (kind_bits + slot_bits));
    if (slot >= m_slots.size())
        return nullptr;
    const Slot& entry = m_slots[slot];
    if (entry.kind != kind || entry.generation != generation || entry.kind == ObjectKind::None)
        return nullptr;
    return &entry;
}

uintptr_t HandleTable::add(ObjectKind kind, void* object, Lifetime lifetime) {
    assert(kind != ObjectKind::None && kind != ObjectKind::Count && "handle of no kind");
    uint32_t slot;
    if (!m_free.empty()) {
        slot = m_free.back();
        m_free.pop_back();
    } else {
        if (m_slots.size() >= max_slots)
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

void* HandleTable::get(uintptr_t handle, ObjectKind kind) const {
    const Slot* entry = find(handle);
    return entry && entry->kind == kind ? entry->object : nullptr;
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
    const auto slot = static_cast<uint32_t>((handle >> kind_bits) & slot_mask);
    Slot& entry = m_slots[slot];
    void* object = entry.object;
    --m_live[static_cast<size_t>(kind)];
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
    return kind < ObjectKind::Count ? m_live[static_cast<size_t>(kind)] : 0;
}

HandleTable& handles() {
    // Never destroyed: permanent objects (stock objects, shared icons) live until
    // the process ends, and a table torn down by the exit handlers would leave
    // them unreachable, which the leak checker reports.
    static HandleTable* table = new HandleTable;
    return *table;
}

} // namespace pn

size_t PnLiveObjects(pn::ObjectKind kind) {
    return pn::handles().live(kind);
}
