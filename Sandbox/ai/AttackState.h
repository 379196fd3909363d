#pragma once
// AttackState: the enemy strikes its target with its weapon every frame (the
// weapon keeps its own pace) and faces it, closing in slowly while it is
// farther than MinDistance. On entry its velocity becomes its facing.
#include "ai/State.h"

class AttackState : public State {
public:
    static constexpr const char* Name = "AttackState";
    static constexpr float ForceScale = 3.0f;   // world units per 100 ms
    static constexpr float MinDistance = 20.0f; // world units; no approach inside it

    explicit AttackState(Enemies& owner) : State(Name, owner) {}

    glm::vec2 GetForce() const override;
    void Enter() override;
    void Update(float dt) override;
    void Exit() override {}
};
