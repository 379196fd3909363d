/*
 * Of records the player's health and, when its weapon handle resolves to a RangedWeapons in the
 * current world, every value needed to rebuild that weapon. GiveTo replays them on a new player
 * and spawns a fresh held weapon one facing step ahead of it.
 */
#include "world/PlayerCarry.h"

#include "Core/Services.h"
#include "EntityTypes.h"
#include "World/World.h"
#include "characters/Player.h"
#include "weapons/RangedWeapons.h"

PlayerCarry PlayerCarry::Of(const Player& player) {
    PlayerCarry carry;
    carry.health = player.GetHealth();
    const grm::World* world = grm::GetWorld();
    const auto* held = world ? dynamic_cast<const RangedWeapons*>(world->FindEntity(player.GetWeapon())) : nullptr;
    if (held) {
        carry.weapon = Weapon{held->GetStats(),         held->GetModel(),         held->GetModelScale(),
                              held->GetModelAngle(),    held->GetHoldOffset(),    held->GetHoldDistance(),
                              held->GetMagazine(),      held->GetReserve()};
    }
    return carry;
}

void PlayerCarry::GiveTo(Player& player) const {
    // Applied as a difference, e.g. carried 40 against a new player's 100 gives ChangeHealth(-60);
    // a carry of zero or less leaves health as it is.
    if (health > 0.0f) player.ChangeHealth(health - player.GetHealth());
    if (!weapon) return;
    grm::Handle handle;
    RangedWeapons* held = RangedWeapons::SpawnHeld(player.GetPosition() + player.GetFacing(), handle);
    // If the spawn fails, the player keeps the weapon it already has.
    if (!held) return;
    held->Configure(weapon->stats);
    held->UseModel(weapon->model);
    held->SetHold(weapon->modelScale, weapon->holdOffset, weapon->modelAngle, weapon->holdDistance);
    held->SetAmmunition(weapon->magazine, weapon->reserve);
    player.EquipWeapon(handle);
}
