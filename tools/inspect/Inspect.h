#pragma once
// The two reports of grelm-inspect. Each returns the report, or throws
// std::runtime_error with the reason the engine gives for refusing the file.
#include <nlohmann/json.hpp>

#include <string>

namespace inspect {

using Json = nlohmann::ordered_json;

// Worlds, levels, layers, IntGrid value counts and entity instances of a
// level project, as the engine's LDtk reader sees them.
Json InspectLevel(const std::string& path);

// Node tree, meshes, primitives, materials and texture sizes of a glTF
// model, as the engine's glTF loader builds it (on the headless backend).
Json InspectModel(const std::string& path);

// Every entity the game's level loader (GameWorld, on the headless backend)
// spawns for the level, in spawn order, and the messages logged meanwhile.
Json InspectWorld(const std::string& projectPath, const std::string& levelName);

// The float as the shortest decimal that reads back as the same float
// (0.2f prints as 0.2, not 0.20000000298023224).
double Decimal(float value);

} // namespace inspect
