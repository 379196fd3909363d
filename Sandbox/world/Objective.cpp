#include "world/Objective.h"

#include "Core/Application.h"
#include "Core/Services.h"
#include "EntityTypes.h"
#include "World/World.h"
#include "world/GameWorld.h"

void Objective::Initialize(grm::SpawnInfo info, const grm::Handle& handle) {
    Entity::Initialize(std::move(info), handle);
    // Zero velocity puts the objective in the physics step's moving list, so
    // it probes for contacts itself, also when the player stands still.
    SetVelocity({0.0f, 0.0f});
    SetModel(ModelPath);
}

void Objective::OnCollision(const grm::Handle& other) {
    grm::Entity* entity = grm::GetWorld()->GetEntity(other);
    if (!entity || entity->GetType() != EntityType_Player) return;
    grm::Application& application = grm::GetApplication();
    if (m_nextLevel == NoNextLevel) {
        application.GetGameStates().ChangeState("EndScreenState");
        return;
    }
    application.PlaySound(SoundPath).SetLoopCount(1);
    application.SetPendingWorld<GameWorld>(m_nextLevel);
}
