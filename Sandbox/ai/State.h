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
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class Enemies;
class StateMachine;

// A transition's test, asked of the enemy the state drives.
using Condition = std::function<bool(const Enemies&)>;

// Aligned to a cache line: everything a tick reads of the state itself (its
// machine, its first transitions' tests) lies in its first line, and a
// derived state's own fields start on the next.
class alignas(64) State {
public:
    State(std::string name, Enemies& owner);
    virtual ~State();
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

    const std::string& GetName() const;
    // Set by StateMachine::AddState.
    void SetMachine(StateMachine* machine) { m_machine = machine; }

private:
    using Test = bool (*)(const Enemies&);
    struct Transitions; // every transition's target and condition, in the order added

    // The tests of the first kFast transitions when their conditions are
    // plain functions (an enemy's states have at most two transitions, all
    // plain functions), called without leaving this line; m_fastCount says
    // how many lead the list. Any other transition is asked through
    // m_transitions.
    static constexpr size_t kFast = 3;

    StateMachine* m_machine = nullptr;
    std::array<Test, kFast> m_fast{};
    uint32_t m_fastCount = 0;
    uint32_t m_count = 0; // transitions in all
    std::unique_ptr<Transitions> m_transitions;

protected:
    Enemies& owner;
};
