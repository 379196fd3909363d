/*
 * Runs one level's simulation: it owns the entity table, the physics world, the timer manager and
 * an optional index of one static entity type. Init reads the level's pixel size and builds the
 * grid and timers. Update runs in a fixed order: entities, then physics (which calls back into
 * OnContact and OnOutOfBounds), then timers, then queued deletions. Entities are destroyed only in
 * ProcessDeletions or DestroyEntities, so handles stay valid through a frame. The static index is
 * filled by CreateEntity through IndexCreated, kept in step by the private hooks that Entity
 * reaches as a friend, and rebuilt blank whenever the table is cleared.
 */
#include "World/World.h"

#include "Core/Assert.h"
#include "Core/Log.h"
#include "Core/Maths.h"
#include "Core/Services.h"
#include "Core/StateHash.h"
#include "ResourceManager/Ldtk.h"
#include "ResourceManager/ResourceManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace grm {
namespace {
// The index takes the physics grid's columns, rows and cell size, so its cells are the physics
// grid's cells. The integer cell size is converted to float here.
std::unique_ptr<StaticCellIndex> BlankStaticIndex(const PhysicsWorld& physics, uint32_t nearReach) {
    return std::make_unique<StaticCellIndex>(physics.GetColumns(), physics.GetRows(), float(physics.GetCellSize()),
                                             nearReach);
}
} // namespace

World::World()
    : m_entities({"GetEntity called on entity with different UID", "DeleteEntity called on entity with different UID"}) {}

World::~World() {
    // Entities first: each deletes its collision object from the physics world.
    DestroyEntities();
    // The explicit resets fix the order. Left to the members, m_timers, declared after m_physics,
    // would be destroyed first.
    m_physics.reset();
    m_timers.reset();
}

void World::DestroyEntities() {
    m_entities.Clear();
    // Every queued handle is stale once the table is cleared, so the queue must not reach
    // ProcessDeletions.
    m_pendingDeletions.clear();
    // No entity is left: the index of the static type starts empty again.
    if (m_staticType && m_physics) m_staticIndex = BlankStaticIndex(*m_physics, m_staticNearReach);
}

void World::Init(Handle levelResource, std::string levelName, unsigned cellSize) {
    m_levelResource = levelResource;
    m_levelName = std::move(levelName);
    const ldtk::World* project = GetResourceManager().GetLevelProject(levelResource);
    if (!project) throw ldtk::Error("World::Init: no level project is loaded for level \"" + m_levelName + "\"");
    const ldtk::Level& level = project->getLevel(m_levelName);
    // Checked before the uint32_t conversions below, where a negative width would wrap to a value
    // near 4 billion.
    if (level.pxWid() < 0 || level.pxHei() < 0)
        throw ldtk::Error("World::Init: level \"" + m_levelName + "\" has a negative size");
    BuildSimulation(uint32_t(level.pxWid()), uint32_t(level.pxHei()), cellSize);
}

void World::BuildSimulation(uint32_t pixelWidth, uint32_t pixelHeight, unsigned cellSize) {
    GRM_ASSERT(cellSize > 0, "cellSize > 0");
    GRM_ASSERT(!m_physics, "World::Init runs once");
    // Integer division drops a partial cell: 1000 pixels at cell size 16 give 62 columns, covering
    // 992 pixels.
    const uint32_t columns = pixelWidth / cellSize;
    const uint32_t rows = pixelHeight / cellSize;
    // The product is taken in 64 bits so a huge level cannot wrap past the limit. With cell size
    // 16, a 4096 x 4096 level gives 256 x 256 = 65536 cells, well under 1048576.
    if (uint64_t(columns) * rows > MaxGridCells) {
        throw std::runtime_error("Level \"" + m_levelName + "\" is too large for the physics grid (" +
                                 std::to_string(pixelWidth) + " x " + std::to_string(pixelHeight) + " pixels)");
    }
    // The world is its own physics listener. The cast to the private base is allowed inside a
    // member.
    m_physics = std::make_unique<PhysicsWorld>(static_cast<PhysicsListener*>(this));
    m_physics->InitGrid(columns, rows, int32_t(cellSize));
    m_timers = std::make_unique<TimerManager>();
}

PhysicsWorld& World::GetPhysicsWorld() const {
    GRM_ASSERT(m_physics, "World::Init has run");
    return *m_physics;
}

TimerManager& World::GetTimerManager() const {
    GRM_ASSERT(m_timers, "World::Init has run");
    return *m_timers;
}

void World::IndexStaticType(int32_t type, uint32_t nearReach) {
    GRM_ASSERT(m_physics, "World::Init has run");
    // The early return needs a live index. After StaticTypeMoves has dropped it, asking again for
    // the same type rebuilds it.
    if (m_staticType == type && m_staticIndex && nearReach <= m_staticIndex->GetNearReach()) return;
    // The flags are cleared first, so the loop below refiles every entity of the type into the
    // blank index rather than skipping it as already filed.
    ForgetIndexed();
    // For the same type the reach only grows. With a stored reach of 3, a later request for 1
    // after a drop still rebuilds with 3. A new type takes the requested reach.
    m_staticNearReach = m_staticType == type ? std::max(m_staticNearReach, nearReach) : nearReach;
    m_staticType = type;
    m_staticIndex = BlankStaticIndex(*m_physics, m_staticNearReach);
    // Entities queued for deletion are still live here and get filed; ProcessDeletions takes them
    // out again through Unindex.
    for (uint32_t i = 0; i < m_entities.Size(); ++i)
        if (m_entities.UidAt(i) != 0) IndexCreated(m_entities[i]);
}

const StaticCellIndex* World::GetStaticIndex(int32_t type) const {
    // This is also null for the indexed type while its index is dropped, because m_staticType
    // outlives the reset.
    return m_staticType == type ? m_staticIndex.get() : nullptr;
}

void World::IndexCreated(Entity& entity) {
    // The m_indexed flag keeps a box from being counted twice. Without an index nothing is filed.
    if (!m_staticIndex || entity.m_type != m_staticType || entity.m_indexed) return;
    m_staticIndex->Add(entity.m_position, entity.m_size);
    entity.m_indexed = true;
}

bool World::Unindex(Entity& entity) {
    if (!entity.m_indexed) return false;
    entity.m_indexed = false;
    // Remove must be given the box that Add received, so this runs while the entity still has that
    // position and size. The flag is cleared even when the index has been dropped.
    if (m_staticIndex) m_staticIndex->Remove(entity.m_position, entity.m_size);
    return true;
}

void World::StaticTypeMoves(const Entity& entity) {
    if (!entity.m_indexed) return;
    // A moving box would leave its cells behind: the index can no longer be
    // trusted, and queries go back to walking the grid.
    m_staticIndex.reset();
    // m_staticType is kept, so IndexCreated does nothing until IndexStaticType builds a new index.
    ForgetIndexed();
}

void World::ForgetIndexed() {
    // Free slots are cleared too; they are never filed.
    for (uint32_t i = 0; i < m_entities.Size(); ++i) m_entities[i].m_indexed = false;
}

bool World::AcceptsSpawn(const SpawnInfo& info, int rule) const {
    GRM_ASSERT(m_physics, "World::Init has run");
    // The finiteness test runs under every rule, SpawnRule_Always included.
    if (!IsFinite(info.position) || !IsFinite(info.size)) {
        Log(LogError, "CreateEntity refused a non-finite position or size");
        return false;
    }
    if (rule == SpawnRule_Always) return true;
    // A rule value other than the two named ones is accepted when the box overlaps nothing
    // blocking.
    if (!m_physics->OverlapsBlocking(info.position, info.size)) return true;
    if (rule == SpawnRule_NoOverlap) {
        Log(LogInfo, "Entity spawned inside of other entity, deleting...");
    } else {
        Log(LogWarning, "Unknown entity spawn rule, deleting...");
    }
    return false;
}

// The table's Get reports a stale handle with the message given to its constructor.
Entity* World::GetEntity(Handle handle) const { return m_entities.Get(handle); }

Entity* World::FindEntity(Handle handle) const {
    return m_entities.IsLive(handle) ? &m_entities[handle.index] : nullptr;
}

bool World::DeleteEntity(Handle handle) {
    if (!m_entities.IsLive(handle)) {
        Log(LogError, "DeleteEntity called on entity with different UID");
        return false;
    }
    // A handle may be queued more than once; ProcessDeletions skips the repeats.
    m_pendingDeletions.push_back(handle);
    return true;
}

std::vector<Handle> World::GetEntitiesByName(const std::string& name) const {
    std::vector<Handle> handles;
    for (uint32_t i = 0; i < m_entities.Size(); ++i) {
        if (m_entities.UidAt(i) != 0 && m_entities[i].GetName() == name) handles.push_back(m_entities.HandleAt(i));
    }
    return handles;
}

std::vector<Handle> World::GetAllEntities() const {
    std::vector<Handle> handles;
    for (uint32_t i = 0; i < m_entities.Size(); ++i) {
        if (m_entities.UidAt(i) != 0) handles.push_back(m_entities.HandleAt(i));
    }
    return handles;
}

void World::HashState(StateHash& hash) const {
    for (uint32_t i = 0; i < m_entities.Size(); ++i) {
        if (m_entities.UidAt(i) == 0) continue;
        // The slot number is hashed before the state, so equal entities in different slots give
        // different hashes.
        hash.Add(i);
        m_entities[i].HashState(hash);
    }
}

glm::vec2 World::RayToGround(const Ray& ray) {
    // This solves origin.z + t * direction.z = 0. For origin (0, 0, 10) and direction (1, 0, -2),
    // t is 5 and the point is (5, 0). A direction.z of 0 makes t infinite or NaN, and the fallback
    // below takes over.
    const float t = -(ray.origin.z / ray.direction.z);
    const glm::vec2 point(ray.origin.x + ray.direction.x * t, ray.origin.y + ray.direction.y * t);
    if (!std::isfinite(t) || !IsFinite(point)) return glm::vec2(ray.origin);
    return point;
}

void World::Update(float dt) {
    GRM_ASSERT(m_physics, "World::Init has run");
    // Entities spawned during the walk are visited in the same walk.
    for (uint32_t i = 0; i < m_entities.Size(); ++i) {
        if (m_entities.UidAt(i) != 0) m_entities[i].Update(dt);
    }
    m_physics->Update(dt);
    // Timers run after the physics step, so a timer sees the positions of this frame's contacts.
    m_timers->Update(dt);
    ProcessDeletions();
}

void World::Render() {
    // Placeholders of freed slots draw nothing.
    for (uint32_t i = 0; i < m_entities.Size(); ++i) {
        if (m_entities.UidAt(i) != 0) m_entities[i].Render();
    }
}

void World::ProcessDeletions() {
    // A destructor may request further deletions: they are handled in the
    // same pass. A request whose entity is already gone (a repeated request)
    // is skipped, so every entity is destroyed and its index freed once.
    for (size_t i = 0; i < m_pendingDeletions.size(); ++i) {
        const Handle handle = m_pendingDeletions[i];
        // This check also skips a handle whose slot was freed and reused, since the new UID no
        // longer matches.
        if (!m_entities.IsLive(handle)) continue;
        // Unindex runs before Release, while the entity and its box still exist.
        Unindex(m_entities[handle.index]);
        m_entities.Release(handle.index);
    }
    m_pendingDeletions.clear();
}

void World::OnContact(Handle entity, Handle other) {
    // GetEntity logs when the entity is already gone.
    if (Entity* touched = GetEntity(entity)) touched->OnCollision(other);
}

// The deletion waits for the end of the update like any other.
void World::OnOutOfBounds(Handle entity) { DeleteEntity(entity); }

} // namespace grm
