#pragma once
// A small level for enemy tests: a sized world registered as the current
// world, the headless render backend and a resource manager (enemies and
// their weapons load their models), a stand-in player (a plain character of
// the player's type that stands still) and an enemy manager. The world is
// advanced through World::Update at a fixed 16 ms, as the frame loop does.
// One level per test case: construct it, use it, let it go.
#include "EntityTypes.h"
#include "characters/Characters.h"
#include "enemies/EnemyManager.h"
#include "enemies/Enemies.h"

#include "Core/ServiceRegistry.h"
#include "Graphics/RenderBackend.h"
#include "ResourceManager/ResourceManager.h"
#include "support/WorldFixtures.h"
#include "support/TestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace test {

class EnemyLevel {
public:
    static constexpr float kFrame = 16.0f; // ms
    static constexpr uint32_t kSeed = 12345u;

    EnemyLevel() {
        grm::RenderBackend::InitializeHeadless();
        grm::services::SetResourceManager(&resources);
        grm::services::SetWorld(&world);
    }
    ~EnemyLevel() {
        // Enemies unregister from the manager when they are destroyed, so
        // they go first; then the manager (deleting its timers); the world last.
        if (manager) {
            for (grm::Handle enemy : std::vector<grm::Handle>(manager->GetEnemies())) world.DeleteEntity(enemy);
            world.Update(0.0f);
        }
        manager.reset();
        grm::services::SetWorld(nullptr);
        grm::services::SetResourceManager(nullptr);
    }

    grm::Handle SpawnPlayer(glm::vec2 position) {
        player = world.CreateEntity<Characters>(Box(position, {16, 16}, true, "Player", EntityType_Player),
                                                grm::SpawnRule_Always);
        return player;
    }
    grm::Handle SpawnEnemy(const std::string& kind, glm::vec2 position) {
        return world.CreateEntity<Enemies>(Box(position, {16, 16}, true, kind, EntityType_Enemy),
                                           grm::SpawnRule_Always);
    }
    grm::Handle SpawnWall(glm::vec2 position, glm::vec2 size) {
        return world.CreateEntity<grm::Entity>(Box(position, size, true, "Wall", EntityType_Wall),
                                               grm::SpawnRule_Always);
    }
    // Creates the manager and hands it the enemies (level enemies).
    EnemyManager& Manage(std::vector<grm::Handle> enemies, uint32_t seed = kSeed) {
        manager = std::make_unique<EnemyManager>(world);
        manager->Init(seed, std::move(enemies), player);
        return *manager;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Update(kFrame);
    }

    Enemies* EnemyAt(grm::Handle handle) const { return dynamic_cast<Enemies*>(world.FindEntity(handle)); }
    Enemies& Enemy(grm::Handle handle) const { return *EnemyAt(handle); }
    grm::Entity& Player() const { return *world.FindEntity(player); }
    Characters& PlayerCharacter() const { return static_cast<Characters&>(Player()); }
    std::string StateOf(grm::Handle handle) const;
    int CountNamed(const std::string& name) const { return int(world.GetEntitiesByName(name).size()); }

    static grm::SpawnInfo Box(glm::vec2 position, glm::vec2 size, bool blocks, std::string name, int32_t type) {
        grm::SpawnInfo info = test::Box(position, size, blocks, std::move(name));
        info.type = type;
        return info;
    }

    grm::ResourceManager resources;
    SizedWorld world{1024, 1024};
    std::unique_ptr<EnemyManager> manager;
    grm::Handle player;
};

} // namespace test
