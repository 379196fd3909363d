#pragma once
// The game's side of the engine contract: its two callbacks and the
// registration of its screens.
#include "Core/GameStateManager.h"

namespace game {

// Registers the four screens in order and makes the home screen current.
void RegisterScreens(grm::GameStateManager& states);
// Start hook: runs once at the end of engine start-up.
void OnStart();
// Per-frame hook after the world update; dt in milliseconds.
void OnUpdate(float dt);

} // namespace game
