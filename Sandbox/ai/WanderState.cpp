/*
 * Draws wander directions from a xorshift chain held in randomState; Seed starts it, and each
 * PickDirection moves it four steps on.
 */
#include "ai/WanderState.h"

#include "enemies/Enemies.h"

#include "Core/Maths.h"
#include "Core/Random.h"

using grm::XorShift32;

uint32_t WanderState::Seed(uint32_t s) {
    const uint32_t x = XorShift32::Next(s);
    const uint32_t a = XorShift32::Next(x);
    randomState = a;
    owner.SetVelocity2D({XorShift32::Fraction(a), XorShift32::Fraction(x)});
    return x;
}

void WanderState::Update(float dt) {
    timer -= dt;
    // While the feelers see a wall, a new direction is drawn every frame, not only when the timer
    // runs out.
    if (timer < 0.0f || owner.IsWallSeen()) PickDirection();
    owner.FaceMovement();
}

void WanderState::PickDirection() {
    const uint32_t r1 = XorShift32::Next(randomState);
    const uint32_t r2 = XorShift32::Next(r1);
    // The next draw's parity picks the sign, so u and w cover both halves of each axis.
    const float u = (r2 % 2 == 0) ? -XorShift32::Fraction(r1) : XorShift32::Fraction(r1);
    const uint32_t r3 = XorShift32::Next(r2);
    const uint32_t r4 = XorShift32::Next(r3);
    randomState = r4;
    const float w = (r4 % 2 == 0) ? -XorShift32::Fraction(r3) : XorShift32::Fraction(r3);
    // With weights of 10 against 3, the new heading mostly continues the current velocity.
    direction = grm::NormalizeOr(VelocityWeight * owner.GetVelocity2D() + Jitter * glm::vec2(u, w), direction);
    timer = ResetTime;
}
