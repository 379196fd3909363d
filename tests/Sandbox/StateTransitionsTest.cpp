// A state's transitions: tested in the order added, the first that holds is
// followed instead of the update, a second one to the same target is
// dropped, however many a state holds.
#include "Sandbox/EnemyFixture.h"

#include "ai/State.h"
#include "ai/StateMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Probe : public State {
public:
    Probe(std::string name, Enemies& owner) : State(std::move(name), owner) {}
    void Enter() override {}
    void Update(float) override { ++updates; }
    void Exit() override {}
    int updates = 0;
};

TEST(StateTransitions, AreTestedInTheOrderAddedAndTheFirstThatHoldsIsFollowed) {
    test::EnemyLevel level;
    Enemies& enemy = level.Enemy(level.SpawnEnemy("Enemy", {100, 100}));
    std::vector<int> asked;
    int holding = -1; // the transition whose condition holds
    StateMachine machine;
    auto start = std::make_unique<Probe>("start", enemy);
    Probe& first = *start;
    for (int i = 0; i < 6; ++i) {
        machine.AddState(std::make_unique<Probe>("to" + std::to_string(i), enemy));
        start->AddTransition("to" + std::to_string(i), [&asked, &holding, i](const Enemies&) {
            asked.push_back(i);
            return i == holding;
        });
    }
    start->AddTransition("to1", [](const Enemies&) { return true; }); // dropped: to1 is taken
    machine.AddState(std::move(start));
    machine.ChangeState("start");

    machine.Update(16.0f);
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(first.updates, 1) << "none held: the state updated";
    EXPECT_EQ(machine.GetStateName(), "start");

    for (int target : {4, 1}) {
        asked.clear();
        holding = target;
        machine.ChangeState("start");
        machine.Update(16.0f);
        EXPECT_EQ(machine.GetStateName(), "to" + std::to_string(target));
        EXPECT_EQ(asked.size(), size_t(target + 1)) << "the ones after it are not asked";
        EXPECT_EQ(first.updates, 1) << "a transition replaces the update";
    }
}

} // namespace
