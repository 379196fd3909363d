#pragma once
// The start-up check of the level project: reads its level sequence
// (LevelSequence.h: the playable levels and their layers), needs the menus'
// level "Level_UI", and in every playable level a player that lies inside
// the level. Checking them all before the first screen means a broken
// project stops the game at once with the reader's message, never in the
// middle of play. The same check runs on every reload of the project.
#include "world/LevelSequence.h"

#include <string>

namespace ldtk {
class World;
class Level;
}

// Throws ldtk::Error naming `source` (the project's file), the level and the problem.
LevelSequence CheckLevelProject(const ldtk::World& project, const std::string& source);

// Throws ldtk::Error when the level has no area or one of its "Player"
// entities lies (even partly) outside it, naming the level and the player's
// position in level pixels.
void CheckPlayerInside(const ldtk::Level& level, const std::string& source);
