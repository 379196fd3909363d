/*
 * Checks the xorshift generator against known outputs for fixed seeds, both through an instance
 * that keeps its own state and through the static Next that steps a given value. It then checks
 * the zero-seed substitute, the mapping of a value into a fraction in [0, 1), and the run seed,
 * which SetRunSeed fixes and which is otherwise read from the clock once until ClearRunSeed.
 */
#include "Core/Random.h"

#include <gtest/gtest.h>

namespace {

// Seed 1 worked by hand: 1 ^ (1 << 13) = 8193; 8193 >> 17 = 0; 8193 ^ (8193 << 5) = 270369.
// Seed 2463534242 is the example of Marsaglia's "Xorshift RNGs" (2003), whose
// first value 723471715 is published there.
TEST(XorShift32, FirstValuesForFixedSeeds) {
    struct Case {
        uint32_t seed;
        uint32_t first[3];
    } cases[] = {
        {1u, {270369u, 67634689u, 2647435461u}},
        {2463534242u, {723471715u, 2497366906u, 2064144800u}},
    };
    for (const Case& c : cases) {
        grm::XorShift32 generator(c.seed);
        for (uint32_t expected : c.first) EXPECT_EQ(generator.Next(), expected) << "seed " << c.seed;
        // The static form steps the seed it is given, so it must equal the instance's first value.
        EXPECT_EQ(grm::XorShift32::Next(c.seed), c.first[0]);
    }
}

TEST(XorShift32, ZeroSeedIsReplacedSinceZeroNeverLeavesZero) {
    EXPECT_EQ(grm::XorShift32::Next(0u), 0u);
    grm::XorShift32 generator(0u);
    EXPECT_EQ(generator.State(), grm::XorShift32::kZeroSubstitute);
    EXPECT_EQ(generator.Next(), 723471715u);
}

TEST(XorShift32, FractionIsValueTimesTwoToTheMinus32AndStaysBelowOne) {
    EXPECT_EQ(grm::XorShift32::Fraction(0u), 0.0f);
    EXPECT_EQ(grm::XorShift32::Fraction(0x80000000u), 0.5f);
    EXPECT_EQ(grm::XorShift32::Fraction(0x40000000u), 0.25f);
    // 0xFFFFFFFF times 2^-32 lies just under 1, and the float result must stay below 1 as well.
    EXPECT_LT(grm::XorShift32::Fraction(0xFFFFFFFFu), 1.0f);
    EXPECT_GT(grm::XorShift32::Fraction(0xFFFFFFFFu), 0.9999999f);
}

TEST(RunSeed, FixedSeedIsKeptUntilCleared) {
    grm::SetRunSeed(1234u);
    EXPECT_EQ(grm::RunSeed(), 1234u);
    EXPECT_EQ(grm::RunSeed(), 1234u);
    grm::SetRunSeed(0u);
    EXPECT_EQ(grm::RunSeed(), grm::XorShift32::kZeroSubstitute);
    grm::ClearRunSeed();
    const uint32_t clock = grm::RunSeed();
    EXPECT_NE(clock, 0u);
    EXPECT_EQ(grm::RunSeed(), clock); // read once per run
    grm::ClearRunSeed();
}

} // namespace
