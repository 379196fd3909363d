#pragma once
// PlayerCarry: what the player keeps when its level is rebuilt from a saved
// level project (--watch): its health and its weapon with the weapon's
// numbers, look and ammunition. Taken from the running level's player, given
// to the new level's player as it is loaded.
#include "weapons/WeaponStats.h"

#include <glm/glm.hpp>

#include <optional>

namespace grm {
struct Model;
}
class Player;

struct PlayerCarry {
    struct Weapon {
        RangedWeaponStats stats;
        const grm::Model* model = nullptr; // owned by the resource manager, which outlives the worlds
        float modelScale = 0.0f;
        float modelAngle = 0.0f;
        glm::vec2 holdOffset{0.0f};
        float holdDistance = 0.0f;
        int magazine = 0;
        int reserve = 0;
    };
    float health = 0.0f;
    std::optional<Weapon> weapon; // none: the new player keeps its starting staff

    // The player's state (its weapon is looked up in the current world).
    static PlayerCarry Of(const Player& player);
    // Sets the new player's health and gives it the same weapon (in the current world).
    void GiveTo(Player& player) const;
};
