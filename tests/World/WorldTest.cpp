// Spawning, look-up, deferred deletion and rendering of the world's entities.
#include "World/World.h"

#include "Core/Log.h"
#include "Graphics/RenderFrontEnd.h"
#include "support/WorldFixtures.h"
#include "support/TestSupport.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using grm::Handle;
using test::Box;
using test::Recorder;

TEST(World, HandsOutHandlesAndReusesFreedIndicesWithTheNextUid) {
    test::SizedWorld world;
    Handle first = world.CreateEntity<Recorder>(Box({0, 0}, {16, 16}, false), grm::SpawnRule_Always);
    Handle second = world.CreateEntity<Recorder>(Box({32, 0}, {16, 16}, false), grm::SpawnRule_Always);
    // Index and UID both start at 0 and 1 and rise together while no slot is free.
    EXPECT_EQ(first, (Handle{0, 1}));
    EXPECT_EQ(second, (Handle{1, 2}));

    ASSERT_TRUE(world.DeleteEntity(first));
    // Deletion is carried out during Update, so slot 0 only becomes free here. The next entity
    // then takes index 0 with the next UID, 3.
    world.Update(16.0f);
    EXPECT_EQ(world.CreateEntity<Recorder>(Box({0, 0}, {16, 16}, false), grm::SpawnRule_Always), (Handle{0, 3}));

    test::LogCapture log;
    EXPECT_EQ(world.GetEntity(first), nullptr);
    EXPECT_EQ(log.Count(grm::LogError, "GetEntity called on entity with different UID"), 1);
    EXPECT_FALSE(world.DeleteEntity(first));
    // Index 57 lies beyond the table and is logged with the same wrong-UID message. Together with
    // the stale first handle, that makes the count of 2.
    EXPECT_FALSE(world.DeleteEntity({57, 1})) << "an index beyond the table is a wrong UID";
    EXPECT_EQ(log.Count(grm::LogError, "DeleteEntity called on entity with different UID"), 2);
}

TEST(World, ADeletedEntityKeepsWorkingUntilTheEndOfTheUpdate) {
    test::SizedWorld world;
    // Slot 0 deletes slot 1 twice during its update; slot 1 still updates
    // afterwards, and a moving box runs over it in the same frame's step.
    Handle killer = world.CreateEntity<Recorder>(Box({100, 100}, {16, 16}, false), grm::SpawnRule_Always);
    Handle victim = world.CreateEntity<Recorder>(Box({40, 40}, {16, 16}, false), grm::SpawnRule_Always);
    Handle mover = world.CreateEntity<Recorder>(Box({30, 40}, {16, 16}, true), grm::SpawnRule_Always);
    world.GetEntity(mover)->SetVelocity({1.0f, 0.0f});
    int destroyed = 0, victimUpdates = 0;
    std::vector<Handle> victimContacts;
    // The destroy hook copies the victim's counters at the moment it is destroyed, so the checks
    // below see what happened before deletion, not after.
    test::As(world, victim).onDestroy = [&](Recorder& self) {
        ++destroyed;
        victimUpdates = self.updates;
        victimContacts = self.contacts;
    };
    test::As(world, killer).onUpdate = [&](Recorder&) {
        // Both requests return true: a duplicate request during the frame is accepted, yet the
        // entity is destroyed only once.
        EXPECT_TRUE(world.DeleteEntity(victim));
        EXPECT_TRUE(world.DeleteEntity(victim));
    };

    world.Update(100.0f);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(victimUpdates, 1) << "updated after the request";
    // The mover spans x 30..46 on the same row as the victim's 40..56, so the physics step reports
    // the contact even though deletion was already requested.
    EXPECT_EQ(victimContacts, std::vector<Handle>{mover}) << "touched after the request";
    test::LogCapture log;
    EXPECT_EQ(world.GetEntity(victim), nullptr);
    EXPECT_EQ(log.Count("GetEntity called on entity with different UID"), 1);
    EXPECT_EQ(test::As(world, mover).contacts, (std::vector<Handle>{victim}))
        << "the contact with the queued entity was still reported";

    // The index was freed once: of two new entities only one takes it.
    test::As(world, killer).onUpdate = nullptr;
    // Killer and mover still hold indices 0 and 2. The single freed index, 1, goes to a, and b is
    // appended at 3.
    Handle a = world.CreateEntity<Recorder>(Box({200, 200}, {8, 8}, false), grm::SpawnRule_Always);
    Handle b = world.CreateEntity<Recorder>(Box({200, 200}, {8, 8}, false), grm::SpawnRule_Always);
    EXPECT_EQ(a.index, victim.index);
    EXPECT_EQ(b.index, 3u);
}

TEST(World, DeletionsRequestedByADestructorHappenInTheSamePass) {
    test::SizedWorld world;
    Handle owner = world.CreateEntity<Recorder>(Box({0, 0}, {16, 16}, false), grm::SpawnRule_Always);
    Handle weapon = world.CreateEntity<Recorder>(Box({0, 0}, {0, 0}, false), grm::SpawnRule_Always);
    test::As(world, owner).onDestroy = [&](Recorder&) { world.DeleteEntity(weapon); };
    world.DeleteEntity(owner);
    // This request and the one made by the owner's destroy hook both name the weapon. The expected
    // indices below show the weapon's index is freed only once.
    world.DeleteEntity(weapon); // queued twice: once here, once by the destructor
    world.Update(16.0f);
    EXPECT_FALSE(world.GetEntitiesByName("").size());
    Handle next1 = world.CreateEntity<Recorder>(Box({0, 0}, {1, 1}, false), grm::SpawnRule_Always);
    Handle next2 = world.CreateEntity<Recorder>(Box({0, 0}, {1, 1}, false), grm::SpawnRule_Always);
    Handle next3 = world.CreateEntity<Recorder>(Box({0, 0}, {1, 1}, false), grm::SpawnRule_Always);
    // Freed indices are reused last-in first-out. The owner (0) was freed before the weapon (1),
    // so 1 comes back first, then 0, and the third entity is appended at 2.
    EXPECT_EQ(next1.index, 1u) << "most recently freed first";
    EXPECT_EQ(next2.index, 0u);
    EXPECT_EQ(next3.index, 2u) << "each index was freed once";
}

// An entity that spawns a second one while it is being initialised, as the
// player does with its weapon.
class Parent : public Recorder {
public:
    // The base Initialize runs before the nested CreateEntity, so the parent's own setup is
    // finished before the world creates and initialises the child.
    void Initialize(grm::SpawnInfo info, const Handle& handle) override {
        Recorder::Initialize(info, handle);
        child = GetOwnerWorld()->CreateEntity<Recorder>(test::Box(info.position, {0, 0}, false, "Child"),
                                                       grm::SpawnRule_Always);
    }
    Handle child;
};

TEST(World, AnEntitySpawnedDuringInitializeGetsItsOwnUid) {
    test::SizedWorld world;
    Handle parent = world.CreateEntity<Parent>(Box({10, 10}, {16, 16}, true, "Parent"), grm::SpawnRule_Always);
    // The child handle is read back from the Parent object, since it is the only place that stores
    // it.
    Handle child = static_cast<Parent*>(world.GetEntity(parent))->child;
    EXPECT_NE(parent.uid, child.uid);
    EXPECT_EQ(world.GetEntity(child)->GetName(), "Child");

    // Deleting both in one frame destroys both: neither request hides the other.
    world.DeleteEntity(parent);
    world.DeleteEntity(child);
    // Both were queued in the same frame; one update must destroy both, which the two null
    // look-ups below confirm.
    world.Update(16.0f);
    test::LogCapture log;
    EXPECT_EQ(world.GetEntity(parent), nullptr);
    EXPECT_EQ(world.GetEntity(child), nullptr);
}

struct SpawnCase {
    const char* what;
    glm::vec2 position;
    glm::vec2 size;
    // rule is a plain int so the cases can pass a value outside the known spawn rules, such as 7.
    int rule;
    bool created;
    const char* message; // logged on refusal
    // Compared against the captured log's level; unused when message is null.
    int severity;
};

TEST(World, SpawnRules) {
    // Grid of 16-unit cells. Blocking walls cover [36, 52] x [36, 52] (edges
    // inside cells) and [128, 144] x [128, 144] (edges on cell boundaries); a
    // non-blocking pick-up covers [64, 80] x [32, 48].
    const char* refused = "Entity spawned inside of other entity, deleting...";
    const SpawnCase cases[] = {
        {"overlaps a wall", {40, 40}, {16, 16}, grm::SpawnRule_NoOverlap, false, refused, grm::LogInfo},
        {"overlaps a wall by a sliver", {51.9f, 20}, {8, 16.5f}, grm::SpawnRule_NoOverlap, false, refused, grm::LogInfo},
        {"overlaps only the pick-up", {66, 34}, {8, 8}, grm::SpawnRule_NoOverlap, true, nullptr, 0},
        {"touches a wall inside a shared cell", {24, 40}, {12, 4}, grm::SpawnRule_NoOverlap, false, refused,
         grm::LogInfo},
        {"touches a wall across a cell boundary", {144, 128}, {16, 16}, grm::SpawnRule_NoOverlap, true, nullptr, 0},
        {"lies outside the grid", {-100, -100}, {16, 16}, grm::SpawnRule_NoOverlap, true, nullptr, 0},
        {"ignores overlaps when always allowed", {40, 40}, {16, 16}, grm::SpawnRule_Always, true, nullptr, 0},
        {"unknown rule with a hit", {40, 40}, {4, 4}, 7, false, "Unknown entity spawn rule, deleting...",
         grm::LogWarning},
        {"unknown rule without a hit", {100, 100}, {4, 4}, 7, true, nullptr, 0},
    };
    for (const SpawnCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::SizedWorld world;
        // The third Box argument is true for the walls and false for the pick-up; the "overlaps
        // only the pick-up" row is created because the pick-up's false value is not treated as a
        // hit.
        world.CreateEntity<Recorder>(Box({36, 36}, {16, 16}, true, "Wall"), grm::SpawnRule_Always);
        world.CreateEntity<Recorder>(Box({128, 128}, {16, 16}, true, "Wall"), grm::SpawnRule_Always);
        world.CreateEntity<Recorder>(Box({64, 32}, {16, 16}, false, "PickUp"), grm::SpawnRule_Always);
        // The capture starts after the fixed entities are placed, so only messages from the
        // candidate are counted.
        test::LogCapture log;
        Handle handle = world.CreateEntity<Recorder>(Box(c.position, c.size, true, "New"), c.rule);
        // A refused spawn returns the null handle, whose UID is 0, so a non-zero UID means the
        // entity was created.
        EXPECT_EQ(handle.uid != 0, c.created);
        EXPECT_EQ(world.GetEntitiesByName("New").size(), c.created ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(log.Count(c.severity, c.message), 1);
            EXPECT_EQ(handle, grm::NullHandle);
        } else {
            EXPECT_TRUE(log.Messages().empty());
        }
    }
}

TEST(World, RefusesNonFiniteNumbers) {
    test::SizedWorld world;
    test::LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(world.CreateEntity<Recorder>(Box({nan, 0}, {16, 16}, false), grm::SpawnRule_Always), grm::NullHandle);
    EXPECT_EQ(world.CreateEntity<Recorder>(Box({0, 0}, {inf, 16}, false), grm::SpawnRule_NoOverlap), grm::NullHandle);
    // Both refusals use the same error, whatever the spawn rule.
    EXPECT_EQ(log.Count(grm::LogError, "CreateEntity refused a non-finite position or size"), 2);

    Handle handle = world.CreateEntity<Recorder>(Box({10, 10}, {16, 16}, true), grm::SpawnRule_Always);
    grm::Entity& entity = *world.GetEntity(handle);
    entity.SetVelocity({1, 0});
    // Each refused setter logs a warning and keeps the previous value: the velocity stays {1, 0},
    // the position (10, 10) and the size (16, 16).
    entity.SetVelocity({nan, 0});
    entity.SetPosition({inf, 0});
    entity.SetSize({0, nan});
    EXPECT_EQ(log.Count(grm::LogWarning, "PhysicsObject::SetVelocity refused a non-finite velocity"), 1);
    EXPECT_EQ(log.Count(grm::LogWarning, "PhysicsObject::SetPosition refused a non-finite position"), 1);
    EXPECT_EQ(log.Count(grm::LogWarning, "Entity::SetSize refused a non-finite size"), 1);
    world.Update(100.0f);
    // One update with velocity {1, 0} moves x from 10 to 11, so the NaN velocity was never stored.
    EXPECT_EQ(entity.GetPosition(), glm::vec2(11, 10)) << "the last finite velocity still applies";
    EXPECT_EQ(entity.GetSize(), glm::vec2(16, 16));
}

TEST(World, FindsEntitiesByExactName) {
    test::SizedWorld world;
    const char* names[] = {"Player", "player", "Player ", "Enemy", "Player", "Play"};
    std::vector<Handle> handles;
    for (const char* name : names)
        handles.push_back(world.CreateEntity<Recorder>(Box({0, 0}, {16, 16}, false, name), grm::SpawnRule_Always));
    // Matching is exact and case-sensitive: "player", "Player " and "Play" do not match. Results
    // come back in table order, so slot 0 is listed before slot 4.
    EXPECT_EQ(world.GetEntitiesByName("Player"), (std::vector<Handle>{handles[0], handles[4]}));
    EXPECT_EQ(world.GetEntitiesByName("PLAYER"), std::vector<Handle>{});

    world.DeleteEntity(handles[0]);
    world.DeleteEntity(handles[3]);
    world.Update(16.0f);
    // Slots 0 and 3 are freed by the update and stay in the table empty. Neither look-up lists
    // them.
    EXPECT_EQ(world.GetEntitiesByName("Player"), (std::vector<Handle>{handles[4]}));
    EXPECT_EQ(world.GetEntitiesByName(""), std::vector<Handle>{}) << "placeholders are not entities";
    EXPECT_EQ(world.GetAllEntities(), (std::vector<Handle>{handles[1], handles[2], handles[4], handles[5]}))
        << "every live entity in table order, without placeholders";
}

TEST(World, AnEntityAppendedDuringTheUpdateIsUpdatedInTheSameFrame) {
    test::SizedWorld world;
    Handle spawner = world.CreateEntity<Recorder>(Box({0, 0}, {16, 16}, false), grm::SpawnRule_Always);
    Handle spawned;
    test::As(world, spawner).onUpdate = [&](Recorder& self) {
        spawned = world.CreateEntity<Recorder>(Box({50, 50}, {16, 16}, false), grm::SpawnRule_Always);
        // The hook clears itself, so only one entity is spawned. The spawned entity is appended
        // after the spawner and still gets its update in this same frame.
        self.onUpdate = nullptr;
    };
    world.Update(16.0f);
    EXPECT_EQ(test::As(world, spawned).updates, 1);
}

TEST(World, DestroyingAnEntityDeletesItsCollisionObjectOnly) {
    test::SizedWorld world;
    Handle keep = world.CreateEntity<Recorder>(Box({0, 0}, {16, 16}, true), grm::SpawnRule_Always);
    Handle gone = world.CreateEntity<Recorder>(Box({0, 0}, {16, 16}, true), grm::SpawnRule_Always);
    Handle keepBody = world.GetEntity(keep)->GetPhysicsHandle();
    Handle goneBody = world.GetEntity(gone)->GetPhysicsHandle();
    world.DeleteEntity(gone);
    world.Update(16.0f);
    grm::PhysicsWorld& physics = world.GetPhysicsWorld();
    EXPECT_NE(physics.GetPhysicsObject(keepBody), nullptr);
    test::LogCapture log;
    EXPECT_EQ(physics.GetPhysicsObject(goneBody), nullptr);
    // Both boxes cover the cell at the origin. Only the kept body remains filed there, so
    // destroying an entity also removes its physics object from the grid.
    EXPECT_EQ(physics.GetHandlesInCells(physics.GetCells({0, 0}, {16, 16})), (std::vector<Handle>{keepBody}));
}

TEST(World, IsInitializedOnceItsSimulationIsBuiltAndFindsNothingBefore) {
    test::LogCapture log;
    grm::World bare;
    EXPECT_FALSE(bare.IsInitialized());
    // A world that was never initialised answers a look-up with null and logs the same wrong-UID
    // error as for a stale handle.
    EXPECT_EQ(bare.GetEntity({1, 1}), nullptr);
    EXPECT_TRUE(bare.GetEntitiesByName("Player").empty());
    EXPECT_EQ(log.Count(grm::LogError, "GetEntity called on entity with different UID"), 1);

    test::SizedWorld built(64, 64);
    EXPECT_TRUE(built.IsInitialized());
    // 64 x 64 is enough for an initialised world: the entity is created and found by name.
    Handle entity = built.CreateEntity<Recorder>(test::Box({8, 8}, {16, 16}, true, "Player"), 0);
    EXPECT_EQ(built.GetEntitiesByName("Player"), std::vector<Handle>{entity});
}

TEST(World, RayToGround) {
    // The ray meets the ground plane z = 0 at t = 100: x = 10 + 0.5 * 100 = 60 and y = 20 - 0.25 *
    // 100 = -5. A direction with no z component returns the origin's x and y.
    EXPECT_EQ(grm::World::RayToGround({{10, 20, 100}, {0.5f, -0.25f, -1}}), glm::vec2(60, -5));
    EXPECT_EQ(grm::World::RayToGround({{10, 20, 100}, {1, 0, 0}}), glm::vec2(10, 20)) << "parallel to the ground";
}

// Walks the frame's command list and returns the cube and model commands' transforms.
std::vector<glm::mat4> DrawnTransforms(int* modelCommands = nullptr) {
    const grm::RenderCommandList& list = grm::GetRenderCommandList();
    std::vector<glm::mat4> transforms;
    // Commands are packed one after another in the list's buffer, each starting with a header. The
    // header's size is the step to the next command. Kinds other than cube and model are skipped.
    for (uint32_t offset = 0; offset < list.used;) {
        const auto* header = reinterpret_cast<const grm::RenderCommandHeader*>(list.base + offset);
        if (header->kind == grm::RenderCommandKind_Cube) {
            transforms.push_back(reinterpret_cast<const grm::RenderCommandCube*>(header)->transform);
        } else if (header->kind == grm::RenderCommandKind_Model) {
            transforms.push_back(reinterpret_cast<const grm::RenderCommandModel*>(header)->transform);
            if (modelCommands) ++*modelCommands;
        }
        offset += header->size;
    }
    return transforms;
}

glm::mat4 Translate(float x, float y) { return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, 0)); }
glm::mat4 Scale(float x, float y, float z) { return glm::scale(glm::mat4(1.0f), glm::vec3(x, y, z)); }

TEST(World, RendersEntitiesAsBoxesOnTheGroundAndSkipsFreedSlots) {
    grm::InitRenderer(nullptr);
    test::SizedWorld world;
    Handle a = world.CreateEntity<Recorder>(Box({10, 20}, {32, 16}, false), grm::SpawnRule_Always);
    Handle b = world.CreateEntity<Recorder>(Box({0, 0}, {16, 16}, false), grm::SpawnRule_Always);
    world.CreateEntity<Recorder>(Box({100, 100}, {16, 16}, false), grm::SpawnRule_Always);
    grm::Entity& entity = *world.GetEntity(a);
    // An entity with no model scale set draws with its box's x and y size and a height of 16.
    EXPECT_EQ(entity.GetTransform(), Scale(32, 16, 16));
    entity.SetModelScale({2, 0.5f, 3});
    // The model scale multiplies the base scale per axis: 32 * 2 = 64, 16 * 0.5 = 8, 16 * 3 = 48.
    EXPECT_EQ(entity.GetTransform(), Scale(64, 8, 48));
    entity.SetModelScale({1, 1, 1});
    EXPECT_EQ(entity.GetTransform(), Scale(32, 16, 16));

    world.DeleteEntity(b);
    world.Update(16.0f);
    // The list is cleared just before Render, so only this frame's commands are walked.
    grm::GetRenderCommandList().Reset();
    world.Render();
    int models = 0;
    const std::vector<glm::mat4> drawn = DrawnTransforms(&models);
    ASSERT_EQ(drawn.size(), 2u) << "the freed slot draws nothing";
    // Each box is drawn at its centre on the ground: (10 + 32 / 2, 20 + 16 / 2) = (26, 28), and
    // for the third entity (100 + 8, 100 + 8) = (108, 108).
    EXPECT_EQ(drawn[0], Translate(26, 28) * Scale(32, 16, 16));
    EXPECT_EQ(drawn[1], Translate(108, 108) * Scale(16, 16, 16));
    EXPECT_EQ(models, 0) << "entities without a model draw cubes";

    grm::GetRenderCommandList().Reset();
    grm::Entity blank;
    blank.Render();
    // A default-constructed entity, outside any world, still emits one cube, at the origin with
    // the base 16-unit scale.
    EXPECT_EQ(DrawnTransforms(), std::vector<glm::mat4>{Scale(16, 16, 16)});
}

TEST(World, SetSizeResizesTheBoxAndTheModel) {
    test::SizedWorld world;
    Handle handle = world.CreateEntity<Recorder>(Box({0, 0}, {16, 16}, true), grm::SpawnRule_Always);
    grm::Entity& entity = *world.GetEntity(handle);
    entity.SetSize({40, 8});
    EXPECT_EQ(entity.GetTransform(), Scale(40, 8, 16));
    grm::PhysicsWorld& physics = world.GetPhysicsWorld();
    EXPECT_EQ(physics.GetPhysicsObject(entity.GetPhysicsHandle())->GetSize(), glm::vec2(40, 8));
    // After the resize, the box spans x 0..40, so it is also filed in cell column 2, which
    // contains x = 33.
    EXPECT_EQ(physics.GetHandlesInCells(physics.GetCells({33, 0}, {1, 1})).size(), 1u) << "filed in the new cells";
    entity.SetPosition({64, 64});
    EXPECT_EQ(entity.GetPosition(), glm::vec2(64, 64));
    // Moving the entity to (64, 64) takes it out of that cell, so the grid is updated on position
    // changes as well as on size changes.
    EXPECT_TRUE(physics.GetHandlesInCells(physics.GetCells({33, 0}, {1, 1})).empty());
}

TEST(World, ReportsMovingOutOfTheLevelAfterTheStepsContacts) {
    test::SizedWorld world(128, 128);
    // The runner spans x 2..10 and the pick-up x 0..4, so they overlap from the start. The
    // velocity then carries the runner out past x = 0.
    Handle runner = world.CreateEntity<Recorder>(Box({2, 40}, {8, 8}, false), grm::SpawnRule_Always);
    Handle pickUp = world.CreateEntity<Recorder>(Box({0, 40}, {4, 4}, false), grm::SpawnRule_Always);
    world.GetEntity(runner)->SetVelocity({-5, 0});
    std::vector<Handle> heard;
    test::As(world, runner).onDestroy = [&](Recorder& self) { heard = self.contacts; };
    test::LogCapture log;
    world.Update(100.0f);
    EXPECT_EQ(log.Count(grm::LogWarning, "Entity moved out of bounds. Deleting..."), 1);
    // The runner leaving the level is reported after the step has already delivered its contact to
    // both entities, and the runner is then deleted.
    EXPECT_EQ(heard, std::vector<Handle>{pickUp});
    EXPECT_EQ(test::As(world, pickUp).contacts, std::vector<Handle>{runner});
    EXPECT_EQ(world.GetEntity(runner), nullptr);
}

} // namespace

// A derived world's own part that must outlive the entities and go before
// the timers (a manager that unregisters its timer).
namespace teardown {
// Records the order in which entity destroy hooks and the manager's destructor run.
std::vector<std::string> events;
class Manager {
public:
    explicit Manager(grm::TimerManager& timers) : m_timers(timers) {
        m_timer = timers.CreateTimer([] {}, 1000.0f, true);
    }
    // The destructor uses m_timers, so the manager must be destroyed while the world's timer
    // manager still exists.
    ~Manager() {
        events.push_back("manager");
        m_timers.DeleteTimer(m_timer);
    }

private:
    grm::TimerManager& m_timers;
    grm::Handle m_timer;
};
class LevelWorld : public test::SizedWorld {
public:
    // The member initialiser runs after the SizedWorld base is built, so GetTimerManager already
    // refers to a constructed manager.
    LevelWorld() : manager(std::make_unique<Manager>(GetTimerManager())) {}
    ~LevelWorld() override {
        // The destructor body destroys the entities and then the manager. Both happen before the
        // base SizedWorld, with its timers, is destroyed, since base destruction follows the
        // derived body and members.
        DestroyEntities();
        manager.reset();
    }
    std::unique_ptr<Manager> manager;
};
} // namespace teardown

TEST(World, ADerivedWorldDestroysItsOwnPartsBetweenTheEntitiesAndTheTimers) {
    teardown::events.clear();
    {
        teardown::LevelWorld world;
        for (int i = 0; i < 3; ++i) {
            Handle handle = world.CreateEntity<Recorder>(Box({float(i) * 32.0f, 0}, {16, 16}, false), grm::SpawnRule_Always);
            static_cast<Recorder*>(world.GetEntity(handle))->onDestroy = [](Recorder&) {
                teardown::events.push_back("entity");
            };
        }
    }
    // The three entity hooks must all run before the manager's destructor.
    EXPECT_EQ(teardown::events, (std::vector<std::string>{"entity", "entity", "entity", "manager"}));
}
