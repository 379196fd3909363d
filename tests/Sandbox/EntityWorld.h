#pragma once
// A small world for the game's entity classes without the whole game: the
// headless renderer, a resource manager and a world of a given size
// registered as the current one, stepped with a fixed dt. Characters are
// plain Characters that tests can turn and give a per-update action, the
// way the player and the enemies work their weapons from their updates.
#include "Core/ServiceRegistry.h"
#include "EntityTypes.h"
#include "Graphics/RenderBackend.h"
#include "ResourceManager/ResourceManager.h"
#include "support/WorldFixtures.h"
#include "characters/Characters.h"
#include "weapons/RangedWeapons.h"

#include <gtest/gtest.h>

#include <functional>

namespace test {

class Dummy : public Characters {
public:
    void Face(glm::vec2 direction) { facing = direction; }
    void SetHealth(float value) { health = maxHealth = value; }
    void Update(float) override {
        if (onUpdate) onUpdate(*this);
    }
    void Die() override {
        if (deaths) ++*deaths;
        Characters::Die();
    }
    // The held weapon, looked up through the world.
    Weapons* Held() const { return dynamic_cast<Weapons*>(grm::GetWorld()->GetEntity(GetWeapon())); }

    int* deaths = nullptr; // counts calls of Die
    std::function<void(Dummy&)> onUpdate;
};

class EntityWorld : public ::testing::Test {
protected:
    static constexpr float Dt = 20.0f; // ms per world update

    EntityWorld() : world(1024, 1024) {
        grm::RenderBackend::InitializeHeadless();
        grm::services::SetResourceManager(&resources);
        grm::services::SetWorld(&world);
    }
    ~EntityWorld() override {
        grm::services::SetWorld(nullptr);
        grm::services::SetResourceManager(nullptr);
    }

    // A 16 x 16 blocking character (an enemy by type) with its lower-left
    // corner at position, facing (1, 0).
    Dummy& AddCharacter(glm::vec2 position) {
        const grm::Handle handle = world.CreateEntity<Dummy>({position, {16, 16}, "Dummy", true, EntityType_Enemy},
                                                             grm::SpawnRule_Always);
        return static_cast<Dummy&>(*world.GetEntity(handle));
    }
    grm::Handle AddWall(glm::vec2 position, glm::vec2 size) {
        return world.CreateEntity<grm::Entity>({position, size, "Wall", true, EntityType_Wall}, grm::SpawnRule_Always);
    }
    // A ranged weapon with the given numbers, equipped by the character.
    RangedWeapons& Arm(Dummy& character, const RangedWeaponStats& stats) {
        const grm::Handle handle = world.CreateEntity<RangedWeapons>(
            {character.GetPosition(), {0, 0}, "RangedWeapons", false, EntityType_PlayerWeapon}, grm::SpawnRule_Always);
        auto& weapon = static_cast<RangedWeapons&>(*world.GetEntity(handle));
        weapon.Configure(stats);
        weapon.SetHold(HeldModelScale, glm::vec2(HeldOffset), 0.0f, HeldDistance);
        character.EquipWeapon(handle);
        return weapon;
    }
    void Step(int updates = 1) {
        for (int i = 0; i < updates; ++i) world.Update(Dt);
    }
    // Steps until ms milliseconds have passed.
    void Run(float ms) { Step(static_cast<int>(ms / Dt)); }
    std::vector<grm::Handle> Bullets() const { return world.GetEntitiesByName("Bullet"); }

    grm::ResourceManager resources;
    SizedWorld world;
};

} // namespace test
