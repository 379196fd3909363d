/*
 * Keeps, for a grid of cells, a count of the boxes filed in each cell and a per-row bitset with
 * one bit per column, set exactly when that count is above zero. A box is added with
 * Count(position, size, +1) and removed by the same call with -1; a removal must use the same box,
 * or counts drift. When nearReach is nonzero, a second count and bitset cover every cell within
 * nearReach cells of each box, so AnyNear can answer with one bit. AnyIn and AnyInCells scan the
 * bitset words of a cell rectangle.
 */
#include "World/StaticCellIndex.h"

#include <algorithm>
#include <cmath>

namespace grm {

StaticCellIndex::StaticCellIndex(uint32_t columns, uint32_t rows, float cellSize, uint32_t nearReach)
    : m_columns(std::max(columns, 1u)), m_rows(std::max(rows, 1u)), m_cellSize(cellSize), m_inverseCellSize(0.0f),
      m_counts(size_t(m_columns) * m_rows, 0), m_words((m_columns + 63) / 64), m_bits(size_t(m_words) * m_rows, 0),
      m_nearReach(nearReach) {
    if (m_nearReach > 0) {
        m_nearCounts.assign(m_counts.size(), 0);
        m_nearBits.assign(m_bits.size(), 0);
    }
    int exponent = 0;
    // frexp returns 0.5 only for a power of two (16 is 0.5 x 2^5), so the inverse is exact;
    // otherwise m_inverseCellSize stays 0.
    if (cellSize > 0.0f && std::frexp(cellSize, &exponent) == 0.5f) m_inverseCellSize = 1.0f / cellSize;
}

void StaticCellIndex::Count(glm::vec2 position, glm::vec2 size, int32_t delta) {
    const glm::vec2 end = position + size;
    // A non-finite box changes no count, so adding and later removing it stays balanced.
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(end.x) || !std::isfinite(end.y))
        return; // the world refuses such boxes
    const CellSpan span = SpanOf(glm::min(position, end), glm::max(position, end));
    CountSpan(m_counts, m_bits, m_columns, m_words, span, delta);
    if (m_nearReach == 0) return;
    // Every cell within the reach of the box's cells, clamped to the grid.
    const uint32_t k = m_nearReach;
    auto upTo = [k](uint32_t at, uint32_t count) { return uint32_t(std::min<uint64_t>(uint64_t(at) + k, count - 1)); };
    // The span grows by k cells on each side, clamped to the grid: with x0 = 1, x1 = 10, k = 3 and
    // 12 columns, the near span is columns 0 to 11. upTo widens to 64 bits so at + k cannot wrap.
    const CellSpan near{span.x0 - std::min(span.x0, k), span.y0 - std::min(span.y0, k), upTo(span.x1, m_columns),
                        upTo(span.y1, m_rows)};
    CountSpan(m_nearCounts, m_nearBits, m_columns, m_words, near, delta);
}

void StaticCellIndex::CountSpan(std::vector<int32_t>& counts, std::vector<uint64_t>& bits, uint32_t columns,
                                uint32_t words, CellSpan span, int32_t delta) {
    for (uint32_t y = span.y0; y <= span.y1; ++y)
        for (uint32_t x = span.x0; x <= span.x1; ++x) {
            int32_t& count = counts[size_t(y) * columns + x];
            count += delta;
            uint64_t& word = bits[size_t(y) * words + x / 64];
            const uint64_t bit = uint64_t(1) << (x % 64);
            // A count at zero or below clears the bit, so a removed box leaves no trace once its
            // cells are empty.
            word = count > 0 ? word | bit : word & ~bit;
        }
}

bool StaticCellIndex::AnyIn(glm::vec2 low, glm::vec2 high) const {
    if (!std::isfinite(low.x) || !std::isfinite(low.y) || !std::isfinite(high.x) || !std::isfinite(high.y))
        return true;
    const CellSpan span = SpanOf(glm::min(low, high), glm::max(low, high));
    return AnyInCells(span.x0, span.y0, span.x1, span.y1);
}

bool StaticCellIndex::AnyNear(glm::vec2 at, float reach) const {
    // A reach beyond the precomputed one, or a NaN reach (the comparison fails), falls back to the
    // rectangle test.
    if (m_nearReach == 0 || !(reach <= float(m_nearReach) * m_cellSize) || !std::isfinite(at.x) ||
        !std::isfinite(at.y))
        return AnyIn(at - reach, at + reach);
    const uint32_t x = CellOf(at.x, m_columns), y = CellOf(at.y, m_rows);
    return (m_nearBits[size_t(y) * m_words + x / 64] >> (x % 64)) & 1u;
}

bool StaticCellIndex::AnyInCells(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) const {
    const uint32_t firstWord = x0 / 64, lastWord = x1 / 64;
    // Bits x0 % 64 and up of the first word, up to x1 % 64 of the last.
    const uint64_t firstMask = ~uint64_t(0) << (x0 % 64);
    // With x0 = 3 and x1 = 70, the first word keeps bits 3 to 63 and the last word keeps bits 0 to
    // 6, which is column 70.
    const uint64_t lastMask = ~uint64_t(0) >> (63 - x1 % 64);
    const uint64_t* bits = m_bits.data();
    const size_t stride = m_words;
    if (firstWord == lastWord) {
        // The common case, a few columns: the rows' words together, no branch per row.
        const uint64_t mask = firstMask & lastMask;
        uint64_t any = 0;
        for (size_t at = size_t(y0) * stride + firstWord, end = size_t(y1) * stride + firstWord; at <= end; at += stride)
            any |= bits[at] & mask;
        return any != 0;
    }
    for (uint32_t y = y0; y <= y1; ++y) {
        const uint64_t* row = bits + size_t(y) * stride;
        if (row[firstWord] & firstMask) return true;
        for (uint32_t w = firstWord + 1; w < lastWord; ++w)
            if (row[w]) return true;
        if (row[lastWord] & lastMask) return true;
    }
    return false;
}

} // namespace grm
