/*
 * Reports an enemy's current state name, or "gone" when its handle finds no enemy or it has no
 * state machine.
 */
#include "Sandbox/EnemyFixture.h"

#include "ai/StateMachine.h"

namespace test {

std::string EnemyLevel::StateOf(grm::Handle handle) const {
    const Enemies* enemy = EnemyAt(handle);
    return enemy && enemy->GetStateMachine() ? enemy->GetStateMachine()->GetStateName() : "gone";
}

} // namespace test
