#pragma once
// What a blow or a blast reaches: the characters around a point, and whether
// a wall stands between two points. Melee sweeps and explosions use both.
// Distances are between the boxes' lower-left corners, in world units.
#include <glm/glm.hpp>

#include <vector>

class Characters;

// Every character of the current world whose corner lies less than radius
// from centre, each once (a box filed in several grid cells included), in
// the grid's order.
std::vector<Characters*> CharactersWithin(glm::vec2 centre, float radius);

// True when a wall's box lies on the segment from `from` to `to`, a wall
// holding `from` included (a blast against a one-cell wall, measured from a
// point inside that wall, is shielded by it). Only walls
// count: characters, weapons, bullets and pick-ups on the line do not hide a
// wall behind them, and walls beyond `to` do not count.
bool WallBetween(glm::vec2 from, glm::vec2 to);
