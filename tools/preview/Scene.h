#pragma once
// Loads glTF models the way the game does (nodes, meshes, base colour factor
// and texture) and places them with the game's transforms: the fixed axis
// change from glTF (y up) to the world (z up) and an entity's model matrix.
#include "Raster.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace preview {

struct ModelTriangles {
    std::vector<Triangle> triangles; // in glTF model space, node transforms applied
    std::vector<std::unique_ptr<Texture>> textures;
    glm::vec3 min{1e30f};
    glm::vec3 max{-1e30f};
};

// Loads a .gltf or .glb file; throws std::runtime_error on failure.
std::unique_ptr<ModelTriangles> LoadModel(const std::string& path);

// World-space triangles of `model` under the entity matrix, tinted.
void Place(const ModelTriangles& model, const glm::mat4& entity, glm::vec3 tint, std::vector<Triangle>& out);

// The game's axis change: glTF (x, y, z) -> world (-x, z, y).
glm::mat4 GltfToWorld();

// Entity matrix for a box at `position` (lower-left) with `size`: translation
// to the box centre times rotation about z by `angle` times `scale`.
glm::mat4 EntityMatrix(glm::vec2 position, glm::vec2 size, float angle, glm::vec3 scale);

} // namespace preview
