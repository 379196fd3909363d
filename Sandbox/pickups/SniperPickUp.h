#pragma once
// SniperPickUp: gives the sniper: piercing bullets. Placed by the level ("SniperPickUp").
#include "pickups/WeaponPickUp.h"

class SniperPickUp : public WeaponPickUp {
public:
    static constexpr WeaponOffer Offer{"models/DungeonKit/staff_rare.gltf.glb", SniperStats, "models/DungeonKit/staff_rare.gltf.glb", 0.0f};

    SniperPickUp() : WeaponPickUp(Offer) {}
};
