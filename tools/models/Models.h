#pragma once
// The game's models, one builder per file the game loads. Units are glTF
// metres-as-units with y up and the front facing +z; the game scales
// characters by 16, held weapons and pick-ups by 32, bullets by 16, walls by
// (0.25 x run width, 16, run height) and the artifact and potion to their
// box, so the sizes below are chosen for those scales.
#include "Gltf.h"

#include <string>
#include <vector>

namespace gen {

struct ModelFile {
    std::string path;   // relative to the resources folder
    GltfDocument doc;
    bool binary = true; // .glb, else .gltf with side files
};

GltfDocument BuildMage();
GltfDocument BuildKnight();
GltfDocument BuildBarbarian();

GltfDocument BuildStaff(int rarity); // 0 common, 1 uncommon, 2 rare
GltfDocument BuildAxe();
GltfDocument BuildSpellBook();
GltfDocument BuildArrows();
GltfDocument BuildPotion();
GltfDocument BuildArtifact();
GltfDocument BuildWall();
GltfDocument BuildGem(glm::vec3 colour, const std::string& name);

// Every model of the game with its path under the resources folder.
std::vector<ModelFile> AllModels();

// A document holding one mesh under one named node.
GltfDocument SingleMesh(const std::string& name, std::vector<GltfMaterial> materials, std::vector<MeshPrimitive> primitives);

} // namespace gen
