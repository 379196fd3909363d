/*
 * Steers an enemy around its target and rolls its orbit and aim from its own XorShift stream.
 */
#include "ai/RangedAttackState.h"

#include "enemies/Enemies.h"

#include "Core/Maths.h"
#include "Core/Random.h"

using grm::XorShift32;

glm::vec2 RangedAttackState::GetForce() const {
    const std::optional<glm::vec2> target = owner.TargetPosition();
    if (!target) return glm::vec2(0.0f);
    const glm::vec2 fromTarget = grm::NormalizeOr(owner.GetPosition() - *target, glm::vec2(0.0f));
    if (fromTarget == glm::vec2(0.0f)) return glm::vec2(0.0f);
    const glm::vec2 around = grm::Rotate2D(fromTarget, orbitDirection * OrbitStep);
    // Example: a weapon range of 100 puts the desired point 66 units from the target, turned 0.1
    // radians along the orbit from the enemy's side.
    const glm::vec2 desired = *target + around * (OrbitDistance * owner.WeaponRange());
    return grm::NormalizeOr(desired - owner.GetPosition(), glm::vec2(0.0f)) * ForceScale;
}

void RangedAttackState::Enter() {
    RollOrbitDirection();
    timer = ResetTime;
    RollAimOffset();
    owner.FaceTargetRotated(aimOffset);
    owner.WeaponFollow();
}

void RangedAttackState::Update(float dt) {
    owner.FaceTargetRotated(aimOffset);
    // The aim error is drawn again only when the weapon reports a shot.
    if (owner.AttackWithWeapon()) RollAimOffset();
    timer -= dt;
    if (timer < 0.0f) {
        RollOrbitDirection();
        timer = ResetTime;
    }
}

void RangedAttackState::RollOrbitDirection() {
    randomState = XorShift32::Next(randomState);
    // Remainders 0 to 19 flip, so about one roll in five reverses the orbit.
    if (FlipChance > randomState % 100) orbitDirection = -orbitDirection;
}

void RangedAttackState::RollAimOffset() {
    randomState = XorShift32::Next(randomState);
    aimOffset = XorShift32::Fraction(randomState) * MaxAimOffset;
}
