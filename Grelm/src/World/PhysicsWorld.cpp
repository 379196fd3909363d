#include "World/PhysicsWorld.h"

#include "Core/Assert.h"
#include "Core/Log.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace grm {
namespace {

// Inclusive boxes: touching edges overlap.
bool Overlaps(glm::vec2 minA, glm::vec2 maxA, glm::vec2 minB, glm::vec2 maxB) {
    return minA.x <= maxB.x && maxA.x >= minB.x && minA.y <= maxB.y && maxA.y >= minB.y;
}

constexpr size_t kLargePage = size_t(2) << 20;

size_t WholeLargePages(size_t bytes) { return (bytes + kLargePage - 1) & ~(kLargePage - 1); }

// Room for this many object records at first.
constexpr size_t kFirstRecords = 256;

// How many movers ahead of the one stepping the step prefetches their
// records, the cells they will probe and the boxes filed in those cells.
// Contacts of one object's two-walk probes listed before its partners are
// marked with list stamps instead of searched for.
constexpr size_t kSearchedContacts = 16;

constexpr size_t kPrefetchRecordsAhead = 24;
constexpr size_t kPrefetchCellsAhead = 16;
constexpr size_t kPrefetchBoxesAhead = 8;

} // namespace

void* PhysicsWorld::AllocateBlock(size_t bytes, size_t alignment) {
#if defined(__linux__)
    if (bytes >= kLargePage) {
        // Mapped with a large page to spare, so that the block can start on a
        // large-page boundary; the rest is given back.
        const size_t length = WholeLargePages(bytes);
        void* mapped = mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
        const uintptr_t begin = (start + kLargePage - 1) & ~uintptr_t(kLargePage - 1);
        if (begin > start) munmap(mapped, begin - start);
        const uintptr_t end = begin + length, mappedEnd = start + length + kLargePage;
        if (mappedEnd > end) munmap(reinterpret_cast<void*>(end), mappedEnd - end);
        madvise(reinterpret_cast<void*>(begin), length, MADV_HUGEPAGE);
        return reinterpret_cast<void*>(begin);
    }
#endif
    return ::operator new(bytes, std::align_val_t(alignment));
}

void PhysicsWorld::FreeBlock(void* block, size_t bytes, size_t alignment) {
#if defined(__linux__)
    if (bytes >= kLargePage) {
        munmap(block, WholeLargePages(bytes));
        return;
    }
#endif
    ::operator delete(block, std::align_val_t(alignment));
}

PhysicsWorld::PhysicsWorld(PhysicsListener* listener)
    : m_listener(listener),
      m_objects({"GetPhysicsObject called on physics object with different UID",
                 "DeletePhysicsObject called on object with different UID"}) {
    m_contacts.reserve(24);
    m_contactsY.reserve(24);
}

PhysicsWorld::~PhysicsWorld() {
    // Objects unfile themselves, so they go before the grid.
    m_objects.Clear();
}

void PhysicsWorld::InitGrid(uint32_t columns, uint32_t rows, int32_t cellSize) {
    GRM_ASSERT(cellSize > 0, "cellSize > 0");
    GRM_ASSERT(m_objects.Size() == 0, "m_objects.Size() == 0 (InitGrid before any object)");
    uint64_t count = uint64_t(columns) * rows;
    GRM_ASSERT(count <= (uint64_t(1) << 28), "columns * rows <= 2^28");
    m_columns = columns;
    m_rows = rows;
    m_cellSize = cellSize;
    m_inverseCellSize = (cellSize & (cellSize - 1)) == 0 ? 1.0f / float(cellSize) : 0.0f;
    m_width = float(columns) * float(cellSize);
    m_height = float(rows) * float(cellSize);
    m_exactEdges = m_inverseCellSize != 0.0f && uint64_t(std::max(columns, rows)) * uint64_t(cellSize) <= (uint64_t(1) << 24);
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_entries.resize(count);
    m_pool.assign(1, 0);
    for (std::vector<uint32_t>& blocks : m_freeBlocks) blocks.clear();
    m_cells.clear();
    m_cells.shrink_to_fit();
    m_cells.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        m_cells[i].handles = CellHandles(this, i);
        m_cells[i].x = i % columns;
        m_cells[i].y = i / columns;
    }
}

Handle PhysicsWorld::CreatePhysicsObject(Handle entity, glm::vec2* position, glm::vec2 size, bool blocksCollision) {
    GRM_ASSERT(position != nullptr, "position != nullptr");
    auto object = std::make_unique<PhysicsObject>();
    PhysicsObject& created = *object;
    created.m_world = this;
    created.m_position = position;
    created.m_size = size;
    created.m_entity = entity;
    created.m_blocksCollision = blocksCollision;
    created.m_handle = m_objects.Add(std::move(object));
    if (m_filed.size() < m_objects.Size()) GrowRecords(m_objects.Size());
    FiledBox& record = m_filed[created.m_handle.index];
    record = {};
    record.size = size;
    record.position = position;
    FiledExtent& box = m_boxes[created.m_handle.index];
    box = {};
    box.entity = entity;
    box.uid = created.m_handle.uid;
    box.blocks = blocksCollision;
    Insert(created.m_handle.index, *position);
    return created.m_handle;
}

void PhysicsWorld::GrowRecords(size_t count) {
    if (count > m_filed.capacity()) {
        const size_t capacity = std::max({count, m_filed.capacity() * 2, kFirstRecords});
        m_filed.reserve(capacity);
        m_boxes.reserve(capacity);
    }
    m_filed.resize(count);
    m_boxes.resize(count);
}

PhysicsObject* PhysicsWorld::GetPhysicsObject(Handle handle) const { return m_objects.Get(handle); }

bool PhysicsWorld::DeletePhysicsObject(Handle handle) { return m_objects.Remove(handle); }

[[gnu::always_inline]] inline PhysicsWorld::Span PhysicsWorld::SpanOf(float min, float extent, float limit, uint32_t count) const {
    if (!std::isfinite(min) || !std::isfinite(extent)) return {};
    return SpanBetween(min, min + extent, limit, count);
}

[[gnu::always_inline]] inline PhysicsWorld::Span PhysicsWorld::SpanBetween(float min, float max, float limit, uint32_t count) const {
    if (min < 0.0f) {
        if (max < 0.0f) return {};
        min = 0.0f;
    }
    if (max > limit) {
        if (min > limit) return {};
        max = limit;
    }
    // No-ops for boxes of non-negative size; keep the indices of a box of
    // negative size inside the grid as well.
    min = std::clamp(min, 0.0f, limit);
    max = std::clamp(max, 0.0f, limit);
    // The quotients are non-negative: truncation is floor. For a power-of-two
    // cell size the reciprocal is exact, and so is multiplying by it.
    const float first = m_inverseCellSize != 0.0f ? min * m_inverseCellSize : min / float(m_cellSize);
    const float end = m_inverseCellSize != 0.0f ? max * m_inverseCellSize : max / float(m_cellSize);
    const uint32_t endWhole = uint32_t(end);
    return {uint32_t(first), std::min(endWhole + (float(endWhole) < end ? 1u : 0u), count)};
}

[[gnu::always_inline]] inline PhysicsWorld::CellRange PhysicsWorld::RangeOf(glm::vec2 position, glm::vec2 size) const {
    return {SpanOf(position.x, size.x, m_width, m_columns), SpanOf(position.y, size.y, m_height, m_rows)};
}

[[gnu::always_inline]] inline PhysicsWorld::CellRange PhysicsWorld::FiledRange(uint32_t index) const {
    const FiledBox& box = m_filed[index];
    if (box.spanX != kWideSpan && box.spanY != kWideSpan)
        return {{box.firstX, box.firstX + box.spanX}, {box.firstY, box.firstY + box.spanY}};
    return RangeOf(m_boxes[index].min, box.size);
}

std::vector<const GridCell*> PhysicsWorld::GetCells(glm::vec2 position, glm::vec2 size) const {
    std::vector<const GridCell*> cells;
    CellRange range = RangeOf(position, size);
    for (uint32_t y = range.y.first; y < range.y.end; ++y)
        for (uint32_t x = range.x.first; x < range.x.end; ++x) cells.push_back(&m_cells[y * m_columns + x]);
    return cells;
}

std::vector<Handle> PhysicsWorld::GetHandlesInCells(const std::vector<const GridCell*>& cells) const {
    std::vector<Handle> handles;
    for (const GridCell* cell : cells) {
        for (const Handle& handle : cell->handles) {
            if (!handles.empty() && handles.back().uid == handle.uid) continue;
            handles.push_back(handle);
        }
    }
    return handles;
}

bool PhysicsWorld::OverlapsBlocking(glm::vec2 position, glm::vec2 size) const {
    CellRange range = RangeOf(position, size);
    for (uint32_t y = range.y.first; y < range.y.end; ++y) {
        for (uint32_t x = range.x.first; x < range.x.end; ++x) {
            const CellEntries& entries = m_entries[y * m_columns + x];
            for (uint32_t k = 0; k < entries.size; ++k) {
                const uint32_t other = EntryAt(entries, k);
                const FiledExtent& box = m_boxes[other];
                if (box.blocks && Overlaps(position, position + size, box.min, box.max)) return true;
            }
        }
    }
    return false;
}

void PhysicsWorld::Insert(uint32_t index, glm::vec2 position) {
    m_boxes[index].min = position;
    m_boxes[index].max = position + m_filed[index].size;
    File(index, RangeOf(position, m_filed[index].size));
}

void PhysicsWorld::File(uint32_t object, CellRange range) {
    FiledBox& box = m_filed[object];
    auto span = [](Span s) { return s.end - s.first < kWideSpan ? uint16_t(s.end - s.first) : kWideSpan; };
    box.firstX = range.x.first;
    box.firstY = range.y.first;
    box.spanX = span(range.x);
    box.spanY = span(range.y);
    for (uint32_t y = range.y.first; y < range.y.end; ++y) {
        for (uint32_t x = range.x.first; x < range.x.end; ++x) {
            PushEntry(m_entries[y * m_columns + x], object);
        }
    }
}

void PhysicsWorld::PushEntry(CellEntries& cell, uint32_t index) {
    if (cell.size >= CellEntries::kInline && (cell.tail == 0 || cell.size - CellEntries::kInline == m_pool[cell.tail]))
        GrowTail(cell);
    EntryAt(cell, cell.size++) = index;
}

void PhysicsWorld::GrowTail(CellEntries& cell) {
    const uint32_t capacity = cell.tail == 0 ? 2 : m_pool[cell.tail] * 2;
    std::vector<uint32_t>& free = m_freeBlocks[std::countr_zero(capacity)];
    uint32_t block;
    if (!free.empty()) {
        block = free.back();
        free.pop_back();
    } else {
        block = uint32_t(m_pool.size());
        m_pool.resize(m_pool.size() + 1 + capacity);
        m_pool[block] = capacity;
    }
    if (cell.tail != 0) {
        const uint32_t old = cell.tail, count = m_pool[old];
        std::copy_n(m_pool.begin() + old + 1, count, m_pool.begin() + block + 1);
        m_freeBlocks[std::countr_zero(count)].push_back(old);
    }
    cell.tail = block;
}

uint32_t PhysicsWorld::SlotOf(const CellEntries& cell, uint32_t index) const {
    // Searching a short list in a cell the caller holds anyway costs less
    // than keeping every object's slots up to date (a moved entry's object
    // would have to be visited).
    for (uint32_t k = 0; k < CellEntries::kInline; ++k)
        if (cell.head[k] == index) return k;
    const uint32_t* tail = TailOf(cell);
    uint32_t slot = 0;
    while (tail[slot] != index) ++slot;
    return slot + CellEntries::kInline;
}

void PhysicsWorld::Unfile(uint32_t object, CellRange range) {
    // The cell's last entry takes the leaving one's place.
    for (uint32_t y = range.y.first; y < range.y.end; ++y) {
        for (uint32_t x = range.x.first; x < range.x.end; ++x) {
            CellEntries& entries = m_entries[y * m_columns + x];
            EntryAt(entries, SlotOf(entries, object)) = EntryAt(entries, entries.size - 1);
            --entries.size;
        }
    }
}

void PhysicsWorld::Unfile(uint32_t object) { Unfile(object, FiledRange(object)); }

void PhysicsWorld::CellIndicesOf(uint32_t object, SmallVector<uint32_t, 4>& cells) const {
    cells.clear();
    const CellRange range = FiledRange(object);
    for (uint32_t y = range.y.first; y < range.y.end; ++y)
        for (uint32_t x = range.x.first; x < range.x.end; ++x) cells.push_back(y * m_columns + x);
}

void PhysicsWorld::JoinMoving(PhysicsObject& object) {
    object.m_movingSlot = uint32_t(m_moving.size());
    object.m_moving = true;
    m_boxes[object.m_handle.index].moving = true;
    m_moving.push_back(object.m_handle);
}

void PhysicsWorld::LeaveMoving(PhysicsObject& object) {
    // The last entry takes the leaving one's place. During a destructor the
    // leaving object is no longer in the table, but then it is either the
    // last entry or the moved entry is another, live object.
    uint32_t slot = object.m_movingSlot;
    uint32_t last = uint32_t(m_moving.size()) - 1;
    if (slot != last) {
        m_moving[slot] = m_moving[last];
        m_objects[m_moving[slot].index].m_movingSlot = slot;
    }
    m_moving.pop_back();
    object.m_moving = false;
    m_boxes[object.m_handle.index].moving = false;
}

void PhysicsWorld::NextListStamp() {
    if (++m_listStamp == 0) {
        for (FiledBox& box : m_filed) box.listed = 0;
        m_listStamp = 1;
    }
}

void PhysicsWorld::Update(float dt) {
    if (!std::isfinite(dt)) {
        Log(LogWarning, "PhysicsWorld::Update ignored a non-finite time step");
        return;
    }
    const float step = dt * 0.01f;
    // On a large grid the records of the movers, the cells they probe and the
    // records of the boxes filed there are rarely in the cache: they are asked
    // for a few movers ahead (each once what it is found through has
    // arrived). Prefetching changes nothing the step computes. The helpers
    // are inlined: GCC takes a call to a function that only prefetches for
    // one without effects, and drops it.
    auto prefetchCells = [&](Handle handle) __attribute__((always_inline)) {
        const FiledBox& box = m_filed[handle.index];
        __builtin_prefetch(box.position);
        CellRange range = FiledRange(handle.index);
        // A box about to cross a cell edge probes and enters the cells
        // beyond it as well.
        const glm::vec2 at = m_boxes[handle.index].min, moved = at + box.velocity * step;
        if (!StaysIn(moved.x, moved.x + box.size.x, range.x)) {
            const Span to = SpanOf(moved.x, box.size.x, m_width, m_columns);
            range.x = {std::min(range.x.first, to.first), std::max(range.x.end, to.end)};
        }
        if (!StaysIn(moved.y, moved.y + box.size.y, range.y)) {
            const Span to = SpanOf(moved.y, box.size.y, m_height, m_rows);
            range.y = {std::min(range.y.first, to.first), std::max(range.y.end, to.end)};
        }
        if (range.x.end == range.x.first) return;
        // Two cells of a row rarely lie on different cache lines.
        for (uint32_t y = range.y.first; y < range.y.end; ++y) {
            __builtin_prefetch(&m_entries[size_t(y) * m_columns + range.x.first]);
            __builtin_prefetch(&m_entries[size_t(y) * m_columns + range.x.end - 1]);
        }
    };
    // The boxes filed in those cells are read by the probes.
    auto prefetchBoxes = [&](Handle handle) __attribute__((always_inline)) {
        const CellRange range = FiledRange(handle.index);
        for (uint32_t y = range.y.first; y < range.y.end; ++y) {
            for (uint32_t x = range.x.first; x < range.x.end; ++x) {
                // Without branching: an inline slot past the size holds an
                // index an object had, and a prefetch of it does no harm.
                const CellEntries& entries = m_entries[size_t(y) * m_columns + x];
                __builtin_prefetch(&m_boxes[entries.head[0]]);
                __builtin_prefetch(&m_boxes[entries.head[1]]);
            }
        }
    };
    // Callbacks may add to or remove from the moving list: re-read its size.
    for (size_t i = 0; i < m_moving.size(); ++i) {
        if (i + kPrefetchRecordsAhead < m_moving.size()) {
            const uint32_t ahead = m_moving[i + kPrefetchRecordsAhead].index;
            __builtin_prefetch(&m_filed[ahead]);
            __builtin_prefetch(&m_boxes[ahead]);
        }
        if (i + kPrefetchCellsAhead < m_moving.size()) prefetchCells(m_moving[i + kPrefetchCellsAhead]);
        if (i + kPrefetchBoxesAhead < m_moving.size()) prefetchBoxes(m_moving[i + kPrefetchBoxesAhead]);
        StepObject(m_moving[i], step);
    }
}

[[gnu::always_inline]] inline uint32_t PhysicsWorld::FirstCell(float min, float limit) const {
    const float clamped = std::clamp(min, 0.0f, limit);
    return uint32_t(m_inverseCellSize != 0.0f ? clamped * m_inverseCellSize : clamped / float(m_cellSize));
}

[[gnu::always_inline]] inline bool PhysicsWorld::StartsBeforeColumn(float minX, uint32_t x) const {
    return m_exactEdges ? minX < float(x) * float(m_cellSize) : FirstCell(minX, m_width) < x;
}

[[gnu::always_inline]] inline bool PhysicsWorld::StartsBeforeRow(float minY, uint32_t y) const {
    return m_exactEdges ? minY < float(y) * float(m_cellSize) : FirstCell(minY, m_height) < y;
}

[[gnu::always_inline]] inline bool PhysicsWorld::StaysIn(float min, float max, Span span) const {
    // With exact cell edges SpanBetween(min, max) is span exactly when min
    // lies in its first cell and max in its last (past the edge below it):
    // four comparisons in place of the division and rounding.
    const float cell = float(m_cellSize), first = float(span.first) * cell, end = float(span.end) * cell;
    return m_exactEdges && min >= first && min < first + cell && max > end - cell && max <= end;
}

// Calls test(index, box) for each box filed in the range's cells except the
// object's own, once: a box filed in several cells of the range counts in
// the first of them the walk meets (rows outer, columns inner).
template <class Test>
[[gnu::always_inline]] inline void PhysicsWorld::ForEachOther(uint32_t self, CellRange range, Test&& test) const {
    for (uint32_t y = range.y.first; y < range.y.end; ++y) {
        for (uint32_t x = range.x.first; x < range.x.end; ++x) {
            const CellEntries& entries = m_entries[y * m_columns + x];
            auto visit = [&](uint32_t other) __attribute__((always_inline)) {
                if (other == self) return;
                const FiledExtent& box = m_boxes[other];
                if ((x != range.x.first && StartsBeforeColumn(box.min.x, x)) ||
                    (y != range.y.first && StartsBeforeRow(box.min.y, y)))
                    return;
                test(other, box);
            };
            const uint32_t n = entries.size;
            if (n > 0) visit(entries.head[0]);
            if (n > 1) visit(entries.head[1]);
            if (n > CellEntries::kInline) {
                const uint32_t* tail = TailOf(entries);
                for (uint32_t k = 0; k < n - CellEntries::kInline; ++k) visit(tail[k]);
            }
        }
    }
}

bool PhysicsWorld::Probe(uint32_t self, bool selfBlocks, glm::vec2 probe, glm::vec2 probeMax, CellRange range) {
    bool blocked = false;
    ForEachOther(self, range, [&](uint32_t other, const FiledExtent& box) __attribute__((always_inline)) {
        if (!Overlaps(probe, probeMax, box.min, box.max)) return;
        // Each partner is listed once, even when both probes find it: a
        // short list is searched (no partner's record is read); from
        // kSearchedContacts on, every partner listed carries the stamp.
        if (m_contacts.size() < kSearchedContacts) {
            const bool listed = std::any_of(m_contacts.begin(), m_contacts.end(),
                                            [&](const Handle& partner) { return partner.index == other; });
            if (!listed) {
                m_contacts.push_back({other, box.uid});
                if (m_contacts.size() == kSearchedContacts)
                    for (const Handle& partner : m_contacts) m_filed[partner.index].listed = m_listStamp;
            }
        } else if (FiledBox& record = m_filed[other]; record.listed != m_listStamp) {
            record.listed = m_listStamp;
            m_contacts.push_back({other, box.uid});
        }
        if (selfBlocks && box.blocks) blocked = true;
    });
    return blocked;
}

void PhysicsWorld::ProbeBoth(uint32_t self, bool selfBlocks, glm::vec2 probeX, glm::vec2 probeY, glm::vec2 size,
                             CellRange range, bool blocked[2]) {
    // The x probe lists its partners first, then the y probe those the x
    // probe did not find: both find the same boxes (the same cells), so
    // those the y probe adds are the ones overlapping its box only.
    const glm::vec2 probeXMax = probeX + size, probeYMax = probeY + size;
    blocked[0] = blocked[1] = false;
    m_contactsY.clear();
    ForEachOther(self, range, [&](uint32_t other, const FiledExtent& box) __attribute__((always_inline)) {
        const bool onX = Overlaps(probeX, probeXMax, box.min, box.max);
        const bool onY = Overlaps(probeY, probeYMax, box.min, box.max);
        if (!onX && !onY) return;
        (onX ? m_contacts : m_contactsY).push_back({other, box.uid});
        if (selfBlocks && box.blocks) {
            blocked[0] = blocked[0] || onX;
            blocked[1] = blocked[1] || onY;
        }
    });
    m_contacts.insert(m_contacts.end(), m_contactsY.begin(), m_contactsY.end());
}

void PhysicsWorld::MoveInStep(uint32_t index, glm::vec2 target, CellRange from, CellRange to) {
    FiledBox& box = m_filed[index];
    // The cells it is filed in (those its filed box covers).
    const CellRange filed = FiledRange(index);
    *box.position = target;
    m_boxes[index].min = target;
    m_boxes[index].max = target + box.size;
    if (from == to) {
        // Same cells: unfiling and filing again would only move the entry
        // to the end of each cell's list (the last one taking its place); a
        // cell where it is last already is not written.
        for (uint32_t y = filed.y.first; y < filed.y.end; ++y) {
            for (uint32_t x = filed.x.first; x < filed.x.end; ++x) {
                CellEntries& cell = m_entries[y * m_columns + x];
                if (cell.size <= CellEntries::kInline) {
                    // The usual case, settled in the cell itself.
                    if (cell.size == 2 && cell.head[0] == index) {
                        cell.head[0] = cell.head[1];
                        cell.head[1] = index;
                    }
                    continue;
                }
                uint32_t& last = EntryAt(cell, cell.size - 1);
                if (last == index) continue;
                EntryAt(cell, SlotOf(cell, index)) = last;
                last = index;
            }
        }
    } else {
        Unfile(index, filed);
        File(index, to);
    }
}

void PhysicsWorld::StepObject(Handle handle, float step) {
    if (!IsLive(handle)) {
        m_objects.Get(handle); // logs the stale handle
        return;
    }
    m_contacts.clear();
    const FiledBox& self = m_filed[handle.index];
    const glm::vec2 position = *self.position;
    const glm::vec2 size = self.size;
    const glm::vec2 velocity = self.velocity;
    const FiledExtent& filed = m_boxes[handle.index];
    const bool blocks = filed.blocks;
    const Handle selfEntity = filed.entity;
    const glm::vec2 moved(position.x + velocity.x * step, position.y + velocity.y * step);
    // The cells each axis covers now and after its move. Each axis probes
    // from the current position, not from the other axis' target.
    // A box where it was filed covers the cells it is filed in.
    const bool asFiled = position == filed.min && self.spanX != kWideSpan && self.spanY != kWideSpan;
    const Span xAt = asFiled ? Span{self.firstX, self.firstX + self.spanX} : SpanOf(position.x, size.x, m_width, m_columns);
    const Span yAt = asFiled ? Span{self.firstY, self.firstY + self.spanY} : SpanOf(position.y, size.y, m_height, m_rows);
    const Span xTo = StaysIn(moved.x, moved.x + size.x, xAt) ? xAt : SpanOf(moved.x, size.x, m_width, m_columns);
    const Span yTo = StaysIn(moved.y, moved.y + size.y, yAt) ? yAt : SpanOf(moved.y, size.y, m_height, m_rows);
    const glm::vec2 probeX(moved.x, position.y), probeY(position.x, moved.y);
    bool blocked[2];
    if (xTo == xAt && yTo == yAt) {
        // Both probes cover the cells the box covers now (the usual case):
        // one walk over them does both.
        ProbeBoth(handle.index, blocks, probeX, probeY, size, {xAt, yAt}, blocked);
    } else {
        // Two walks: the list stamps keep a partner both find listed once.
        NextListStamp();
        blocked[0] = Probe(handle.index, blocks, probeX, probeX + size, {xTo, yAt});
        blocked[1] = Probe(handle.index, blocks, probeY, probeY + size, {xAt, yTo});
    }
    const glm::vec2 target(blocked[0] ? position.x : moved.x, blocked[1] ? position.y : moved.y);

    if (!(blocked[0] && blocked[1])) {
        // Only the lower-left corner is tested against the level.
        if (target.x < 0.0f || target.y < 0.0f || target.x > m_width || target.y > m_height) {
            Log(LogWarning, "Entity moved out of bounds. Deleting...");
            if (m_listener) m_listener->OnOutOfBounds(selfEntity);
        } else {
            MoveInStep(handle.index, target, {xAt, yAt}, {blocked[0] ? xAt : xTo, blocked[1] ? yAt : yTo});
        }
    }

    if (!m_listener) return;
    // Records are looked up afresh: callbacks may change velocities and
    // spawn objects (which can grow the records), never destroy them.
    for (size_t i = 0; i < m_contacts.size(); ++i) {
        const Handle partner = m_contacts[i];
        if (!IsLive(partner)) continue;
        m_listener->OnContact(selfEntity, m_boxes[partner.index].entity);
        if (!IsLive(partner)) continue;
        const FiledExtent& other = m_boxes[partner.index];
        // A moving partner hears of the contact from its own probe.
        if (!other.moving) m_listener->OnContact(other.entity, selfEntity);
    }
}

} // namespace grm
