#include "weapons/Melee.h"

#include "Core/Maths.h"
#include "Core/Services.h"
#include "World/World.h"
#include "characters/Characters.h"
#include "weapons/LineOfFire.h"

#include <algorithm>
#include <vector>

void Melee::Update(float dt) {
    cooldown -= dt;
    FollowOwner();
}

void Melee::SetMeleeStats(float newRange, float newDamage, float newConeCosine) {
    range = newRange;
    damage = newDamage;
    coneCosine = newConeCosine;
}

bool Melee::AttackTarget(Characters& target) {
    if (cooldown > 0.0f) return true;
    Characters* holder = FindOwner();
    if (!holder) return true;
    grm::World* world = grm::GetWorld();
    const glm::vec2 diff = target.GetPosition() - GetPosition();
    if (world && glm::dot(diff, diff) < range * range) {
        const glm::vec2 dir = grm::NormalizeOr(diff, holder->GetFacing());
        const glm::vec2 centre = holder->GetPosition() + holder->GetSize() * 0.5f;
        if (glm::dot(dir, holder->GetFacing()) > coneCosine && !WallBetween(centre, target.GetPosition()))
            target.ChangeHealth(-damage);
    }
    cooldown = attackInterval;
    return true;
}

bool Melee::Attack() {
    if (cooldown > 0.0f) return false;
    grm::World* world = grm::GetWorld();
    if (!world) return false;
    grm::PhysicsWorld& physics = world->GetPhysicsWorld();
    // The square of edge 2 x range centred on the weapon.
    const glm::vec2 reach(range);
    const std::vector<grm::Handle> handles = physics.GetHandlesInCells(physics.GetCells(GetPosition() - reach, 2.0f * reach));
    // A box filed in several cells is listed once per cell: hit it once.
    std::vector<grm::Handle> struck;
    for (grm::Handle handle : handles) {
        const grm::PhysicsObject* object = physics.GetPhysicsObject(handle);
        auto* character = object ? dynamic_cast<Characters*>(world->GetEntity(object->GetEntity())) : nullptr;
        if (!character || std::find(struck.begin(), struck.end(), handle) != struck.end()) continue;
        const glm::vec2 diff = character->GetPosition() - GetPosition();
        if (glm::dot(diff, diff) >= range * range) continue;
        Characters* holder = FindOwner();
        if (!holder) return false;
        const glm::vec2 dir = grm::NormalizeOr(diff, glm::vec2(0.0f));
        if (glm::dot(dir, grm::NormalizeOr(holder->GetFacing(), glm::vec2(0.0f))) <= coneCosine) continue;
        if (!WallBetween(GetPosition() + SweepRayStart * dir, character->GetPosition())) character->ChangeHealth(-damage);
        struck.push_back(handle);
    }
    cooldown = attackInterval;
    return true;
}
