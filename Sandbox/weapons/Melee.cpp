#include "weapons/Melee.h"

#include "Core/Maths.h"
#include "Core/Services.h"
#include "EntityTypes.h"
#include "World/World.h"
#include "characters/Characters.h"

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
        if (glm::dot(dir, holder->GetFacing()) > coneCosine) {
            const grm::Ray2D ray{holder->GetPosition() + holder->GetSize() * 0.5f, dir};
            float t = 0.0f;
            const grm::Handle hit = world->GetPhysicsWorld().Raycast(ray, range, t);
            const grm::Entity* blocker = hit.uid != 0 ? world->GetEntity(hit) : nullptr;
            if (!blocker || blocker->GetType() != EntityType_Wall) target.ChangeHealth(-damage);
        }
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
        // Unlimited ray: the whole level is the longest distance it can go.
        float t = 0.0f;
        const float unlimited = physics.GetWidth() + physics.GetHeight();
        const grm::Handle hit = physics.Raycast(grm::Ray2D{GetPosition() + SweepRayStart * dir, dir}, unlimited, t);
        const grm::Entity* blocker = hit.uid != 0 ? world->GetEntity(hit) : nullptr;
        if (!blocker || blocker->GetType() != EntityType_Wall) character->ChangeHealth(-damage);
        struck.push_back(handle);
    }
    cooldown = attackInterval;
    return true;
}
