#include "World/PhysicsWorld.h"

#include "Core/Assert.h"
#include "Core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace grm {
namespace {

// Inclusive boxes: touching edges overlap.
bool Overlaps(glm::vec2 minA, glm::vec2 maxA, glm::vec2 minB, glm::vec2 maxB) {
    return minA.x <= maxB.x && maxA.x >= minB.x && minA.y <= maxB.y && maxA.y >= minB.y;
}

// A grid of many cells is walked in no particular order by the step: with
// the ordinary small pages nearly every cell it visits costs an address
// translation miss. Large pages for the cell array (before it is first
// written) keep its translations cached. Only a hint: ignored where the
// system has none.
void AskForLargePages(void* data, size_t bytes) {
#if defined(__linux__)
    constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kLargePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

// How many movers ahead of the one stepping the step prefetches the cells
// and the filed boxes it will need.
constexpr size_t kPrefetchCellsAhead = 8;
constexpr size_t kPrefetchBoxesAhead = 4;

} // namespace

PhysicsWorld::PhysicsWorld(PhysicsListener* listener)
    : m_listener(listener),
      m_objects({"GetPhysicsObject called on physics object with different UID",
                 "DeletePhysicsObject called on object with different UID"}) {
    m_contacts.reserve(24);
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
    m_cells.clear();
    m_cells.shrink_to_fit();
    m_cells.reserve(count);
    AskForLargePages(m_cells.data(), count * sizeof(GridCell));
    m_cells.assign(count, GridCell{});
    for (uint32_t i = 0; i < count; ++i) {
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
    if (m_filed.size() < m_objects.Size()) m_filed.resize(m_objects.Size());
    m_filed[created.m_handle.index].blocks = blocksCollision;
    Insert(created);
    return created.m_handle;
}

PhysicsObject* PhysicsWorld::GetPhysicsObject(Handle handle) const { return m_objects.Get(handle); }

bool PhysicsWorld::DeletePhysicsObject(Handle handle) { return m_objects.Remove(handle); }

PhysicsWorld::Span PhysicsWorld::SpanOf(float min, float extent, float limit, uint32_t count) const {
    if (!std::isfinite(min) || !std::isfinite(extent)) return {};
    float max = min + extent;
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

PhysicsWorld::CellRange PhysicsWorld::RangeOf(glm::vec2 position, glm::vec2 size) const {
    return {SpanOf(position.x, size.x, m_width, m_columns), SpanOf(position.y, size.y, m_height, m_rows)};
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
            for (const Handle& handle : m_cells[y * m_columns + x].handles) {
                const FiledBox& other = m_filed[handle.index];
                if (other.blocks && Overlaps(position, position + size, other.min, other.max)) return true;
            }
        }
    }
    return false;
}

void PhysicsWorld::Insert(PhysicsObject& object) {
    FiledBox& box = m_filed[object.m_handle.index];
    box.min = *object.m_position;
    box.max = box.min + object.m_size;
    File(object, RangeOf(*object.m_position, object.m_size));
}

void PhysicsWorld::File(PhysicsObject& object, CellRange range) {
    for (uint32_t y = range.y.first; y < range.y.end; ++y) {
        for (uint32_t x = range.x.first; x < range.x.end; ++x) {
            uint32_t index = y * m_columns + x;
            auto& handles = m_cells[index].handles;
            object.m_cellSlots.push_back(handles.size());
            handles.push_back(object.m_handle);
            object.m_cells.push_back(index);
        }
    }
}

uint32_t& PhysicsWorld::SlotIn(PhysicsObject& object, uint32_t cell) {
    // An object is filed in the few cells its box covers; the cell's own
    // population plays no part.
    size_t k = 0;
    while (object.m_cells[k] != cell) ++k;
    return object.m_cellSlots[k];
}

void PhysicsWorld::Unfile(PhysicsObject& object) {
    // The cell's last entry takes the leaving one's place, and its object
    // learns its new slot.
    for (size_t k = 0; k < object.m_cells.size(); ++k) {
        const uint32_t cell = object.m_cells[k];
        const uint32_t slot = object.m_cellSlots[k];
        auto& handles = m_cells[cell].handles;
        const uint32_t last = handles.size() - 1;
        if (slot != last) {
            handles[slot] = handles[last];
            SlotIn(m_objects[handles[slot].index], cell) = slot;
        }
        handles.pop_back();
    }
    object.m_cells.clear();
    object.m_cellSlots.clear();
}

void PhysicsWorld::JoinMoving(PhysicsObject& object) {
    object.m_movingSlot = uint32_t(m_moving.size());
    object.m_moving = true;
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
}

uint32_t PhysicsWorld::NextStamp() {
    if (++m_stamp == 0) {
        for (FiledBox& box : m_filed) box.seen = 0;
        m_stamp = 1;
    }
    return m_stamp;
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
    // On a large grid the cells a mover probes, and the boxes filed in them,
    // are rarely in the cache: they are asked for a few movers ahead (the
    // cells first, their boxes once the cells have arrived). Prefetching
    // changes nothing the step computes.
    auto prefetchCells = [&](Handle handle) {
        if (!m_objects.IsLive(handle)) return;
        const PhysicsObject& object = m_objects[handle.index];
        const glm::vec2 at = *object.m_position;
        const glm::vec2 moved = at + object.m_velocity * step;
        const CellRange range = RangeOf(glm::min(at, moved), glm::abs(moved - at) + object.m_size);
        for (uint32_t y = range.y.first; y < range.y.end; ++y)
            for (uint32_t x = range.x.first; x < range.x.end; ++x)
                __builtin_prefetch(&m_cells[size_t(y) * m_columns + x]);
    };
    auto prefetchBoxes = [&](Handle handle) {
        if (!m_objects.IsLive(handle)) return;
        for (uint32_t cell : m_objects[handle.index].m_cells)
            for (const Handle& filed : m_cells[cell].handles) __builtin_prefetch(&m_filed[filed.index]);
    };
    // Callbacks may add to or remove from the moving list: re-read its size.
    for (size_t i = 0; i < m_moving.size(); ++i) {
        if (i + kPrefetchCellsAhead < m_moving.size()) prefetchCells(m_moving[i + kPrefetchCellsAhead]);
        if (i + kPrefetchBoxesAhead < m_moving.size()) prefetchBoxes(m_moving[i + kPrefetchBoxesAhead]);
        StepObject(m_moving[i], step);
    }
}

bool PhysicsWorld::Probe(const PhysicsObject& self, glm::vec2 probe, CellRange range) {
    bool blocked = false;
    const glm::vec2 probeMax = probe + self.m_size;
    const uint32_t stamp = NextStamp();
    for (uint32_t y = range.y.first; y < range.y.end; ++y) {
        for (uint32_t x = range.x.first; x < range.x.end; ++x) {
            for (const Handle& candidate : m_cells[y * m_columns + x].handles) {
                FiledBox& other = m_filed[candidate.index];
                if (other.seen == stamp) continue; // filed in an earlier cell
                other.seen = stamp;
                if (candidate.uid == self.m_handle.uid) continue;
                if (!Overlaps(probe, probeMax, other.min, other.max)) continue;
                // Each partner is listed once, even when both probes find it.
                if (other.listed != m_listStamp) {
                    other.listed = m_listStamp;
                    m_contacts.push_back(candidate);
                }
                if (self.m_blocksCollision && other.blocks) blocked = true;
            }
        }
    }
    return blocked;
}

void PhysicsWorld::MoveInStep(PhysicsObject& object, glm::vec2 target, CellRange from, CellRange to) {
    *object.m_position = target;
    FiledBox& box = m_filed[object.m_handle.index];
    box.min = target;
    box.max = target + object.m_size;
    if (from == to) {
        // Same cells: unfiling and filing again would only move the handle
        // to the end of each cell's list (the last one taking its place).
        for (size_t k = 0; k < object.m_cells.size(); ++k) {
            const uint32_t cell = object.m_cells[k];
            const uint32_t slot = object.m_cellSlots[k];
            auto& handles = m_cells[cell].handles;
            const uint32_t last = handles.size() - 1;
            if (slot == last) continue;
            std::swap(handles[slot], handles[last]);
            SlotIn(m_objects[handles[slot].index], cell) = slot;
            object.m_cellSlots[k] = last;
        }
    } else {
        Unfile(object);
        File(object, to);
    }
}

void PhysicsWorld::StepObject(Handle handle, float step) {
    PhysicsObject* self = m_objects.Get(handle);
    if (!self) return;
    m_contacts.clear();
    NextListStamp();
    const glm::vec2 position = *self->m_position;
    const glm::vec2 size = self->m_size;
    const glm::vec2 velocity = self->m_velocity;
    const glm::vec2 moved(position.x + velocity.x * step, position.y + velocity.y * step);
    // The cells each axis covers now and after its move. Each axis probes
    // from the current position, not from the other axis' target.
    const Span xAt = SpanOf(position.x, size.x, m_width, m_columns);
    const Span yAt = SpanOf(position.y, size.y, m_height, m_rows);
    const Span xTo = SpanOf(moved.x, size.x, m_width, m_columns);
    const Span yTo = SpanOf(moved.y, size.y, m_height, m_rows);
    const bool blocked[2] = {Probe(*self, {moved.x, position.y}, {xTo, yAt}),
                             Probe(*self, {position.x, moved.y}, {xAt, yTo})};
    const glm::vec2 target(blocked[0] ? position.x : moved.x, blocked[1] ? position.y : moved.y);

    if (!(blocked[0] && blocked[1])) {
        // Only the lower-left corner is tested against the level.
        if (target.x < 0.0f || target.y < 0.0f || target.x > m_width || target.y > m_height) {
            Log(LogWarning, "Entity moved out of bounds. Deleting...");
            if (m_listener) m_listener->OnOutOfBounds(self->m_entity);
        } else {
            MoveInStep(*self, target, {xAt, yAt}, {blocked[0] ? xAt : xTo, blocked[1] ? yAt : yTo});
        }
    }

    if (!m_listener) return;
    const Handle selfEntity = self->m_entity;
    // Objects are looked up afresh: callbacks may change velocities and
    // spawn objects (which can grow the table), never destroy them.
    for (size_t i = 0; i < m_contacts.size(); ++i) {
        const Handle partner = m_contacts[i];
        if (!m_objects.IsLive(partner)) continue;
        m_listener->OnContact(selfEntity, m_objects[partner.index].m_entity);
        if (!m_objects.IsLive(partner)) continue;
        const PhysicsObject& other = m_objects[partner.index];
        // A moving partner hears of the contact from its own probe.
        if (!other.m_moving) m_listener->OnContact(other.m_entity, selfEntity);
    }
}

} // namespace grm
