// Where the engine looks for a program's files and where it keeps the files
// it writes (the XDG base directory rules).
#include "Core/Paths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using std::filesystem::path;

TEST(Paths, XdgFolderFollowsTheBaseDirectoryRules) {
    struct Case {
        const char* value;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/cfg", "/home/ann", "/cfg/game"},            // the variable wins
        {nullptr, "/home/ann", "/home/ann/.config/game"}, // unset: the default under home
        {"", "/home/ann", "/home/ann/.config/game"},     // empty counts as unset
        {"cfg", "/home/ann", "/home/ann/.config/game"},  // relative values are ignored
        {nullptr, nullptr, ""},                          // nothing known: no folder
        {nullptr, "home/ann", ""},                       // a relative home is no home
        {"/cfg", nullptr, "/cfg/game"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grm::paths::XdgFolder(c.value, c.home, ".config", "game"), path(c.expected))
            << "value " << (c.value ? c.value : "(unset)") << ", home " << (c.home ? c.home : "(unset)");
    }
}

TEST(Paths, UserFoldersReadTheEnvironment) {
    setenv("XDG_CONFIG_HOME", "/tmp/config-here", 1);
    setenv("XDG_DATA_HOME", "/tmp/data-here", 1);
    EXPECT_EQ(grm::paths::UserConfigFolder("grelm"), path("/tmp/config-here/grelm"));
    EXPECT_EQ(grm::paths::UserDataFolder("grelm"), path("/tmp/data-here/grelm"));
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/tmp/home-here", 1);
    EXPECT_EQ(grm::paths::UserConfigFolder("grelm"), path("/tmp/home-here/.config/grelm"));
    EXPECT_EQ(grm::paths::UserDataFolder("grelm"), path("/tmp/home-here/.local/share/grelm"));
}

TEST(Paths, FirstFolderWithTheFileWins) {
    const path root = test::OutputPath("paths-first-folder");
    std::filesystem::remove_all(root);
    for (const char* folder : {"a", "b", "c", "d/marker"}) std::filesystem::create_directories(root / folder);
    std::ofstream(root / "b" / "marker") << "x";
    std::ofstream(root / "c" / "marker") << "x";
    // a has no marker, d has a folder of that name (not a file).
    const std::vector<path> candidates{root / "missing", root / "a", root / "d", root / "c", root / "b"};
    EXPECT_EQ(grm::paths::FirstFolderWith(candidates, "marker"), root / "c");
    EXPECT_EQ(grm::paths::FirstFolderWith(std::span(candidates).first(3), "marker"), std::nullopt);
    EXPECT_EQ(grm::paths::FirstFolderWith({}, "marker"), std::nullopt);
}

TEST(Paths, ExecutableFolderHoldsThisTest) {
    const path folder = grm::paths::ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.is_absolute());
    EXPECT_TRUE(std::filesystem::exists(folder / "test_core"));
}

} // namespace
