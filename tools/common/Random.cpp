/*
 * Supplies deterministic random numbers. Rng advances a 64-bit state and mixes it, while Hash2
 * gives stateless values at lattice points. ValueNoise interpolates those values, and Fbm sums
 * octaves of it. Noise tiles when the periods are positive, and Fbm doubles the periods along with
 * the frequency, so every octave tiles over the same area.
 */
#include "Random.h"

#include <cmath>

namespace gen {

uint64_t Rng::Next()
{
    // Adding an odd constant modulo 2^64 visits every state before one repeats.
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Rng::Unit()
{
    // Keeps the top 24 bits, which a float holds exactly, so the result is k/2^24 and never
    // reaches 1.
    return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f);
}

float Hash2(int x, int y, uint32_t seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

namespace {
int Wrap(int v, int period)
{
    if (period <= 0) {
        return v;
    }
    // C++ % keeps the sign of v, so -1 % 4 is -1; adding the period maps it to 3.
    const int m = v % period;
    return m < 0 ? m + period : m;
}
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }
} // namespace

float ValueNoise(float x, float y, uint32_t seed, int periodX, int periodY)
{
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const float tx = Smooth(x - fx);
    const float ty = Smooth(y - fy);
    const float a = Hash2(Wrap(x0, periodX), Wrap(y0, periodY), seed);
    const float b = Hash2(Wrap(x0 + 1, periodX), Wrap(y0, periodY), seed);
    const float c = Hash2(Wrap(x0, periodX), Wrap(y0 + 1, periodY), seed);
    const float d = Hash2(Wrap(x0 + 1, periodX), Wrap(y0 + 1, periodY), seed);
    const float top = a + (b - a) * tx;
    const float bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float Fbm(float x, float y, uint32_t seed, int octaves, int periodX, int periodY)
{
    float sum = 0.0f;
    float weight = 0.5f;
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * ValueNoise(x, y, seed + static_cast<uint32_t>(i) * 101u, periodX, periodY);
        total += weight;
        x *= 2.0f;
        y *= 2.0f;
        periodX *= 2;
        periodY *= 2;
        weight *= 0.5f;
    }
    // Dividing by the summed weights renormalises the result, so three octaves weighted 0.5 + 0.25
    // + 0.125 still land in [0, 1).
    return sum / total;
}

} // namespace gen
