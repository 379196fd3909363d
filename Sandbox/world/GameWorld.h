#pragma once
// GameWorld: the world of one played level. The Application installs it (the
// home screen's Exit, or an objective's SetPendingWorld) and calls Init with
// the level's name; Init populates the level from the level project: wall
// runs from the "Walls" layer, then the player, the weapon pick-ups and the
// objectives from the "Entities" layer, then the level's own rules
// (LevelSequence.h: where its objectives lead, dark, reinforcements). A
// player lying outside the level is refused (ldtk::Error). Each frame it updates like any world and renders its
// entities, the floor slab and, unless the level is dark, two directional
// lights.
//
// Coordinates: one world unit is one level pixel; world y runs up from the
// bottom edge of the layer grid (LDtk's y runs down). Entity boxes are placed
// by their top-left corner on the top-left corner of their grid cell.
#include "World/World.h"
#include "world/PlayerCarry.h"

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ldtk {
class Layer;
}

class Player;
class EnemyManager;
struct LevelRules;

class GameWorld : public grm::World {
public:
    // The first level of a project played by level names.
    static constexpr const char* FirstLevel = "Level_0";
    static constexpr const char* PlayerName = "Player";
    static constexpr const char* WallsLayer = "Walls";
    static constexpr const char* EntitiesLayer = "Entities";
    // The IntGrid value index that makes a wall cell (the first entry).
    static constexpr int WallValueIndex = 0;
    // Camera set-up when the player is loaded: degrees from straight above, world units.
    static constexpr float CameraPitchDegrees = 10.0f;
    static constexpr float CameraDistance = 300.0f;
    // The floor slab: a cube below the ground plane (top face at z = -8.5).
    static constexpr glm::vec3 FloorCentre{1024.0f, 256.0f, -16.5f};
    static constexpr glm::vec3 FloorScale{10000.0f, 10000.0f, 16.0f};
    static constexpr glm::vec3 FloorColour{0.2f, 0.3f, 0.5f};
    // Scene lights of the lit levels (directions towards the light).
    static constexpr glm::vec3 KeyLightDirection{0.25f, 0.5f, 1.0f};
    static constexpr glm::vec3 KeyLightColour{1.15f, 0.9f, 0.75f};
    static constexpr glm::vec3 FillLightDirection{-0.25f, -0.5f, -1.0f};
    static constexpr glm::vec3 FillLightColour{0.05f, 0.07f, 0.153f};

    GameWorld();
    // Destroys the level's entities first, so that level parts that outlive
    // them but need the timers (the enemy manager) go in between.
    ~GameWorld() override;

    // Loads the level (see above) and logs how long it took (information).
    // Throws ldtk::Error when the level or one of its two layers is missing
    // from the project.
    void Init(grm::Handle levelResource, std::string levelName, unsigned cellSize) override;
    // Entities, then the floor and (unless dark) the two scene lights.
    void Render() override;

    // Before Init: the loaded player takes over this state (a level rebuilt
    // from a saved project keeps the player's health and weapon).
    void CarryPlayer(PlayerCarry carry) { m_carry = std::move(carry); }

    // Set by Init for levels without scene lights ("Level_1").
    bool IsDarkLevel() const { return m_darkLevel; }
    // The level's enemy manager, created with the enemies; nullptr before.
    EnemyManager* GetEnemyManager() const { return m_enemyManager.get(); }

    // Box of a wall run over cells cx0..cx1 of grid row cy (top row 0) of a
    // layer cHei cells high with g-pixel cells: lower-left corner and size.
    static glm::vec2 WallRunPosition(int cx0, int cy, int cHei, int g);
    static glm::vec2 WallRunSize(int cx0, int cx1, int g);
    // Lower-left corner of a w x h entity instance at grid cell (gx, gy).
    static glm::vec2 EntityPosition(int gx, int gy, int h, int cHei, int g);

private:
    // The loading steps in order; stops after the walls without exactly one player.
    void Load(const std::string& levelName);
    const ldtk::Layer& GetLayer(const std::string& layerName) const;
    // One T per instance of the layer named description.name, in file order.
    template <class T>
    std::vector<grm::Handle> SpawnFromLayer(const std::string& layerName, grm::SpawnInfo description);
    // One Wall per horizontal run of cells holding the IntGrid value index value.
    std::vector<grm::Handle> SpawnWalls(const std::string& layerName, grm::SpawnInfo description, int value);
    // The level's single player, or nullptr (with a message) for none or several.
    Player* LoadPlayer();
    void LoadPickUps();
    void LoadObjectives(const LevelRules& rules);
    // The level's enemies, handed to a new enemy manager with the level's
    // reinforcement rules.
    void LoadEnemies(grm::Handle player, const LevelRules& rules);
    void ApplyLevelSettings(const LevelRules& rules, Player& player);

    bool m_darkLevel = false;
    std::unique_ptr<EnemyManager> m_enemyManager;
    std::optional<PlayerCarry> m_carry;
};
