// SIGINT and SIGTERM: a frame loop that sees the request ends on its own;
// a frame stuck past the grace time, or a second signal, stops the process
// at once with exit code 0 and a message. Each case runs in a child process.
#include "run/QuitSignals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace {

[[noreturn]] void Stuck() {
    for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST(QuitSignals, AStuckFrameIsStoppedAfterTheGraceTime) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            InstallQuitSignals();
            std::raise(SIGTERM);
            Stuck();
        },
        ::testing::ExitedWithCode(0), "stopped at once; the frame under way did not end");
}

TEST(QuitSignals, ASecondSignalStopsAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            InstallQuitSignals();
            std::raise(SIGINT);
            std::raise(SIGINT);
            std::_Exit(3); // not reached: the second signal already ended the process
        },
        ::testing::ExitedWithCode(0), "stopped at once");
}

TEST(QuitSignals, ALoopThatSeesTheSignalEndsOnItsOwn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            InstallQuitSignals();
            std::raise(SIGINT);
            if (!QuitSignalled()) std::_Exit(4);
            // Tearing down may take longer than the grace time once the loop has seen the signal.
            std::this_thread::sleep_for(std::chrono::milliseconds(QuitGraceMs + 500));
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

} // namespace
