#include "world/LevelCheck.h"

#include "ResourceManager/Ldtk.h"
#include "world/GameWorld.h"

namespace {
constexpr const char* MenuLevel = "Level_UI";
constexpr const char* PlayedLevels[] = {"Level_0", "Level_1", "Level_2"};
} // namespace

void CheckLevelProject(const ldtk::World& project) {
    project.getLevel(MenuLevel);
    for (const char* name : PlayedLevels) {
        const ldtk::Level& level = project.getLevel(name);
        level.getLayer(GameWorld::WallsLayer);
        level.getLayer(GameWorld::EntitiesLayer);
    }
}
