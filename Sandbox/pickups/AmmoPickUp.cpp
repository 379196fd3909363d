/*
 * Ammunition pick-up: shows its model at display scale and, on the player's touch, adds a share of
 * the held weapon's maximum reserve.
 */
#include "pickups/AmmoPickUp.h"

#include "Core/Services.h"
#include "EntityTypes.h"
#include "World/World.h"
#include "characters/Characters.h"
#include "weapons/RangedWeapons.h"

void AmmoPickUp::Initialize(grm::SpawnInfo info, const grm::Handle& handle) {
    PickUp::Initialize(std::move(info), handle);
    ShowDisplayModel(ModelPath);
}

bool AmmoPickUp::Apply(Characters& player) {
    const grm::Handle held = player.GetWeapon();
    // A zero uid means no weapon is held; false leaves the pick-up lying.
    if (held.uid == 0) return false;
    grm::Entity* entity = grm::GetWorld()->GetEntity(held);
    auto* weapon = dynamic_cast<RangedWeapons*>(entity);
    if (!weapon || weapon->GetType() != EntityType_PlayerWeapon) return false;
    weapon->AddAmmo(ammoFraction);
    return true;
}
