#pragma once
// NavGrid: where the player can stand in one level, for the autopilot.
// Built from the level's Wall entities: walls fill 16-unit cells; the
// player's centre moves on a lattice of points 8 units apart, and a point is
// open when a box a little larger than the player's (16 x 16) centred on it
// touches no wall cell. FindPath runs A* over the open points (8 neighbours,
// no corner cutting) and prefers points away from walls.
//
// Units: world units (one level pixel), +y up, as the world's.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace grm {
class World;
}

class NavGrid {
public:
    static constexpr float CellSize = 16.0f;    // the level's wall cells
    static constexpr float Spacing = 8.0f;      // between lattice points
    static constexpr float PlayerHalf = 8.0f;   // half the player's box
    static constexpr float Margin = 3.0f;       // kept free around the box
    static constexpr float NearWallCost = 3.0f; // extra cost of a point close to a wall
    // At most this many lattice points (5 bytes each, plus a quarter as many
    // wall cells): a level up to about 16,000 units square. Our levels have
    // a few thousand points.
    static constexpr int64_t MaxNodes = 4'000'000;

    // Reads every entity of type Wall in the world; throws std::runtime_error
    // naming the level when its lattice would exceed MaxNodes.
    explicit NavGrid(const grm::World& world);

    // The path of lattice points from the open point nearest `from` to the
    // open point nearest `to` (both included), or empty when none exists.
    std::vector<glm::vec2> FindPath(glm::vec2 from, glm::vec2 to) const;
    // Whether a box of half size `half` centred on p touches a wall cell.
    bool BoxHitsWall(glm::vec2 p, float half) const;
    // Whether a box of half size `half` can travel from a to b without
    // touching a wall cell (sampled every 4 units after a, so that a box
    // resting against a wall can still leave it).
    bool SegmentClear(glm::vec2 a, glm::vec2 b, float half) const;
    // Whether a player centred on p stands on an open lattice point region.
    bool IsOpen(glm::vec2 p) const;
    int Width() const { return m_nodesX; }
    int Height() const { return m_nodesY; }

private:
    bool WallCell(int cx, int cy) const;
    int NearestOpenNode(glm::vec2 p) const;
    glm::vec2 NodePoint(int node) const;

    int m_cellsX = 0, m_cellsY = 0;
    std::vector<uint8_t> m_wall; // per cell
    int m_nodesX = 0, m_nodesY = 0;
    std::vector<uint8_t> m_open;     // per lattice point
    std::vector<float> m_extraCost;  // per lattice point
};
