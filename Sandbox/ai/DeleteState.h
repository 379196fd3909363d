#pragma once
// DeleteState: the enemy gives up and dies on entry (drop roll included);
// used by reinforcements that lost their target.
#include "ai/State.h"

class DeleteState : public State {
public:
    static constexpr const char* Name = "DeleteState";

    explicit DeleteState(Enemies& owner) : State(Name, owner) {}

    void Enter() override;
    void Update(float) override {}
    void Exit() override {}
};
