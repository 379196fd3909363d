/*
 * Hands out slot indices from a stack of free indices and keeps a 15-bit generation per slot,
 * whose top bit marks a free slot. Initialize lays both uint16 arrays out in the caller's memory.
 * Add pops an index and clears its free bit. Remove advances the generation and pushes the index
 * back. Resolve compares a key's generation with the stored one.
 */
#include "Containers/SlotMap.h"

#include "Core/Assert.h"

namespace grm {

namespace {
// Add clears this bit before building a key, so keys it returns carry generations 0 to 0x7FFF.
constexpr uint16_t kFreeBit = 0x8000;
}

void* SlotMap::Initialize(uint32_t count, size_t totalMemorySize, void* memory) {
    GRM_ASSERT(count <= INT16_MAX - 1, "count <= INT16_MAX - 1");
    GRM_ASSERT(totalMemorySize >= GetMemoryFootprint(count), "totalMemorySize >= GetMemoryFootprint(count)");
    m_count = static_cast<uint16_t>(count);

    auto address = reinterpret_cast<uintptr_t>(memory);
    // Rounds up to 2-byte alignment for the uint16 arrays; the footprint's extra 2 bytes cover the
    // skipped byte.
    address = (address + 1) & ~static_cast<uintptr_t>(1);
    m_freeIndices = reinterpret_cast<uint16_t*>(address);
    m_generations = m_freeIndices + count + 1;

    // The stack holds count - 1 .. 1 with index 1 on top, so Add hands out
    // 1, 2, 3, ... while nothing was removed. Slot `count` is never used:
    // Resolve and Remove accept indices below count only.
    m_freeIndexCount = 0;
    for (uint32_t i = 0; i < count; ++i) {
        m_generations[i] = kFreeBit;
        uint32_t index = count - 1 - i;
        if (index >= 1) m_freeIndices[m_freeIndexCount++] = static_cast<uint16_t>(index);
    }
    m_generations[count] = kFreeBit;
    return m_generations + count + 1;
}

SlotKey SlotMap::Add() {
    if (m_freeIndexCount == 0) return 0;
    --m_freeIndexCount;
    uint16_t index = m_freeIndices[m_freeIndexCount];
    m_generations[index] = static_cast<uint16_t>(m_generations[index] & ~kFreeBit);
    return SlotKey_Make(index, m_generations[index]);
}

void SlotMap::Remove(SlotKey key) {
    uint16_t index = SlotKey_Index(key);
    GRM_ASSERT(index > 0 && index < m_count, "key.index > 0 && key.index < m_count");
    GRM_ASSERT(m_freeIndexCount < m_count, "m_freeIndexCount < m_count");
    GRM_ASSERT(m_generations[index] == SlotKey_Generation(key), "m_generations[key.index] == key.generation");
    // The generation wraps within 15 bits (5 becomes 6, 0x7FFF becomes 0) before the free bit is
    // set again.
    uint16_t next = static_cast<uint16_t>((m_generations[index] + 1) & ~kFreeBit);
    m_generations[index] = static_cast<uint16_t>(next | kFreeBit);
    m_freeIndices[m_freeIndexCount++] = index;
}

uint16_t SlotMap::Resolve(SlotKey key) const {
    uint16_t index = SlotKey_Index(key);
    if (index != 0 && index < m_count && m_generations[index] == SlotKey_Generation(key)) return index;
    return 0;
}

} // namespace grm
