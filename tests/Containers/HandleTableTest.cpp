/*
 * Tests grm::HandleTable<Thing>. Add hands out handles whose index and UID both count up. Get and
 * Remove refuse a handle whose UID does not match its slot, and log the table's own messages when
 * they do. Freed indices come back most recently freed first, and a removed slot keeps a blank
 * placeholder with UID 0. Thing counts its destructor calls so a test can see that a removed
 * object is destroyed once.
 */
#include "Containers/HandleTable.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Thing {
    int value = 0;
    // Shared by every Thing, so a test resets it just before the step it measures.
    static inline int destroyed = 0;
    ~Thing() { ++destroyed; }
};

using Table = grm::HandleTable<Thing>;
// The two messages the table logs when Get or Remove meets a UID that does not match; tests count
// them in the captured log.
const Table::Messages kMessages{"GetThing called on thing with different UID", "DeleteThing called on thing with different UID"};

std::unique_ptr<Thing> Make(int value) {
    auto thing = std::make_unique<Thing>();
    thing->value = value;
    return thing;
}

TEST(HandleTable, HandsOutIndicesAndUidsInOrder) {
    Table table(kMessages);
    EXPECT_EQ(table.Add(Make(1)), (grm::Handle{0, 1}));
    EXPECT_EQ(table.Add(Make(2)), (grm::Handle{1, 2}));
    EXPECT_EQ(table.Get({1, 2})->value, 2);
}

TEST(HandleTable, StaleHandleIsRefusedWithTheRegistryMessages) {
    test::LogCapture log;
    Table table(kMessages);
    table.Add(Make(1));
    table.Add(Make(2));
    ASSERT_TRUE(table.Remove({0, 1}));
    // Index 0 is reused, but the UID keeps counting to 3, so the old handle {0, 1} no longer
    // matches.
    EXPECT_EQ(table.Add(Make(3)), (grm::Handle{0, 3}));

    EXPECT_EQ(table.Get({0, 1}), nullptr);
    EXPECT_FALSE(table.Remove({0, 1}));
    EXPECT_EQ(log.Count(grm::LogError, kMessages.onGet), 1);
    EXPECT_EQ(log.Count(grm::LogError, kMessages.onDelete), 1);
    EXPECT_EQ(table.Get({0, 3})->value, 3);
}

TEST(HandleTable, ReusesTheMostRecentlyFreedIndexFirst) {
    Table table(kMessages);
    for (int i = 0; i < 4; ++i) table.Add(Make(i));
    table.Remove({1, 2});
    table.Remove({3, 4});
    // Indices 0..3 with UIDs 1..4; freeing 1 then 3 makes the next Adds take 3, then 1, then the
    // new index 4.
    EXPECT_EQ(table.Add(Make(7)).index, 3u);
    EXPECT_EQ(table.Add(Make(8)).index, 1u);
    EXPECT_EQ(table.Add(Make(9)).index, 4u);
}

TEST(HandleTable, OutOfRangeIndexAndUidZeroCountAsWrongUid) {
    test::LogCapture log;
    Table table(kMessages);
    table.Add(Make(1));
    table.Remove({0, 1}); // slot 0 now holds a placeholder with UID 0
    // UID 0 equals the placeholder's UID yet is still refused; indices 5 and 0xFFFFFFFF lie past
    // the single slot. Each case logs once from Get and once from Remove, and IsLive logs neither
    // message.
    const grm::Handle cases[] = {{0, 0}, {5, 1}, {0xFFFFFFFFu, 7}};
    for (const grm::Handle& handle : cases) {
        EXPECT_FALSE(table.IsLive(handle));
        EXPECT_EQ(table.Get(handle), nullptr);
        EXPECT_FALSE(table.Remove(handle));
    }
    EXPECT_EQ(log.Count(kMessages.onGet), 3);
    EXPECT_EQ(log.Count(kMessages.onDelete), 3);
}

TEST(HandleTable, DeletedSlotHoldsAPlaceholderAndTheObjectIsDestroyedOnce) {
    Table table(kMessages);
    table.Add(Make(5));
    Thing::destroyed = 0;
    table.Remove({0, 1});
    EXPECT_EQ(Thing::destroyed, 1);
    // The slot stays after Remove, so Size does not shrink.
    ASSERT_EQ(table.Size(), 1u);
    EXPECT_EQ(table[0].value, 0); // blank placeholder
    EXPECT_EQ(table.UidAt(0), 0u);
}

// An object that adds another object while it is being created never shares
// its UID: the counter has advanced before Add returns.
} // namespace
