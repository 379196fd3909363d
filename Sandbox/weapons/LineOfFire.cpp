/*
 * Tests line of sight against walls by casting a ray from one point toward the other and checking
 * each wall it meets for a box entry nearer than the far point.
 */
#include "weapons/LineOfFire.h"

#include "Core/Services.h"
#include "EntityTypes.h"
#include "World/World.h"

bool WallBetween(glm::vec2 from, glm::vec2 to) {
    const glm::vec2 offset = to - from;
    const float length = glm::length(offset);
    // A zero or NaN length fails this test, so two equal points are never blocked.
    if (!(length > 0.0f)) return false;
    grm::World& world = *grm::GetWorld();
    grm::PhysicsWorld& physics = world.GetPhysicsWorld();
    const grm::Ray2D ray{from, offset / length};
    for (grm::Handle hit : physics.RaycastAll(ray, length)) {
        const grm::Entity* entity = world.GetEntity(hit);
        if (!entity || entity->GetType() != EntityType_Wall) continue;
        // The walk visits whole cells: keep only walls entered before `to`.
        const grm::PhysicsObject* wall = physics.GetPhysicsObject(entity->GetPhysicsHandle());
        float t = 0.0f;
        if (wall && grm::PhysicsWorld::RayBoxIntersect(*wall, ray, t) && t < length) return true;
    }
    return false;
}
