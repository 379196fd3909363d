#pragma once
// PhysicsWorld: axis-aligned boxes on a uniform grid over the level.
//
// Every spawned entity owns one PhysicsObject here. Once per frame the world
// calls Update(dt), which moves the objects in the moving list axis by axis:
// an axis step is taken whole or not at all, and it is not taken when the
// moved box would overlap another box while both block. Each contact is
// reported once per step to the moving object's entity and, when the partner
// is not moving itself, to the partner's entity. An object whose lower-left
// corner would leave the level is not moved and its entity is deleted.
//
// Boxes are filed in the grid cells they cover, so every probe, overlap test
// and ray only looks at the boxes near it. Units: world units (one level
// pixel); velocities in world units per 100 ms; dt in milliseconds.
//
// Queries for game code: GetCells + GetHandlesInCells (area effects),
// Raycast / RaycastAll (line of sight, hit scans), RayBoxIntersect /
// RayBoxNormal (one object).
#include "Containers/Handle.h"
#include "Containers/HandleTable.h"
#include "World/GridCell.h"
#include "World/PhysicsObject.h"
#include "World/Ray.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace grm {

class StaticCellIndex;

// Receives what the step reports; the world implements it. Called inside
// PhysicsWorld::Update: implementations must not destroy physics objects.
class PhysicsListener {
public:
    // entity's box touched the box of the entity other.
    virtual void OnContact(Handle entity, Handle other) = 0;
    // entity's box would have left the level; it was not moved.
    virtual void OnOutOfBounds(Handle entity) = 0;

protected:
    ~PhysicsListener() = default;
};

// One box hit by a ray: its entity and the distance t to the entry point, in
// multiples of the ray's direction.
struct RayHit {
    Handle entity;
    float t = 0.0f;
};

class PhysicsWorld {
public:
    // listener may be null (nothing is told of contacts or departures).
    explicit PhysicsWorld(PhysicsListener* listener = nullptr);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Builds a grid of columns x rows square cells of cellSize world units.
    // Call once, before any object is created.
    void InitGrid(uint32_t columns, uint32_t rows, int32_t cellSize);

    // Creates the box of an entity and files it in the grid. position points
    // at the entity's position field, which must stay in place while the
    // object lives; size in world units.
    Handle CreatePhysicsObject(Handle entity, glm::vec2* position, glm::vec2 size, bool blocksCollision);
    // The object, or nullptr with "GetPhysicsObject called on physics object
    // with different UID" (level 2).
    PhysicsObject* GetPhysicsObject(Handle handle) const;
    // Destroys the object at once (unfiling it); false with "DeletePhysicsObject
    // called on object with different UID" (level 2) on a stale handle.
    bool DeletePhysicsObject(Handle handle);

    // One step of dt milliseconds: moves the moving objects and reports
    // contacts through the listener. Creates and destroys nothing.
    void Update(float dt);

    // The grid cells a box (lower-left corner, size; world units) covers,
    // rows from the bottom, each row from the left. A box edge lying exactly
    // on a cell boundary does not reach into the cell beyond it.
    std::vector<const GridCell*> GetCells(glm::vec2 position, glm::vec2 size) const;
    // The handles filed in the cells, cell by cell, with each run of adjacent
    // entries of one object reduced to its first entry.
    std::vector<Handle> GetHandlesInCells(const std::vector<const GridCell*>& cells) const;
    // Whether a blocking box overlaps the box (touching edges count when
    // both are filed in a common cell). Used by the world's spawn rule.
    bool OverlapsBlocking(glm::vec2 position, glm::vec2 size) const;

    // Walks the grid cells along the ray (skipping the cell of its origin)
    // and returns the entity of the nearest box hit in the first cell that
    // has a hit in front of the origin, with its distance t in multiples of
    // the direction; the null handle when the walk leaves the cells within
    // maxDistance. Of two boxes of that cell hit at the same distance, the
    // one listed first in the cell wins: for boxes that never moved, the one
    // created first (a moving box is filed again at the end of the list).
    Handle Raycast(const Ray2D& ray, float maxDistance, float& t) const;
    // The entities of every box hit along the walk, cell by cell (a box in
    // several cells is listed once per cell).
    std::vector<Handle> RaycastAll(const Ray2D& ray, float maxDistance) const;
    // The same walk handing over the hits of one examined cell at a time (in
    // filing order; cells without hits are skipped), so a caller can stop as
    // soon as it knows enough: the walk ends when visit returns true.
    // Returns whether visit ended it. visit must not call RaycastCells on this
    // world (the hits it is handed would be overwritten).
    bool RaycastCells(const Ray2D& ray, float maxDistance,
                      const std::function<bool(std::span<const RayHit> hits)>& visit) const;
    // Whether the walk of the ray queries (the same cells, in the same
    // order) meets a cell marked in index, an index over this grid: where it
    // does not, the ray can hit none of the indexed boxes. Reads no cell.
    bool RayMeetsIndexedCell(const Ray2D& ray, float maxDistance, const StaticCellIndex& index) const;
    // Slab test of a ray against one box: on a hit, t is the distance to the
    // entry point in multiples of the direction (negative when the box lies
    // behind the origin or around it). A zero direction hits nothing.
    static bool RayBoxIntersect(const PhysicsObject& object, const Ray2D& ray, float& t);
    // As RayBoxIntersect, and the outward normal of the face hit: (+-1, 0) or
    // (0, +-1).
    static bool RayBoxNormal(const PhysicsObject& object, const Ray2D& ray, float& t, glm::vec2& normal);

    uint32_t GetColumns() const { return m_columns; }
    uint32_t GetRows() const { return m_rows; }
    int32_t GetCellSize() const { return m_cellSize; }
    // Level size in world units: columns x cell size, rows x cell size.
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    // The cell at column x, row y (both inside the grid).
    const GridCell& GetCell(uint32_t x, uint32_t y) const { return m_cells[y * m_columns + x]; }
    // Handles of the objects the step moves, in processing order.
    const std::vector<Handle>& GetMovingList() const { return m_moving; }

private:
    friend class PhysicsObject;
    friend class CellHandles;

    // Blocks of at least one large page (2 MB) come straight from the
    // system, asking for large pages before they are first written: the step
    // visits cells and records in no particular order, and with small pages
    // nearly every visit would miss the address translation cache. Smaller
    // blocks come from operator new. Only a hint where the system has none.
    static void* AllocateBlock(size_t bytes, size_t alignment);
    static void FreeBlock(void* block, size_t bytes, size_t alignment);
    template <class T>
    struct LargePageAllocator {
        using value_type = T;
        LargePageAllocator() = default;
        template <class U>
        LargePageAllocator(const LargePageAllocator<U>&) {}
        T* allocate(size_t n) { return static_cast<T*>(AllocateBlock(n * sizeof(T), alignof(T))); }
        void deallocate(T* block, size_t n) { FreeBlock(block, n * sizeof(T), alignof(T)); }
        friend bool operator==(const LargePageAllocator&, const LargePageAllocator&) { return true; }
    };

    // Cells [first, end) along one axis, and a box's cells on both axes.
    struct Span {
        uint32_t first = 0, end = 0;
        friend bool operator==(const Span&, const Span&) = default;
    };
    struct CellRange {
        Span x, y;
        friend bool operator==(const CellRange&, const CellRange&) = default;
    };
    // The cells along one axis of a box [min, min + extent] on a grid axis of
    // `limit` world units and `count` cells.
    Span SpanOf(float min, float extent, float limit, uint32_t count) const;
    CellRange RangeOf(glm::vec2 position, glm::vec2 size) const;
    // The cells along one axis of a box [min, max] (a box filed with
    // SpanOf(min, max - min) in exact arithmetic: max is min + extent).
    Span SpanBetween(float min, float max, float limit, uint32_t count) const;
    // Whether a box [min, max] along one axis covers exactly the cells of
    // span (false when that is not cheap to tell: then work out its span).
    bool StaysIn(float min, float max, Span span) const;
    // The cells an object is filed in, from its filed box.
    CellRange FiledRange(uint32_t index) const;
    // Makes room for the records of count objects.
    void GrowRecords(size_t count);
    // Files an object at its position (and records its box for the step).
    void Insert(uint32_t object, glm::vec2 position);
    // Files an object (by index) in the range's cells, and takes it out of
    // them: neither visits the PhysicsObject.
    void File(uint32_t object, CellRange range);
    void Unfile(uint32_t object, CellRange range);
    // Out of the cells it is filed in.
    void Unfile(uint32_t object);
    // Row-major indices of the cells an object is filed in.
    void CellIndicesOf(uint32_t object, SmallVector<uint32_t, 4>& cells) const;
    // A cell's entries beyond the inline ones (in the pool).
    uint32_t* TailOf(const CellEntries& cell) { return m_pool.data() + cell.tail + 1; }
    const uint32_t* TailOf(const CellEntries& cell) const { return m_pool.data() + cell.tail + 1; }
    // Entry i of a cell (i < its size).
    uint32_t& EntryAt(CellEntries& cell, uint32_t i) {
        return i < CellEntries::kInline ? cell.head[i] : TailOf(cell)[i - CellEntries::kInline];
    }
    uint32_t EntryAt(const CellEntries& cell, uint32_t i) const {
        return i < CellEntries::kInline ? cell.head[i] : TailOf(cell)[i - CellEntries::kInline];
    }
    void PushEntry(CellEntries& cell, uint32_t index);
    // Gives a full cell a pool block of twice the room (the old one is freed).
    void GrowTail(CellEntries& cell);
    // The slot of the object with this index in a cell's list (it is there).
    uint32_t SlotOf(const CellEntries& cell, uint32_t index) const;
    // The first cell of a filed box along one axis (its min on a grid axis of
    // `limit` world units), as SpanBetween finds it.
    uint32_t FirstCell(float min, float limit) const;
    void JoinMoving(PhysicsObject& object);
    void LeaveMoving(PhysicsObject& object);
    // Whether the handle names a live object (as m_objects.IsLive, from the
    // dense records).
    bool IsLive(Handle handle) const {
        return handle.uid != 0 && handle.index < m_filed.size() && m_boxes[handle.index].uid == handle.uid;
    }
    void StepObject(Handle handle, float step);
    // One axis probe of the step: lists the boxes the probe box overlaps as
    // contacts and tells whether one of them blocks the object.
    bool Probe(uint32_t self, bool selfBlocks, glm::vec2 probe, glm::vec2 probeMax, CellRange range);
    // The walk both probes take over a range's cells (see the definition).
    template <class Test>
    void ForEachOther(uint32_t self, CellRange range, Test&& test) const;
    // Both axis probes over the same cells (those the box covers now), in
    // one walk: blocked[a] tells whether probe a is blocked.
    void ProbeBoth(uint32_t self, bool selfBlocks, glm::vec2 probeX, glm::vec2 probeY, glm::vec2 size,
                   CellRange range, bool blocked[2]);
    // Moves an object within the step; from and to are its cells before and after.
    void MoveInStep(uint32_t index, glm::vec2 target, CellRange from, CellRange to);
    // Starts a new round of "listed" marks: one per object whose two probes
    // walk apart, so its contact list holds each partner once.
    void NextListStamp();
    template <class Visit>
    void WalkRay(const Ray2D& ray, float maxDistance, Visit&& visit) const;
    // Calls hit(index, t) for each box filed in the cell that the prepared
    // ray hits in front of its origin, in filing order (the ray queries).
    template <class Prepared, class Hit>
    void ForEachHit(const CellEntries& cell, const Prepared& ray, Hit&& hit) const;
    // admit(xMin, yMin, xMax, yMax) is told the cells the walk keeps within
    // (inclusive) before it starts; false skips the walk.
    template <class Visit, class Admit>
    void WalkCells(const Ray2D& ray, float maxDistance, Visit&& visit, Admit&& admit) const;

    // The box of an object as filed, [min, max], and all a probe and the
    // contacts it finds need of the object: dense by object index, two to a
    // cache line, so the boxes a probe finds in the cells cost one small
    // read each.
    struct alignas(32) FiledExtent {
        glm::vec2 min{0.0f};
        glm::vec2 max{0.0f};
        Handle entity;
        uint32_t uid = 0; // the object's UID; 0 while its index holds no object
        bool blocks = false;
        bool moving = false;
    };
    static_assert(sizeof(FiledExtent) == 32, "two boxes to a cache line");
    // The rest of what the step reads and writes of an object, dense by
    // object index, so that the object stepped needs no PhysicsObject (kept
    // in step with it by the world and the object).
    struct FiledBox {
        glm::vec2 size{0.0f}; // of the box as filed (its corner: FiledExtent::min)
        glm::vec2 velocity{0.0f};
        glm::vec2* position = nullptr; // the entity's position field
        uint32_t listed = 0; // list stamp of the last step that listed it as a contact
        // The cells it is filed in: spanX columns from firstX, spanY rows
        // from firstY; kWideSpan when a span does not fit (then worked out
        // from the box).
        uint32_t firstX = 0, firstY = 0;
        uint16_t spanX = 0, spanY = 0;
    };
    static constexpr uint16_t kWideSpan = 0xFFFF;
    // Whether an entry filed in cell column x (row y) of a range was already
    // met in an earlier column (row) of it: its box starts left of (below)
    // the cell.
    bool StartsBeforeColumn(float minX, uint32_t x) const;
    bool StartsBeforeRow(float minY, uint32_t y) const;

    PhysicsListener* m_listener;
    std::vector<CellEntries, LargePageAllocator<CellEntries>> m_entries; // the cells' contents, row-major
    // The cells' entries beyond the inline ones: blocks of a power-of-two
    // capacity (at least 2), each after a word holding it; offset 0 is no block.
    std::vector<uint32_t> m_pool;
    std::vector<uint32_t> m_freeBlocks[32]; // offsets of free blocks by log2 of capacity
    std::vector<GridCell> m_cells;      // what GetCell and GetCells hand out
    uint32_t m_columns = 0;
    uint32_t m_rows = 0;
    int32_t m_cellSize = 1;
    float m_inverseCellSize = 0.0f; // 1 / cell size when that is exact (a power of two), else 0
    // Cell edges are exact floats and a box's first cell is the one its
    // corner lies in (a power-of-two cell size, a grid within 2^24 units).
    bool m_exactEdges = false;
    float m_width = 0.0f;
    float m_height = 0.0f;
    HandleTable<PhysicsObject> m_objects;
    std::vector<Handle> m_moving;
    // Reused by the step so it allocates nothing in the steady state.
    std::vector<Handle> m_contacts;
    std::vector<Handle> m_contactsY; // partners only the y probe finds (ProbeBoth)
    std::vector<FiledBox, LargePageAllocator<FiledBox>> m_filed;
    std::vector<FiledExtent, LargePageAllocator<FiledExtent>> m_boxes;
    mutable std::vector<RayHit> m_cellHits; // reused by RaycastCells
    uint32_t m_listStamp = 0;
};

inline uint32_t CellHandles::size() const { return m_world ? m_world->m_entries[m_cell].size : 0; }

inline Handle CellHandles::operator[](uint32_t i) const {
    const uint32_t index = m_world->EntryAt(m_world->m_entries[m_cell], i);
    return {index, m_world->m_boxes[index].uid};
}

} // namespace grm
