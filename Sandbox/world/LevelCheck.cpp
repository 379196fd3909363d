/*
 * Validates a level project before play: CheckLevelProject needs the menu level, reads the level
 * sequence and runs CheckPlayerInside on each listed level, which throws ldtk::Error for a level
 * without area or a player box reaching past the level's pixel bounds.
 */
#include "world/LevelCheck.h"

#include "ResourceManager/Ldtk.h"
#include "world/GameWorld.h"

#include <cstdint>

LevelSequence CheckLevelProject(const ldtk::World& project, const std::string& source) {
    // Only the lookup's failure matters; the level itself is unused.
    project.getLevel(LevelSequence::MenuLevel);
    LevelSequence sequence = LevelSequence::Read(project, source);
    for (const LevelRules& rules : sequence.Levels()) CheckPlayerInside(project.getLevel(rules.name), source);
    return sequence;
}

void CheckPlayerInside(const ldtk::Level& level, const std::string& source) {
    const std::string where = source + ": level \"" + level.getName() + "\": ";
    if (level.pxWid() <= 0 || level.pxHei() <= 0)
        throw ldtk::Error(where + "has no area (" + std::to_string(level.pxWid()) + " x " + std::to_string(level.pxHei()) +
                          " pixels)");
    const ldtk::Layer& layer = level.getLayer(GameWorld::EntitiesLayer);
    const int64_t g = layer.getCellSize();
    for (const ldtk::EntityInstance* player : layer.getEntities(GameWorld::PlayerName)) {
        // 64-bit products and sums: gridX 5 with g 16 gives x 80, so a 16-wide player needs pxWid
        // of at least 96.
        const int64_t x = player->gridX * g;
        const int64_t y = player->gridY * g;
        if (x < 0 || y < 0 || x + player->width > level.pxWid() || y + player->height > level.pxHei())
            throw ldtk::Error(where + "the player at (" + std::to_string(x) + ", " + std::to_string(y) +
                              ") lies outside the level (" + std::to_string(level.pxWid()) + " x " +
                              std::to_string(level.pxHei()) + " pixels)");
    }
}
