/*
 * Wires each enemy kind's states and guarded transitions into a StateMachine. A guard is a plain
 * function of the enemy. Each state's transitions are added in the order they are tested.
 */
#include "ai/EnemyMachines.h"

#include "ai/AttackState.h"
#include "ai/ChaseState.h"
#include "ai/DeleteState.h"
#include "ai/RangedAttackState.h"
#include "ai/StateMachine.h"
#include "ai/WaitState.h"
#include "ai/WanderState.h"
#include "enemies/Enemies.h"

#include "Core/Random.h"

namespace {
bool SeesTarget(const Enemies& enemy) { return enemy.CanSeeTarget(); }
bool LostTarget(const Enemies& enemy) { return enemy.CannotSeeTarget(); }
bool InRange(const Enemies& enemy) { return enemy.InWeaponRange(); }
bool OutOfRange(const Enemies& enemy) { return enemy.OutOfWeaponRange(); }
bool OutOfSight(const Enemies& enemy) { return enemy.OutOfSightRange(); }
} // namespace

std::unique_ptr<StateMachine> BuildEnemyMachine(EnemyKind kind, Enemies& owner, uint32_t& randomState) {
    // The value before the advance seeds the wanderer. The advance happens for every kind, so each
    // machine built moves the manager's state on by at least one step.
    const uint32_t before = randomState;
    randomState = grm::XorShift32::Next(randomState);

    auto machine = std::make_unique<StateMachine>();
    auto chase = std::make_unique<ChaseState>(owner);

    if (kind == EnemyKind::Reinforcement) {
        auto remove = std::make_unique<DeleteState>(owner);
        auto attack = std::make_unique<AttackState>(owner);
        // Out of sight is tested before in range, so a reinforcement that loses its target is
        // deleted even within weapon range.
        chase->AddTransition(DeleteState::Name, OutOfSight);
        chase->AddTransition(AttackState::Name, InRange);
        attack->AddTransition(ChaseState::Name, OutOfRange);
        machine->AddState(std::move(chase));
        machine->AddState(std::move(remove));
        machine->AddState(std::move(attack));
        machine->ChangeState(ChaseState::Name);
        return machine;
    }

    // The idle state: wandering or waiting.
    std::unique_ptr<State> idle;
    if (kind == EnemyKind::Guard) {
        idle = std::make_unique<WaitState>(owner);
    } else {
        auto wander = std::make_unique<WanderState>(owner);
        wander->Seed(before);
        idle = std::move(wander);
    }
    // The fighting state: striking, or circling and shooting.
    std::unique_ptr<State> fight;
    if (kind == EnemyKind::Barbarian) {
        // Barbarians take a second step, and the ranged state starts from that new value.
        randomState = grm::XorShift32::Next(randomState);
        fight = std::make_unique<RangedAttackState>(owner, randomState);
    } else {
        fight = std::make_unique<AttackState>(owner);
    }
    // Copied before idle is moved into the machine, since the name is still needed for Chase's
    // return transition and as the initial state.
    const std::string idleName = idle->GetName();
    idle->AddTransition(ChaseState::Name, SeesTarget);
    chase->AddTransition(idleName, LostTarget);
    chase->AddTransition(fight->GetName(), InRange);
    fight->AddTransition(ChaseState::Name, OutOfRange);
    machine->AddState(std::move(idle));
    machine->AddState(std::move(chase));
    machine->AddState(std::move(fight));
    machine->ChangeState(idleName);
    return machine;
}
