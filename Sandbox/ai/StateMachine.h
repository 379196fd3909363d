#pragma once
// StateMachine: the behaviour of one enemy, a set of named states of which
// one is current. The enemy owns its machine (built by BuildEnemyMachine) and
// calls Update once per active frame before its steering, which then asks
// GetForce of the current state.
#include "ai/State.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <unordered_map>

class StateMachine {
public:
    StateMachine() = default;
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    // Adds the state under its name (a name already taken keeps the earlier
    // state) and points it back at this machine.
    void AddState(std::unique_ptr<State> state);
    // Makes the named state current: Exit on the current one, Enter on the
    // new one. A name the machine does not hold, or the current one, changes
    // nothing.
    void ChangeState(const std::string& name);
    // Ticks the current state (transitions, then its Update); dt in ms.
    void Update(float dt);
    // The current state's force, or zero without a current state.
    glm::vec2 GetForce() const;
    // The current state's name, or "NULL".
    const std::string& GetStateName() const;
    const State* GetCurrent() const { return m_current; }

private:
    State* m_current = nullptr;
    std::unordered_map<std::string, std::unique_ptr<State>> m_states;
};
