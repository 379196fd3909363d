#pragma once
// Characters: the base of everything that walks, holds a weapon and can die
// (the player and the enemies). Created by the level loader or the enemy
// manager as a Player or an Enemies; it carries health, speed, facing and the
// handle of its weapon, an entity of its own that follows it (Weapons).
//
// Units: health in hit points; speed in world units per 100 ms (the physics
// step integrates the velocity speed x moveDirection); facing is a unit vector.
#include "World/Entity.h"

#include <glm/glm.hpp>

class Characters : public grm::Entity {
public:
    // Default health and upper limit of health.
    static constexpr float DefaultHealth = 100.0f;

    ~Characters() override = default;

    // Deletes the held weapon and the character itself (at the end of the
    // world's update). Runs once per character: ChangeHealth calls it when
    // health first reaches 0. Derived classes add their own handling first.
    virtual void Die();

    // Adds delta to health (negative for damage), at most up to maxHealth;
    // health reaching 0 or below calls Die. A character that is already dead
    // ignores every further change, so a second hit in the same frame does
    // not die twice.
    void ChangeHealth(float delta);
    // Replaces the held weapon (the old one and its ammunition are deleted),
    // hands it this character as owner and places it at the character's side
    // at once.
    void EquipWeapon(grm::Handle newWeapon);
    // The character (and its weapon) carry a light in dark levels.
    void SetLight(bool on);
    // The entity's state plus health, for the run's per-frame state hash.
    void HashState(grm::StateHash& hash) const override;

    float GetHealth() const { return health; }
    float GetMaxHealth() const { return maxHealth; }
    bool IsDead() const { return health <= 0.0f; }
    // World units per 100 ms.
    float GetSpeed() const { return speed; }
    // The held weapon entity, or the null handle.
    grm::Handle GetWeapon() const { return weapon; }
    // Unit vector the character looks and aims along.
    glm::vec2 GetFacing() const { return facing; }
    // Direction of the last movement command (enemies keep their steering
    // velocity here, in world units per 100 ms).
    glm::vec2 GetMoveDirection() const { return moveDirection; }
    bool HasLight() const { return hasLight; }

protected:
    bool hasLight = false;
    float health = DefaultHealth;
    float maxHealth = DefaultHealth;
    float speed = 0.0f;
    grm::Handle weapon;
    glm::vec2 facing{1.0f, 0.0f};
    glm::vec2 moveDirection{0.0f};
};
