#pragma once
// Deterministic random numbers and value noise for the asset generators.
// Everything here is bit-identical across runs and machines with the same
// compiler, so generated files only change when a generator changes.
#include <cstdint>

namespace gen {

// SplitMix64: a small, well-mixed generator with a 64-bit state.
class Rng {
public:
    explicit Rng(uint64_t seed) : m_state(seed) {}
    // Next raw 64-bit value.
    uint64_t Next();
    // Uniform in [0, 1).
    float Unit();
    // Uniform in [lo, hi).
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    // Uniform in [-1, 1).
    float Signed() { return Range(-1.0f, 1.0f); }

private:
    uint64_t m_state;
};

// Hash of an integer lattice point to [0, 1).
float Hash2(int x, int y, uint32_t seed);
// Smooth value noise in [0, 1) at (x, y) (lattice spacing 1); tiles with the
// given period in cells when periodX/periodY are positive.
float ValueNoise(float x, float y, uint32_t seed, int periodX = 0, int periodY = 0);
// Sum of `octaves` octaves of value noise, each at twice the frequency and
// half the weight of the previous; result in [0, 1).
float Fbm(float x, float y, uint32_t seed, int octaves, int periodX = 0, int periodY = 0);

} // namespace gen
