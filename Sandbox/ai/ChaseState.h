#pragma once
// ChaseState: the enemy runs at its target. Force: unit vector toward the
// target x 12 (zero when the target is gone or on the enemy's corner).
#include "ai/State.h"

class ChaseState : public State {
public:
    static constexpr const char* Name = "ChaseState";
    static constexpr float ForceScale = 12.0f; // world units per 100 ms

    explicit ChaseState(Enemies& owner) : State(Name, owner) {}

    glm::vec2 GetForce() const override;
    void Enter() override {}
    void Update(float dt) override;
    void Exit() override {}
};
