/*
 * Tests grm::SlotMap working inside a byte block that the caller supplies. Initialize lays out a
 * free-index array and a generation array in the block and returns where they end. Add hands out
 * keys that pack an index and a generation, and Remove advances the slot's generation so old keys
 * go stale. Resolve maps every key that is not live to slot 0, so slot 0 is never handed out and
 * key 0 is the null key.
 */
#include "Containers/SlotMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct MapWithStorage {
    // The block is 8 bytes longer than the footprint, so the returned end shows how much
    // Initialize used rather than where the block stops.
    explicit MapWithStorage(uint32_t count) : block(grm::SlotMap::GetMemoryFootprint(count) + 8) {
        end = map.Initialize(count, block.size(), block.data());
    }
    std::vector<uint8_t> block;
    grm::SlotMap map;
    void* end = nullptr;
};

TEST(SlotMap, FootprintAndLayout) {
    // For 512 slots, each array has 513 two-byte entries (4 bytes per slot), plus 2 bytes.
    EXPECT_EQ(grm::SlotMap::GetMemoryFootprint(512), 513u * 4 + 2);
    MapWithStorage s(8);
    EXPECT_EQ(s.map.m_count, 8);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(s.map.m_freeIndices) % 2, 0u);
    EXPECT_EQ(s.map.m_generations, s.map.m_freeIndices + 9);
    EXPECT_EQ(s.end, static_cast<void*>(s.map.m_generations + 9));
    // Every generation entry, including the extra one, starts at 0x8000.
    for (int i = 0; i <= 8; ++i) EXPECT_EQ(s.map.m_generations[i], 0x8000) << i;
}

TEST(SlotMap, HandsOutIncreasingIndicesAndReusesWithNextGeneration) {
    MapWithStorage s(8);
    grm::SlotKey a = s.map.Add(), b = s.map.Add(), c = s.map.Add();
    // Indices start at 1 because slot 0 is what Resolve returns for a bad key.
    EXPECT_EQ(grm::SlotKey_Index(a), 1);
    EXPECT_EQ(grm::SlotKey_Index(b), 2);
    EXPECT_EQ(grm::SlotKey_Index(c), 3);
    EXPECT_EQ(grm::SlotKey_Generation(b), 0);

    s.map.Remove(b);
    grm::SlotKey again = s.map.Add();
    EXPECT_EQ(grm::SlotKey_Index(again), 2);
    // Index 2 is reused with generation 1, so b, still at generation 0, resolves to 0.
    EXPECT_EQ(grm::SlotKey_Generation(again), 1);
    EXPECT_EQ(s.map.Resolve(again), 2);
    EXPECT_EQ(s.map.Resolve(b), 0) << "the old key is stale";
}

TEST(SlotMap, LookupFallsBackToSlotZero) {
    MapWithStorage s(8);
    grm::SlotKey key = s.map.Add();
    grm::SlotKey removed = s.map.Add();
    s.map.Remove(removed);
    // The null key, a removed key, index 8 (equal to the count), index 200, and a live index with
    // the wrong generation.
    const grm::SlotKey cases[] = {0, removed, grm::SlotKey_Make(8, 0), grm::SlotKey_Make(200, 0),
                                  grm::SlotKey_Make(grm::SlotKey_Index(key), 5)};
    for (grm::SlotKey k : cases) EXPECT_EQ(s.map.Resolve(k), 0) << std::hex << k;
    EXPECT_EQ(s.map.Resolve(key), grm::SlotKey_Index(key));
}

TEST(SlotMap, FullMapReturnsTheNullKey) {
    MapWithStorage s(4);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(grm::SlotKey_Index(s.map.Add()), i);
    // A count of 4 gives only three keys, indices 1..3; the fourth Add returns 0.
    EXPECT_EQ(s.map.Add(), 0u);
}

TEST(SlotMapDeathTest, FatalChecks) {
    MapWithStorage s(8);
    grm::SlotKey key = s.map.Add();
    // Unlike Resolve, Remove does not fall back to slot 0: a bad index or generation fails a fatal
    // check.
    EXPECT_DEATH(s.map.Remove(grm::SlotKey_Make(0, 0)), "key.index > 0 && key.index < m_count");
    EXPECT_DEATH(s.map.Remove(grm::SlotKey_Make(8, 0)), "key.index > 0 && key.index < m_count");
    EXPECT_DEATH(s.map.Remove(grm::SlotKey_Make(grm::SlotKey_Index(key), 3)), "m_generations\\[key.index\\] == key.generation");
    grm::SlotMap tooBig;
    std::vector<uint8_t> block(1 << 20);
    // The limit is INT16_MAX - 1, which is 32766.
    EXPECT_DEATH(tooBig.Initialize(32767, block.size(), block.data()), "count <= INT16_MAX - 1");
    EXPECT_DEATH(tooBig.Initialize(8, 10, block.data()), "totalMemorySize >= GetMemoryFootprint\\(count\\)");
}

} // namespace
