/*
 * Each frame only turns the owner to face its movement.
 */
#include "ai/WaitState.h"

#include "enemies/Enemies.h"

void WaitState::Update(float) { owner.FaceMovement(); }
