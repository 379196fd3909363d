/*
 * Gives held weapons their shared behaviour: each update puts the weapon beside its owner and
 * turns it to the owner's facing, and a weapon whose owner can't be found deletes itself. SetOwner
 * and SetHold only store what FollowOwner reads.
 */
#include "weapons/Weapons.h"

#include "Core/Maths.h"
#include "Core/Services.h"
#include "World/World.h"
#include "characters/Characters.h"

namespace {
// Facings shorter than this (squared) keep the last aim direction.
constexpr float MinFacingLengthSq = 0.1f;
} // namespace

void Weapons::Update(float dt) {
    (void)dt;
    FollowOwner();
}

bool Weapons::AttackTarget(Characters& target) {
    (void)target;
    return false;
}

void Weapons::SetOwner(grm::Handle newOwner, bool light) {
    owner = newOwner;
    hasLight = light;
}

void Weapons::SetHold(float newModelScale, glm::vec2 newHoldOffset, float newModelAngle, float newHoldDistance) {
    modelScale = newModelScale;
    holdOffset = newHoldOffset;
    modelAngle = newModelAngle;
    holdDistance = newHoldDistance;
}

Characters* Weapons::FindOwner() const {
    grm::World* world = grm::GetWorld();
    // A uid of 0 counts as no owner.
    if (!world || owner.uid == 0) return nullptr;
    return dynamic_cast<Characters*>(world->GetEntity(owner));
}

void Weapons::FollowOwner() {
    Characters* holder = FindOwner();
    if (!holder) {
        if (grm::World* world = grm::GetWorld()) world->DeleteEntity(GetHandle());
        return;
    }
    const glm::vec2 facing = holder->GetFacing();
    // A (0, 0) facing keeps the last aim, so normalize never divides by zero.
    if (glm::dot(facing, facing) > MinFacingLengthSq) aimDirection = glm::normalize(facing);
    // Uses the raw facing, not the normalized aim: at length 0.5 the weapon stands holdDistance x
    // 0.5 out.
    SetPosition(holder->GetPosition() + holdOffset + holdDistance * facing);
    SetVelocity(holder->GetSpeed() * holder->GetMoveDirection());
    SetTransform(grm::RotationZ(grm::FacingAngle(aimDirection, modelAngle), glm::vec3(modelScale)));
}
