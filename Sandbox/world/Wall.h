#pragma once
// Wall: one horizontal run of wall cells, a static box that blocks movement,
// stops bullets and hides characters from explosions and melee hits.
// Created by GameWorld's level loader ("Wall", blocking, type 8, one cell
// high, the run's width in world units). It never moves and does nothing per
// frame; the wall model is stretched along the run.
#include "World/Entity.h"

class Wall : public grm::Entity {
public:
    static constexpr const char* ModelPath = "./resources/models/DungeonKit/wall.gltf.glb";
    // The model is a quarter of a run's width long per unit: scale (0.25 x width, height, 16).
    static constexpr float ModelWidthFactor = 0.25f;

    void Initialize(grm::SpawnInfo info, const grm::Handle& handle) override;
};
