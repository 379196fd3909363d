#pragma once
// World: owns every entity of the running level together with the level's
// physics world and timer manager. The Application keeps one current world
// (GetWorld()) and replaces it on screen and level changes; the game derives
// its GameWorld from it.
//
// Frame (Update): every entity's Update in table order, the physics step
// (contact callbacks), the timers, then the deletions requested during the
// frame. Entities are created at once by CreateEntity<T> and destroyed only
// there, at the end of the update, so code running inside an update, a
// contact or a timer may delete entities (its own included) at any time:
// an entity queued for deletion keeps working until the end of the update.
//
// Entities are named by Handle; a handle kept after its entity was destroyed
// never matches again (GetEntity reports it and returns nullptr).
#include "Containers/Handle.h"
#include "Containers/HandleTable.h"
#include "World/Entity.h"
#include "World/PhysicsWorld.h"
#include "World/Ray.h"
#include "World/StaticCellIndex.h"
#include "World/TimerManager.h"

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace grm {

// How CreateEntity treats a box that overlaps existing ones.
enum SpawnRule : int {
    SpawnRule_Always = 0,    // no overlap test
    SpawnRule_NoOverlap = 1, // refused when the box overlaps a blocking box
};

class World : private PhysicsListener {
public:
    World();
    // Destroys the entities (in table order), then the physics world and the
    // timers. Safe for a world that never received Init.
    virtual ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Called by the Application right after installing the world, with the
    // level project's resource handle, the level's name and the cell size
    // (16). Builds the physics grid over the level's pixel size and the
    // timer manager. Throws ldtk::Error when the level cannot be found.
    virtual void Init(Handle levelResource, std::string levelName, unsigned cellSize);
    // Entities submit their draw commands; once per frame.
    virtual void Render();
    // Advances the world by dt milliseconds; once per frame while the
    // current game state lets the world run.
    virtual void Update(float dt);

    // Creates an entity of class T (derived from Entity, default-constructible)
    // from info and returns its handle; with SpawnRule_NoOverlap the null
    // handle when its box overlaps a blocking box. An entity created during
    // an update in a slot after the running one is updated in the same frame.
    template <class T>
    Handle CreateEntity(SpawnInfo info, int rule);
    // The entity, or nullptr with "GetEntity called on entity with different
    // UID" (level 2).
    Entity* GetEntity(Handle handle) const;
    // The entity, or nullptr without a message: for handles that may
    // rightly have gone stale (a hunted player that died).
    Entity* FindEntity(Handle handle) const;
    // Queues the entity for destruction at the end of the current (or next)
    // update; false with "DeleteEntity called on entity with different UID"
    // (level 2) when the handle does not name a live entity.
    bool DeleteEntity(Handle handle);
    // Handles of the entities named exactly name (case-sensitive), in table order.
    std::vector<Handle> GetEntitiesByName(const std::string& name) const;
    // Handles of every live entity, in table order (tools and tests).
    std::vector<Handle> GetAllEntities() const;
    // Adds every live entity's state (HashState, in table order) to hash.
    void HashState(StateHash& hash) const;
    // Where the ray meets the ground plane z = 0; the ray's origin (x, y)
    // when it runs parallel to the ground.
    static glm::vec2 RayToGround(const Ray& ray);

    // Keeps a StaticCellIndex of the boxes of the entities of this type (the
    // ones already there and every one created later), for queries that only
    // care about them. One type per world; asking again for it does nothing,
    // for another one replaces the index. Entities of the type are expected
    // to stay put: SetPosition and SetSize re-file them, and giving one a
    // velocity drops the index (GetStaticIndex then answers nullptr).
    // nearReach: the index's near reach in cells (StaticCellIndex::AnyNear);
    // asking again with a larger one rebuilds the index with it.
    void IndexStaticType(int32_t type, uint32_t nearReach = 0);
    // The index of that type's boxes, or nullptr when the type is not indexed.
    const StaticCellIndex* GetStaticIndex(int32_t type) const;

    // The physics world and the timer manager exist from Init on.
    PhysicsWorld& GetPhysicsWorld() const;
    TimerManager& GetTimerManager() const;
    bool IsInitialized() const { return m_physics != nullptr; }

    const std::string& GetLevelName() const { return m_levelName; }
    Handle GetLevelResource() const { return m_levelResource; }

    // Largest grid the world builds (columns x rows); bigger levels are refused.
    static constexpr uint64_t MaxGridCells = uint64_t(1) << 20;

protected:
    // Destroys every entity now (in table order), keeping the physics world
    // and the timers. The base destructor calls it first; a derived world
    // whose own parts must go after the entities but before the timers (such
    // as a manager that unregisters timers) calls it first in its destructor
    // and then releases those parts. Calling it again does nothing.
    void DestroyEntities();

    // The simulation of a level of pixelWidth x pixelHeight world units:
    // a grid of (pixelWidth / cellSize) x (pixelHeight / cellSize) cells and
    // the timer manager. Init calls it with the level's size; tests call it
    // directly. Throws std::runtime_error for a grid above MaxGridCells.
    void BuildSimulation(uint32_t pixelWidth, uint32_t pixelHeight, unsigned cellSize);

    std::string m_levelName;
    Handle m_levelResource;

private:
    friend class Entity;
    // Files a created entity of the indexed type in the static index.
    void IndexCreated(Entity& entity);
    // Takes an indexed entity out of the static index (before it is
    // destroyed, moved or resized); returns whether it was in it.
    bool Unindex(Entity& entity);
    // An entity of the indexed type was given a velocity.
    void StaticTypeMoves(const Entity& entity);
    // Marks every entity as filed in no static index.
    void ForgetIndexed();

    // Whether a spawn of info under rule may go ahead (logs a refusal).
    bool AcceptsSpawn(const SpawnInfo& info, int rule) const;
    void ProcessDeletions();
    void OnContact(Handle entity, Handle other) override;
    void OnOutOfBounds(Handle entity) override;

    HandleTable<Entity> m_entities;
    std::unique_ptr<PhysicsWorld> m_physics;
    std::unique_ptr<TimerManager> m_timers;
    std::vector<Handle> m_pendingDeletions;
    std::optional<int32_t> m_staticType;
    std::unique_ptr<StaticCellIndex> m_staticIndex; // null when dropped
    uint32_t m_staticNearReach = 0;
};

template <class T>
Handle World::CreateEntity(SpawnInfo info, int rule) {
    static_assert(std::is_base_of_v<Entity, T>, "entities derive from grm::Entity");
    if (!AcceptsSpawn(info, rule)) return NullHandle;
    std::unique_ptr<Entity> entity = std::make_unique<T>();
    Entity& created = *entity;
    created.m_world = this;
    // The table hands out the UID before Initialize runs, so an entity that
    // spawns others from its Initialize never shares their UID.
    const Handle handle = m_entities.Add(std::move(entity));
    created.Initialize(std::move(info), handle);
    IndexCreated(created);
    return handle;
}

} // namespace grm
