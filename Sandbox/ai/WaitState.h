#pragma once
// WaitState: the enemy stands guard (no force of its own) and keeps facing
// the way it drifts.
#include "ai/State.h"

class WaitState : public State {
public:
    static constexpr const char* Name = "WaitState";

    explicit WaitState(Enemies& owner) : State(Name, owner) {}

    void Enter() override {}
    void Update(float dt) override;
    void Exit() override {}
};
