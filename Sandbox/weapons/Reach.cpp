#include "weapons/Reach.h"

#include "Core/Services.h"
#include "EntityTypes.h"
#include "World/World.h"
#include "characters/Characters.h"

#include <algorithm>

std::vector<Characters*> CharactersWithin(glm::vec2 centre, float radius) {
    grm::World& world = *grm::GetWorld();
    grm::PhysicsWorld& physics = world.GetPhysicsWorld();
    // The grid cells of the square of edge 2 x radius centred on the point.
    const std::vector<grm::Handle> handles =
        physics.GetHandlesInCells(physics.GetCells(centre - glm::vec2(radius), glm::vec2(2.0f * radius)));
    std::vector<Characters*> found;
    for (grm::Handle handle : handles) {
        const grm::PhysicsObject* object = physics.GetPhysicsObject(handle);
        auto* character = object ? dynamic_cast<Characters*>(world.GetEntity(object->GetEntity())) : nullptr;
        if (!character || std::find(found.begin(), found.end(), character) != found.end()) continue;
        const glm::vec2 diff = character->GetPosition() - centre;
        if (glm::dot(diff, diff) < radius * radius) found.push_back(character);
    }
    return found;
}

namespace {

// Half the side of the square around a segment's start whose cells are
// searched for walls holding the start, world units.
constexpr float StartProbe = 0.5f;

// The wall's box lies on the segment from ray.origin, length long: it holds
// the origin or the ray enters it before the end.
bool WallOnSegment(const grm::PhysicsWorld& physics, const grm::Entity& entity, const grm::Ray2D& ray, float length) {
    if (entity.GetType() != EntityType_Wall) return false;
    const grm::PhysicsObject* wall = physics.GetPhysicsObject(entity.GetPhysicsHandle());
    if (!wall) return false;
    const glm::vec2 low = wall->GetPosition(), high = low + wall->GetSize();
    const glm::vec2 from = ray.origin;
    if (from.x >= low.x && from.x <= high.x && from.y >= low.y && from.y <= high.y) return true;
    float t = 0.0f;
    return grm::PhysicsWorld::RayBoxIntersect(*wall, ray, t) && t >= 0.0f && t < length;
}

} // namespace

bool WallBetween(glm::vec2 from, glm::vec2 to) {
    const glm::vec2 offset = to - from;
    const float length = glm::length(offset);
    if (!(length > 0.0f)) return false;
    grm::World& world = *grm::GetWorld();
    grm::PhysicsWorld& physics = world.GetPhysicsWorld();
    const grm::Ray2D ray{from, offset / length};
    // The ray walk skips the cell it starts in: look at the walls around the
    // start first (a one-cell wall holding the start lies only there).
    const std::vector<grm::Handle> nearStart =
        physics.GetHandlesInCells(physics.GetCells(from - glm::vec2(StartProbe), glm::vec2(2.0f * StartProbe)));
    for (grm::Handle handle : nearStart) {
        const grm::PhysicsObject* object = physics.GetPhysicsObject(handle);
        const grm::Entity* entity = object ? world.GetEntity(object->GetEntity()) : nullptr;
        if (entity && WallOnSegment(physics, *entity, ray, length)) return true;
    }
    // The walk visits whole cells: keep only walls entered before `to`.
    for (grm::Handle hit : physics.RaycastAll(ray, length)) {
        const grm::Entity* entity = world.GetEntity(hit);
        if (entity && WallOnSegment(physics, *entity, ray, length)) return true;
    }
    return false;
}
