/*
 * Builds one level's entities from the LDtk project in a fixed order, turning LDtk grid positions
 * (y down) into world boxes (y up). Load first checks that the player lies inside, then spawns
 * merged wall runs, the single player with any carried state, pick-ups, objectives and enemies,
 * and last applies the dark setting. The enemy manager is created once its enemies exist and
 * released after them in the destructor. Render draws the entities, a floor slab and, on lit
 * levels, two directional lights.
 */
#include "world/GameWorld.h"

#include "Core/Log.h"
#include "Core/Random.h"
#include "EntityTypes.h"
#include "Core/Services.h"
#include "Graphics/RenderFrontEnd.h"
#include "ResourceManager/Ldtk.h"
#include "ResourceManager/ResourceManager.h"
#include "World/Camera.h"
#include "characters/Player.h"
#include "enemies/EnemyManager.h"
#include "enemies/Enemies.h"
#include "enemies/ReinforcementRules.h"
#include "pickups/ArPickUp.h"
#include "pickups/PistolPickUp.h"
#include "pickups/RiflePickUp.h"
#include "pickups/RpgPickUp.h"
#include "pickups/ShotgunPickUp.h"
#include "pickups/SniperPickUp.h"
#include "world/LevelCheck.h"
#include "world/LevelSequence.h"
#include "world/Objective.h"
#include "world/Wall.h"

#include <glm/gtc/matrix_transform.hpp>

#include <chrono>
#include <cstdio>

namespace {

constexpr glm::vec2 DescriptionSize{16.0f, 16.0f}; // replaced by each instance's own size

// The reinforcement rules of each "reinforcements" value: those of the level named.
struct ReinforcementKind {
    const char* kind;
    const char* rulesOf;
};
// A reinforcements value missing from this table leaves ConfigureSpawning uncalled.
constexpr ReinforcementKind ReinforcementKinds[] = {{"none", "Level_0"}, {"near", "Level_1"}, {"far", "Level_2"}};

} // namespace

glm::vec2 GameWorld::WallRunPosition(int cx0, int cy, int cHei, int g) {
    // Flips LDtk's downward rows: with cHei 10 and g 16, top row cy 0 lands at y 144 and bottom
    // row 9 at y 0.
    return {float(cx0 * g), float((cHei - 1 - cy) * g)};
}

glm::vec2 GameWorld::WallRunSize(int cx0, int cx1, int g) { return {float((cx1 - cx0 + 1) * g), float(g)}; }

glm::vec2 GameWorld::EntityPosition(int gx, int gy, int h, int cHei, int g) {
    // Turns the top-left anchor into a lower-left corner: gx 2, gy 3, h 16, cHei 10, g 16 gives
    // (32, 7 x 16 - 16) = (32, 96).
    return {float(gx * g), float((cHei - gy) * g - h)};
}

GameWorld::GameWorld() = default;

GameWorld::~GameWorld() {
    DestroyEntities();
    // The enemy manager is released here: after the enemies, which unregister
    // from it, and before the timer manager, from which it deletes its timers.
    m_enemyManager.reset();
}

void GameWorld::Init(grm::Handle levelResource, std::string levelName, unsigned cellSize) {
    // The timing spans both the base Init and Load.
    const auto start = std::chrono::steady_clock::now();
    World::Init(levelResource, levelName, cellSize);
    Load(levelName);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    // snprintf cuts a message longer than the buffer rather than writing past it.
    char line[160];
    std::snprintf(line, sizeof(line), "Level \"%s\" loaded in %.1f ms (%zu entities)", levelName.c_str(), took.count(),
                  GetAllEntities().size());
    grm::Log(grm::LogInfo, line);
}

void GameWorld::Load(const std::string& levelName) {
    const ldtk::World* project = grm::GetResourceManager().GetLevelProject(m_levelResource);
    if (!project) throw ldtk::Error("GameWorld: no level project is loaded for level \"" + levelName + "\"");
    // Checked before any wall or entity of the level is spawned.
    CheckPlayerInside(project->getLevel(levelName), "level project");
    const LevelRules rules = LevelSequence::RulesOf(*project, levelName);
    SpawnWalls(WallsLayer, {{}, DescriptionSize, "Wall", true, EntityType_Wall}, WallValueIndex);
    Player* player = LoadPlayer();
    // Without exactly one player the level keeps only its walls.
    if (!player) return;
    // The carried state goes to the new player before the enemies are loaded.
    if (m_carry) m_carry->GiveTo(*player);
    LoadPickUps();
    LoadObjectives(rules);
    LoadEnemies(player->GetHandle(), rules);
    ApplyLevelSettings(rules, *player);
}

const ldtk::Layer& GameWorld::GetLayer(const std::string& layerName) const {
    const ldtk::World* project = grm::GetResourceManager().GetLevelProject(m_levelResource);
    if (!project) throw ldtk::Error("GameWorld: no level project is loaded for level \"" + m_levelName + "\"");
    return project->getLevel(m_levelName).getLayer(layerName);
}

template <class T>
std::vector<grm::Handle> GameWorld::SpawnFromLayer(const std::string& layerName, grm::SpawnInfo description) {
    const ldtk::Layer& layer = GetLayer(layerName);
    const int g = layer.getCellSize();
    const int cHei = layer.getGridHeight();
    std::vector<grm::Handle> handles;
    // description is a local copy; only its size and position change per instance, and its name
    // picks which instances are spawned.
    for (const ldtk::EntityInstance* instance : layer.getEntities(description.name)) {
        description.size = {float(instance->width), float(instance->height)};
        description.position = EntityPosition(instance->gridX, instance->gridY, instance->height, cHei, g);
        handles.push_back(CreateEntity<T>(description, grm::SpawnRule_Always));
    }
    return handles;
}

std::vector<grm::Handle> GameWorld::SpawnWalls(const std::string& layerName, grm::SpawnInfo description, int value) {
    const ldtk::Layer& layer = GetLayer(layerName);
    const int g = layer.getCellSize();
    const int cWid = layer.getGridWidth();
    const int cHei = layer.getGridHeight();
    std::vector<grm::Handle> handles;
    for (int cy = 0; cy < cHei; ++cy) {
        for (int cx = 0; cx < cWid; ++cx) {
            if (layer.getIntGridValueIndex(cx, cy) != value) continue;
            // Extends cx over the row's run: cells 3, 4 and 5 holding value give one wall at cx0
            // 3, three cells wide; vertically adjacent cells stay separate walls.
            const int first = cx;
            while (cx + 1 < cWid && layer.getIntGridValueIndex(cx + 1, cy) == value) ++cx;
            description.position = WallRunPosition(first, cy, cHei, g);
            description.size = WallRunSize(first, cx, g);
            handles.push_back(CreateEntity<Wall>(description, grm::SpawnRule_Always));
            ++cx; // the cell after the run is known not to hold value
        }
    }
    return handles;
}

Player* GameWorld::LoadPlayer() {
    std::vector<grm::Handle> handles =
        SpawnFromLayer<Player>(EntitiesLayer, {{}, DescriptionSize, PlayerName, true, EntityType_Player});
    if (handles.size() != 1) {
        grm::Log(grm::LogError, "Either to many or not enough players loaded in");
        return nullptr;
    }
    grm::Camera& camera = grm::GetCamera();
    // The camera is pointed at the player and its pitch and distance are reset on every load.
    camera.SetTarget(handles.front());
    camera.SetPitchDegrees(CameraPitchDegrees);
    camera.SetDistance(CameraDistance);
    // The static_cast holds because the handle came from SpawnFromLayer<Player>.
    return static_cast<Player*>(GetEntity(handles.front()));
}

void GameWorld::LoadPickUps() {
    auto description = [](const char* name) { return grm::SpawnInfo{{}, DescriptionSize, name, false, EntityType_PickUp}; };
    SpawnFromLayer<ArPickUp>(EntitiesLayer, description("ArPickUp"));
    SpawnFromLayer<ShotgunPickUp>(EntitiesLayer, description("ShotgunPickUp"));
    SpawnFromLayer<PistolPickUp>(EntitiesLayer, description("PistolPickUp"));
    SpawnFromLayer<RiflePickUp>(EntitiesLayer, description("RiflePickUp"));
    SpawnFromLayer<SniperPickUp>(EntitiesLayer, description("SniperPickUp"));
    SpawnFromLayer<RpgPickUp>(EntitiesLayer, description("RpgPickUp"));
}

void GameWorld::LoadObjectives(const LevelRules& rules) {
    // An empty rules.next becomes Objective::NoNextLevel before it reaches any objective.
    const std::string next = rules.next.empty() ? std::string(Objective::NoNextLevel) : rules.next;
    for (grm::Handle handle :
         SpawnFromLayer<Objective>(EntitiesLayer, {{}, DescriptionSize, "Objective", false, EntityType_Objective}))
        static_cast<Objective*>(GetEntity(handle))->SetNextLevel(next);
}

void GameWorld::LoadEnemies(grm::Handle player, const LevelRules& levelRules) {
    std::vector<grm::Handle> handles;
    // All three kind names spawn the same Enemies class; the handles keep this kind order.
    for (const char* kind : {"Enemy", "RangedEnemy", "EnemyNoWander"}) {
        const std::vector<grm::Handle> ofKind =
            SpawnFromLayer<Enemies>(EntitiesLayer, {{}, DescriptionSize, kind, true, EntityType_Enemy});
        handles.insert(handles.end(), ofKind.begin(), ofKind.end());
    }
    // Created only now, after every enemy exists, so Init receives all their handles.
    m_enemyManager = std::make_unique<EnemyManager>(*this);
    // Each load rolls its own numbers: a level played again differs.
    m_enemyManager->Init(grm::NextLoadSeed(), std::move(handles), player);
    const char* rulesOf = nullptr;
    // Only an exact match sets rulesOf; a value such as "medium" leaves it null and spawning
    // unconfigured.
    for (const ReinforcementKind& kind : ReinforcementKinds)
        if (levelRules.reinforcements == kind.kind) rulesOf = kind.rulesOf;
    // A nullptr from ReinforcementRulesFor also skips configuration.
    if (const ReinforcementRules* rules = rulesOf ? ReinforcementRulesFor(rulesOf) : nullptr)
        m_enemyManager->ConfigureSpawning(rules->enabled, rules->distance, rules->chance, rules->maximum, rules->spread);
}

void GameWorld::ApplyLevelSettings(const LevelRules& rules, Player& player) {
    // Lit levels change nothing here; dark ones light the player and make Render skip the scene
    // lights.
    if (!rules.dark) return;
    player.SetLight(true);
    m_darkLevel = true;
}

void GameWorld::Render() {
    World::Render();
    glm::mat4 floor = glm::translate(glm::mat4(1.0f), FloorCentre) * glm::scale(glm::mat4(1.0f), FloorScale);
    // The floor is drawn every frame, dark or lit; only the lights depend on m_darkLevel.
    grm::DrawCube(floor, FloorColour);
    if (m_darkLevel) return;
    grm::AddDirectionalLight(KeyLightDirection, KeyLightColour);
    grm::AddDirectionalLight(FillLightDirection, FillLightColour);
}
