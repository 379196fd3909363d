#pragma once
// The physics world's grid cells.
//
// CellEntries holds the objects filed in one cell, in filing order, each with
// its box as filed, so the step tests the boxes it finds without visiting the
// objects. It fills exactly one cache line; the first kInline entries live in
// it and the rest in one heap block, so a cell that once held many objects
// keeps its first entries inline.
//
// GridCell is what callers see of a cell: its column and row and the handles
// filed in it (read through to its CellEntries).
#include "Containers/Handle.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

namespace grm {

// An object filed in a cell and its box as filed: [min, max], world units.
struct CellEntry {
    Handle handle;
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
};

class alignas(64) CellEntries {
public:
    static constexpr uint32_t kInline = 2;

    CellEntries() = default;
    CellEntries(const CellEntries&) = delete;
    CellEntries& operator=(const CellEntries&) = delete;
    CellEntries(CellEntries&&) noexcept = default;
    CellEntries& operator=(CellEntries&&) noexcept = default;

    uint32_t size() const { return m_size; }
    CellEntry& At(uint32_t i) { return i < kInline ? m_inline[i] : m_tail[i - kInline]; }
    const CellEntry& At(uint32_t i) const { return i < kInline ? m_inline[i] : m_tail[i - kInline]; }
    CellEntry& Back() { return At(m_size - 1); }
    // The entries in order: first the inline ones, then the heap block's.
    const CellEntry* Inline() const { return m_inline; }
    uint32_t InlineCount() const { return m_size < kInline ? m_size : kInline; }
    const CellEntry* Tail() const { return m_tail.get(); }
    uint32_t TailCount() const { return m_size < kInline ? 0 : m_size - kInline; }

    void PushBack(const CellEntry& entry) {
        if (m_size >= kInline && m_size - kInline == m_tailCapacity) Grow();
        At(m_size++) = entry;
    }
    void PopBack() { --m_size; }

private:
    void Grow() {
        // Capacity never shrinks: a cell emptied and refilled allocates nothing.
        const uint32_t capacity = m_tailCapacity == 0 ? 2 : m_tailCapacity * 2;
        auto tail = std::make_unique<CellEntry[]>(capacity);
        for (uint32_t i = 0; i < m_tailCapacity; ++i) tail[i] = m_tail[i];
        m_tail = std::move(tail);
        m_tailCapacity = capacity;
    }

    std::unique_ptr<CellEntry[]> m_tail;
    uint32_t m_size = 0;
    uint32_t m_tailCapacity = 0;
    CellEntry m_inline[kInline];
};
static_assert(sizeof(CellEntries) == 64, "a cell fills one cache line");

// The handles filed in one cell, in filing order.
class CellHandles {
public:
    // Walks the handles of the entries in filing order.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Handle;
        using difference_type = std::ptrdiff_t;
        using pointer = const Handle*;
        using reference = const Handle&;

        Iterator() = default;
        Iterator(const CellEntries* entries, uint32_t i) : m_entries(entries), m_i(i) {}
        const Handle& operator*() const { return m_entries->At(m_i).handle; }
        const Handle* operator->() const { return &m_entries->At(m_i).handle; }
        Iterator& operator++() {
            ++m_i;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++m_i;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_i == b.m_i; }

    private:
        const CellEntries* m_entries = nullptr;
        uint32_t m_i = 0;
    };

    CellHandles() = default;
    explicit CellHandles(const CellEntries* entries) : m_entries(entries) {}

    uint32_t size() const { return m_entries ? m_entries->size() : 0; }
    bool empty() const { return size() == 0; }
    Iterator begin() const { return {m_entries, 0}; }
    Iterator end() const { return {m_entries, size()}; }
    const Handle& operator[](uint32_t i) const { return m_entries->At(i).handle; }

private:
    const CellEntries* m_entries = nullptr;
};

// One cell of the grid as callers see it: the handles of the objects filed
// in it, in filing order, and the cell's own column and row. Removing one
// (found by UID) moves the cell's last entry into its place.
struct GridCell {
    CellHandles handles;
    uint32_t x = 0; // column
    uint32_t y = 0; // row
};

} // namespace grm
