#pragma once
// WeaponPickUp: a pick-up that hands the player a new ranged weapon,
// replacing the one it holds (and its ammunition). The six weapon pick-ups
// differ only in what they offer (WeaponOffer): the model on the floor, the
// weapon's numbers, model and model angle. Placed by the level loader.
#include "pickups/PickUp.h"
#include "weapons/WeaponStats.h"

struct WeaponOffer {
    const char* displayModel; // the pick-up lying on the floor
    RangedWeaponStats stats;  // the new weapon's numbers
    const char* weaponModel;  // the new weapon in the player's hand
    float modelAngle;         // its extra turn about z, radians
};

class WeaponPickUp : public PickUp {
public:
    explicit WeaponPickUp(const WeaponOffer& offer) : offer(offer) {}

    void Initialize(grm::SpawnInfo info, const grm::Handle& handle) override;
    // Creates the weapon at the player's side and equips it. Always used up.
    bool Apply(Characters& player) override;

    const WeaponOffer& GetOffer() const { return offer; }

private:
    WeaponOffer offer;
};
