/*
 * Shared pick-up behaviour: a zero velocity so the world probes it each step, a glow that swings
 * between 0 and 1 and lights it, and a single take on the player's touch.
 */
#include "pickups/PickUp.h"

#include "Core/Application.h"
#include "Core/Services.h"
#include "EntityTypes.h"
#include "Graphics/RenderFrontEnd.h"
#include "World/World.h"
#include "characters/Characters.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

void PickUp::Initialize(grm::SpawnInfo info, const grm::Handle& handle) {
    grm::Entity::Initialize(std::move(info), handle);
    SetVelocity({0.0f, 0.0f});
}

void PickUp::ShowDisplayModel(const char* path) {
    SetModel(path);
    SetTransform(glm::scale(glm::mat4(1.0f), glm::vec3(DisplayModelScale)));
}

void PickUp::Update(float dt) {
    glow += glowDirection * dt * glowSpeed;
    // An overshoot flips the direction and clamps; e.g. glow 0.02 falling with dt 30 gives -0.01,
    // clamped to 0, then it rises.
    if (glow < 0.0f || glow > 1.0f) {
        glowDirection = -glowDirection;
        glow = std::clamp(glow, 0.0f, 1.0f);
    }
}

void PickUp::Render() {
    grm::Entity::Render();
    // The light sits above the box centre, its colour scaled by the glow.
    grm::AddPointLight(glm::vec3(GetPosition() + GetSize() * 0.5f, LightHeight), glow * LightColour);
}

void PickUp::OnCollision(const grm::Handle& other) {
    // Taken once: its deletion is already requested.
    if (taken) return;
    grm::World* world = grm::GetWorld();
    grm::Entity* entity = world->GetEntity(other);
    if (!entity || entity->GetType() != EntityType_Player) return;
    auto* player = dynamic_cast<Characters*>(entity);
    // When Apply returns false the pick-up stays untaken, so a later touch tries again.
    if (!player || !Apply(*player)) return;
    taken = true;
    grm::GetApplication().PlaySound(TakenSoundPath).SetLoopCount(1);
    world->DeleteEntity(GetHandle());
}
