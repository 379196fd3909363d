#pragma once
// Loads glTF models the way the game does (nodes, meshes, base colour factor
// and texture) and places them with the game's transforms: the fixed axis
// change from glTF (y up) to the world (z up) and an entity's model matrix.
#include "Raster.h"

#include <glm/glm.hpp>

#include <map>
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

// The game's clear colour (an HDR value) and its floor colour.
inline const glm::vec3 kClearColour(0.18039216f, 0.54509807f, 0.34117648f);
inline const glm::vec3 kFloorColour(0.2f, 0.3f, 0.5f);

// The lit levels' key and fill lights.
std::vector<DirectionalLight> GameLights();
// The game's floor: the top face of a slab at z = -8.5, a square of half
// size `half` (world units) around `centre`, in tiles so no triangle gets
// huge on screen.
void Floor(glm::vec2 centre, float half, std::vector<Triangle>& out, glm::vec3 colour = kFloorColour);
// A flat disc on the floor (radius in world units), to mark an entity.
void Marker(glm::vec2 centre, float radius, glm::vec3 colour, std::vector<Triangle>& out);

// Models loaded once each, by path relative to a resources folder.
class ModelCache {
public:
    explicit ModelCache(std::string root) : m_root(std::move(root)) {}
    // The model; throws std::runtime_error when it cannot be loaded.
    const ModelTriangles& Get(const std::string& relative);

private:
    std::string m_root;
    std::map<std::string, std::unique_ptr<ModelTriangles>> m_cache;
};

} // namespace preview
