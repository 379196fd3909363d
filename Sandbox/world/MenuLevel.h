#pragma once
// The menus' level: the home and end screens show an empty "Level_UI" world.
// A level project of the player's own may leave it out; it is then taken
// from the shipped project.
#include <memory>

namespace ldtk {
class World;
}

// A copy of the project with the shipped project's "Level_UI" added, or
// nullptr when the project has its own. Throws ldtk::Error when the shipped
// project cannot be read.
std::unique_ptr<ldtk::World> WithMenuLevel(const ldtk::World& project);
