/*
 * Melee fighting for an enemy: an approach force, strikes and facing.
 */
#include "ai/AttackState.h"

#include "enemies/Enemies.h"

glm::vec2 AttackState::GetForce() const {
    // Comparing squared distances avoids a square root.
    if (owner.DistanceSqToTarget() > MinDistance * MinDistance) return owner.DirectionToTarget() * ForceScale;
    return glm::vec2(0.0f);
}

void AttackState::Enter() { owner.SetVelocity2D(owner.GetFacing()); }

void AttackState::Update(float) {
    owner.AttackWithWeapon();
    owner.FaceTarget();
}
