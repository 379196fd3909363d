#include "ai/Steering.h"

#include "EntityTypes.h"

#include "Core/Maths.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

namespace {
// The side feelers' turn from the heading, radians.
constexpr float kSideFeelerAngle = 0.78539816f;

glm::vec2 ScaledTo(glm::vec2 v, float length) { return v / glm::length(v) * length; }
} // namespace

bool ApplySteeringForce(glm::vec2& velocity, glm::vec2& accumulated, float maxForce, float mass, float maxSpeed) {
    if (glm::dot(accumulated, accumulated) < kSteeringApplyThresholdSq) return false;
    glm::vec2 steer = accumulated - velocity;
    if (glm::length(steer) > maxForce) steer = ScaledTo(steer, maxForce);
    velocity += steer / mass;
    if (glm::length(velocity) > maxSpeed) velocity = ScaledTo(velocity, maxSpeed);
    accumulated = glm::vec2(0.0f);
    return true;
}

glm::vec2 WallAvoidanceForce(glm::vec2 direction, float t, glm::vec2 normal, float feelerLength, float wallWidth) {
    const glm::vec2 force = direction * t + normal * (feelerLength - t + wallWidth);
    // Never into the wall: a component against the face's normal is dropped.
    const float into = glm::dot(force, normal);
    return into < 0.0f ? force - into * normal : force;
}

glm::vec2 WallAvoidance(const grm::World& world, glm::vec2 centre, glm::vec2 velocity, const Feelers& feelers,
                        float targetDistanceSq, bool& wallSeen) {
    if (glm::dot(velocity, velocity) <= kZeroLengthSq) {
        wallSeen = false;
        return glm::vec2(0.0f);
    }
    const grm::PhysicsWorld& physics = world.GetPhysicsWorld();
    // While wallSeen is false, a feeler whose walk meets no wall cell changes
    // nothing, whatever else it meets: it is not cast.
    const grm::StaticCellIndex* walls = wallSeen ? nullptr : world.GetStaticIndex(EntityType_Wall);
    // Most enemies have no wall anywhere near: one look for all three feelers.
    if (walls && !walls->AnyNear(centre, FeelerReach(feelers, float(physics.GetCellSize())))) return glm::vec2(0.0f);

    const glm::vec2 heading = glm::normalize(velocity);
    const struct {
        glm::vec2 direction;
        float length;
    } rays[] = {{heading, feelers.length},
                {grm::Rotate2D(heading, kSideFeelerAngle), feelers.sideLength},
                {grm::Rotate2D(heading, -kSideFeelerAngle), feelers.sideLength}};
    bool hitSomething = false;
    for (const auto& ray : rays) {
        const grm::Ray2D feeler{centre, ray.direction};
        if (walls && !physics.RayMeetsIndexedCell(feeler, ray.length, *walls)) continue;
        float hitDistance = 0.0f;
        const grm::Handle hit = physics.Raycast(feeler, ray.length, hitDistance);
        if (hit.uid == 0) continue;
        hitSomething = true;

        // A mate, a pick-up or a bullet in front of a feeler: the next feeler may still find a wall.
        const grm::Entity* entity = world.GetEntity(hit);
        if (!entity || entity->GetType() != EntityType_Wall) continue;
        const grm::PhysicsObject* wall = physics.GetPhysicsObject(entity->GetPhysicsHandle());
        float t = 0.0f;
        glm::vec2 normal(0.0f);
        if (!wall || !grm::PhysicsWorld::RayBoxNormal(*wall, feeler, t, normal)) continue;
        if (t * t > targetDistanceSq) return glm::vec2(0.0f);
        wallSeen = true;
        return WallAvoidanceForce(ray.direction, t, normal, ray.length, wall->GetSize().x);
    }
    if (!hitSomething) wallSeen = false;
    return glm::vec2(0.0f);
}

float FeelerReach(const Feelers& feelers, float cellSize) {
    return std::max(feelers.length, feelers.sideLength) + cellSize;
}

glm::vec2 FacingToward(glm::vec2 from, glm::vec2 to, float angle, glm::vec2 previous) {
    const glm::vec2 toward = to - from;
    if (glm::dot(toward, toward) <= kZeroLengthSq) return previous;
    const glm::vec2 unit = glm::normalize(toward);
    return angle == 0.0f ? unit : grm::Rotate2D(unit, angle);
}
