#pragma once
// A level as the game reads it from the level project (walls by cell, entity
// boxes in world units) and placed as the game places it.
#include "Scene.h"

#include <string>
#include <vector>

namespace preview {

struct LevelData {
    int cWid = 0;
    int cHei = 0;
    int grid = 16;
    std::vector<int> walls;      // raw IntGrid values, row by row from the top
    std::vector<int> wallValues; // the layer definition's values; the first is the wall
    struct Entity {
        std::string id;
        glm::vec2 position; // lower-left corner, world units
        glm::vec2 size;
    };
    std::vector<Entity> entities;
};

// Reads `name` from <resources>/MainLevel.ldtk; throws std::runtime_error.
LevelData ReadLevel(const std::string& resources, const std::string& name);

// Walls (one stretched model per run) and entities with their models and
// held weapons, as world-space triangles; with `markers`, a coloured disc
// under each entity. Pick-ups add their point light to `lights`.
void BuildLevel(ModelCache& models, const LevelData& level, bool markers, std::vector<Triangle>& tris,
                std::vector<PointLight>& lights);

} // namespace preview
