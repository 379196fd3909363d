#pragma once
// RangedAttackState: the enemy circles its target at about two thirds of its
// weapon's range and shoots at it with a small random aiming error. The
// orbit direction may flip on entry and every ResetTime milliseconds; the
// aiming error is drawn anew on entry and after every shot.
#include "ai/State.h"

#include <cstdint>

class RangedAttackState : public State {
public:
    static constexpr const char* Name = "RangedAttackState";
    static constexpr float ForceScale = 3.0f;      // world units per 100 ms
    static constexpr float OrbitStep = 0.1f;       // radians the desired point turns around the target
    static constexpr float OrbitDistance = 0.66f;  // fraction of the weapon's range kept from the target
    static constexpr float ResetTime = 1000.0f;    // ms between orbit-direction rolls
    static constexpr float MaxAimOffset = 0.2f;    // radians
    static constexpr uint32_t FlipChance = 20;     // percent

    RangedAttackState(Enemies& owner, uint32_t randomState) : State(Name, owner), randomState(randomState) {}

    glm::vec2 GetForce() const override;
    void Enter() override;
    void Update(float dt) override;
    void Exit() override {}

    float GetOrbitDirection() const { return orbitDirection; }
    float GetAimOffset() const { return aimOffset; }

private:
    // Draws a number and flips the orbit when its remainder mod 100 is below FlipChance.
    void RollOrbitDirection();
    void RollAimOffset();

    uint32_t randomState;
    float orbitDirection = 1.0f;
    float timer = 0.0f;
    float aimOffset = 0.0f;
};
