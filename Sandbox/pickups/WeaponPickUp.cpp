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
    grm::World* world = grm::GetWorld();
    grm::SpawnInfo info;
    info.position = GetPosition() + player.GetFacing();
    info.size = {0.0f, 0.0f};
    info.name = "RangedWeapons";
    info.blocksCollision = false;
    info.type = EntityType_PlayerWeapon;
    const grm::Handle handle = world->CreateEntity<RangedWeapons>(info, grm::SpawnRule_Always);
    auto* weapon = static_cast<RangedWeapons*>(world->GetEntity(handle));
    weapon->Configure(offer.stats);
    weapon->SetModel(offer.weaponModel);
    weapon->SetHold(HeldModelScale, glm::vec2(HeldOffset), offer.modelAngle, HeldDistance);
    player.EquipWeapon(handle);
    return true;
}
