// The frame-time display's numbers: mean frame time and frames per second
// over the frames of the last second.
#include "Core/FrameTimeDisplay.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameTimeDisplay, AveragesTheLastSecond) {
    grm::FrameTimeDisplay display;
    EXPECT_EQ(display.AverageMilliseconds(), 0.0);
    EXPECT_EQ(display.FramesPerSecond(), 0.0);

    // Slow frames first, then a full second of 10 ms frames: only the
    // last second counts.
    for (int i = 0; i < 20; ++i) display.AddFrame(200.0);
    for (int i = 0; i < 100; ++i) display.AddFrame(10.0);
    EXPECT_DOUBLE_EQ(display.AverageMilliseconds(), 10.0);
    EXPECT_DOUBLE_EQ(display.FramesPerSecond(), 100.0);

    // A mixed second: 50 frames of 4 ms and 40 of 20 ms make 1000 ms.
    grm::FrameTimeDisplay mixed;
    for (int i = 0; i < 50; ++i) mixed.AddFrame(4.0);
    for (int i = 0; i < 40; ++i) mixed.AddFrame(20.0);
    EXPECT_DOUBLE_EQ(mixed.AverageMilliseconds(), 1000.0 / 90.0);
    EXPECT_DOUBLE_EQ(mixed.FramesPerSecond(), 90.0);
}

TEST(FrameTimeDisplay, AFrameLongerThanASecondStillShows) {
    grm::FrameTimeDisplay display;
    display.AddFrame(10.0);
    display.AddFrame(1500.0);
    EXPECT_DOUBLE_EQ(display.AverageMilliseconds(), 1500.0);
    EXPECT_NEAR(display.FramesPerSecond(), 1000.0 / 1500.0, 1e-9);
}

TEST(FrameTimeDisplay, KeepsOnlyItsCapacityOfFrames) {
    grm::FrameTimeDisplay display;
    for (int i = 0; i < grm::FrameTimeDisplay::Capacity * 3; ++i) display.AddFrame(0.5);
    // 512 frames of 0.5 ms are all it remembers: 256 ms.
    EXPECT_DOUBLE_EQ(display.AverageMilliseconds(), 0.5);
    EXPECT_DOUBLE_EQ(display.FramesPerSecond(), 2000.0);
}

} // namespace
