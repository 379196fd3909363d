// The GUI keeps its settings file only where it is told to, creating the
// file's folder; without being told it writes nothing.
#include "Graphics/Gfx/Gui.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// One GUI frame with a window, then the GUI ends (which saves its settings).
void RunOneFrame(const std::string& settingsFile) {
    grm::gfx::Gui gui(640.0f, 480.0f);
    if (!settingsFile.empty()) gui.SetSettingsFile(settingsFile);
    gui.BeginPlatformFrame();
    gui.NewFrame();
    gui.Render();
}

TEST(GuiSettings, WrittenWhereToldWithItsFolderCreated) {
    const std::filesystem::path root = test::OutputPath("gui-settings");
    std::filesystem::remove_all(root);
    const std::filesystem::path file = root / "config" / "game" / "imgui.ini";
    RunOneFrame(file.string());
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    std::ifstream in(file);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.rfind("[Window]", 0), 0u) << first;
}

TEST(GuiSettings, NoFileUnlessAsked) {
    const std::filesystem::path here = std::filesystem::current_path() / "imgui.ini";
    std::filesystem::remove(here);
    RunOneFrame("");
    EXPECT_FALSE(std::filesystem::exists(here));
}

TEST(GuiSettings, AFolderThatCannotBeMadeIsReportedAndNothingIsWritten) {
    const std::filesystem::path root = test::OutputPath("gui-settings-blocked");
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::ofstream(root / "file") << "not a folder";
    test::LogCapture log;
    RunOneFrame((root / "file" / "game" / "imgui.ini").string());
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].first, 1);
    EXPECT_EQ(log.Messages()[0].second.rfind("Cannot create the folder of the GUI settings file", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(root / "file" / "game"));
}

} // namespace
