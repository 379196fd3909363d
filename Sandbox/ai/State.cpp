#include "ai/State.h"

#include "ai/StateMachine.h"

#include "Core/Assert.h"

void State::AddTransition(std::string target, Condition condition) {
    GRM_ASSERT(condition, "a transition holds a condition");
    for (size_t i = 0; i < m_inlineCount; ++i)
        if (m_inline[i].target == target) return;
    for (const Transition& transition : m_more)
        if (transition.target == target) return;
    if (m_inlineCount < kInlineTransitions) {
        m_inline[m_inlineCount++] = {std::move(target), std::move(condition)};
    } else {
        m_more.push_back({std::move(target), std::move(condition)});
    }
}

void State::Tick(float dt) {
    auto follow = [&](const Transition& transition) {
        if (!transition.condition(owner)) return false;
        GRM_ASSERT(m_machine, "the state belongs to a machine");
        m_machine->ChangeState(transition.target);
        return true;
    };
    for (size_t i = 0; i < m_inlineCount; ++i)
        if (follow(m_inline[i])) return;
    for (const Transition& transition : m_more)
        if (follow(transition)) return;
    Update(dt);
}
