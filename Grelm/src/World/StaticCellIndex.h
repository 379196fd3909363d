#pragma once
// StaticCellIndex: which cells of a world's grid hold a box of one kind of
// entity that stays put (walls), so a query that only cares about those
// boxes can tell at once that an area has none and skip its grid walk.
//
// The World keeps it (World::IndexStaticType) as such entities are created,
// moved by SetPosition or SetSize, and destroyed. A box counts in every cell
// it touches (edges included, clamped to the grid), so the index never
// misses a cell the physics grid files the box in; it may name a few more.
// With a near reach of k cells it also keeps which cells have a counted cell
// within k columns and rows, so "is anything near this point" is one bit.
// Units: world units.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace grm {

class StaticCellIndex {
public:
    StaticCellIndex(uint32_t columns, uint32_t rows, float cellSize, uint32_t nearReach = 0);

    void Add(glm::vec2 position, glm::vec2 size) { Count(position, size, +1); }
    void Remove(glm::vec2 position, glm::vec2 size) { Count(position, size, -1); }
    // Whether a box is counted in any cell that the area [low, high] touches
    // (clamped to the grid). A non-finite area may hold anything: true.
    bool AnyIn(glm::vec2 low, glm::vec2 high) const;
    // AnyIn(at - reach, at + reach), answered from one bit when reach is at
    // most the near reach: then it may also be true for a box up to the near
    // reach's cells away from the cell of at.
    bool AnyNear(glm::vec2 at, float reach) const;
    uint32_t GetNearReach() const { return m_nearReach; }
    // Whether a box is counted in any cell of columns x0 to x1 and rows y0
    // to y1 (inclusive, inside the grid, x0 <= x1 and y0 <= y1).
    bool AnyInCells(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) const;
    // Whether a box is counted in the cell at column x, row y (inside the grid).
    bool Has(uint32_t x, uint32_t y) const { return (m_bits[size_t(y) * m_words + x / 64] >> (x % 64)) & 1u; }
    // How many boxes are counted in the cell at column x, row y.
    int32_t CountAt(uint32_t x, uint32_t y) const { return m_counts[size_t(y) * m_columns + x]; }

private:
    struct CellSpan {
        uint32_t x0, y0, x1, y1; // inclusive
    };
    CellSpan SpanOf(glm::vec2 low, glm::vec2 high) const {
        return {CellOf(low.x, m_columns), CellOf(low.y, m_rows), CellOf(high.x, m_columns), CellOf(high.y, m_rows)};
    }
    // The column or row of a coordinate, clamped to [0, count).
    uint32_t CellOf(float at, uint32_t count) const {
        const float index = m_inverseCellSize != 0.0f ? at * m_inverseCellSize : at / m_cellSize;
        if (!(index > 0.0f)) return 0;
        return index >= float(count) ? count - 1 : uint32_t(index);
    }
    void Count(glm::vec2 position, glm::vec2 size, int32_t delta);
    // Adds delta to the counts of the cells of the span and sets their bits
    // where a count is not zero.
    static void CountSpan(std::vector<int32_t>& counts, std::vector<uint64_t>& bits, uint32_t columns, uint32_t words,
                          CellSpan span, int32_t delta);

    uint32_t m_columns;
    uint32_t m_rows;
    float m_cellSize;
    float m_inverseCellSize; // 1 / cell size when that is exact (a power of two), else 0
    std::vector<int32_t> m_counts; // per cell, row by row
    // One bit per cell, set where the count is not zero: rows of m_words
    // 64-bit words, small enough to stay in cache for the many queries.
    uint32_t m_words;
    std::vector<uint64_t> m_bits;
    // The same for the cells within m_nearReach of a counted cell (empty
    // without a near reach): per cell, how many box cells lie that near.
    uint32_t m_nearReach;
    std::vector<int32_t> m_nearCounts;
    std::vector<uint64_t> m_nearBits;
};

} // namespace grm
