#include "Core/Random.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace grm {
namespace {
std::optional<uint32_t> g_runSeed;

uint32_t NonZero(uint32_t seed) { return seed != 0 ? seed : XorShift32::kZeroSubstitute; }
} // namespace

float XorShift32::Fraction(uint32_t value) {
    constexpr float kLargestBelowOne = 0x1.fffffep-1f;
    return std::min(float(double(value) * 0x1p-32), kLargestBelowOne);
}

uint32_t RunSeed() {
    if (!g_runSeed) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        g_runSeed = NonZero(uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
    }
    return *g_runSeed;
}

void SetRunSeed(uint32_t seed) { g_runSeed = NonZero(seed); }

void ClearRunSeed() { g_runSeed.reset(); }

} // namespace grm
