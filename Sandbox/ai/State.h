#pragma once
// State: one behaviour of an enemy's state machine (wander, wait, chase,
// attack, ranged attack, delete). The enemy manager builds the states of each
// enemy by kind (BuildEnemyMachine) and hands them to a StateMachine, which
// ticks the current one once per active frame of its enemy.
//
// A state says what its enemy wants: a steering force (GetForce, world units
// per 100 ms, summed by the enemy's steering), an action per frame (Update)
// and what happens on entry and exit. Transitions are conditions attached to
// the state they leave; Tick tests them in the order they were added and
// follows the first that holds instead of updating.
#include <glm/glm.hpp>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class Enemies;
class StateMachine;

// A transition's test, asked of the enemy the state drives.
using Condition = std::function<bool(const Enemies&)>;

class State {
public:
    State(std::string name, Enemies& owner) : m_name(std::move(name)), owner(owner) {}
    virtual ~State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // The force this state adds to the steering sum (world units per 100 ms).
    virtual glm::vec2 GetForce() const { return glm::vec2(0.0f); }
    virtual void Enter() = 0;
    // dt in milliseconds.
    virtual void Update(float dt) = 0;
    virtual void Exit() = 0;

    // Adds a transition to the state named target, taken when condition
    // holds. A second transition to the same target is dropped.
    void AddTransition(std::string target, Condition condition);
    // Called by the machine once per active frame: follows the first
    // transition whose condition holds, or else runs Update(dt).
    void Tick(float dt);

    const std::string& GetName() const { return m_name; }
    // Set by StateMachine::AddState.
    void SetMachine(StateMachine* machine) { m_machine = machine; }

private:
    struct Transition {
        std::string target;
        Condition condition;
    };
    // Transitions in the order added. The first few live inside the state
    // (an enemy's states have two at most), so a tick reads no list kept
    // elsewhere in memory; any more follow in m_more.
    static constexpr size_t kInlineTransitions = 3;
    std::array<Transition, kInlineTransitions> m_inline;
    size_t m_inlineCount = 0;
    std::vector<Transition> m_more;
    StateMachine* m_machine = nullptr;
    std::string m_name;

protected:
    Enemies& owner;
};
