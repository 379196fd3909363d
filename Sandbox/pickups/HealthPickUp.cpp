/*
 * Health pick-up: heals the touching player by healAmount and is always used up.
 */
#include "pickups/HealthPickUp.h"

#include "characters/Characters.h"

HealthPickUp::HealthPickUp() { SetModel(ModelPath); }

bool HealthPickUp::Apply(Characters& player) {
    player.ChangeHealth(healAmount);
    return true;
}
