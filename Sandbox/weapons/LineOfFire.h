#pragma once
// Whether a wall stands between two points on the ground: the test that lets
// walls shield characters from melee hits and explosions. Only walls count;
// characters, weapons, bullets and pick-ups on the line do not hide a wall
// behind them, and walls beyond the far point do not count.
#include <glm/glm.hpp>

// True when a wall's box lies on the segment from `from` to `to` (world
// units) in the current world.
bool WallBetween(glm::vec2 from, glm::vec2 to);
