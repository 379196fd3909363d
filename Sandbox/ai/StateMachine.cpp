/*
 * Owns an enemy's states by name and keeps a raw pointer to the current one; the map holds every
 * state, and the class offers no way to remove one.
 */
#include "ai/StateMachine.h"

void StateMachine::AddState(std::unique_ptr<State> state) {
    if (!state || m_states.contains(state->GetName())) return;
    state->SetMachine(this);
    std::string name = state->GetName();
    m_states.emplace(std::move(name), std::move(state));
}

void StateMachine::ChangeState(const std::string& name) {
    const auto found = m_states.find(name);
    // Asking for the current state again skips Exit and Enter.
    if (found == m_states.end() || found->second.get() == m_current) return;
    if (m_current) m_current->Exit();
    m_current = found->second.get();
    m_current->Enter();
}

void StateMachine::Update(float dt) {
    if (m_current) m_current->Tick(dt);
}

glm::vec2 StateMachine::GetForce() const { return m_current ? m_current->GetForce() : glm::vec2(0.0f); }

const std::string& StateMachine::GetStateName() const {
    // A static, so the returned reference outlives the call.
    static const std::string none = "NULL";
    return m_current ? m_current->GetName() : none;
}
