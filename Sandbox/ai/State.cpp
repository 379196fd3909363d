/*
 * Each state keeps its transitions twice: a heap-held list of every target and condition, and an
 * inline array of plain function pointers for the leading ones. AddTransition fills both, and Tick
 * reads the array first, then the list.
 */
#include "ai/State.h"

#include "ai/StateMachine.h"

#include "Core/Assert.h"

#include <utility>
#include <vector>

struct State::Transitions {
    std::string name;
    std::vector<std::string> targets;
    std::vector<Condition> conditions;
};

State::State(std::string name, Enemies& owner)
    : m_transitions(std::make_unique<Transitions>(Transitions{std::move(name), {}, {}})), owner(owner) {}

State::~State() = default;

const std::string& State::GetName() const { return m_transitions->name; }

void State::AddTransition(std::string target, Condition condition) {
    GRM_ASSERT(condition, "a transition holds a condition");
    Transitions& all = *m_transitions;
    for (const std::string& taken : all.targets)
        if (taken == target) return;
    // Only while every transition before it is fast can a test join the fast ones.
    const Test* plain = condition.target<Test>();
    // A lambda, or any test past kFast, stays only in the list and stops later tests joining the
    // array, so the fast tests always form a prefix matching the list's indexes.
    if (plain && *plain && m_fastCount == m_count && m_fastCount < kFast) m_fast[m_fastCount++] = *plain;
    all.targets.push_back(std::move(target));
    all.conditions.push_back(std::move(condition));
    ++m_count;
}

void State::Tick(float dt) {
    for (uint32_t i = 0; i < m_count; ++i) {
        const bool holds = i < m_fastCount ? m_fast[i](owner) : m_transitions->conditions[i](owner);
        if (!holds) continue;
        GRM_ASSERT(m_machine, "the state belongs to a machine");
        // Returning here means this state's Update is skipped for the frame once ChangeState has
        // run Exit and Enter.
        m_machine->ChangeState(m_transitions->targets[i]);
        return;
    }
    Update(dt);
}
