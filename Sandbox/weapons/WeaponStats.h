#pragma once
// The numbers of every ranged weapon in the game, one row per source, in the
// order RangedWeapons::Configure takes them. Units: distances in world units,
// times in milliseconds, speeds in world units per 100 ms, damage in hit
// points. A bullet travels speed x lifetime x 0.01 world units.

// How a ranged weapon fires.
enum class FiringKind : int {
    Single = 0,    // one bullet
    Spread = 1,    // three bullets: straight, +30 and -30 degrees
    Piercing = 2,  // passes through characters, stopped by walls
    Explosive = 3, // explodes where a hit destroys it
};

struct RangedWeaponStats {
    float range;          // preferred fighting distance
    float fireInterval;   // between shots
    int reserve;          // also the upper limit for ammunition pick-ups
    int magazineSize;     // cartridges a reload fills the magazine to
    float reloadTime;
    float bulletSpeed;
    float bulletDamage;   // also the peak damage of an explosion
    float bulletLifetime;
    FiringKind kind;
    float explosionRadius;
};

// The class defaults: the player's starting staff and the pistol pick-up.
inline constexpr RangedWeaponStats PistolStats{10000, 500, 120, 30, 1000, 20, 50, 10000, FiringKind::Single, 0};
inline constexpr RangedWeaponStats AssaultRifleStats{200, 200, 120, 20, 500, 20, 25, 10000, FiringKind::Single, 0};
inline constexpr RangedWeaponStats RifleStats{200, 500, 120, 20, 500, 20, 25, 1000, FiringKind::Single, 0};
inline constexpr RangedWeaponStats ShotgunStats{200, 300, 50, 6, 1000, 15, 25, 100000, FiringKind::Spread, 0};
inline constexpr RangedWeaponStats SniperStats{200, 500, 25, 4, 3000, 40, 100, 100000, FiringKind::Piercing, 0};
inline constexpr RangedWeaponStats RpgStats{200, 1000, 20, 2, 3000, 10, 200, 100000, FiringKind::Explosive, 100};
// The ranged enemy's staff.
inline constexpr RangedWeaponStats EnemyStaffStats{150, 750, 1000, 10, 1000, 20, 20, 1000, FiringKind::Single, 0};

// How every held weapon in the game sits in its owner's hand (SetHold).
inline constexpr float HeldModelScale = 32.0f;
inline constexpr float HeldOffset = 8.0f;        // world units on both axes
inline constexpr float HeldDistance = 16.0f;     // world units
inline constexpr float QuarterTurn = 1.5707964f; // model angle of staffs held across, radians
