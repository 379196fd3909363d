/*
 * Returns nullptr as soon as any world of the project has a level named Level_UI. Otherwise, on
 * each call, it loads the shipped project and returns a copy of the given one with that level
 * appended.
 */
#include "world/MenuLevel.h"

#include "Game.h"
#include "ResourceManager/Ldtk.h"
#include "world/LevelSequence.h"

std::unique_ptr<ldtk::World> WithMenuLevel(const ldtk::World& project) {
    for (const ldtk::WorldInfo& world : project.worlds())
        for (const ldtk::Level& level : world.levels)
            if (level.getName() == LevelSequence::MenuLevel) return nullptr;
    ldtk::World shipped;
    shipped.loadFromFile(Game::LevelProjectPath);
    auto completed = std::make_unique<ldtk::World>(project);
    completed->addLevel(shipped.getLevel(LevelSequence::MenuLevel));
    return completed;
}
