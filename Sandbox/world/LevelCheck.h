#pragma once
// The start-up check of the level project: the game needs the levels
// "Level_UI", "Level_0", "Level_1" and "Level_2", and in the three played
// levels the layers "Walls" and "Entities". Checking them all before the
// first screen means a broken project stops the game at once with the
// reader's message, never in the middle of play.
namespace ldtk {
class World;
}

// Throws ldtk::Error naming the first missing level or layer.
void CheckLevelProject(const ldtk::World& project);
