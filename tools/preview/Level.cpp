/*
 * Turns the level project into triangles and lights for the preview pictures. ReadLevel parses the
 * project JSON and copies one level's wall grid, wall values and entity boxes into a LevelData,
 * flipping rows so world y grows upward. BuildLevel then walks that data: it merges horizontal
 * wall runs into one stretched wall model each, and places each known entity's model, held weapon,
 * optional marker and pick-up light into the caller's lists. The Kinds table maps entity
 * identifiers to model path, scale, marker colour and weapon.
 */
#include "Level.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <stdexcept>

namespace preview {

namespace {
constexpr float kPi = 3.14159265358979f;
} // namespace

LevelData ReadLevel(const std::string& resources, const std::string& name)
{
    std::ifstream file(resources + "/MainLevel.ldtk");
    const nlohmann::json project = nlohmann::json::parse(file);
    // Layer definitions indexed by uid so a layer instance can find its IntGrid values; the
    // pointers stay valid because `project` outlives every use, and `at` throws if an instance
    // names an unknown uid.
    std::map<int, const nlohmann::json*> layerDefs;
    for (const auto& def : project["defs"]["layers"]) {
        layerDefs[def["uid"].get<int>()] = &def;
    }
    // The first level whose identifier matches is returned; if none matches, the loop ends and the
    // throw below is reached.
    for (const auto& level : project["levels"]) {
        if (level["identifier"] != name) continue;
        LevelData data;
        for (const auto& layer : level["layerInstances"]) {
            const int cHei = layer["__cHei"];
            const int g = layer["__gridSize"];
            if (layer["__identifier"] == "Walls") {
                data.cWid = layer["__cWid"];
                data.cHei = cHei;
                data.grid = g;
                data.walls = layer["intGridCsv"].get<std::vector<int>>();
                for (const auto& v : (*layerDefs.at(layer["layerDefUid"].get<int>()))["intGridValues"]) {
                    data.wallValues.push_back(v["value"]);
                }
            } else if (layer["__identifier"] == "Entities") {
                for (const auto& e : layer["entityInstances"]) {
                    const float w = e["width"];
                    const float h = e["height"];
                    const float gx = e["__grid"][0];
                    const float gy = e["__grid"][1];
                    // Rows count down from the top in the project but world y grows upward, so the
                    // lower edge is the top of row gy minus the height: with cHei 20, grid 16, row
                    // 3 and height 16, y = 17 × 16 − 16 = 256.
                    data.entities.push_back({e["__identifier"], {gx * g, (cHei - gy) * g - h}, {w, h}});
                }
            }
        }
        return data;
    }
    throw std::runtime_error("level not found: " + name);
}

namespace {

struct Kind {
    const char* model;
    glm::vec3 scale;
    glm::vec3 marker;
    const char* weapon; // held weapon model, or null
    float weaponAngle;
};

const std::map<std::string, Kind>& Kinds()
{
    // Built once, on the first call, and shared after that; a zero scale marks a model to be
    // stretched to its entity box, and a null weapon marks an entity that holds nothing.
    static const std::map<std::string, Kind> kinds = {
        {"Player", {"models/DungeonCharacters/character_mage.gltf", glm::vec3(16), {0.2f, 0.9f, 0.4f}, "models/DungeonKit/staff_common.gltf.glb", 0.0f}},
        {"Enemy", {"models/DungeonCharacters/character_knight.gltf", glm::vec3(16), {0.95f, 0.2f, 0.2f}, "models/DungeonKit/axeDouble_common.gltf.glb", kPi / 2.0f}},
        {"EnemyNoWander", {"models/DungeonCharacters/character_knight.gltf", glm::vec3(16), {0.8f, 0.2f, 0.85f}, "models/DungeonKit/axeDouble_common.gltf.glb", kPi / 2.0f}},
        {"RangedEnemy", {"models/DungeonCharacters/character_barbarian.gltf", glm::vec3(16), {1.0f, 0.55f, 0.1f}, "models/DungeonKit/staff_common.gltf.glb", 0.0f}},
        {"Objective", {"models/DungeonKit/artifact.gltf.glb", glm::vec3(0), {0.2f, 0.9f, 0.95f}, nullptr, 0.0f}},
        {"ArPickUp", {"models/DungeonKit/staff_common.gltf.glb", glm::vec3(32), {1.0f, 0.9f, 0.2f}, nullptr, 0.0f}},
        {"PistolPickUp", {"models/DungeonKit/staff_common.gltf.glb", glm::vec3(32), {1.0f, 0.9f, 0.2f}, nullptr, 0.0f}},
        {"RiflePickUp", {"models/DungeonKit/staff_common.gltf.glb", glm::vec3(32), {1.0f, 0.9f, 0.2f}, nullptr, 0.0f}},
        {"ShotgunPickUp", {"models/DungeonKit/staff_uncommon.gltf.glb", glm::vec3(32), {1.0f, 0.9f, 0.2f}, nullptr, 0.0f}},
        {"SniperPickUp", {"models/DungeonKit/staff_rare.gltf.glb", glm::vec3(32), {1.0f, 0.9f, 0.2f}, nullptr, 0.0f}},
        {"RpgPickUp", {"models/DungeonKit/spellBook.gltf.glb", glm::vec3(32), {1.0f, 0.9f, 0.2f}, nullptr, 0.0f}},
    };
    return kinds;
}

} // namespace

// Walls and entities of a level placed as the game places them. Characters
// face up the screen (their initial facing); weapons are held 16 units ahead.
void BuildLevel(ModelCache& models, const LevelData& level, bool markers, std::vector<Triangle>& tris, std::vector<PointLight>& lights)
{
    const float g = static_cast<float>(level.grid);
    for (int cy = 0; cy < level.cHei; ++cy) {
        for (int cx = 0; cx < level.cWid; ++cx) {
            // A cell is wall only when it is nonzero and equal to the first defined IntGrid value,
            // so other values, or an empty definition list, give no walls.
            auto isWall = [&](int x) {
                const int v = level.walls[static_cast<size_t>(cy * level.cWid + x)];
                return v != 0 && !level.wallValues.empty() && v == level.wallValues.front();
            };
            if (!isWall(cx)) continue;
            int end = cx;
            while (end + 1 < level.cWid && isWall(end + 1)) ++end;
            // Row cy from the top becomes world y (cHei − 1 − cy) × grid, the run's lower edge:
            // row 0 of 20 rows at grid 16 sits at y = 304.
            const glm::vec2 pos(static_cast<float>(cx) * g, static_cast<float>(level.cHei - 1 - cy) * g);
            const glm::vec2 size(static_cast<float>(end - cx + 1) * g, g);
            // Cells 3 to 6 give a 64 × 16 box, and the x scale 0.25 × 64 = 16 stretches the
            // 4-unit-wide wall model across all 64 units.
            Place(models.Get("models/DungeonKit/wall.gltf.glb"), EntityMatrix(pos, size, 0.0f, {0.25f * size.x, size.y, 16.0f}), glm::vec3(1.0f), tris);
            // Jumps past the run; the cell at end + 1 is not wall or lies past the row, so the
            // loop's own increment skipping it loses nothing.
            cx = end + 1;
        }
    }
    for (const LevelData::Entity& e : level.entities) {
        const auto it = Kinds().find(e.id);
        if (it == Kinds().end()) continue;
        const Kind& kind = it->second;
        // Ids absent from Kinds were skipped above; here a zero table scale becomes the box size
        // with depth 16, so the objective fills its own box.
        const glm::vec3 scale = kind.scale == glm::vec3(0) ? glm::vec3(e.size, 16.0f) : kind.scale;
        Place(models.Get(kind.model), EntityMatrix(e.position, e.size, 0.0f, scale), glm::vec3(1.0f), tris);
        const glm::vec2 centre = e.position + e.size * 0.5f;
        if (kind.weapon) {
            // The weapon sits 8 units in from the box's lower-left corner on both axes and 16
            // further up the screen: an entity at (100, 200) holds it at (108, 224). Its empty box
            // leaves it unstretched at the fixed scale 32.
            const glm::vec2 hold = e.position + glm::vec2(8.0f) + glm::vec2(0.0f, 16.0f);
            Place(models.Get(kind.weapon), EntityMatrix(hold, {0, 0}, kind.weaponAngle, glm::vec3(32)), glm::vec3(1.0f), tris);
        }
        if (markers) {
            Marker(centre, 11.0f, kind.marker, tris);
        }
        // Any id containing "PickUp" gets a warm light 8 units above the centre of its box.
        if (e.id.find("PickUp") != std::string::npos) {
            lights.push_back({glm::vec3(centre, 8.0f), {20.0f, 6.0f, 1.6f}});
        }
    }
}

} // namespace preview
