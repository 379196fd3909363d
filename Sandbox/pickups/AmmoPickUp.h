#pragma once
// AmmoPickUp: adds a tenth of the held weapon's maximum reserve to its
// reserve. Dropped by dying enemies ("AmmoPickUp", 16 x 16). A player
// without a ranged weapon of its own leaves it lying.
#include "pickups/PickUp.h"

class AmmoPickUp : public PickUp {
public:
    static constexpr float AmmoFraction = 0.1f; // of the weapon's maximum reserve
    static constexpr const char* ModelPath = "models/DungeonKit/arrow.gltf.glb";

    void Initialize(grm::SpawnInfo info, const grm::Handle& handle) override;
    // Used up also when the reserve is already full.
    bool Apply(Characters& player) override;

private:
    float ammoFraction = AmmoFraction;
};
