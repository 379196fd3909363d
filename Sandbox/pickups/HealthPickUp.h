#pragma once
// HealthPickUp: heals the player by 25, at most to its maximum health.
// Dropped by dying enemies ("HealthPickUp", 16 x 16). Its potion model fills
// its box (box width and depth, 16 high).
#include "pickups/PickUp.h"

class HealthPickUp : public PickUp {
public:
    static constexpr float HealAmount = 25.0f; // hit points
    static constexpr const char* ModelPath = "models/DungeonKit/potionLarge_red.gltf.glb";

    HealthPickUp();
    // Used up also at full health.
    bool Apply(Characters& player) override;

private:
    float healAmount = HealAmount;
};
