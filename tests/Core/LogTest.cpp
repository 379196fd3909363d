#include "Core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Log, PrintsSeverityAndCountsRepeatsInsteadOfFlooding) {
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 500; ++frame) grm::Log(grm::LogError, "GetMenu called on menu with different UID");
    grm::Log(grm::LogWarning, "Exceeded maximum point lights!");
    grm::Log(grm::LogInfo, "Device created: test");
    grm::Log_Flush();
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out,
              "[error] GetMenu called on menu with different UID\n"
              "[error] (last message repeated 499 more times)\n"
              "[warning] Exceeded maximum point lights!\n"
              "[info] Device created: test\n");
}

TEST(Log, ObserverSeesEveryMessageIncludingRepeats) {
    std::vector<std::pair<int, std::string>> seen;
    grm::SetLogObserver([&](int severity, const std::string& text) { seen.emplace_back(severity, text); });
    grm::SetLogPrinting(false);
    grm::Log(grm::LogWarning, "same");
    grm::Log(grm::LogWarning, "same");
    grm::SetLogObserver({});
    grm::SetLogPrinting(true);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], (std::pair<int, std::string>{1, "same"}));
}

} // namespace
