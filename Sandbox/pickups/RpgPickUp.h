#pragma once
// RpgPickUp: gives the spell book: explosive bullets. Placed by the level ("RpgPickUp").
#include "pickups/WeaponPickUp.h"

class RpgPickUp : public WeaponPickUp {
public:
    static constexpr WeaponOffer Offer{"models/DungeonKit/spellBook.gltf.glb", RpgStats, "models/DungeonKit/spellBook.gltf.glb", 0.0f};

    RpgPickUp() : WeaponPickUp(Offer) {}
};
