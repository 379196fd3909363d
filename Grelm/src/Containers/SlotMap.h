#pragma once
// SlotMap: a fixed-capacity index allocator that works inside memory handed
// to it by its owner. The render backend keeps its texture and mesh tables in
// two of them.
//
// Keys pack into 32 bits: the slot index in the low 16 bits and the slot's
// generation in the high 16 bits. Key 0 is the null key; index 0 is never
// handed out, so the owner keeps a default element there and resolves every
// null, stale or foreign key to it (Resolve).
//
// Memory: the owner allocates GetMemoryFootprint(count) bytes plus room for
// its element array, passes the block to Initialize, aligns the returned
// address up to 8 and puts elements [0, count] there. The usable capacity is
// count - 1 keys (indices 1 .. count - 1).
#include <cstddef>
#include <cstdint>

namespace grm {

using SlotKey = uint32_t;

inline constexpr SlotKey SlotKey_Make(uint16_t index, uint16_t generation) {
    return static_cast<SlotKey>(index) | (static_cast<SlotKey>(generation) << 16);
}
inline constexpr uint16_t SlotKey_Index(SlotKey key) { return static_cast<uint16_t>(key & 0xFFFFu); }
inline constexpr uint16_t SlotKey_Generation(SlotKey key) { return static_cast<uint16_t>(key >> 16); }

class SlotMap {
public:
    // Bytes the two index arrays need for `count` slots: (count + 1) * 4 + 2.
    static size_t GetMemoryFootprint(uint32_t count) { return (static_cast<size_t>(count) + 1) * 4 + 2; }

    // Lays the index arrays out in `memory` (fatal if count > 32766 or the
    // block is smaller than the footprint) and returns the address just past
    // them.
    void* Initialize(uint32_t count, size_t totalMemorySize, void* memory);

    // A fresh key, or the null key when every slot is taken.
    SlotKey Add();

    // Frees the key's slot; its generation advances so the key never matches
    // again. Fatal for an index outside 1 .. count - 1, a map with nothing in
    // use, or a generation that does not match.
    void Remove(SlotKey key);

    // The slot index the key names, or 0 for a null, stale or foreign key.
    uint16_t Resolve(SlotKey key) const;

    uint16_t m_count = 0;
    uint16_t m_freeIndexCount = 0;
    uint16_t* m_freeIndices = nullptr;
    uint16_t* m_generations = nullptr;
};

} // namespace grm
