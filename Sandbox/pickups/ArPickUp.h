#pragma once
// ArPickUp: gives the assault rifle: single shots every 200 ms. Placed by the level ("ArPickUp").
#include "pickups/WeaponPickUp.h"

class ArPickUp : public WeaponPickUp {
public:
    static constexpr WeaponOffer Offer{"models/DungeonKit/staff_common.gltf.glb", AssaultRifleStats, "models/DungeonKit/staff_common.gltf.glb", QuarterTurn};

    ArPickUp() : WeaponPickUp(Offer) {}
};
