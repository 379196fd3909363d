// Ray queries of the physics world: the grid walk shared by Raycast and
// RaycastAll, and the slab tests against single boxes.
#include "World/PhysicsWorld.h"
#include "World/StaticCellIndex.h"

#include "Core/Maths.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace grm {
namespace {

// Entry and exit distances of a ray coordinate (origin o, direction d, and
// inverse = 1 / d when d is not zero) through the slab [lo, hi]. A ray
// parallel to the slab is inside it for every distance when its origin lies
// within the slab (edges included), else never.
bool Slab(float o, float d, float inverse, float lo, float hi, float& near, float& far) {
    if (d == 0.0f) {
        if (o < lo || o > hi) return false;
        near = -std::numeric_limits<float>::infinity();
        far = std::numeric_limits<float>::infinity();
        return true;
    }
    if (inverse >= 0.0f) {
        near = inverse * (lo - o);
        far = inverse * (hi - o);
    } else {
        near = inverse * (hi - o);
        far = inverse * (lo - o);
    }
    return true;
}

// A float coordinate turned into an integer after clamping it to a range
// that keeps every comparison of the walk unchanged (no overflow for rays
// that reach far outside the grid).
int64_t ClampToInt(float value, float low, float high) {
    return int64_t(std::clamp(value, low, high));
}

// ClampToInt of std::floor(value) and of std::ceil(value) for whole-number
// low and high: after clamping, an integer conversion and one comparison
// round exactly (a float that large is a whole number already), which is
// much cheaper than the library's rounding.
int64_t ClampedFloor(float value, float low, float high) {
    const float clamped = std::clamp(value, low, high);
    const int64_t truncated = int64_t(clamped);
    return truncated - int64_t(float(truncated) > clamped);
}
int64_t ClampedCeil(float value, float low, float high) {
    const float clamped = std::clamp(value, low, high);
    const int64_t truncated = int64_t(clamped);
    return truncated + int64_t(float(truncated) < clamped);
}

// A ray with the inverse of its direction worked out once for the many
// boxes a walk tests (the same quotients the test would compute per box).
struct PreparedRay {
    explicit PreparedRay(const Ray2D& ray)
        : origin(ray.origin), direction(ray.direction),
          inverse(ray.direction.x != 0.0f ? 1.0f / ray.direction.x : 0.0f,
                  ray.direction.y != 0.0f ? 1.0f / ray.direction.y : 0.0f) {}
    glm::vec2 origin, direction, inverse;
};

// The slab test of a ray (finite, non-zero direction) against the box [lo, hi].
bool BoxHit(glm::vec2 lo, glm::vec2 hi, const PreparedRay& ray, float& t) {
    const glm::vec2 o = ray.origin, d = ray.direction;
    float txNear, txFar, tyNear, tyFar;
    if (!Slab(o.x, d.x, ray.inverse.x, lo.x, hi.x, txNear, txFar)) return false;
    if (!Slab(o.y, d.y, ray.inverse.y, lo.y, hi.y, tyNear, tyFar)) return false;
    if (txNear > tyFar || tyNear > txFar) return false;
    t = std::max(txNear, tyNear);
    return true;
}

bool IsUsable(const Ray2D& ray) {
    return IsFinite(ray.origin) && IsFinite(ray.direction) && (ray.direction.x != 0.0f || ray.direction.y != 0.0f);
}

} // namespace

bool PhysicsWorld::RayBoxIntersect(const PhysicsObject& object, const Ray2D& ray, float& t) {
    if (!IsUsable(ray)) return false;
    const glm::vec2 b = object.GetPosition();
    return BoxHit(b, b + object.GetSize(), PreparedRay(ray), t);
}

bool PhysicsWorld::RayBoxNormal(const PhysicsObject& object, const Ray2D& ray, float& t, glm::vec2& normal) {
    if (!RayBoxIntersect(object, ray, t)) return false;
    const glm::vec2 hit = ray.origin + ray.direction * t;
    const glm::vec2 half = object.GetSize() * 0.5f;
    const glm::vec2 centre = object.GetPosition() + half;
    const float ex = std::fabs(half.x - std::fabs(hit.x - centre.x));
    const float ey = std::fabs(half.y - std::fabs(hit.y - centre.y));
    if (ex <= ey) {
        normal = glm::vec2(hit.x < centre.x ? -1.0f : 1.0f, 0.0f);
    } else {
        normal = glm::vec2(0.0f, hit.y < centre.y ? -1.0f : 1.0f);
    }
    return true;
}

// Visits the cells along the ray in order, starting with the neighbour of
// the origin's cell, until visit returns true or the walk leaves the cells
// the segment [origin, origin + direction * maxDistance] spans.
template <class Visit>
void PhysicsWorld::WalkRay(const Ray2D& ray, float maxDistance, Visit&& visit) const {
    WalkCells(
        ray, maxDistance, [&](size_t x, size_t y) { return visit(m_entries[y * m_columns + x]); },
        [](int64_t, int64_t, int64_t, int64_t) { return true; });
}

// The walk of WalkRay handing over each cell's column and row.
template <class Visit, class Admit>
void PhysicsWorld::WalkCells(const Ray2D& ray, float maxDistance, Visit&& visit, Admit&& admit) const {
    const glm::vec2 o = ray.origin, d = ray.direction;
    if (m_entries.empty() || !IsFinite(o) || !IsFinite(d) || std::isnan(maxDistance)) return;
    const float cell = float(m_cellSize);
    glm::vec2 e = o + d * maxDistance;
    // An unlimited distance along an axis the ray does not move on.
    if (std::isnan(e.x)) e.x = o.x;
    if (std::isnan(e.y)) e.y = o.y;

    // Coordinates to cells, rounding toward zero as integer division does;
    // with a power-of-two cell size a shift and a multiplication by the
    // exact inverse give the same numbers without dividing.
    const bool powerOfTwo = m_inverseCellSize != 0.0f;
    const int shift = std::countr_zero(uint32_t(m_cellSize));
    const int64_t cellSize = m_cellSize;
    auto toCell = [&](int64_t at) { return powerOfTwo ? (at >= 0 ? at >> shift : -(-at >> shift)) : at / cellSize; };
    const float lowX = -2.0f * cell, highX = m_width + 2.0f * cell;
    const float lowY = -2.0f * cell, highY = m_height + 2.0f * cell;
    const int64_t xMax = std::min(toCell(ClampedCeil(std::max(o.x, e.x), lowX, highX)), int64_t(m_columns) - 1);
    const int64_t yMax = std::min(toCell(ClampedCeil(std::max(o.y, e.y), lowY, highY)), int64_t(m_rows) - 1);
    const int64_t xMin = std::max(toCell(ClampedFloor(std::min(o.x, e.x), lowX, highX)), int64_t(0));
    const int64_t yMin = std::max(toCell(ClampedFloor(std::min(o.y, e.y), lowY, highY)), int64_t(0));
    if (xMin > xMax || yMin > yMax || !admit(xMin, yMin, xMax, yMax)) return;

    const float dx = d.x == 0.0f ? 0.001f : d.x;
    const float dy = d.y == 0.0f ? 0.001f : d.y;
    const float cellX = std::floor(powerOfTwo ? o.x * m_inverseCellSize : o.x / cell);
    const float cellY = std::floor(powerOfTwo ? o.y * m_inverseCellSize : o.y / cell);
    const float boundaryX = (dx < 0.0f ? cellX : cellX + 1.0f) * cell;
    const float boundaryY = (dy < 0.0f ? cellY : cellY + 1.0f) * cell;
    float nextX = (boundaryX - o.x) / dx, nextY = (boundaryY - o.y) / dy;
    const float deltaX = cell / std::fabs(dx), deltaY = cell / std::fabs(dy);
    const int64_t stepX = dx >= 0.0f ? 1 : -1, stepY = dy >= 0.0f ? 1 : -1;
    // An origin far outside the grid is pinned just outside it: the walk then
    // ends at its first step, as it would from the true cell.
    int64_t x = ClampToInt(cellX, -2.0f, float(m_columns) + 2.0f);
    int64_t y = ClampToInt(cellY, -2.0f, float(m_rows) + 2.0f);

    for (;;) {
        if (nextY <= nextX) {
            y += stepY;
            nextY += deltaY;
        } else {
            x += stepX;
            nextX += deltaX;
        }
        if (x < xMin || x > xMax || y < yMin || y > yMax) return;
        if (visit(size_t(x), size_t(y))) return;
    }
}

// The walks test the boxes as the cells hold them, the same corners the
// objects hold, and take the entities of the boxes hit from the records.
template <class Prepared, class Hit>
void PhysicsWorld::ForEachHit(const CellEntries& cell, const Prepared& ray, Hit&& hit) const {
    for (uint32_t k = 0; k < cell.size; ++k) {
        const uint32_t index = EntryAt(cell, k);
        const FiledExtent& box = m_boxes[index];
        float t = 0.0f;
        if (BoxHit(box.min, box.max, ray, t) && t > 0.0f) hit(index, t);
    }
}

Handle PhysicsWorld::Raycast(const Ray2D& ray, float maxDistance, float& t) const {
    Handle result;
    if (!IsUsable(ray)) return result;
    const PreparedRay prepared(ray);
    WalkRay(ray, maxDistance, [&](const CellEntries& cell) {
        bool found = false;
        float nearest = 0.0f;
        uint32_t nearestObject = 0;
        ForEachHit(cell, prepared, [&](uint32_t index, float hit) {
            if (!found || hit < nearest) { // the earlier-filed object wins a tie
                found = true;
                nearest = hit;
                nearestObject = index;
            }
        });
        if (found) {
            t = nearest;
            result = m_boxes[nearestObject].entity;
        }
        return found;
    });
    return result;
}

std::vector<Handle> PhysicsWorld::RaycastAll(const Ray2D& ray, float maxDistance) const {
    std::vector<Handle> hits;
    if (!IsUsable(ray)) return hits;
    const PreparedRay prepared(ray);
    WalkRay(ray, maxDistance, [&](const CellEntries& cell) {
        ForEachHit(cell, prepared, [&](uint32_t index, float) { hits.push_back(m_boxes[index].entity); });
        return false;
    });
    return hits;
}

bool PhysicsWorld::RaycastCells(const Ray2D& ray, float maxDistance,
                                const std::function<bool(std::span<const RayHit> hits)>& visit) const {
    if (!IsUsable(ray)) return false;
    const PreparedRay prepared(ray);
    bool ended = false;
    WalkRay(ray, maxDistance, [&](const CellEntries& cell) {
        m_cellHits.clear();
        ForEachHit(cell, prepared, [&](uint32_t index, float hit) { m_cellHits.push_back({m_boxes[index].entity, hit}); });
        ended = !m_cellHits.empty() && visit(m_cellHits);
        return ended;
    });
    return ended;
}

bool PhysicsWorld::RayMeetsIndexedCell(const Ray2D& ray, float maxDistance, const StaticCellIndex& index) const {
    if (!IsUsable(ray)) return false;
    bool met = false;
    // Most walks keep within cells none of which is marked: one look at
    // them settles it without walking.
    WalkCells(
        ray, maxDistance,
        [&](size_t x, size_t y) {
            met = index.Has(uint32_t(x), uint32_t(y));
            return met;
        },
        [&](int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
            return index.AnyInCells(uint32_t(x0), uint32_t(y0), uint32_t(x1), uint32_t(y1));
        });
    return met;
}

} // namespace grm
