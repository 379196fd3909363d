#include "ai/State.h"

#include "ai/StateMachine.h"

#include "Core/Assert.h"

void State::AddTransition(std::string target, Condition condition) {
    GRM_ASSERT(condition, "a transition holds a condition");
    for (const auto& transition : m_transitions)
        if (transition.first == target) return;
    m_transitions.emplace_back(std::move(target), std::move(condition));
}

void State::Tick(float dt) {
    for (const auto& [target, condition] : m_transitions) {
        if (condition(owner)) {
            GRM_ASSERT(m_machine, "the state belongs to a machine");
            m_machine->ChangeState(target);
            return;
        }
    }
    Update(dt);
}
