/*
 * Keeps the run's seed and the number of level loads so far as file-level state, and derives each
 * load's seed from the two. RunSeed reads the clock once, on first use. SetRunSeed and
 * ClearRunSeed both reset the load count, so the next NextLoadSeed starts again at load 0.
 */
#include "Core/Random.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace grm {
namespace {
std::optional<uint32_t> g_runSeed;
uint32_t g_loads = 0;

// Steps far apart in the generator's sequence for consecutive loads.
constexpr uint32_t kLoadStride = 0x9E3779B9u;

// Keeps seeds away from 0, the one state a xorshift never leaves.
uint32_t NonZero(uint32_t seed) { return seed != 0 ? seed : XorShift32::kZeroSubstitute; }
} // namespace

float XorShift32::Fraction(uint32_t value) {
    constexpr float kLargestBelowOne = 0x1.fffffep-1f;
    // The product is computed in double and then narrowed to float. Values close to 2^32 round up
    // in that step: 2^32-1 gives 1 - 2^-32, which becomes 1.0f. The clamp brings such results back
    // below 1.
    return std::min(float(double(value) * 0x1p-32), kLargestBelowOne);
}

uint32_t RunSeed() {
    if (!g_runSeed) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        // The low 32 bits of the milliseconds since the epoch.
        g_runSeed = NonZero(uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
    }
    return *g_runSeed;
}

void SetRunSeed(uint32_t seed) {
    g_runSeed = NonZero(seed);
    g_loads = 0;
}

void ClearRunSeed() {
    g_runSeed.reset();
    g_loads = 0;
}

uint32_t LoadSeed(uint32_t runSeed, uint32_t loadIndex) {
    // Load 0 uses the run's seed unchanged, so the first level of a seeded run uses exactly the
    // seed given.
    if (loadIndex == 0) return NonZero(runSeed);
    // Two generator steps spread the bits of the mixed-in load number.
    const uint32_t mixed = NonZero(runSeed ^ (loadIndex * kLoadStride));
    return NonZero(XorShift32::Next(XorShift32::Next(mixed)));
}

// The post-increment makes the first call of a run use index 0.
uint32_t NextLoadSeed() { return LoadSeed(RunSeed(), g_loads++); }

} // namespace grm
