#pragma once
// WanderState: the enemy drifts in a direction that mostly continues its
// current motion and turns by a random amount every resetTime milliseconds,
// or at once while its wall feelers see a wall. Force: direction x 4.
#include "ai/State.h"

#include <cstdint>

class WanderState : public State {
public:
    static constexpr const char* Name = "WanderState";
    static constexpr float ForceScale = 4.0f;       // world units per 100 ms
    static constexpr float VelocityWeight = 10.0f;  // weight of the current velocity in a new direction
    static constexpr float Jitter = 3.0f;           // weight of the random part
    static constexpr float ResetTime = 3000.0f;     // ms between direction changes

    explicit WanderState(Enemies& owner) : State(Name, owner) {}

    // Done once by the builder with the manager's random state s: the state
    // draws x = next(s) and a = next(x), keeps a, and starts the owner
    // drifting with velocity (a, x) x 2^-32. Returns x.
    uint32_t Seed(uint32_t s);

    glm::vec2 GetForce() const override { return direction * ForceScale; }
    void Enter() override { PickDirection(); }
    void Update(float dt) override;
    void Exit() override {}

    glm::vec2 GetDirection() const { return direction; }
    float GetTimer() const { return timer; }

private:
    void PickDirection();

    uint32_t randomState = 0;
    float timer = 0.0f;
    glm::vec2 direction{0.0f, 1.0f};
};
