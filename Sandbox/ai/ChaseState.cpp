/*
 * Pushes the enemy toward its target and turns it along its movement.
 */
#include "ai/ChaseState.h"

#include "enemies/Enemies.h"

glm::vec2 ChaseState::GetForce() const { return owner.DirectionToTarget() * ForceScale; }

void ChaseState::Update(float) { owner.FaceMovement(); }
