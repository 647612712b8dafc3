// The open-addressed map behind the framework's wrappers, against a reference
// map, through growth, removal in every order and runs that wrap around.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "framework/wrapper_map.h"

namespace {

using Slots = pn::framework::HandleSlots<std::unique_ptr<int>>;

const void* key(uintptr_t value) {
    return reinterpret_cast<const void*>(value);
}

void expect_same(Slots& slots, const std::map<uintptr_t, int>& reference,
                 const std::vector<uintptr_t>& keys) {
    for (const uintptr_t value : keys) {
        const auto found = reference.find(value);
        std::unique_ptr<int>* held = slots.find(key(value));
        if (found == reference.end()) {
            ASSERT_TRUE(held == nullptr) << value;
        } else {
            ASSERT_TRUE(held != nullptr && *held) << value;
            ASSERT_EQ(**held, found->second) << value;
        }
    }
}

TEST(HandleSlots, FindsWhatIsPutAndForgetsWhatIsTakenInAnyOrder) {
    // Keys shaped as handles are (a kind in the low bits, a slot, a generation
    // higher up) and as pointers are (multiples of 16), enough of them that
    // runs of probes cross the end of the table.
    for (const uintptr_t stride : {uintptr_t{1}, uintptr_t{16}, uintptr_t{1} << 32, uintptr_t{0x10003}}) {
        SCOPED_TRACE(stride);
        std::vector<uintptr_t> keys;
        for (uintptr_t index = 1; index <= 3000; ++index)
            keys.push_back(index * stride + 5);
        Slots slots;
        std::map<uintptr_t, int> reference;
        for (size_t index = 0; index < keys.size(); ++index) {
            slots.at(key(keys[index])) = std::make_unique<int>(static_cast<int>(index));
            reference[keys[index]] = static_cast<int>(index);
        }
        expect_same(slots, reference, keys);
        std::mt19937 order(static_cast<unsigned>(stride));
        std::vector<uintptr_t> shuffled = keys;
        std::shuffle(shuffled.begin(), shuffled.end(), order);
        for (size_t index = 0; index < shuffled.size(); ++index) {
            std::unique_ptr<int> taken = slots.take(key(shuffled[index]));
            ASSERT_TRUE(taken) << shuffled[index];
            EXPECT_EQ(*taken, reference[shuffled[index]]);
            reference.erase(shuffled[index]);
            EXPECT_FALSE(slots.take(key(shuffled[index]))) << "taken once only";
            if (index % 500 == 0)
                expect_same(slots, reference, keys);
        }
        expect_same(slots, reference, keys);
        // Emptied, it takes keys again.
        slots.at(key(keys[7])) = std::make_unique<int>(7);
        ASSERT_TRUE(slots.find(key(keys[7])));
        EXPECT_EQ(**slots.find(key(keys[7])), 7);
    }
}

TEST(HandleSlots, SmallFullTablesKeepEveryKeyThroughEachRemoval) {
    // Just under half full, the smallest table often has a run across its end:
    // many small random sets, checked whole after every removal.
    std::mt19937_64 random(12345);
    for (int round = 0; round < 1000; ++round) {
        std::vector<uintptr_t> keys;
        Slots slots;
        std::map<uintptr_t, int> reference;
        while (keys.size() < 31) {
            const uintptr_t value = random() | 1;
            if (reference.count(value))
                continue;
            keys.push_back(value);
            reference[value] = static_cast<int>(keys.size());
            slots.at(key(value)) = std::make_unique<int>(static_cast<int>(keys.size()));
        }
        std::shuffle(keys.begin(), keys.end(), random);
        for (const uintptr_t value : keys) {
            ASSERT_TRUE(slots.take(key(value)));
            reference.erase(value);
            expect_same(slots, reference, keys);
        }
    }
}

TEST(HandleSlots, NullIsNoKey) {
    Slots slots;
    EXPECT_EQ(slots.find(nullptr), nullptr);
    EXPECT_FALSE(slots.take(nullptr));
    slots.at(key(8)) = std::make_unique<int>(1);
    EXPECT_EQ(slots.find(nullptr), nullptr);
    EXPECT_FALSE(slots.take(nullptr));
}

} // namespace
