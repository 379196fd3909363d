/*
 * Tests of the logger's printing to a captured standard error, with a clock the fixture advances
 * by hand. A message repeated within the summary interval is folded into a "(repeated N more
 * times)" line, keyed by both severity and text. Info lines print only when enabled. An observer
 * receives every call whether or not it prints. SetUp flushes earlier tests' pending summaries
 * before it installs the clock and starts the capture, and Output flushes before it reads the
 * capture.
 */
#include "Core/Log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Prints to a captured standard error with a clock the test advances.
class LogPrinting : public testing::Test {
protected:
    void SetUp() override {
        grm::Log_Flush(); // forget what earlier tests logged
        // The lambda reads now through this, so changes the test makes to now are seen on later
        // calls.
        grm::SetLogClock([this] { return now; });
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        grm::SetLogClock({});
        grm::SetLogInfoPrinting(false);
    }
    std::string Output() {
        grm::Log_Flush();
        return testing::internal::GetCapturedStderr();
    }
    uint64_t now = 1000;
};

// Frame 313 comes 313 * 16 = 5008 ms after the first lines. Frames 1 to 313 fold into the first
// summary, which counts the frame that triggers it. Frames 314 to 499 leave 186, and the flush in
// Output prints them.
TEST_F(LogPrinting, FoldsEachMessageOfAnAlternatingFloodIntoPeriodicSummaries) {
    // Two messages alternate every 16 ms frame for 500 frames (8 s).
    for (int frame = 0; frame < 500; ++frame) {
        grm::Log(grm::LogError, "GetMenu called on menu with different UID");
        grm::Log(grm::LogWarning, "Exceeded maximum point lights!");
        now += 16;
    }
    // Frame 313 is the first at least 5 s after the first lines.
    EXPECT_EQ(Output(), "[error] GetMenu called on menu with different UID\n"
                        "[warning] Exceeded maximum point lights!\n"
                        "[error] GetMenu called on menu with different UID (repeated 313 more times)\n"
                        "[warning] Exceeded maximum point lights! (repeated 313 more times)\n"
                        "[error] GetMenu called on menu with different UID (repeated 186 more times)\n"
                        "[warning] Exceeded maximum point lights! (repeated 186 more times)\n");
}

// The error between them does not break the run: the third line still counts as a repeat of the
// first warning.
TEST_F(LogPrinting, SameTextAtAnotherSeverityIsAnotherMessage) {
    grm::Log(grm::LogWarning, "same");
    grm::Log(grm::LogError, "same");
    grm::Log(grm::LogWarning, "same");
    EXPECT_EQ(Output(), "[warning] same\n[error] same\n[warning] same (repeated 1 more times)\n");
}

// Once a full interval has passed the message prints plainly, and no zero-count summary line is
// written.
TEST_F(LogPrinting, AMessageBackAfterAQuietIntervalPrintsAsItself) {
    grm::Log(grm::LogError, "Level not found");
    now += grm::LogSummaryIntervalMs;
    grm::Log(grm::LogError, "Level not found");
    EXPECT_EQ(Output(), "[error] Level not found\n[error] Level not found\n");
}

TEST_F(LogPrinting, InformationOnlyWhenAsked) {
    // Info printing is off here, so this line never reaches standard error.
    grm::Log(grm::LogInfo, "Device created: test");
    grm::Log_Flush();
    grm::SetLogInfoPrinting(true);
    grm::Log(grm::LogInfo, "Device created: test");
    grm::Log(grm::LogWarning, "Exceeded maximum directional lights!");
    EXPECT_EQ(Output(), "[info] Device created: test\n[warning] Exceeded maximum directional lights!\n");
}

// The observer sees all three calls, including the repeated warning, although printing is off;
// warning arrives as severity 1 and info as 0.
TEST(Log, ObserverSeesEveryMessageIncludingRepeatsAndInformation) {
    std::vector<std::pair<int, std::string>> seen;
    grm::SetLogObserver([&](int severity, const std::string& text) { seen.emplace_back(severity, text); });
    grm::SetLogPrinting(false);
    grm::Log(grm::LogWarning, "same");
    grm::Log(grm::LogWarning, "same");
    grm::Log(grm::LogInfo, "quiet");
    grm::SetLogObserver({});
    grm::SetLogPrinting(true);
    // The flush clears the pending repeat of "same" so it cannot reach a later test.
    grm::Log_Flush();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1], (std::pair<int, std::string>{1, "same"}));
    EXPECT_EQ(seen[2], (std::pair<int, std::string>{0, "quiet"}));
}

} // namespace
