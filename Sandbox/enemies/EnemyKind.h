#pragma once
// The four kinds of enemy, told apart by their spawn name, and what each gets
// when the enemy manager sets it up: its state set, weapon, model and ranges
// (world units). Level enemies come from the level file; reinforcements are
// spawned by the manager behind the player.
#include <iterator>
#include <optional>
#include <string_view>

enum class EnemyKind {
    Knight,        // "Enemy": wanders, chases, strikes with an axe
    Barbarian,     // "RangedEnemy": wanders, chases, circles and shoots with a staff
    Guard,         // "EnemyNoWander": waits, chases, strikes with an axe
    Reinforcement, // "SpawnedEnemy": chases, strikes, gives up when the player is far away
};

enum class EnemyWeapon { Axe, Staff };

struct EnemyKindInfo {
    const char* spawnName;
    EnemyWeapon weapon;
    const char* model;
    float sightRange;  // how far it sees its target
    float groupRadius; // neighbourhood radius for grouping
    float activeRange; // beyond this distance to its target it does nothing
};

inline constexpr const char* KnightModel = "models/DungeonCharacters/character_knight.gltf";
inline constexpr const char* BarbarianModel = "models/DungeonCharacters/character_barbarian.gltf";

inline constexpr EnemyKindInfo EnemyKinds[] = {
    {"Enemy", EnemyWeapon::Axe, KnightModel, 200.0f, 50.0f, 300.0f},
    {"RangedEnemy", EnemyWeapon::Staff, BarbarianModel, 200.0f, 50.0f, 300.0f},
    {"EnemyNoWander", EnemyWeapon::Axe, KnightModel, 200.0f, 50.0f, 300.0f},
    {"SpawnedEnemy", EnemyWeapon::Axe, KnightModel, 400.0f, 10.0f, 1000.0f},
};

inline const EnemyKindInfo& InfoOf(EnemyKind kind) { return EnemyKinds[static_cast<int>(kind)]; }

// The kind a spawn name stands for; none for any other name.
inline std::optional<EnemyKind> EnemyKindByName(std::string_view name) {
    for (size_t i = 0; i < std::size(EnemyKinds); ++i)
        if (name == EnemyKinds[i].spawnName) return static_cast<EnemyKind>(i);
    return std::nullopt;
}
