/*
 * Entering the state kills the owner; update and exit do nothing.
 */
#include "ai/DeleteState.h"

#include "enemies/Enemies.h"

void DeleteState::Enter() { owner.Die(); }
