#pragma once
// The game's entity type numbers (the engine only carries them). Contacts and
// area effects tell entities apart by these.
#include <cstdint>

enum EntityType : int32_t {
    EntityType_Blank = 0,        // placeholder in a freed world slot
    EntityType_Bullet = 1,       // every bullet, and an enemy's weapon
    EntityType_PlayerWeapon = 2, // the weapon the player holds
    EntityType_Player = 4,
    EntityType_Enemy = 5,
    EntityType_PickUp = 6,
    EntityType_Objective = 7,
    EntityType_Wall = 8,
};

// Players and enemies: everything that has health.
inline bool IsCharacterType(int32_t type) { return type == EntityType_Player || type == EntityType_Enemy; }
