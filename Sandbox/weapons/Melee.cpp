/*
 * Drives the melee weapon: Update runs the cooldown down and keeps the weapon with its owner,
 * while AttackTarget and Attack test range, facing cone and walls before dealing damage and
 * restarting the cooldown.
 */
#include "weapons/Melee.h"

#include "Core/Maths.h"
#include "Core/Services.h"
#include "World/World.h"
#include "characters/Characters.h"
#include "weapons/Reach.h"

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
        // A target exactly on the weapon takes the owner's facing as its direction, so it counts
        // as in front.
        const glm::vec2 dir = grm::NormalizeOr(diff, holder->GetFacing());
        const glm::vec2 centre = holder->GetPosition() + holder->GetSize() * 0.5f;
        if (glm::dot(dir, holder->GetFacing()) > coneCosine && !WallBetween(centre, target.GetPosition()))
            target.ChangeHealth(-damage);
    }
    // The cooldown restarts on a miss too, so a swing at a target out of range still costs
    // attackInterval.
    cooldown = attackInterval;
    return true;
}

bool Melee::Attack() {
    if (cooldown > 0.0f) return false;
    for (Characters* character : CharactersWithin(GetPosition(), range)) {
        Characters* holder = FindOwner();
        if (!holder) return false;
        const glm::vec2 diff = character->GetPosition() - GetPosition();
        const glm::vec2 dir = grm::NormalizeOr(diff, glm::vec2(0.0f));
        // With a unit facing, a character 45 degrees off gives about 0.707, below the default 0.8,
        // and is skipped; one exactly on the weapon normalises to zero and is skipped under the
        // default cone.
        if (glm::dot(dir, grm::NormalizeOr(holder->GetFacing(), glm::vec2(0.0f))) <= coneCosine) continue;
        const bool shielded = glm::length(diff) > SweepRayStart &&
                              WallBetween(GetPosition() + SweepRayStart * dir, character->GetPosition());
        if (!shielded) character->ChangeHealth(-damage);
    }
    cooldown = attackInterval;
    return true;
}
