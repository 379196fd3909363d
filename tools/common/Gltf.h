#pragma once
// Writes glTF 2.0 files in the shape the engine's loader reads: triangle
// lists with 16-bit indices, POSITION + NORMAL + TEXCOORD_0 on every
// primitive (each attribute tightly packed in its own buffer view),
// metallic-roughness materials with a base colour factor and optionally a
// base colour texture. Either a binary .glb with the images embedded, or
// JSON .gltf with a .bin and PNG files next to it.
#include "Mesh.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

struct GltfMaterial {
    std::string name;
    glm::vec4 baseColor{1.0f};
    int texture = -1; // index into GltfDocument::images, or -1
    float metallic = 0.0f;
    float roughness = 0.8f;
};

struct GltfImage {
    std::string name;              // file stem for .gltf output ("<name>.png")
    std::vector<uint8_t> png;      // encoded PNG
};

struct GltfMesh {
    std::string name;
    std::vector<MeshPrimitive> primitives; // MeshPrimitive::material indexes materials
};

struct GltfNode {
    std::string name;
    int mesh = -1;
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    std::vector<int> children;
};

struct GltfDocument {
    std::vector<GltfMaterial> materials;
    std::vector<GltfImage> images;
    std::vector<GltfMesh> meshes;
    std::vector<GltfNode> nodes;
    std::vector<int> sceneRoots;
};

// Writes a binary glTF file (images embedded as buffer views).
void WriteGlb(const GltfDocument& doc, const std::string& path);
// Writes `<dir>/<stem>.gltf`, `<dir>/<stem>.bin` and one `<dir>/<image>.png` per image.
void WriteGltf(const GltfDocument& doc, const std::string& dir, const std::string& stem);

} // namespace gen
