/*
 * Checks that a handle resolves only while its object is registered and only under the kind it was
 * added with, and that permanent entries can be neither removed nor counted. Each test builds its
 * own table and registers the address of a local int, so results are compared as plain pointers.
 */
#include "core/handle_table.h"

#include <gtest/gtest.h>

namespace {

using pn::ObjectKind;

TEST(HandleTable, RefusesNullStaleMadeUpAndWrongKindHandles) {
    pn::HandleTable table;
    int object = 0;
    const uintptr_t handle = table.add(ObjectKind::Brush, &object);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(table.get(handle, ObjectKind::Brush), &object);
    EXPECT_EQ(table.get(handle, ObjectKind::Pen), nullptr);
    EXPECT_EQ(table.get(0, ObjectKind::Brush), nullptr);
    EXPECT_EQ(table.get(handle + 16, ObjectKind::Brush), nullptr);
    EXPECT_EQ(table.get(~uintptr_t{0}, ObjectKind::Brush), nullptr);

    EXPECT_EQ(table.remove(handle, ObjectKind::Brush), &object);
    EXPECT_EQ(table.get(handle, ObjectKind::Brush), nullptr) << "a freed handle is stale";
    EXPECT_EQ(table.remove(handle, ObjectKind::Brush), nullptr) << "a second free does nothing";

    // The same address goes in again, so only the handle value can tell the new registration from
    // the old.
    const uintptr_t reused = table.add(ObjectKind::Brush, &object);
    EXPECT_NE(reused, handle) << "a reused slot gets a new generation";
    EXPECT_EQ(table.get(handle, ObjectKind::Brush), nullptr);
}

TEST(HandleTable, CountsLiveObjectsPerKindButNotPermanentOnes) {
    pn::HandleTable table;
    int object = 0;
    const uintptr_t a = table.add(ObjectKind::Pen, &object);
    table.add(ObjectKind::Pen, &object);
    // Three pens are added but live gives 2, then 1 once a is removed.
    const uintptr_t stock = table.add(ObjectKind::Pen, &object, pn::Lifetime::Permanent);
    EXPECT_EQ(table.live(ObjectKind::Pen), 2u);
    EXPECT_EQ(table.remove(stock, ObjectKind::Pen), nullptr) << "permanent objects are never removed";
    EXPECT_TRUE(table.is_permanent(stock));
    table.remove(a, ObjectKind::Pen);
    EXPECT_EQ(table.live(ObjectKind::Pen), 1u);
    EXPECT_EQ(table.live(ObjectKind::Brush), 0u);
}

} // namespace

namespace {

TEST(HandleTable, AStaleHandleStaysStaleAcrossManyReusesOfItsSlot) {
    pn::HandleTable table;
    int object = 0;
    const uintptr_t first = table.add(ObjectKind::DC, &object);
    // Freed first so that the loop can take the slot again; 70000 rounds pass 65536, where a
    // 16-bit counter would wrap.
    table.remove(first, ObjectKind::DC);
    // More reuses than a 16-bit generation could tell apart.
    for (int reuse = 0; reuse < 70000; ++reuse)
        table.remove(table.add(ObjectKind::DC, &object), ObjectKind::DC);
    // Stays registered during the checks: in an empty slot, first would fail to resolve whatever
    // its generation.
    const uintptr_t current = table.add(ObjectKind::DC, &object);
    EXPECT_EQ(table.get(first, ObjectKind::DC), nullptr);
    EXPECT_EQ(table.get(current, ObjectKind::DC), &object);
}

} // namespace
