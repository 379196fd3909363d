#pragma once
// EnemyManager: the enemies of one level. The level's GameWorld creates it
// when it loads the enemies (Init) and sets the level's reinforcement rules
// (ConfigureSpawning); it must outlive every enemy of the level (they
// unregister in their destructors) and be destroyed while the level's timer
// manager still exists (its destructor deletes its timers).
//
// It sets every enemy up by its kind (state machine, weapon, model, ranges),
// keeps the list of enemy handles, sorts nearby enemies into groups for the
// group forces of the steering (RebuildGroups, every RegroupInterval ms),
// and on levels that ask for it spawns reinforcements behind the player
// (SpawnReinforcement, every SpawnInterval ms by chance). It has no update of
// its own: its two timers run inside the world's update.
//
// Units: world units, milliseconds, percent, radians.
#include "enemies/EnemyKind.h"

#include "Containers/Handle.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace grm {
class World;
}
class Enemies;

class EnemyManager {
public:
    static constexpr float RegroupInterval = 10000.0f; // ms
    static constexpr float SpawnInterval = 1000.0f;    // ms
    // A group holds at most this many enemies, so a crowd forms many small
    // groups instead of one chain (the group forces walk the group).
    static constexpr size_t MaxGroupSize = 8;
    // PrefetchAhead: enemies between its stages.
    static constexpr size_t PrefetchStageLength = 2;
    static constexpr int32_t DefaultMaxReinforcements = 5;
    static constexpr float DefaultSpawnDistance = 200.0f; // world units behind the player
    static constexpr float DefaultSpawnChance = 10.0f;    // percent per SpawnInterval
    static constexpr float DefaultSpreadAngle = 0.1f;     // radians around straight behind
    static constexpr uint32_t SpawnRollModulus = 99;      // the chance is compared with a number in [0, 99)
    static constexpr glm::vec2 ReinforcementSize{16.0f, 16.0f};
    // Enemy weapons: spawned this far along the enemy's facing.
    static constexpr float WeaponSpawnDistance = 10.0f;
    static constexpr float AxeRange = 50.0f;
    static constexpr float AxeDamage = 10.0f;
    static constexpr float AxeConeCosine = 0.8f;

    explicit EnemyManager(grm::World& world) : world(world) {}
    // Deletes the manager's timers.
    ~EnemyManager();
    EnemyManager(const EnemyManager&) = delete;
    EnemyManager& operator=(const EnemyManager&) = delete;

    // Takes over the level's enemies (handles of Enemies entities) and the
    // player they hunt, sets each up by its spawn name (other names are left
    // alone), builds the groups and starts regrouping every 10 s. Once.
    void Init(uint32_t seed, std::vector<grm::Handle> enemyHandles, grm::Handle playerHandle);
    // The level's reinforcement rules; when enabled, tries a spawn every
    // second. Called again, it replaces the earlier rules and timer.
    void ConfigureSpawning(bool enabled, float distance, float chance, int32_t maximum, float spread);

    // Sorts the enemies into groups (timer).
    void RebuildGroups();
    // Below the maximum, by chance: one reinforcement behind the player (timer).
    void SpawnReinforcement();

    // Called by an enemy's destructor.
    void RemoveEnemy(grm::Handle enemy, int32_t groupId);
    void ReinforcementGone() { --reinforcementCount; }

    // The group forces for the enemy self of group groupId (world units per
    // 100 ms); zero without a group or in a group of one.
    glm::vec2 Separation(int32_t groupId, grm::Handle self) const;
    glm::vec2 Alignment(int32_t groupId, grm::Handle self) const;
    glm::vec2 Cohesion(int32_t groupId, grm::Handle self) const;
    // All three from one walk over the group (each the same as alone).
    struct GroupForces {
        glm::vec2 separation{0.0f};
        glm::vec2 alignment{0.0f};
        glm::vec2 cohesion{0.0f};
    };
    GroupForces Forces(int32_t groupId, grm::Handle self) const;
    // The same for an enemy at hand (its own update), without looking it up.
    GroupForces Forces(int32_t groupId, const Enemies& self) const;

    // Enemies update in the order of the manager's list (the level's order,
    // then reinforcements), which is the world's order: the update of the
    // enemy at slot starts loading, in stages a few enemies apart, what the
    // updates of the next ones will read first (the object, its machine, the
    // machine's current state), each stage reading only what the one before
    // loaded. Only a hint: it changes no result. An enemy's slot is set when
    // it joins and at every regrouping (a removal leaves the later ones a
    // place too far on until then).
    void PrefetchAhead(uint32_t slot) const;

    const std::vector<grm::Handle>& GetEnemies() const { return enemies; }
    const std::vector<std::vector<grm::Handle>>& GetGroups() const { return groups; }
    int32_t GetReinforcementCount() const { return reinforcementCount; }
    int32_t GetMaxReinforcements() const { return maxReinforcements; }
    bool IsSpawningEnabled() const { return spawningEnabled; }
    uint32_t GetRandomState() const { return randomState; }
    grm::Handle GetPlayer() const { return player; }

private:
    // Gives an enemy of the kind its ranges, states, weapon and model.
    void SetUp(Enemies& enemy, EnemyKind kind);
    grm::Handle CreateWeapon(EnemyWeapon kind, const Enemies& owner);
    Enemies* FindEnemy(grm::Handle handle) const;
    // The entry of groupEnemies for a member.
    const Enemies* Registered(const Enemies& enemy) const;
    Enemies* Registered(Enemies& enemy) const;
    // Calls visit(mate) for every other live member of the group; returns
    // how many there were. None when the group has at most one member.
    template <class Visit>
    int VisitMates(int32_t groupId, grm::Handle self, Visit&& visit) const;

    grm::World& world;
    int32_t nextGroupId = 0;
    int32_t maxReinforcements = DefaultMaxReinforcements;
    int32_t reinforcementCount = 0;
    std::vector<grm::Handle> enemies; // level enemies first
    // Beside enemies: the member when it unregisters from this manager when
    // destroyed (as for groupEnemies), else nullptr.
    std::vector<Enemies*> updateOrder;
    std::vector<std::vector<grm::Handle>> groups;
    // Beside each group's handles: the member itself when it unregisters
    // from this manager when destroyed (so the pointer lives as long as the
    // entry), else nullptr and the member is looked up by its handle.
    std::vector<std::vector<const Enemies*>> groupEnemies;
    grm::Handle player;
    uint32_t randomState = 0;
    float spawnDistance = DefaultSpawnDistance;
    float spawnChance = DefaultSpawnChance;
    float spreadAngle = DefaultSpreadAngle;
    bool spawningEnabled = false;
    grm::Handle spawnTimer;
    grm::Handle regroupTimer;
};
