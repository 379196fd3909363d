#pragma once
// RiflePickUp: gives the rifle: single shots with short-lived bullets (1000 ms). Placed by the level ("RiflePickUp").
#include "pickups/WeaponPickUp.h"

class RiflePickUp : public WeaponPickUp {
public:
    static constexpr WeaponOffer Offer{"models/DungeonKit/staff_common.gltf.glb", RifleStats, "models/DungeonKit/staff_common.gltf.glb", QuarterTurn};

    RiflePickUp() : WeaponPickUp(Offer) {}
};
