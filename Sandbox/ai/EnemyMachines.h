#pragma once
// The state machine of each enemy kind, built by the enemy manager when it
// sets an enemy up:
//
//   kind           states (initial first)           transitions, tested in this order
//   Knight         Wander, Chase, Attack            Wander->Chase: sees target;
//                                                   Chase->Wander: cannot see; Chase->Attack: in weapon range;
//                                                   Attack->Chase: out of weapon range
//   Guard          Wait, Chase, Attack              as Knight with Wait for Wander
//   Barbarian      Wander, Chase, RangedAttack      as Knight with RangedAttack for Attack
//   Reinforcement  Chase, Delete, Attack            Chase->Delete: out of sight range;
//                                                   Chase->Attack: in weapon range;
//                                                   Attack->Chase: out of weapon range
//
// Chase tests losing sight before weapon range, so a knight that loses sight
// of a near player behind a wall goes back to wandering.
#include "enemies/EnemyKind.h"

#include <cstdint>
#include <memory>

class Enemies;
class StateMachine;

// Builds the machine for owner and enters its initial state. Advances the
// manager's random state once for every kind (the wander state is seeded
// from the state before that advance, which also sets the owner drifting)
// and once more for the barbarian's ranged state, which takes the result.
std::unique_ptr<StateMachine> BuildEnemyMachine(EnemyKind kind, Enemies& owner, uint32_t& randomState);
