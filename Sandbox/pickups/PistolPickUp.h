#pragma once
// PistolPickUp: gives the pistol: the class defaults of a ranged weapon. Placed by the level ("PistolPickUp").
#include "pickups/WeaponPickUp.h"

class PistolPickUp : public WeaponPickUp {
public:
    static constexpr WeaponOffer Offer{"models/DungeonKit/staff_common.gltf.glb", PistolStats, "models/DungeonKit/staff_common.gltf.glb", QuarterTurn};

    PistolPickUp() : WeaponPickUp(Offer) {}
};
