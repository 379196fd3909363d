/*
 * Weapon pick-up: shows the offer's floor model and, on the player's touch, spawns a held ranged
 * weapon set up from the offer and equips the player with it.
 */
#include "pickups/WeaponPickUp.h"

#include "Core/Services.h"
#include "EntityTypes.h"
#include "World/World.h"
#include "characters/Characters.h"
#include "weapons/RangedWeapons.h"

void WeaponPickUp::Initialize(grm::SpawnInfo info, const grm::Handle& handle) {
    PickUp::Initialize(std::move(info), handle);
    ShowDisplayModel(offer.displayModel);
}

bool WeaponPickUp::Apply(Characters& player) {
    grm::Handle handle;
    RangedWeapons* weapon = RangedWeapons::SpawnHeld(GetPosition() + player.GetFacing(), handle);
    // Without a spawned weapon the pick-up stays on the floor.
    if (!weapon) return false;
    weapon->Configure(offer.stats);
    weapon->SetModel(offer.weaponModel);
    weapon->SetHold(HeldModelScale, glm::vec2(HeldOffset), offer.modelAngle, HeldDistance);
    player.EquipWeapon(handle);
    return true;
}
