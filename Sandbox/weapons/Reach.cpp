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

bool WallBetween(glm::vec2 from, glm::vec2 to) {
    const glm::vec2 offset = to - from;
    const float length = glm::length(offset);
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
