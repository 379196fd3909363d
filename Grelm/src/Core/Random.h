#pragma once
// Random numbers: the one generator of the engine and the game, a 32-bit
// xorshift with the shifts 13, 17 and 5, and the run's seed.
//
// Game code keeps a generator's state as a plain uint32_t and advances it with
// XorShift32::Next(state), because several callers hand states on to others
// (an enemy's generator is seeded from the manager's). A draw turned into a
// fraction is value x 2^-32, in [0, 1).
//
// Every generator the game seeds "from the clock" takes RunSeed() instead:
// the system clock in milliseconds, read once per run, unless a test or a
// replay fixed it with SetRunSeed. With the same seed, input and frame times
// a run repeats exactly.
#include <cstdint>

namespace grm {

class XorShift32 {
public:
    // A generator starting from state (a zero state would only ever give 0,
    // so it is replaced by a fixed non-zero one).
    explicit XorShift32(uint32_t state) : m_state(state != 0 ? state : kZeroSubstitute) {}

    // The value after x: x ^= x << 13; x ^= x >> 17; x ^= x << 5.
    static constexpr uint32_t Next(uint32_t x) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    }
    // value x 2^-32 as a float in [0, 1) (the few values that would round
    // up to 1 give the largest float below 1).
    static float Fraction(uint32_t value);

    // Advances the generator and returns the new state.
    uint32_t Next() { return m_state = Next(m_state); }
    // The next draw as a fraction in [0, 1).
    float NextFraction() { return Fraction(Next()); }
    uint32_t State() const { return m_state; }

    // Stands in for a zero seed.
    static constexpr uint32_t kZeroSubstitute = 2463534242u;

private:
    uint32_t m_state;
};

// The seed of this run: the value given to SetRunSeed, or else the system
// clock in milliseconds (read at the first call and kept). Never 0.
uint32_t RunSeed();
// Fixes the run's seed (tests, replays) and starts the count of level loads
// over; 0 stands for XorShift32::kZeroSubstitute.
void SetRunSeed(uint32_t seed);
// Forgets a fixed seed: the next RunSeed() reads the clock again. The count
// of level loads starts over.
void ClearRunSeed();

// The seed of one level load: the run's seed for the first load of the run
// (loadIndex 0), and for later loads a number derived from both, so that a
// level played again after a death rolls other numbers. Never 0.
uint32_t LoadSeed(uint32_t runSeed, uint32_t loadIndex);
// LoadSeed(RunSeed(), loads so far), counting this load. The same seed and
// the same sequence of loads give the same seeds, so a run repeats exactly.
uint32_t NextLoadSeed();

} // namespace grm
