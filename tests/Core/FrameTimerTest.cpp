/*
 * Tests grm::FrameTimer. Push stores a measured frame in a ring of twelve and returns the ring's
 * sum times OneTwelfth, so early frames are averaged with zeros. A measurement over 1000 ms is
 * stored as 300. FrameMilliseconds converts nanoseconds to milliseconds and drops anything under a
 * microsecond.
 */
#include "Core/FrameTimer.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameTimer, FirstFrameIsATwelfth) {
    grm::FrameTimer timer;
    EXPECT_FLOAT_EQ(timer.Push(16.0f), 16.0f * 0.0833333358f);
}

TEST(FrameTimer, LongFramesAreStoredAs300AndExactly1000IsKept) {
    struct Case {
        float measured;
        float stored;
    };
    // 1000.0 is kept but 1000.001 becomes 300; 0 stays 0.
    const Case cases[] = {{1500.0f, 300.0f}, {1000.0f, 1000.0f}, {1000.001f, 300.0f}, {999.0f, 999.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        grm::FrameTimer timer;
        float dt = timer.Push(c.measured);
        EXPECT_EQ(timer.Ring()[0], c.stored) << c.measured;
        EXPECT_FLOAT_EQ(dt, c.stored * grm::FrameTimer::OneTwelfth) << c.measured;
    }
}

TEST(FrameTimer, AveragesTheLastTwelveFramesAndWraps) {
    grm::FrameTimer timer;
    float dt = 0.0f;
    for (int i = 0; i < 12; ++i) dt = timer.Push(10.0f);
    EXPECT_NEAR(dt, 10.0f, 1e-5f);
    // The 13th frame overwrites the first entry.
    dt = timer.Push(22.0f);
    EXPECT_EQ(timer.Ring()[0], 22.0f);
    // The ring now sums 11 × 10 + 22 = 132, so dt is 11.
    EXPECT_NEAR(dt, (11 * 10.0f + 22.0f) * grm::FrameTimer::OneTwelfth, 1e-5f);
}

TEST(FrameTimer, OneTwelfthIsTheNearestFloat) {
    EXPECT_EQ(grm::FrameTimer::OneTwelfth, static_cast<float>(1.0 / 12.0));
}

TEST(FrameTimer, FrameMillisecondsTruncatesToWholeMicroseconds) {
    // 16,666,999 ns gives 16.666 ms; 999 ns, under a microsecond, gives 0.
    EXPECT_FLOAT_EQ(grm::FrameTimer::FrameMilliseconds(16'666'999), 16.666f);
    EXPECT_FLOAT_EQ(grm::FrameTimer::FrameMilliseconds(999), 0.0f);
    EXPECT_FLOAT_EQ(grm::FrameTimer::FrameMilliseconds(1'500'000'000), 1500.0f);
}

} // namespace
