#pragma once
// Weapons: the base of every weapon, an entity of its own that a character
// holds. Created by the player (its starting staff), a weapon pick-up or the
// enemy manager, then handed to a character with EquipWeapon. Each update it
// follows its owner: it stands holdDistance along the owner's facing (plus
// holdOffset), moves with the owner's velocity and points where the owner
// faces. A weapon whose owner is gone deletes itself.
//
// Units: world units; angles in radians; damage in hit points.
#include "World/Entity.h"

#include "Containers/Handle.h"

#include <glm/glm.hpp>

#include <string>

class Characters;

class Weapons : public grm::Entity {
public:
    static constexpr float DefaultModelScale = 16.0f;
    static constexpr float DefaultHoldDistance = 16.0f; // world units

    ~Weapons() override = default;

    // FollowOwner; derived weapons run their timers first.
    void Update(float dt) override;

    // Attacks the given character directly (melee); false when this weapon
    // cannot, and the caller then uses Attack.
    virtual bool AttackTarget(Characters& target);
    // Attacks in the facing direction; true when an attack took place.
    virtual bool Attack() = 0;
    virtual void SecondaryAttack() {}
    virtual void Reload() {}
    // The display lines about ammunition; empty for weapons without any.
    virtual std::string GetMagazineText() const { return {}; }
    virtual std::string GetReserveText() const { return {}; }

    // Called when a character takes the weapon: its owner and whether the
    // weapon casts a light.
    void SetOwner(grm::Handle newOwner, bool light);
    void SetLight(bool light) { hasLight = light; }
    // How the weapon is held: model scale, offset from the owner's position
    // (world units), extra model turn about z (radians) and distance along
    // the owner's facing (world units).
    void SetHold(float newModelScale, glm::vec2 newHoldOffset, float newModelAngle, float newHoldDistance);
    // Stands at the owner's side, moves with it and turns to its facing;
    // deletes the weapon when the owner is gone.
    void FollowOwner();

    grm::Handle GetOwner() const { return owner; }
    bool HasLight() const { return hasLight; }
    // Unit vector the weapon points along.
    glm::vec2 GetAimDirection() const { return aimDirection; }
    // Melee: the longest reach of a hit; ranged: the preferred fighting distance.
    float GetRange() const { return range; }
    float GetDamage() const { return damage; }
    float GetModelAngle() const { return modelAngle; }
    float GetModelScale() const { return modelScale; }
    float GetHoldDistance() const { return holdDistance; }
    glm::vec2 GetHoldOffset() const { return holdOffset; }

protected:
    // The owner as a character, or nullptr when it no longer exists.
    Characters* FindOwner() const;

    bool hasLight = false;
    grm::Handle owner;
    float modelAngle = 0.0f;
    float modelScale = DefaultModelScale;
    float holdDistance = DefaultHoldDistance;
    glm::vec2 holdOffset{0.0f};
    float damage = 0.0f;
    glm::vec2 aimDirection{0.0f};
    float range = 0.0f;
};
