/*
 * Gives characters health, death and a held weapon entity. ChangeHealth leads to Die, which
 * deletes the weapon before the character, and EquipWeapon and SetLight keep the weapon's owner
 * and light matching the character.
 */
#include "characters/Characters.h"

#include "Core/Services.h"
#include "Core/StateHash.h"
#include "World/World.h"
#include "weapons/Weapons.h"

#include <algorithm>

void Characters::Die() {
    grm::World* world = grm::GetWorld();
    if (!world) return;
    if (weapon.uid != 0) {
        world->DeleteEntity(weapon);
        // Cleared so the handle no longer names the deleted weapon.
        weapon = grm::NullHandle;
    }
    world->DeleteEntity(GetHandle());
}

void Characters::ChangeHealth(float delta) {
    // The dead stay dead: a second hit in the frame of death (or healing
    // before the deletion takes effect) changes nothing.
    if (IsDead()) return;
    // Only healing is capped; damage has no floor, e.g. 10 health minus 25 gives -15, which still
    // counts as dead.
    health = std::min(health + delta, maxHealth);
    if (health <= 0.0f) Die();
}

void Characters::EquipWeapon(grm::Handle newWeapon) {
    grm::World* world = grm::GetWorld();
    if (!world) return;
    if (weapon.uid != 0) world->DeleteEntity(weapon);
    weapon = newWeapon;
    // A handle that names no Weapons still becomes the held weapon, but gets no owner or
    // placement.
    auto* held = dynamic_cast<Weapons*>(world->GetEntity(weapon));
    if (!held) return;
    held->SetOwner(GetHandle(), hasLight);
    held->FollowOwner();
}

void Characters::SetLight(bool on) {
    hasLight = on;
    if (weapon.uid == 0) return;
    grm::World* world = grm::GetWorld();
    if (auto* held = world ? dynamic_cast<Weapons*>(world->GetEntity(weapon)) : nullptr) held->SetLight(on);
}

void Characters::HashState(grm::StateHash& hash) const {
    Entity::HashState(hash);
    hash.Add(health);
}
