// Where the game looks for its resources and keeps its settings.
#include "Installation.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using std::filesystem::path;

TEST(Installation, ResourcesAreLookedForInTheWorkingFolderThenByTheExecutableThenInTheDataFolder) {
    EXPECT_EQ(ResourceCandidates("/home/ann/somewhere", "/opt/games/bin"),
              (std::vector<path>{"/home/ann/somewhere/resources", "/opt/games/bin/resources",
                                 "/opt/games/share/grelm/resources"}));
    // Without a known executable only the working folder is looked at.
    EXPECT_EQ(ResourceCandidates("/w", ""), std::vector<path>{"/w/resources"});
}

TEST(Installation, SettingsAndRecordingsLiveInTheXdgFolders) {
    setenv("XDG_CONFIG_HOME", "/tmp/xdg-config", 1);
    setenv("XDG_DATA_HOME", "/tmp/xdg-data", 1);
    EXPECT_EQ(GuiSettingsFile(), "/tmp/xdg-config/grelm/imgui.ini");
    EXPECT_EQ(RecordingsFolder(), path("/tmp/xdg-data/grelm/recordings"));
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/tmp/ann", 1);
    EXPECT_EQ(GuiSettingsFile(), "/tmp/ann/.config/grelm/imgui.ini");
}

} // namespace
