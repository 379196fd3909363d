#pragma once
// ShotgunPickUp: gives the shotgun: three bullets in a spread. Placed by the level ("ShotgunPickUp").
#include "pickups/WeaponPickUp.h"

class ShotgunPickUp : public WeaponPickUp {
public:
    static constexpr WeaponOffer Offer{"models/DungeonKit/staff_uncommon.gltf.glb", ShotgunStats, "models/DungeonKit/staff_uncommon.gltf.glb", QuarterTurn};

    ShotgunPickUp() : WeaponPickUp(Offer) {}
};
