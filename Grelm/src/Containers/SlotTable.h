#pragma once
// SlotTable<T>: a SlotMap together with the one memory block that holds its
// index arrays and its element array, owned and freed as a unit.
//
// The block is laid out the way SlotMap expects: the index arrays first
// (GetMemoryFootprint(count) bytes), then, aligned up to 8, count + 2
// elements indexed by slot (element 0 is the owner's default). Elements are
// default-constructed with the table and destroyed with it.
//
// Usage (the render backend's texture and mesh tables):
//   SlotTable<Entry> table(512);
//   SlotKey key = table.Add();              // 0 when full
//   if (key) table[SlotKey_Index(key)] = ...;
//   Entry& e = table[table.Resolve(key)];   // slot 0 for null/stale keys
#include "Containers/SlotMap.h"
#include "Core/Assert.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace grm {

template <class T>
class SlotTable {
public:
    // A table of `count` slots (at most 32766); count - 1 keys can be handed out.
    explicit SlotTable(uint32_t count) : m_elementCount(count + 2) {
        constexpr size_t alignment = std::max<size_t>(8, alignof(T));
        size_t total = SlotMap::GetMemoryFootprint(count) + 2 + alignment + m_elementCount * sizeof(T);
        m_block = std::make_unique<std::byte[]>(total);
        void* end = m_map.Initialize(count, total, m_block.get());
        auto address = (reinterpret_cast<uintptr_t>(end) + alignment - 1) & ~static_cast<uintptr_t>(alignment - 1);
        m_elements = reinterpret_cast<T*>(address);
        for (size_t i = 0; i < m_elementCount; ++i) new (m_elements + i) T();
    }
    ~SlotTable() {
        for (size_t i = 0; i < m_elementCount; ++i) m_elements[i].~T();
    }
    SlotTable(const SlotTable&) = delete;
    SlotTable& operator=(const SlotTable&) = delete;

    // A fresh key, or the null key when every slot is taken.
    SlotKey Add() { return m_map.Add(); }
    // The slot a key names, or 0 for a null, stale or foreign key.
    uint16_t Resolve(SlotKey key) const { return m_map.Resolve(key); }

    T& operator[](uint16_t slot) {
        GRM_ASSERT(slot < m_elementCount, "slot < m_elementCount");
        return m_elements[slot];
    }
    const T& operator[](uint16_t slot) const {
        GRM_ASSERT(slot < m_elementCount, "slot < m_elementCount");
        return m_elements[slot];
    }

    // Slots of the map (the count given at construction).
    uint16_t Count() const { return m_map.m_count; }
    // Keys still available to Add.
    uint16_t FreeCount() const { return m_map.m_freeIndexCount; }

private:
    SlotMap m_map;
    std::unique_ptr<std::byte[]> m_block;
    T* m_elements = nullptr;
    size_t m_elementCount = 0;
};

} // namespace grm
