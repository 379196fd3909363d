/*
 * Turns one level's walls into two fixed tables and answers every query from them. The constructor
 * first marks each wall box in a per-cell flag array, then asks BoxHitsWall of that array, for
 * each lattice point, whether the point is open and whether it lies near a wall. BoxHitsWall,
 * SegmentClear, IsOpen and FindPath only read these tables afterwards, so a grid describes the
 * walls as they stood when it was built. WallCell treats everything outside the level's extent as
 * wall, so lattice points on the level's edges are always closed. FindPath snaps both ends to open
 * points with NearestOpenNode and runs A* between them.
 */
#include "NavGrid.h"

#include "EntityTypes.h"
#include "World/Entity.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <stdexcept>
#include <string>

NavGrid::NavGrid(const grm::World& world) {
    glm::vec2 extent(0.0f);
    std::vector<std::pair<glm::vec2, glm::vec2>> boxes;
    for (grm::Handle handle : world.GetAllEntities()) {
        const grm::Entity* entity = world.FindEntity(handle);
        if (!entity || entity->GetType() != EntityType_Wall) continue;
        boxes.emplace_back(entity->GetPosition(), entity->GetSize());
        // The extent starts at the origin and grows to the far corner of the furthest wall. Wall
        // parts below zero add nothing to it. With no walls it stays (0, 0), which gives one
        // lattice point, closed because its box reaches outside, so FindPath returns nothing.
        extent = glm::max(extent, entity->GetPosition() + entity->GetSize());
    }
    // The lattice grows with the level's area; a level past the cap is
    // refused by name instead of taking gigabytes.
    const double nodes = (double(extent.x) / Spacing + 1.0) * (double(extent.y) / Spacing + 1.0);
    // The check runs before any table is sized and uses doubles, so a huge, infinite or NaN extent
    // cannot overflow the int counts below.
    if (!std::isfinite(extent.x) || !std::isfinite(extent.y) || nodes > double(MaxNodes)) {
        throw std::runtime_error("the level \"" + world.GetLevelName() + "\" is too large for the autopilot (" +
                                 std::to_string(int64_t(extent.x)) + " x " + std::to_string(int64_t(extent.y)) +
                                 " units; its navigation lattice would have more than " + std::to_string(MaxNodes) +
                                 " points)");
    }
    m_cellsX = int(std::ceil(extent.x / CellSize));
    m_cellsY = int(std::ceil(extent.y / CellSize));
    m_wall.assign(size_t(m_cellsX) * size_t(m_cellsY), 0);
    for (const auto& [position, size] : boxes) {
        // A wall covers every cell it overlaps, from the floor of its start to the ceiling of its
        // end. A wall from x = 20 to x = 40 fills cells 1 and 2, and so does one from 16 to 48.
        const int x0 = int(std::floor(position.x / CellSize)), x1 = int(std::ceil((position.x + size.x) / CellSize));
        const int y0 = int(std::floor(position.y / CellSize)), y1 = int(std::ceil((position.y + size.y) / CellSize));
        // The cell range is clamped so a wall reaching below zero writes only inside the table.
        for (int y = std::max(0, y0); y < std::min(m_cellsY, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(m_cellsX, x1); ++x) m_wall[size_t(y) * size_t(m_cellsX) + size_t(x)] = 1;
    }
    // Points run from 0 to the extent inclusive: an extent of 320 gives 41 points per row, at 0,
    // 8, ..., 320.
    m_nodesX = int(extent.x / Spacing) + 1;
    m_nodesY = int(extent.y / Spacing) + 1;
    m_open.assign(size_t(m_nodesX) * size_t(m_nodesY), 0);
    m_extraCost.assign(m_open.size(), 0.0f);
    for (int node = 0; node < int(m_open.size()); ++node) {
        const glm::vec2 p = NodePoint(node);
        m_open[size_t(node)] = BoxHitsWall(p, PlayerHalf + Margin) ? 0 : 1;
        // A point whose box comes within half a cell of a wall costs NearWallCost more to enter,
        // so paths keep off walls where there is room.
        m_extraCost[size_t(node)] = BoxHitsWall(p, PlayerHalf + Margin + CellSize * 0.5f) ? NearWallCost : 0.0f;
    }
}

bool NavGrid::WallCell(int cx, int cy) const {
    // Treating the outside as wall keeps every box, and so every open point, inside the level.
    if (cx < 0 || cy < 0 || cx >= m_cellsX || cy >= m_cellsY) return true; // outside the level
    return m_wall[size_t(cy) * size_t(m_cellsX) + size_t(cx)] != 0;
}

bool NavGrid::BoxHitsWall(glm::vec2 p, float half) const {
    // Cells run from the floor of the low edge to the floor of the high edge, both included. A box
    // that only touches a cell boundary therefore counts the cell beyond it. For p = (40, 40) and
    // half 11, the edges are 29 and 51, which gives cells 1 to 3 on each axis.
    const int x0 = int(std::floor((p.x - half) / CellSize)), x1 = int(std::floor((p.x + half) / CellSize));
    const int y0 = int(std::floor((p.y - half) / CellSize)), y1 = int(std::floor((p.y + half) / CellSize));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (WallCell(x, y)) return true;
    return false;
}

bool NavGrid::SegmentClear(glm::vec2 a, glm::vec2 b, float half) const {
    const float length = glm::length(b - a);
    // Samples lie at most 4 units apart, with at least one. Because i starts at 1, a itself is
    // never tested, and a zero-length segment tests only b.
    const int steps = std::max(1, int(std::ceil(length / 4.0f)));
    for (int i = 1; i <= steps; ++i)
        if (BoxHitsWall(a + (b - a) * (float(i) / float(steps)), half)) return false;
    return true;
}

bool NavGrid::IsOpen(glm::vec2 p) const { return !BoxHitsWall(p, PlayerHalf + Margin); }

glm::vec2 NavGrid::NodePoint(int node) const {
    return {float(node % m_nodesX) * Spacing, float(node / m_nodesX) * Spacing};
}

int NavGrid::NearestOpenNode(glm::vec2 p) const {
    // Rounds p to the nearest lattice index and clamps it, so a point off the level starts its
    // search from the edge.
    const int cx = std::clamp(int(std::lround(p.x / Spacing)), 0, m_nodesX - 1);
    const int cy = std::clamp(int(std::lround(p.y / Spacing)), 0, m_nodesY - 1);
    // Searches squares of growing radius, up to 7 points (56 units), and returns the open point
    // nearest p in the first square that has one. It returns -1 when no open point is that close.
    for (int radius = 0; radius < 8; ++radius) {
        int best = -1;
        float bestDistance = std::numeric_limits<float>::max();
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x) {
                if (x < 0 || y < 0 || x >= m_nodesX || y >= m_nodesY) continue;
                const int node = y * m_nodesX + x;
                if (!m_open[size_t(node)]) continue;
                const float distance = glm::length(NodePoint(node) - p);
                if (distance < bestDistance) bestDistance = distance, best = node;
            }
        if (best >= 0) return best;
    }
    return -1;
}

std::vector<glm::vec2> NavGrid::FindPath(glm::vec2 from, glm::vec2 to) const {
    const int start = NearestOpenNode(from), goal = NearestOpenNode(to);
    if (start < 0 || goal < 0) return {};
    const size_t count = m_open.size();
    std::vector<float> cost(count, std::numeric_limits<float>::max());
    std::vector<int> previous(count, -1);
    const glm::vec2 goalPoint = NodePoint(goal);
    auto heuristic = [&](int node) {
        const glm::vec2 d = glm::abs(NodePoint(node) - goalPoint) / Spacing;
        // Octile distance in lattice steps, max + (√2 − 1) · min. An offset of 3 across and 1 up
        // gives 3.414, one diagonal step plus two straight steps. The wall cost only adds to real
        // costs, so this never overestimates.
        return std::max(d.x, d.y) + 0.41421356f * std::min(d.x, d.y);
    };
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    cost[size_t(start)] = 0.0f;
    open.emplace(heuristic(start), start);
    while (!open.empty()) {
        const auto [estimate, node] = open.top();
        open.pop();
        if (node == goal) break;
        // The cost at push time is the estimate minus the heuristic. If a cheaper route has
        // lowered the node's cost since then, the old entry is skipped.
        if (estimate - heuristic(node) > cost[size_t(node)] + 1e-3f) continue; // stale entry
        const int x = node % m_nodesX, y = node / m_nodesX;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dy == 0) continue;
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= m_nodesX || ny >= m_nodesY) continue;
                const int next = ny * m_nodesX + nx;
                if (!m_open[size_t(next)]) continue;
                // A diagonal step needs both orthogonal neighbours open, so the path never cuts
                // past a wall corner.
                if (dx != 0 && dy != 0 && (!m_open[size_t(y * m_nodesX + nx)] || !m_open[size_t(ny * m_nodesX + x)])) continue;
                const float step = (dx != 0 && dy != 0 ? 1.41421356f : 1.0f) + m_extraCost[size_t(next)];
                const float candidate = cost[size_t(node)] + step;
                if (candidate >= cost[size_t(next)]) continue;
                cost[size_t(next)] = candidate;
                previous[size_t(next)] = node;
                open.emplace(candidate + heuristic(next), next);
            }
    }
    // When start equals goal, the path is that single point. Otherwise a goal with no predecessor
    // was never reached.
    if (start != goal && previous[size_t(goal)] < 0) return {};
    std::vector<glm::vec2> path;
    // Walks predecessors from the goal back to the start, then reverses them so the path begins at
    // the point nearest `from`.
    for (int node = goal; node >= 0; node = previous[size_t(node)]) {
        path.push_back(NodePoint(node));
        if (node == start) break;
    }
    std::reverse(path.begin(), path.end());
    return path;
}
