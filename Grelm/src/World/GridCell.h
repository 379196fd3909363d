#pragma once
// The physics world's grid cells.
//
// CellEntries holds the indices of the objects filed in one cell, in filing
// order, in 16 bytes (four cells to a cache line): the first kInline inline,
// the rest in a block of the world's shared pool. The boxes themselves are
// kept once per object by the world, dense by index, so a cell's line is
// small enough for the grid of a large level to stay in cache and a box that
// moves within its cells rewrites none of them.
//
// GridCell is what callers see of a cell: its column and row and the handles
// filed in it (read through to the world).
#include "Containers/Handle.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace grm {

class PhysicsWorld;

struct alignas(16) CellEntries {
    static constexpr uint32_t kInline = 2;
    uint32_t size = 0;
    uint32_t head[kInline] = {};
    // Pool offset of the block holding entries kInline and on (its first
    // word is its capacity); 0 while the cell never held more than kInline.
    // A block is kept when the cell empties, so refilling allocates nothing.
    uint32_t tail = 0;
};
static_assert(sizeof(CellEntries) == 16, "four cells to a cache line");

// The handles filed in one cell, in filing order (defined in PhysicsWorld.h).
class CellHandles {
public:
    // Walks the handles of the entries in filing order.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Handle;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Handle;

        Iterator() = default;
        Iterator(const CellHandles* handles, uint32_t i) : m_handles(handles), m_i(i) {}
        Handle operator*() const { return (*m_handles)[m_i]; }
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
        const CellHandles* m_handles = nullptr;
        uint32_t m_i = 0;
    };

    CellHandles() = default;
    CellHandles(const PhysicsWorld* world, uint32_t cell) : m_world(world), m_cell(cell) {}

    uint32_t size() const;
    bool empty() const { return size() == 0; }
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }
    Handle operator[](uint32_t i) const;

private:
    const PhysicsWorld* m_world = nullptr;
    uint32_t m_cell = 0;
};

// One cell of the grid as callers see it: the handles of the objects filed
// in it, in filing order, and the cell's own column and row. Removing one
// moves the cell's last entry into its place.
struct GridCell {
    CellHandles handles;
    uint32_t x = 0; // column
    uint32_t y = 0; // row
};

} // namespace grm
