// grelm-preview: offline pictures of the game's content, drawn with the
// game's transforms, camera and light formula by a software rasteriser.
//
//   grelm-preview sheet <resources> <out.png>
//       every model at its in-game scale, seen from the game's camera angle
//   grelm-preview level <resources> <level> <out.png>
//       a level from straight above: walls, entities and coloured markers
//   grelm-preview view <resources> <level> <out.png>
//       the game's own camera (pitch 10, distance 300, fov 60) at the player
//   grelm-preview model <file> <scale> <out.png>
//       one model from above, the front, the side and three-quarters
//
// <resources> is a folder holding MainLevel.ldtk and models/ (the build's
// game/resources). Not run by the build; used to check and document content.
#include "Raster.h"
#include "Scene.h"

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

using namespace preview;

namespace {

constexpr float kPi = 3.14159265358979f;
const glm::vec3 kClear(0.18039216f, 0.54509807f, 0.34117648f);
const glm::vec3 kFloorColour(0.2f, 0.3f, 0.5f);

std::vector<DirectionalLight> GameLights()
{
    return {{glm::normalize(glm::vec3(0.25f, 0.5f, 1.0f)), {1.15f, 0.9f, 0.75f}},
            {glm::normalize(glm::vec3(-0.25f, -0.5f, -1.0f)), {0.05f, 0.07f, 0.153f}}};
}

// The game's floor: the top face of a slab at z = -8.5, in tiles so no
// triangle gets huge on screen.
void Floor(glm::vec2 centre, float half, std::vector<Triangle>& out, glm::vec3 colour = kFloorColour)
{
    const float z = -8.5f;
    const int tiles = 32;
    const float step = 2.0f * half / tiles;
    for (int j = 0; j < tiles; ++j) {
        for (int i = 0; i < tiles; ++i) {
            const float x0 = centre.x - half + step * static_cast<float>(i);
            const float y0 = centre.y - half + step * static_cast<float>(j);
            const glm::vec3 a(x0, y0, z);
            const glm::vec3 b(x0 + step, y0, z);
            const glm::vec3 c(x0 + step, y0 + step, z);
            const glm::vec3 d(x0, y0 + step, z);
            for (const auto& tri : {std::array<glm::vec3, 3>{a, b, c}, std::array<glm::vec3, 3>{a, c, d}}) {
                Triangle t;
                for (int k = 0; k < 3; ++k) {
                    t.position[k] = tri[static_cast<size_t>(k)];
                    t.normal[k] = glm::vec3(0, 0, 1);
                }
                t.colour = colour;
                out.push_back(t);
            }
        }
    }
}

// A flat marker disc on the ground around an entity.
void Marker(glm::vec2 centre, float radius, glm::vec3 colour, std::vector<Triangle>& out)
{
    const int sides = 20;
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / sides;
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / sides;
        Triangle t;
        t.position[0] = glm::vec3(centre, -8.0f);
        t.position[1] = glm::vec3(centre + radius * glm::vec2(std::cos(a0), std::sin(a0)), -8.0f);
        t.position[2] = glm::vec3(centre + radius * glm::vec2(std::cos(a1), std::sin(a1)), -8.0f);
        for (glm::vec3& n : t.normal) n = glm::vec3(0, 0, 1);
        t.colour = colour;
        out.push_back(t);
    }
}

class Models {
public:
    explicit Models(std::string root) : m_root(std::move(root)) {}
    const ModelTriangles& Get(const std::string& relative)
    {
        auto it = m_cache.find(relative);
        if (it == m_cache.end()) {
            it = m_cache.emplace(relative, LoadModel(m_root + "/" + relative)).first;
        }
        return *it->second;
    }

private:
    std::string m_root;
    std::map<std::string, std::unique_ptr<ModelTriangles>> m_cache;
};

struct SheetItem {
    const char* path;
    glm::vec2 size;   // entity box
    glm::vec3 scale;  // transform scale
    float angle;      // model turn about z
    glm::vec3 tint;
};

void Sheet(const std::string& resources, const std::string& outPath)
{
    Models models(resources);
    const glm::vec3 white(1.0f);
    const glm::vec3 bulletTint(1.0f, 1.0f, 0.0f);
    const SheetItem items[] = {
        {"models/DungeonCharacters/character_mage.gltf", {16, 16}, glm::vec3(16), 0.0f, white},
        {"models/DungeonCharacters/character_knight.gltf", {16, 16}, glm::vec3(16), 0.0f, white},
        {"models/DungeonCharacters/character_barbarian.gltf", {16, 16}, glm::vec3(16), 0.0f, white},
        {"models/DungeonKit/wall.gltf.glb", {48, 16}, {12, 16, 16}, 0.0f, white},
        {"models/DungeonKit/artifact.gltf.glb", {16, 16}, glm::vec3(16), 0.0f, white},
        {"models/DungeonKit/staff_common.gltf.glb", {16, 16}, glm::vec3(32), 0.0f, white},
        {"models/DungeonKit/staff_uncommon.gltf.glb", {16, 16}, glm::vec3(32), 0.0f, white},
        {"models/DungeonKit/staff_rare.gltf.glb", {16, 16}, glm::vec3(32), 0.0f, white},
        {"models/DungeonKit/spellBook.gltf.glb", {16, 16}, glm::vec3(32), 0.0f, white},
        {"models/DungeonKit/axeDouble_common.gltf.glb", {0, 0}, glm::vec3(32), kPi / 2.0f, white},
        {"models/DungeonKit/arrow.gltf.glb", {16, 16}, glm::vec3(32), 0.0f, white},
        {"models/DungeonKit/potionLarge_red.gltf.glb", {16, 16}, glm::vec3(16), 0.0f, white},
        {"models/Weapons/diamond_teamYellow.gltf.glb", {8, 8}, glm::vec3(16), 0.5f, bulletTint},
        {"models/Weapons/diamond_teamBlue.gltf.glb", {8, 8}, glm::vec3(16), 0.5f, bulletTint},
        {"models/Weapons/diamond_teamRed.gltf.glb", {8, 8}, glm::vec3(16), 0.5f, bulletTint},
    };
    const int columns = 5;
    const int cell = 240;
    const int rows = (static_cast<int>(std::size(items)) + columns - 1) / columns;
    gen::Image sheet(columns * cell, rows * cell);
    int index = 0;
    for (const SheetItem& item : items) {
        std::vector<Triangle> tris;
        const glm::mat4 entity = EntityMatrix(-item.size * 0.5f, item.size, item.angle, item.scale);
        Place(models.Get(item.path), entity, item.tint, tris);
        glm::vec3 lo(1e30f);
        glm::vec3 hi(-1e30f);
        for (const Triangle& t : tris) {
            for (const glm::vec3& p : t.position) {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
        }
        const float radius = std::max(glm::length(hi - lo) * 0.5f, 8.0f);
        Floor({0, 0}, 400.0f, tris);
        Raster raster(cell, cell, 3);
        raster.SetCamera(GameView(glm::vec3((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, 0.0f), 10.0f, radius * 2.4f),
                         GameProjection(60.0f, cell, cell));
        raster.SetLights(GameLights(), {});
        raster.Clear(kClear);
        raster.Draw(tris);
        sheet.Paste(raster.Resolve(), (index % columns) * cell, (index / columns) * cell);
        ++index;
    }
    sheet.WritePng(outPath);
}

// What the game reads from a level: walls by cell and entity boxes.
struct LevelData {
    int cWid = 0;
    int cHei = 0;
    int grid = 16;
    std::vector<int> walls; // raw IntGrid values
    std::vector<int> wallValues;
    struct Entity {
        std::string id;
        glm::vec2 position;
        glm::vec2 size;
    };
    std::vector<Entity> entities;
};

LevelData ReadLevel(const std::string& resources, const std::string& name)
{
    std::ifstream file(resources + "/MainLevel.ldtk");
    const nlohmann::json project = nlohmann::json::parse(file);
    std::map<int, const nlohmann::json*> layerDefs;
    for (const auto& def : project["defs"]["layers"]) {
        layerDefs[def["uid"].get<int>()] = &def;
    }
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
                    data.entities.push_back({e["__identifier"], {gx * g, (cHei - gy) * g - h}, {w, h}});
                }
            }
        }
        return data;
    }
    throw std::runtime_error("level not found: " + name);
}

struct Kind {
    const char* model;
    glm::vec3 scale;
    glm::vec3 marker;
    const char* weapon; // held weapon model, or null
    float weaponAngle;
};

const std::map<std::string, Kind>& Kinds()
{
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

// Walls and entities of a level placed as the game places them. Characters
// face up the screen (their initial facing); weapons are held 16 units ahead.
void BuildLevel(Models& models, const LevelData& level, bool markers, std::vector<Triangle>& tris, std::vector<PointLight>& lights)
{
    const float g = static_cast<float>(level.grid);
    for (int cy = 0; cy < level.cHei; ++cy) {
        for (int cx = 0; cx < level.cWid; ++cx) {
            auto isWall = [&](int x) {
                const int v = level.walls[static_cast<size_t>(cy * level.cWid + x)];
                return v != 0 && !level.wallValues.empty() && v == level.wallValues.front();
            };
            if (!isWall(cx)) continue;
            int end = cx;
            while (end + 1 < level.cWid && isWall(end + 1)) ++end;
            const glm::vec2 pos(static_cast<float>(cx) * g, static_cast<float>(level.cHei - 1 - cy) * g);
            const glm::vec2 size(static_cast<float>(end - cx + 1) * g, g);
            Place(models.Get("models/DungeonKit/wall.gltf.glb"), EntityMatrix(pos, size, 0.0f, {0.25f * size.x, size.y, 16.0f}), glm::vec3(1.0f), tris);
            cx = end + 1;
        }
    }
    for (const LevelData::Entity& e : level.entities) {
        const auto it = Kinds().find(e.id);
        if (it == Kinds().end()) continue;
        const Kind& kind = it->second;
        const glm::vec3 scale = kind.scale == glm::vec3(0) ? glm::vec3(e.size, 16.0f) : kind.scale;
        Place(models.Get(kind.model), EntityMatrix(e.position, e.size, 0.0f, scale), glm::vec3(1.0f), tris);
        const glm::vec2 centre = e.position + e.size * 0.5f;
        if (kind.weapon) {
            const glm::vec2 hold = e.position + glm::vec2(8.0f) + glm::vec2(0.0f, 16.0f);
            Place(models.Get(kind.weapon), EntityMatrix(hold, {0, 0}, kind.weaponAngle, glm::vec3(32)), glm::vec3(1.0f), tris);
        }
        if (markers) {
            Marker(centre, 11.0f, kind.marker, tris);
        }
        if (e.id.find("PickUp") != std::string::npos) {
            lights.push_back({glm::vec3(centre, 8.0f), {20.0f, 6.0f, 1.6f}});
        }
    }
}

void LevelOverview(const std::string& resources, const std::string& name, const std::string& outPath)
{
    Models models(resources);
    const LevelData level = ReadLevel(resources, name);
    std::vector<Triangle> tris;
    std::vector<PointLight> lights;
    BuildLevel(models, level, true, tris, lights);
    const float w = static_cast<float>(level.cWid * level.grid);
    const float h = static_cast<float>(level.cHei * level.grid);
    Floor({w * 0.5f, h * 0.5f}, std::max(w, h), tris);
    const int scale = 1;
    Raster raster(static_cast<int>(w) * scale, static_cast<int>(h) * scale, 2);
    raster.SetCamera(glm::lookAtRH(glm::vec3(w * 0.5f, h * 0.5f, 500.0f), glm::vec3(w * 0.5f, h * 0.5f, 0.0f), glm::vec3(0, 1, 0)),
                     glm::orthoRH_ZO(-w * 0.5f, w * 0.5f, -h * 0.5f, h * 0.5f, 1.0f, 1000.0f));
    raster.SetLights(GameLights(), {});
    raster.Clear(kClear);
    raster.Draw(tris);
    raster.Resolve().WritePng(outPath);
}

void GameViewShot(const std::string& resources, const std::string& name, const std::string& outPath)
{
    Models models(resources);
    const LevelData level = ReadLevel(resources, name);
    std::vector<Triangle> tris;
    std::vector<PointLight> lights;
    BuildLevel(models, level, false, tris, lights);
    glm::vec2 focus(0.0f);
    glm::vec2 player(0.0f);
    for (const LevelData::Entity& e : level.entities) {
        if (e.id == "Player") {
            focus = e.position;
            player = e.position + e.size * 0.5f;
        }
    }
    Floor(focus, 2000.0f, tris);
    const int width = 1280;
    const int height = 720;
    Raster raster(width, height, 2);
    raster.SetCamera(GameView(glm::vec3(focus, 0.0f), 10.0f, 300.0f), GameProjection(60.0f, width, height));
    // The dark level has no scene lights: only the player's light from above
    // and its staff's torch (facing up the screen), and the pick-ups' glow.
    if (name == "Level_1") {
        const std::vector<SpotLight> spots = {{glm::vec3(player, 50.0f), {0, 0, -1}, 45.0f, glm::vec3(10.0f)},
                                              {glm::vec3(player + glm::vec2(0, 16), 0.0f), {0, 1, 0}, 45.0f, glm::vec3(10.0f)}};
        raster.SetLights({}, lights, spots);
    } else {
        raster.SetLights(GameLights(), lights);
    }
    raster.Clear(kClear);
    raster.Draw(tris);
    raster.Resolve().WritePng(outPath);
}

void ModelViews(const std::string& file, float scale, const std::string& outPath)
{
    const std::unique_ptr<ModelTriangles> model = LoadModel(file);
    std::vector<Triangle> tris;
    Place(*model, EntityMatrix({0, 0}, {0, 0}, 0.0f, glm::vec3(scale)), glm::vec3(1.0f), tris);
    glm::vec3 lo(1e30f);
    glm::vec3 hi(-1e30f);
    for (const Triangle& t : tris) {
        for (const glm::vec3& p : t.position) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    const glm::vec3 centre = (lo + hi) * 0.5f;
    const float radius = std::max(glm::length(hi - lo) * 0.5f, 1.0f);
    Floor({0, 0}, radius * 20.0f, tris);
    const int cell = 320;
    gen::Image out(cell * 4, cell);
    // Azimuth from +y (the model's front when unturned), elevation from the ground.
    const float views[4][2] = {{0.0f, 80.0f}, {0.0f, 10.0f}, {90.0f, 10.0f}, {35.0f, 35.0f}};
    for (int i = 0; i < 4; ++i) {
        const float az = glm::radians(views[i][0]);
        const float el = glm::radians(views[i][1]);
        const glm::vec3 dir(std::sin(az) * std::cos(el), std::cos(az) * std::cos(el), std::sin(el));
        const glm::vec3 up = i == 0 ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
        Raster raster(cell, cell, 3);
        raster.SetCamera(glm::lookAtRH(centre + dir * radius * 2.6f, centre, up), GameProjection(45.0f, cell, cell));
        raster.SetLights(GameLights(), {});
        raster.Clear(kClear);
        raster.Draw(tris);
        out.Paste(raster.Resolve(), i * cell, 0);
    }
    out.WritePng(outPath);
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const std::string mode = argc > 1 ? argv[1] : "";
        if (mode == "sheet" && argc == 4) {
            Sheet(argv[2], argv[3]);
        } else if (mode == "level" && argc == 5) {
            LevelOverview(argv[2], argv[3], argv[4]);
        } else if (mode == "view" && argc == 5) {
            GameViewShot(argv[2], argv[3], argv[4]);
        } else if (mode == "model" && argc == 5) {
            ModelViews(argv[2], std::stof(argv[3]), argv[4]);
        } else {
            std::fprintf(stderr, "usage: grelm-preview sheet <resources> <out.png>\n"
                                 "       grelm-preview level <resources> <level> <out.png>\n"
                                 "       grelm-preview view <resources> <level> <out.png>\n"
                                 "       grelm-preview model <file> <scale> <out.png>\n");
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "grelm-preview: %s\n", e.what());
        return 1;
    }
    return 0;
}
