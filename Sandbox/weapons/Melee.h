#pragma once
// Melee: a weapon that hits one character in front of its owner within its
// range (the enemies' axe). Created and configured by the enemy manager
// (SetMeleeStats). Each update it counts down its cooldown and follows its
// owner. AttackTarget hits a given target inside the cone of the owner's
// facing, unless a wall lies between them; Attack sweeps the area around the
// weapon (no character in the game uses it).
//
// Units: range in world units, damage in hit points, times in milliseconds.
#include "weapons/Weapons.h"

class Melee : public Weapons {
public:
    static constexpr float DefaultConeCosine = 0.8f;     // half-angle about 36.9 degrees
    static constexpr float DefaultAttackInterval = 500.0f; // milliseconds
    static constexpr float SweepRayStart = 10.0f;        // world units out from the weapon

    Melee() = default;
    ~Melee() override = default;

    // Cooldown, then FollowOwner.
    void Update(float dt) override;
    // Hits target when it lies within range, inside the cone and not behind
    // a wall; starts the cooldown whether or not it hit. Always true (the
    // caller never falls back to Attack).
    bool AttackTarget(Characters& target) override;
    // Hits every character in range and cone around the weapon.
    bool Attack() override;

    void SetMeleeStats(float newRange, float newDamage, float newConeCosine);

    float GetConeCosine() const { return coneCosine; }
    float GetAttackInterval() const { return attackInterval; }
    float GetCooldown() const { return cooldown; }

private:
    float coneCosine = DefaultConeCosine;
    float attackInterval = DefaultAttackInterval;
    float cooldown = 0.0f;
};
